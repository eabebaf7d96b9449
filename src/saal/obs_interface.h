// The observation table of the layer, through plain values: parsing B3
// cards into records, loading them under keys, reading arrays, fields and
// CSV text back, and writing a card from an array.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/result.h"
#include "lib/saal_text.h"

namespace qv::obs_interface {

using ObsArray = std::array<double, 64>;

// One parsed card; the two texts are kept as the layer wrote them.
struct SAALObservation {
  SaalText security_character;
  std::int32_t satellite_number = 0;
  std::int32_t sensor_number = 0;
  double epoch_ds50utc = 0.0;
  double elevation_or_declination = 0.0;
  double azimuth_or_right_ascension = 0.0;
  double slant_range = 0.0;
  double range_rate = 0.0;
  double elevation_rate = 0.0;
  double azimuth_rate = 0.0;
  double range_acceleration = 0.0;
  SaalText observation_type;
  std::int32_t track_position_indicator = 0;
  std::int32_t association_status = 0;
  std::int32_t site_tag = 0;
  std::int32_t spadoc_tag = 0;
  std::array<double, 3> position{};
};

// Every failure carries the layer's last-error text, except an unparsable
// field ("Failed to parse field value") and a card the layer cannot be
// handed whole: one holding a zero byte (InvalidValue), or longer than the
// layer's text length once trailing blanks are gone.
Result<SAALObservation> parse_b3(const std::string& card);
Result<std::string> get_csv_from_b3(const std::string& card);
Result<std::int64_t> load_from_b3(const std::string& card);
void remove_key(std::int64_t obs_key);
Result<double> get_field(std::int64_t obs_key, std::int32_t field_index);
Result<ObsArray> get_array(std::int64_t obs_key);
Result<std::string> array_to_b3(const ObsArray& xa_obs);
int count_loaded();

// Loads every readable card of a file (one per line, lines ending at LF, CR
// or CRLF; blank lines and lines starting with '*' skipped): the keys in file order, and for each refused
// line "line N: " and the reason. Fails only when the file cannot be read.
struct FileLoad {
  std::vector<std::int64_t> keys;
  std::vector<std::string> problems;
};
Result<FileLoad> load_file(const std::string& file_path);

}  // namespace qv::obs_interface
