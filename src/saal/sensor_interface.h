// The sensor table of the layer, through plain values: loading cards and
// files, listing and removing sensors, reading a sensor's array and text, its
// geodetic location, and the read-only record built from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lib/result.h"
#include "lib/saal_text.h"

namespace qv::sensor_interface {

using SensorArray = std::array<double, 128>;

struct Arrays {
  SensorArray xa_sen;
  SaalText xs_sen;  // untrimmed, as the layer wrote it
};

// A snapshot of one loaded sensor; optional values are absent when the
// array holds 0 (or, for the location, when the sensor has no fixed site).
struct SAALSensor {
  std::int64_t key = 0;
  std::int32_t number = 0;
  std::optional<double> minimum_range, maximum_range, range_rate_limit;
  bool apply_range_limits = true;
  bool mobile = false;
  std::optional<double> latitude, longitude, altitude;
  double astronomical_latitude = 0.0, astronomical_longitude = 0.0;
  std::optional<double> azimuth_noise, elevation_noise, range_noise, range_rate_noise;
  std::optional<double> azimuth_rate_noise, elevation_rate_noise, angular_noise;
  std::optional<std::string> description;
};

// A text shorter than the 27 characters a record reads: a broken layer
// invariant, which the boundary raises as an internal fault.
struct ShortSensorText : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Failures carry the layer's last-error text, or "Unknown sensor location
// type." for a location type this module does not place.
Result<Arrays> get_arrays(std::int64_t sen_key);
// Latitude, longitude, height; none when the sensor has no usable site.
Result<std::optional<std::array<double, 3>>> get_lla(std::int64_t sen_key);
Result<std::array<double, 2>> get_astronomical_ll(std::int64_t sen_key);
// Throws ShortSensorText when the layer's text is too short to hold a
// description (an invariant of the layer).
Result<SAALSensor> get(std::int64_t sen_key);
Result<std::vector<SAALSensor>> get_all();
Result<std::vector<std::int64_t>> get_loaded_keys();
// Removes every sensor without a usable site; other sensors stay.
Status prune_missing_locations();
// `text` is cut at the layer's text length.
Status load_card(const std::string& card);
Status load_file(const std::string& file_path);
Status remove_key(std::int64_t sen_key);
Status remove_all();
int count_loaded();

// The 32-bit reading of an array value: fraction dropped, saturating, NaN 0.
std::int32_t to_int32(double value);

}  // namespace qv::sensor_interface
