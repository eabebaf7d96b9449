/*
 * Exposes two Python classes for observations. ObsInterface is a stateless holder of static
 * functions that forward to qv::obs_interface and turn each failed Result into a Python exception
 * through unwrap. SAALObservation is built from one B3 card by parse_b3 and has read-only fields.
 * Cards and CSV travel as strings, observation arrays as doubles, and entries of the layer's
 * loaded-observation table as 64-bit keys, so load_from_b3 or load_file must run before get_field,
 * get_array or remove_key have a key to use. SAALObservation also carries the XA_OBS_* slot
 * numbers as class constants, so Python can index the arrays from get_array.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lib/python/binding.h"
#include "saal/obs_interface.h"
#include "saal/saal.h"
#include "saal/saal_bindings.h"

namespace qv::py {

namespace {
// Empty type that only gives the static functions below a Python class to hang on; it holds no
// state.
struct ObsInterface {};
}  // namespace

// Registers ObsInterface on m. Each binding is a lambda that converts its arguments, calls the
// matching obs_interface function and unwraps the result, so nothing is kept between calls.
void bind_obs_interface(nb::module_& m) {
  namespace oi = qv::obs_interface;
  auto cls = add_class<ObsInterface>(m, "ObsInterface",
      "The layer's observation library: B3 observation cards to arrays (slots XA_OBS_*), "
      "CSV text and the loaded-observation table.");
  def_static(
      cls, "get_csv_from_b3",
      [](const std::string& card) { return unwrap(oi::get_csv_from_b3(card)); },
      {"b3_string"},
      "The CSV text of a B3 card. RuntimeError with the layer's text on failure.");
  def_static(
      cls, "load_from_b3",
      [](const std::string& card) { return unwrap(oi::load_from_b3(card)); },
      {"b3_string"},
      "Loads a B3 card; returns its key.");
  def_static(cls, "remove_key", [](std::int64_t key) { oi::remove_key(key); }, {"obs_key"},
      "Removes the observation with key `obs_key`.");
  def_static(
      cls, "get_field",
      [](std::int64_t key, std::int32_t field) { return unwrap(oi::get_field(key, field)); },
      {"ob_key", "field_index"},
      "The numeric field `field_index` of the loaded observation `ob_key`.");
  def_static(
      cls, "get_array",
      [](std::int64_t key) {
        // The array from get_array is copied element by element into a std::vector, so Python
        // receives a plain list of the slots rather than a fixed-size array.
        const oi::ObsArray xa = unwrap(oi::get_array(key));
        return std::vector<double>(xa.begin(), xa.end());
      },
      {"ob_key"},
      "The observation array (XA_OBS_* slots) of the loaded observation `ob_key`.");
  // The argument must convert to exactly 64 doubles, so a Python sequence of another length does
  // not match this signature.
  def_static(
      cls, "array_to_b3",
      [](const std::array<double, 64>& xa) { return unwrap(oi::array_to_b3(xa)); },
      {"xa_obs"},
      "The B3 card of an observation array.");
  def_static(cls, "count_loaded", [] { return oi::count_loaded(); }, {},
      "Number of loaded observations.");
  def_static(
      cls, "load_file",
      [](const std::string& path) {
        // The path passes through zero_terminated before the layer sees it. The result holds both
        // the loaded keys and the load problems, and both are moved into a pair, which Python sees
        // as a two-item tuple.
        oi::FileLoad loaded = unwrap(oi::load_file(zero_terminated(path)));
        return std::make_pair(std::move(loaded.keys), std::move(loaded.problems));
      },
      {"file_path"},
      "Loads the observations of a B3 file; returns their keys.");
}

// Registers SAALObservation, whose instances are made only from a B3 card. Its constants give the
// XA_OBS_* slot numbers of the observation array.
void bind_saal_observation(nb::module_& m) {
  using S = obs_interface::SAALObservation;
  auto cls = add_constructible_class<S>(m, "SAALObservation",
      "A B3 observation card read into its fields.");
  def_init(
      cls,
      [](const std::string& card) {
        // parse_b3 does the reading, and unwrap turns a failed parse into the exception, so no
        // object is built for a card that cannot be read.
        return unwrap(obs_interface::parse_b3(card));
      },
      {"b3_string"},
      "The fields of the B3 card `b3_string`. RuntimeError when the card cannot be read.");
  // The non-sigma slot names are listed by hand. The 21 sigma slots are appended below by a loop
  // and XA_OBS_SIZE comes last, so the constants are registered in that order.
  std::vector<std::pair<const char*, int>> constants = {
      {"XA_OBS_SECCLASS", saal::XA_OBS_SECCLASS}, {"XA_OBS_SATNUM", saal::XA_OBS_SATNUM},
      {"XA_OBS_SENNUM", saal::XA_OBS_SENNUM},     {"XA_OBS_DS50UTC", saal::XA_OBS_DS50UTC},
      {"XA_OBS_OBSTYPE", saal::XA_OBS_OBSTYPE},   {"XA_OBS_ELORDEC", saal::XA_OBS_ELORDEC},
      {"XA_OBS_AZORRA", saal::XA_OBS_AZORRA},     {"XA_OBS_RANGE", saal::XA_OBS_RANGE},
      {"XA_OBS_RANGERATE", saal::XA_OBS_RANGERATE}, {"XA_OBS_ELRATE", saal::XA_OBS_ELRATE},
      {"XA_OBS_AZRATE", saal::XA_OBS_AZRATE},     {"XA_OBS_RANGEACCEL", saal::XA_OBS_RANGEACCEL},
      {"XA_OBS_TRACKIND", saal::XA_OBS_TRACKIND}, {"XA_OBS_ASTAT", saal::XA_OBS_ASTAT},
      {"XA_OBS_SITETAG", saal::XA_OBS_SITETAG},   {"XA_OBS_SPADOCTAG", saal::XA_OBS_SPADOCTAG},
      {"XA_OBS_POSX", saal::XA_OBS_POSX},         {"XA_OBS_POSY", saal::XA_OBS_POSY},
      {"XA_OBS_POSZ", saal::XA_OBS_POSZ},         {"XA_OBS_VELX", saal::XA_OBS_VELX},
      {"XA_OBS_VELY", saal::XA_OBS_VELY},         {"XA_OBS_VELZ", saal::XA_OBS_VELZ},
      {"XA_OBS_YROFEQNX", saal::XA_OBS_YROFEQNX}, {"XA_OBS_ABERRATION", saal::XA_OBS_ABERRATION},
      {"XA_OBS_AZORRABIAS", saal::XA_OBS_AZORRABIAS},
      {"XA_OBS_ELORDECBIAS", saal::XA_OBS_ELORDECBIAS},
      {"XA_OBS_RGBIAS", saal::XA_OBS_RGBIAS},     {"XA_OBS_RRBIAS", saal::XA_OBS_RRBIAS},
      {"XA_OBS_TIMEBIAS", saal::XA_OBS_TIMEBIAS}, {"XA_OBS_RAZORRABIAS", saal::XA_OBS_RAZORRABIAS},
      {"XA_OBS_RELORDECBIAS", saal::XA_OBS_RELORDECBIAS},
      {"XA_OBS_SIGMATYPE", saal::XA_OBS_SIGMATYPE},
  };
  // The vector is static so that the strings whose c_str pointers go into constants outlive this
  // call; a local vector would end them when the function returns.
  static const std::vector<std::string> sigma_names = [] {
    std::vector<std::string> names;
    for (int k = 1; k <= 21; ++k) names.push_back("XA_OBS_SIGMAEL" + std::to_string(k));
    return names;
  }();
  // Names and values are derived together as k runs from 1 to 21. For example, k = 1 gives
  // XA_OBS_SIGMAEL1 at XA_OBS_SIGMAEL1, and k = 21 gives XA_OBS_SIGMAEL21 at XA_OBS_SIGMAEL1 + 20,
  // which requires the sigma slots to be consecutive.
  for (int k = 1; k <= 21; ++k) {
    constants.emplace_back(sigma_names[static_cast<std::size_t>(k - 1)].c_str(),
                           saal::XA_OBS_SIGMAEL1 + k - 1);
  }
  constants.emplace_back("XA_OBS_SIZE", saal::XA_OBS_SIZE);
  // Each name and value pair becomes a class constant with that integer value.
  for (const auto& [name, value] : constants) def_constant(cls, name, value);

  // Every field below is exposed read-only through a getter lambda, so Python can inspect a parsed
  // card but not change it.
  def_readonly(cls, "security_character", [](const S& s) { return s.security_character; },
      "Security classification character.");
  def_readonly(cls, "satellite_number", [](const S& s) { return s.satellite_number; },
      "Satellite number.");
  def_readonly(cls, "sensor_number", [](const S& s) { return s.sensor_number; },
      "Sensor number.");
  def_readonly(cls, "epoch_ds50utc", [](const S& s) { return s.epoch_ds50utc; },
      "Epoch as UTC days since 1950.");
  def_readonly(cls, "elevation_or_declination",
               [](const S& s) { return s.elevation_or_declination; },
      "Elevation or declination in degrees, by observation type.");
  def_readonly(cls, "azimuth_or_right_ascension",
               [](const S& s) { return s.azimuth_or_right_ascension; },
      "Azimuth or right ascension in degrees, by observation type.");
  def_readonly(cls, "slant_range", [](const S& s) { return s.slant_range; },
      "Slant range in km.");
  def_readonly(cls, "range_rate", [](const S& s) { return s.range_rate; },
      "Range rate in km/s.");
  def_readonly(cls, "elevation_rate", [](const S& s) { return s.elevation_rate; },
      "Elevation rate in degrees/s.");
  def_readonly(cls, "azimuth_rate", [](const S& s) { return s.azimuth_rate; },
      "Azimuth rate in degrees/s.");
  def_readonly(cls, "range_acceleration", [](const S& s) { return s.range_acceleration; },
      "Range acceleration in km/s^2.");
  def_readonly(cls, "observation_type", [](const S& s) { return s.observation_type; },
      "Observation type code.");
  def_readonly(cls, "track_position_indicator",
               [](const S& s) { return s.track_position_indicator; },
      "Position of the observation in its track.");
  def_readonly(cls, "association_status", [](const S& s) { return s.association_status; },
      "Association status code.");
  def_readonly(cls, "site_tag", [](const S& s) { return s.site_tag; },
      "Site tag.");
  def_readonly(cls, "spadoc_tag", [](const S& s) { return s.spadoc_tag; },
      "Tag of the originating system.");
  // position is copied into a std::vector so Python gets a list of its values.
  def_readonly(cls, "position", [](const S& s) {
    return std::vector<double>(s.position.begin(), s.position.end());
  },
      "Sensor position (km) for observation types that carry one.");
}

}  // namespace qv::py
