/*
 * Reads and manages the layer's loaded-sensor table through plain C++ values. get_arrays is the
 * only reader: it fills a 128-double array and a text buffer for a key, and get_lla,
 * get_astronomical_ll and get all build on it, so each call fetches fresh data from the layer. get
 * turns the array into a SAALSensor, using present to map 0 slots to empty optionals and
 * location_of to place the site by its location type. get_all and prune_missing_locations iterate
 * the keys from get_loaded_keys. Loading and removal forward to the layer and report its
 * last-error text through saal_failure.
 */
#include "saal/sensor_interface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "lib/saal_error.h"
#include "lib/saal_text_buffer.h"
#include "saal/astro_func_interface.h"
#include "saal/saal.h"

namespace qv::sensor_interface {
namespace {

// Maps a slot value of 0.0 (or -0.0, which compares equal) to empty. Any other value, NaN
// included, is kept, so a real reading of zero cannot be told from an unset slot.
std::optional<double> present(double v) {
  if (v == 0.0) return std::nullopt;
  return v;
}

// Chooses the site by the location-type slot, read through to_int32 so that 2.7 counts as 2. Types
// 1 and 2 convert the three position slots from EFG to geodetic, type 3 returns them as stored,
// type 4 has no site, and any other type is an error.
Result<std::optional<std::array<double, 3>>> location_of(const SensorArray& xa) {
  using Location = std::optional<std::array<double, 3>>;
  const std::array<double, 3> pos{xa[saal::XA_SEN_GRN_POS1], xa[saal::XA_SEN_GRN_POS2],
                                  xa[saal::XA_SEN_GRN_POS3]};
  switch (to_int32(xa[saal::XA_SEN_GRN_LOCTYPE])) {
    case 1:
    case 2: {
      Result<astro::Vec3> llh = astro::efg_to_geodetic(pos);
      // A failed conversion yields no location rather than an error, so get and
      // prune_missing_locations treat that sensor as having no site.
      if (!llh.ok()) return Location{};
      return Location{llh.value()};
    }
    case 3:
      return Location{pos};
    case 4:
      return Location{};
    default:
      return fail("Unknown sensor location type.", ErrorKind::LayerFailure);
  }
}

}  // namespace

// Drops the fraction toward zero, then saturates: -3.9 gives -3, 1e12 gives 2147483647, -1e12
// gives -2147483648, and NaN gives 0. Clamping before the cast keeps the double-to-int conversion
// within the int32 range, infinities included.
std::int32_t to_int32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), lo, hi));
}

// out is value-initialised, so every slot is zero before the layer writes. A non-zero return makes
// the layer's last-error text the failure.
Result<Arrays> get_arrays(std::int64_t sen_key) {
  Arrays out{};
  TextBuffer xs;
  if (saal::SensorDataToArray(sen_key, out.xa_sen.data(), xs.data) != 0) {
    return saal_failure(ErrorKind::LayerFailure);
  }
  // The text is copied out of the buffer because the buffer ends with this call.
  out.xs_sen.text = xs.data;
  return out;
}

Result<std::optional<std::array<double, 3>>> get_lla(std::int64_t sen_key) {
  Result<Arrays> arrays = get_arrays(sen_key);
  if (!arrays.ok()) return arrays.error();
  return location_of(arrays.value().xa_sen);
}

Result<std::array<double, 2>> get_astronomical_ll(std::int64_t sen_key) {
  Result<Arrays> arrays = get_arrays(sen_key);
  if (!arrays.ok()) return arrays.error();
  const SensorArray& xa = arrays.value().xa_sen;
  return std::array<double, 2>{xa[saal::XA_SEN_GRN_ASTROLAT], xa[saal::XA_SEN_GRN_ASTROLON]};
}

