// Sensor cards: the fixed-column location and limits cards that define one
// sensor (columns in docs/formats.md), read into values and written back.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "saal/saal.h"

namespace saal::sensor {

struct SensorDefinition {
  int number = 0;            // 1..999
  std::string description;   // at most 24 characters
  int location_type = SENLOC_LLH;
  std::array<double, 3> position{};  // lat, lon (deg), height (km); or EFG km
  int view_type = SENVIEW_DOME;
  bool ignore_range_limits = false;
  bool mobile = false;
  double min_elevation = 0.0, max_elevation = 90.0;
  double min_azimuth = 0.0, max_azimuth = 360.0;
  double min_range = 0.0, max_range = 0.0, range_rate_limit = 0.0;  // 0: none
  double azimuth_noise = 0.0, elevation_noise = 0.0, range_noise = 0.0;
  double range_rate_noise = 0.0, azimuth_rate_noise = 0.0, elevation_rate_noise = 0.0;
};

enum class CardKind { Location, Limits, Other };

// Which card a line is, by its card code in column 4.
CardKind card_kind(std::string_view line);

// The sensor number of a card, or 0 when its columns 1-3 are not one.
int card_number(std::string_view line);

// Reads one sensor from its two cards; empty text on success, otherwise why
// the cards cannot be loaded (`out` is then unspecified).
std::string read_cards(std::string_view location, std::string_view limits, SensorDefinition& out);

// The two cards of a definition; empty text on success, otherwise why the
// values do not fit the card (a value outside its range or its columns).
std::string write_cards(const SensorDefinition& def, std::pair<std::string, std::string>& out);

// The sensor array and text the table keeps for a definition.
std::array<double, XA_SEN_SIZE> to_array(const SensorDefinition& def);
std::string to_text(const SensorDefinition& def);

}  // namespace saal::sensor
