/*
 * Exposes two Python classes over qv::sensor_interface. SensorInterface holds static functions for
 * the layer's sensor table plus the XA_SEN_* slot constants, and SAALSensor is a read-only
 * snapshot of one loaded sensor. Each lambda forwards to the C++ function and passes its Result
 * through unwrap, which turns a failure into a Python exception. Fixed-size C++ arrays are copied
 * into vectors where Python should receive lists. A SAALSensor is filled once when constructed, so
 * later changes to the table do not reach it.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "lib/python/binding.h"
#include "saal/saal.h"
#include "saal/saal_bindings.h"
#include "saal/sensor_interface.h"

namespace qv::py {

namespace {
// Empty type used only as the Python class that groups the static sensor functions; it holds no
// state.
struct SensorInterface {};
}  // namespace

// Registers SensorInterface and its constants on m. The class only groups static functions, so
// every call reads the layer afresh.
void bind_sensor_interface(nb::module_& m) {
  namespace si = qv::sensor_interface;
  auto cls = add_class<SensorInterface>(m, "SensorInterface",
      "The layer's sensor library: sensor cards and files, the loaded-sensor table and "
      "its arrays (slots XA_SEN_*).");
  // Pairs each slot name with the layer's slot number; they are registered as class constants in
  // this order so Python can index the array from get_arrays.
  const std::pair<const char*, int> constants[] = {
      {"XA_SEN_GEN_SENNUM", saal::XA_SEN_GEN_SENNUM},
      {"XA_SEN_GEN_MINRNG", saal::XA_SEN_GEN_MINRNG},
      {"XA_SEN_GEN_MAXRNG", saal::XA_SEN_GEN_MAXRNG},
      {"XA_SEN_GEN_RRLIM", saal::XA_SEN_GEN_RRLIM},
      {"XA_SEN_GEN_RNGLIMFLG", saal::XA_SEN_GEN_RNGLIMFLG},
      {"XA_SEN_GEN_SMSEN", saal::XA_SEN_GEN_SMSEN},
      {"XA_SEN_GRN_LOCTYPE", saal::XA_SEN_GRN_LOCTYPE},
      {"XA_SEN_GRN_POS1", saal::XA_SEN_GRN_POS1},
      {"XA_SEN_GRN_POS2", saal::XA_SEN_GRN_POS2},
      {"XA_SEN_GRN_POS3", saal::XA_SEN_GRN_POS3},
      {"XA_SEN_GRN_ASTROLAT", saal::XA_SEN_GRN_ASTROLAT},
      {"XA_SEN_GRN_ASTROLON", saal::XA_SEN_GRN_ASTROLON},
      {"XA_SEN_GRN_ECITIME", saal::XA_SEN_GRN_ECITIME},
      {"XA_SEN_GEN_AZSIGMA", saal::XA_SEN_GEN_AZSIGMA},
      {"XA_SEN_GEN_ELSIGMA", saal::XA_SEN_GEN_ELSIGMA},
      {"XA_SEN_GEN_RGSIGMA", saal::XA_SEN_GEN_RGSIGMA},
      {"XA_SEN_GEN_RRSIGMA", saal::XA_SEN_GEN_RRSIGMA},
      {"XA_SEN_GEN_ARSIGMA", saal::XA_SEN_GEN_ARSIGMA},
      {"XA_SEN_GEN_ERSIGMA", saal::XA_SEN_GEN_ERSIGMA},
      {"XA_SEN_GEN_AZBIAS", saal::XA_SEN_GEN_AZBIAS},
      {"XA_SEN_GEN_ELBIAS", saal::XA_SEN_GEN_ELBIAS},
      {"XA_SEN_GEN_RGBIAS", saal::XA_SEN_GEN_RGBIAS},
      {"XA_SEN_GEN_RRBIAS", saal::XA_SEN_GEN_RRBIAS},
      {"XA_SEN_GEN_TIMEBIAS", saal::XA_SEN_GEN_TIMEBIAS},
      {"XA_SEN_SIZE", saal::XA_SEN_SIZE},
  };
  for (const auto& [name, value] : constants) def_constant(cls, name, value);

  // Builds a fresh SAALSensor through si::get; an unknown location type or a failed read raises.
  def_static(
      cls, "get", [](std::int64_t key) { return unwrap(si::get(key)); }, {"sen_key"},
      "The loaded sensor with key `sen_key`, as a SAALSensor.");
  // A failed removal raises after any earlier removals have already happened.
  def_static(cls, "prune_missing_locations",
             [] { unwrap(si::prune_missing_locations()); }, {},
      "Removes the loaded sensors that have no location.");
  // Raises on the first sensor that cannot be read, so Python gets either every sensor or none.
  def_static(cls, "get_all", [] { return unwrap(si::get_all()); }, {},
      "Every loaded sensor, as SAALSensor objects.");
  // zero_terminated prepares the path. A failure raises with the message load_file builds from the
  // problems the layer reports.
  def_static(
      cls, "load_file",
      [](const std::string& path) { unwrap(si::load_file(zero_terminated(path))); },
      {"file_path"},
      "Loads the sensors of the sensor file at `file_path`. RuntimeError with the "
      "layer's text on failure.");
  def_static(
      cls, "get_arrays",
      [](std::int64_t key) {
        // Returns the 128-double array and the untrimmed sensor text as a pair, which Python sees
        // as a two-item tuple.
        si::Arrays a = unwrap(si::get_arrays(key));
        return std::make_pair(a.xa_sen, a.xs_sen);
      },
      {"sen_key"},
      "The sensor's number array (XA_SEN_* slots) and its description text.");
  def_static(cls, "remove_all", [] { unwrap(si::remove_all()); }, {},
      "Removes every loaded sensor.");
  def_static(
      cls, "get_astronomical_ll",
      [](std::int64_t key) {
        // The two astronomical values are copied into a vector so Python gets a list.
        const auto ll = unwrap(si::get_astronomical_ll(key));
        return std::vector<double>(ll.begin(), ll.end());
      },
      {"sen_key"},
      "Astronomical latitude and longitude of the sensor in degrees.");
  def_static(
      cls, "get_lla",
      [](std::int64_t key) {
        // out stays empty, giving None, when the sensor has no usable site. A failed read or an
        // unknown location type raises instead.
        std::optional<std::vector<double>> out;
        if (const auto llh = unwrap(si::get_lla(key))) {
          out = std::vector<double>(llh->begin(), llh->end());
        }
        return out;
      },
      {"sen_key"},
      "Geodetic latitude, longitude (degrees) and altitude (km) of the sensor, or None "
      "for a sensor without a ground location.");
  def_static(cls, "get_loaded_keys", [] { return unwrap(si::get_loaded_keys()); }, {},
      "Keys of the loaded sensors.");
  // zero_terminated prepares the card before si::load_card hands it to the layer.
  def_static(
      cls, "load_card",
      [](const std::string& card) { unwrap(si::load_card(zero_terminated(card))); },
      {"card"},
      "Loads one sensor card.");
  def_static(
      cls, "remove_key", [](std::int64_t key) { unwrap(si::remove_key(key)); },
      {"sen_key"},
      "Removes the sensor with key `sen_key`.");
  // Returns the layer's count as is, with no error check.
  def_static(cls, "count_loaded", [] { return si::count_loaded(); }, {},
      "Number of loaded sensors.");
}

// Registers SAALSensor. Python cannot build one from field values, only from the key of a loaded
// sensor.
void bind_saal_sensor(nb::module_& m) {
  using S = sensor_interface::SAALSensor;
  auto cls = add_constructible_class<S>(m, "SAALSensor",
      "A sensor as the layer holds it: number, location, limits and noise.");
  def_init(
      cls,
      [](std::int64_t key) {
        // get reads the layer once. unwrap raises on a failed read, and a sensor text that is too
        // short surfaces as the ShortSensorText thrown inside get.
        return unwrap(sensor_interface::get(key));
      },
      {"key"},
      "The loaded sensor with key `key`. RuntimeError when no sensor has it.");
  // Every field below is read-only and copied from the snapshot. Optional fields are empty when
  // their array slot held 0, and the location fields are empty when the sensor has no usable site.
  def_readonly(cls, "key", [](const S& s) { return s.key; },
      "The sensor's key in the layer's table.");
  def_readonly(cls, "number", [](const S& s) { return s.number; },
      "Sensor number.");
  def_readonly(cls, "minimum_range", [](const S& s) { return s.minimum_range; },
      "Minimum range in km.");
  def_readonly(cls, "maximum_range", [](const S& s) { return s.maximum_range; },
      "Maximum range in km.");
  def_readonly(cls, "range_rate_limit", [](const S& s) { return s.range_rate_limit; },
      "Range-rate limit in km/s.");
  def_readonly(cls, "apply_range_limits", [](const S& s) { return s.apply_range_limits; },
      "Whether the range limits apply.");
  def_readonly(cls, "mobile", [](const S& s) { return s.mobile; },
      "Whether the sensor moves.");
  def_readonly(cls, "latitude", [](const S& s) { return s.latitude; },
      "Geodetic latitude in degrees.");
  def_readonly(cls, "longitude", [](const S& s) { return s.longitude; },
      "Longitude in degrees.");
  def_readonly(cls, "altitude", [](const S& s) { return s.altitude; },
      "Altitude in km.");
  def_readonly(cls, "astronomical_latitude", [](const S& s) { return s.astronomical_latitude; },
      "Astronomical latitude in degrees.");
  def_readonly(cls, "astronomical_longitude", [](const S& s) { return s.astronomical_longitude; },
      "Astronomical longitude in degrees.");
  def_readonly(cls, "azimuth_noise", [](const S& s) { return s.azimuth_noise; },
      "Azimuth noise in degrees.");
  def_readonly(cls, "elevation_noise", [](const S& s) { return s.elevation_noise; },
      "Elevation noise in degrees.");
  def_readonly(cls, "range_noise", [](const S& s) { return s.range_noise; },
      "Range noise in km.");
  def_readonly(cls, "range_rate_noise", [](const S& s) { return s.range_rate_noise; },
      "Range-rate noise in km/s.");
  def_readonly(cls, "azimuth_rate_noise", [](const S& s) { return s.azimuth_rate_noise; },
      "Azimuth-rate noise in degrees/s.");
  def_readonly(cls, "elevation_rate_noise", [](const S& s) { return s.elevation_rate_noise; },
      "Elevation-rate noise in degrees/s.");
  // angular_noise is derived in get from the two angle noises and is empty unless both are set.
  def_readonly(cls, "angular_noise", [](const S& s) { return s.angular_noise; },
      "Angular noise in degrees.");
  // description is the trimmed text from characters 3 to 26 of the sensor text, and is empty when
  // that span is blank.
  def_readonly(cls, "description", [](const S& s) { return s.description; },
      "Description text of the sensor.");
}

}  // namespace qv::py