// Fetches the arrays once and builds every field from that one snapshot.
Result<SAALSensor> get(std::int64_t sen_key) {
  Result<Arrays> arrays = get_arrays(sen_key);
  if (!arrays.ok()) return arrays.error();
  const SensorArray& xa = arrays.value().xa_sen;
  const std::string& text = arrays.value().xs_sen.text;
  // A text that is too short is thrown rather than returned as a Result, so it passes through
  // get_all and through callers that only check ok().
  if (text.size() < 27) {
    throw ShortSensorText("sensor text of " + std::to_string(text.size()) +
                          " characters holds no description (27 needed)");
  }
  SAALSensor s;
  // Characters 3 to 26 hold the description, hence the 27-character minimum. It is trimmed of
  // spaces, tabs and line breaks, and text that is all whitespace leaves description empty.
  std::string description = text.substr(3, 24);
  const auto first = description.find_first_not_of(" \t\r\n");
  if (first != std::string::npos) {
    const auto last = description.find_last_not_of(" \t\r\n");
    s.description = description.substr(first, last - first + 1);
  }
  // An unknown location type fails the whole record, while a failed geodetic conversion only
  // leaves latitude, longitude and altitude empty.
  Result<std::optional<std::array<double, 3>>> location = location_of(xa);
  if (!location.ok()) return location.error();
  if (const auto& llh = location.value()) {
    s.latitude = (*llh)[0];
    s.longitude = (*llh)[1];
    s.altitude = (*llh)[2];
  }
  s.key = sen_key;
  s.number = to_int32(xa[saal::XA_SEN_GEN_SENNUM]);
  s.minimum_range = present(xa[saal::XA_SEN_GEN_MINRNG]);
  s.maximum_range = present(xa[saal::XA_SEN_GEN_MAXRNG]);
  s.range_rate_limit = present(xa[saal::XA_SEN_GEN_RRLIM]);
  // Range limits apply only when the flag slot is 0, so any non-zero flag turns them off. mobile
  // needs the slot to be exactly 1.
  s.apply_range_limits = xa[saal::XA_SEN_GEN_RNGLIMFLG] == 0.0;
  s.mobile = xa[saal::XA_SEN_GEN_SMSEN] == 1.0;
  s.astronomical_latitude = xa[saal::XA_SEN_GRN_ASTROLAT];
  s.astronomical_longitude = xa[saal::XA_SEN_GRN_ASTROLON];
  s.azimuth_noise = present(xa[saal::XA_SEN_GEN_AZSIGMA]);
  s.elevation_noise = present(xa[saal::XA_SEN_GEN_ELSIGMA]);
  s.range_noise = present(xa[saal::XA_SEN_GEN_RGSIGMA]);
  s.range_rate_noise = present(xa[saal::XA_SEN_GEN_RRSIGMA]);
  s.azimuth_rate_noise = present(xa[saal::XA_SEN_GEN_ARSIGMA]);
  s.elevation_rate_noise = present(xa[saal::XA_SEN_GEN_ERSIGMA]);
  // Angular noise is the root sum of squares and is set only when both angle noises are non-zero:
  // azimuth 0.03 and elevation 0.04 give 0.05.
  if (s.azimuth_noise && s.elevation_noise) {
    s.angular_noise = std::sqrt(*s.azimuth_noise * *s.azimuth_noise +
                                *s.elevation_noise * *s.elevation_noise);
  }
  return s;
}

Result<std::vector<std::int64_t>> get_loaded_keys() {
  // The vector is sized from the current count before the layer fills it. A negative count becomes
  // 0, so an empty table gives an empty list.
  std::vector<std::int64_t> keys(static_cast<std::size_t>(std::max(saal::SensorGetCount(), 0)));
  if (saal::SensorGetLoaded(0, keys.data()) != 0) return saal_failure(ErrorKind::LayerFailure);
  return keys;
}

// Stops at the first sensor that fails and returns that error, dropping the records built so far.
// A ShortSensorText thrown by get also ends the loop.
Result<std::vector<SAALSensor>> get_all() {
  Result<std::vector<std::int64_t>> keys = get_loaded_keys();
  if (!keys.ok()) return keys.error();
  std::vector<SAALSensor> out;
  out.reserve(keys.value().size());
  for (std::int64_t key : keys.value()) {
    Result<SAALSensor> s = get(key);
    if (!s.ok()) return s.error();
    out.push_back(std::move(s).value());
  }
  return out;
}

// Removes a sensor when get_lla fails or returns no location, so both unknown location types and
// failed conversions are removed. A failed removal stops the loop, and earlier removals stay done.
Status prune_missing_locations() {
  Result<std::vector<std::int64_t>> keys = get_loaded_keys();
  if (!keys.ok()) return keys.error();
  for (std::int64_t key : keys.value()) {
    Result<std::optional<std::array<double, 3>>> location = get_lla(key);
    if (location.ok() && location.value()) continue;
    if (saal::SensorRemove(key) != 0) return saal_failure(ErrorKind::LayerFailure);
  }
  return ok_status();
}

Status load_card(const std::string& card) {
  TextBuffer text(card);
  if (saal::SensorLoadCard(text.data) != 0) return saal_failure(ErrorKind::LayerFailure);
  return ok_status();
}

Status load_file(const std::string& file_path) {
  TextBuffer text(file_path);
  if (saal::SensorLoadFile(text.data) == 0) return ok_status();
  // When the load fails but the layer counts no problems, its last-error text is used instead of a
  // built message.
  const int count = saal::SensorLoadFileProblemCount();
  if (count == 0) return saal_failure(ErrorKind::LayerFailure);
  // The layer's own text holds only the first problems; every line is named.
  std::string message = "SensorLoadFile: " + std::to_string(count) +
                        " sensor(s) not loaded from '" + std::string(text.data) + "'";
  for (int i = 0; i < count; ++i) {
    TextBuffer problem;
    // A problem whose text cannot be fetched is skipped, so the count in the message can exceed
    // the number of problems listed.
    if (saal::SensorLoadFileProblem(i, problem.data) == 0) message += "; " + std::string(problem.data);
  }
  return fail(message, ErrorKind::LayerFailure);
}

Status remove_key(std::int64_t sen_key) {
  if (saal::SensorRemove(sen_key) != 0) return saal_failure(ErrorKind::LayerFailure);
  return ok_status();
}

Status remove_all() {
  if (saal::SensorRemoveAll() != 0) return saal_failure(ErrorKind::LayerFailure);
  return ok_status();
}

// Passes the layer's count through unchanged, negative values included.
int count_loaded() { return saal::SensorGetCount(); }

}  // namespace qv::sensor_interface
