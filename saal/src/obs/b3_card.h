// B3 observation cards: reading an 80-column card into values and writing
// values back into the card that reads as them. The columns are documented
// in docs/formats.md; angles in degrees, range in km, rates per second.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "saal/saal.h"

namespace saal::obs {

struct B3Values {
  char classification = 'U';
  int satellite_number = 0;
  int sensor_number = 0;
  double ds50_utc = 0.0;
  double elevation_or_declination = 0.0;
  double azimuth_or_right_ascension = 0.0;
  double range = 0.0;
  double range_rate = 0.0;
  double elevation_rate = 0.0;
  double azimuth_rate = 0.0;
  double range_acceleration = 0.0;
  int observation_type = 0;
  int track_position_indicator = 0;
  int association_status = 0;
  int site_tag = 0;
  int spadoc_tag = 0;
  std::array<double, 3> position{};
};

// Empty text on success, otherwise why the card cannot be read (the text
// names the columns at fault).
std::string read_b3(std::string_view card, B3Values& out);
// Empty text on success, otherwise why the values have no card.
std::string write_b3(const B3Values& values, std::string& card);

std::array<double, XA_OBS_SIZE> to_array(const B3Values& values);
B3Values from_array(const double xa_obs[XA_OBS_SIZE]);

}  // namespace saal::obs
