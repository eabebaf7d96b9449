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
struct SensorInterface {};
}  // namespace

void bind_sensor_interface(nb::module_& m) {
  namespace si = qv::sensor_interface;
  auto cls = add_class<SensorInterface>(m, "SensorInterface");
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

  const auto raise_runtime = [](auto result) { return unwrap(std::move(result), PyExc_RuntimeError); };
  def_static(
      cls, "get", [=](std::int64_t key) { return raise_runtime(si::get(key)); }, {"sen_key"});
  def_static(cls, "prune_missing_locations",
             [=] { raise_runtime(si::prune_missing_locations()); });
  def_static(cls, "get_all", [=] { return raise_runtime(si::get_all()); });
  def_static(
      cls, "load_file",
      [=](const std::string& path) { raise_runtime(si::load_file(zero_terminated(path))); },
      {"file_path"});
  def_static(
      cls, "get_arrays",
      [=](std::int64_t key) {
        si::Arrays a = raise_runtime(si::get_arrays(key));
        return std::make_pair(a.xa_sen, a.xs_sen);
      },
      {"sen_key"});
  def_static(cls, "remove_all", [=] { raise_runtime(si::remove_all()); });
  def_static(
      cls, "get_astronomical_ll",
      [=](std::int64_t key) {
        const auto ll = raise_runtime(si::get_astronomical_ll(key));
        return std::vector<double>(ll.begin(), ll.end());
      },
      {"sen_key"});
  def_static(
      cls, "get_lla",
      [=](std::int64_t key) {
        std::optional<std::vector<double>> out;
        if (const auto llh = raise_runtime(si::get_lla(key))) {
          out = std::vector<double>(llh->begin(), llh->end());
        }
        return out;
      },
      {"sen_key"});
  def_static(cls, "get_loaded_keys", [=] { return raise_runtime(si::get_loaded_keys()); });
  def_static(
      cls, "load_card",
      [=](const std::string& card) { raise_runtime(si::load_card(zero_terminated(card))); },
      {"card"});
  def_static(
      cls, "remove_key", [=](std::int64_t key) { raise_runtime(si::remove_key(key)); },
      {"sen_key"});
  def_static(cls, "count_loaded", [] { return si::count_loaded(); });
}

void bind_saal_sensor(nb::module_& m) {
  using S = sensor_interface::SAALSensor;
  auto cls = add_constructible_class<S>(m, "SAALSensor");
  def_init(
      cls,
      [](std::int64_t key) {
        return unwrap(sensor_interface::get(key), PyExc_RuntimeError);
      },
      {"key"});
  def_readonly(cls, "key", [](const S& s) { return s.key; });
  def_readonly(cls, "number", [](const S& s) { return s.number; });
  def_readonly(cls, "minimum_range", [](const S& s) { return s.minimum_range; });
  def_readonly(cls, "maximum_range", [](const S& s) { return s.maximum_range; });
  def_readonly(cls, "range_rate_limit", [](const S& s) { return s.range_rate_limit; });
  def_readonly(cls, "apply_range_limits", [](const S& s) { return s.apply_range_limits; });
  def_readonly(cls, "mobile", [](const S& s) { return s.mobile; });
  def_readonly(cls, "latitude", [](const S& s) { return s.latitude; });
  def_readonly(cls, "longitude", [](const S& s) { return s.longitude; });
  def_readonly(cls, "altitude", [](const S& s) { return s.altitude; });
  def_readonly(cls, "astronomical_latitude", [](const S& s) { return s.astronomical_latitude; });
  def_readonly(cls, "astronomical_longitude", [](const S& s) { return s.astronomical_longitude; });
  def_readonly(cls, "azimuth_noise", [](const S& s) { return s.azimuth_noise; });
  def_readonly(cls, "elevation_noise", [](const S& s) { return s.elevation_noise; });
  def_readonly(cls, "range_noise", [](const S& s) { return s.range_noise; });
  def_readonly(cls, "range_rate_noise", [](const S& s) { return s.range_rate_noise; });
  def_readonly(cls, "azimuth_rate_noise", [](const S& s) { return s.azimuth_rate_noise; });
  def_readonly(cls, "elevation_rate_noise", [](const S& s) { return s.elevation_rate_noise; });
  def_readonly(cls, "angular_noise", [](const S& s) { return s.angular_noise; });
  def_readonly(cls, "description", [](const S& s) { return s.description; });
}

}  // namespace qv::py
