// The observation table: cards read once into arrays kept under keys.
#include <array>
#include <charconv>
#include <cstdio>
#include <string>

#include "../common/keyed_table.h"
#include "../common/last_error.h"
#include "../common/text.h"
#include "b3_card.h"
#include "saal/saal.h"

namespace saal {
namespace {

using ObsArray = std::array<double, XA_OBS_SIZE>;

// A single table per process, created on first use and shared by every Obs function here. Rows are
// whole observation arrays under the keys that insert returns.
detail::KeyedTable<ObsArray>& table() {
  static detail::KeyedTable<ObsArray> t;
  return t;
}

std::string shortest(double x) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, res.ptr);
}

std::string unknown_key(Key key) {
  return "observation key " + std::to_string(key) + " is not loaded";
}

}  // namespace

// Outputs are written only after the card reads; on failure, detail::fail's result is returned and
// no output is touched. spadoc_tag is always 0 because the card has no column for it.
int ObsB3Parse(const char* card, char* sec_class_out, int* sat_num, int* sensor_num,
               double* ds50_utc, double* elev_or_dec, double* azim_or_ra, double* range,
               double* range_rate, double* elev_rate, double* azim_rate, double* range_accel,
               char* obs_type_out, int* track_ind, int* ase_ind, int* site_tag, int* spadoc_tag,
               double pos[3]) {
  obs::B3Values v;
  if (const std::string problem = obs::read_b3(detail::read_text(card), v); !problem.empty()) {
    return detail::fail(problem);
  }
  // The classification and the observation type go out as short text, such as "U" and "4", bounded
  // by write_text.
  detail::write_text(sec_class_out, std::string(1, v.classification));
  *sat_num = v.satellite_number;
  *sensor_num = v.sensor_number;
  *ds50_utc = v.ds50_utc;
  *elev_or_dec = v.elevation_or_declination;
  *azim_or_ra = v.azimuth_or_right_ascension;
  *range = v.range;
  *range_rate = v.range_rate;
  *elev_rate = v.elevation_rate;
  *azim_rate = v.azimuth_rate;
  *range_accel = v.range_acceleration;
  detail::write_text(obs_type_out, std::to_string(v.observation_type));
  *track_ind = v.track_position_indicator;
  *ase_ind = v.association_status;
  *site_tag = v.site_tag;
  *spadoc_tag = v.spadoc_tag;
  for (int k = 0; k < 3; ++k) pos[k] = v.position[static_cast<std::size_t>(k)];
  return 0;
}

// A bad card returns 0 after its message is recorded. Otherwise the card is read once and its
// array is stored.
Key ObsAddFrB3Card(const char* card) {
  obs::B3Values v;
  if (const std::string problem = obs::read_b3(detail::read_text(card), v); !problem.empty()) {
    detail::set_last_error(problem);
    return 0;
  }
  return table().insert(obs::to_array(v));
}

int ObsB3ToCsv(const char* card, char* csv_out) {
  obs::B3Values v;
  if (const std::string problem = obs::read_b3(detail::read_text(card), v); !problem.empty()) {
    return detail::fail(problem);
  }
  // There are 19 fields: classification, satellite, sensor, time, type, seven measurements, four
  // integer tags and three position values. Quantities that the type does not carry appear as 0.
  std::string csv(1, v.classification);
  const auto add = [&csv](const std::string& field) { csv += ',' + field; };
  add(std::to_string(v.satellite_number));
  add(std::to_string(v.sensor_number));
  add(shortest(v.ds50_utc));
  add(std::to_string(v.observation_type));
  for (double x : {v.elevation_or_declination, v.azimuth_or_right_ascension, v.range,
                   v.range_rate, v.elevation_rate, v.azimuth_rate, v.range_acceleration}) {
    add(shortest(x));
  }
  for (int n : {v.track_position_indicator, v.association_status, v.site_tag, v.spadoc_tag}) {
    add(std::to_string(n));
  }
  for (double x : v.position) add(shortest(x));
  detail::write_text(csv_out, csv);
  return 0;
}

int ObsDataToArray(Key obs_key, double xa_obs[XA_OBS_SIZE]) {
  const auto row = table().find(obs_key);
  if (!row) return detail::fail(unknown_key(obs_key));
  // The whole row is copied, including slots the card never filled, which hold 0.
  for (int i = 0; i < XA_OBS_SIZE; ++i) xa_obs[i] = (*row)[static_cast<std::size_t>(i)];
  return 0;
}

int ObsGetField(Key obs_key, int field, char* value_out) {
  const auto row = table().find(obs_key);
  if (!row) return detail::fail(unknown_key(obs_key));
  if (field < 0 || field >= XA_OBS_SIZE) {
    return detail::fail("observation field " + std::to_string(field) + " does not exist");
  }
  const double value = (*row)[static_cast<std::size_t>(field)];
  // The classification slot holds a character code, so it is written back as the character; other
  // slots use their shortest text.
  detail::write_text(value_out, field == XA_OBS_SECCLASS
                                    ? std::string(1, static_cast<char>(value))
                                    : shortest(value));
  return 0;
}

int ObsRemove(Key obs_key) {
  if (!table().erase(obs_key)) return detail::fail(unknown_key(obs_key));
  return 0;
}

int ObsGetCount() { return static_cast<int>(table().size()); }

int ObsArrayToB3(const double xa_obs[XA_OBS_SIZE], char* card_out) {
  std::string card;
  // from_array turns out-of-range integer slots into -1, so write_b3 refuses them with a message
  // naming the columns.
  if (const std::string problem = obs::write_b3(obs::from_array(xa_obs), card);
      !problem.empty()) {
    return detail::fail(problem);
  }
  detail::write_text(card_out, card);
  return 0;
}

}  // namespace saal
