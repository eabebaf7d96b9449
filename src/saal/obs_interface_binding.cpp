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
struct ObsInterface {};
}  // namespace

void bind_obs_interface(nb::module_& m) {
  namespace oi = qv::obs_interface;
  auto cls = add_class<ObsInterface>(m, "ObsInterface");
  const auto raise_runtime = [](auto result) { return unwrap(std::move(result), PyExc_RuntimeError); };
  def_static(
      cls, "get_csv_from_b3",
      [=](const std::string& card) { return raise_runtime(oi::get_csv_from_b3(card)); },
      {"b3_string"});
  def_static(
      cls, "load_from_b3",
      [=](const std::string& card) { return raise_runtime(oi::load_from_b3(card)); },
      {"b3_string"});
  def_static(cls, "remove_key", [](std::int64_t key) { oi::remove_key(key); }, {"obs_key"});
  def_static(
      cls, "get_field",
      [=](std::int64_t key, std::int32_t field) { return raise_runtime(oi::get_field(key, field)); },
      {"ob_key", "field_index"});
  def_static(
      cls, "get_array",
      [=](std::int64_t key) {
        const oi::ObsArray xa = raise_runtime(oi::get_array(key));
        return std::vector<double>(xa.begin(), xa.end());
      },
      {"ob_key"});
  def_static(
      cls, "array_to_b3",
      [=](const std::array<double, 64>& xa) { return raise_runtime(oi::array_to_b3(xa)); },
      {"xa_obs"});
  def_static(cls, "count_loaded", [] { return oi::count_loaded(); });
  def_static(
      cls, "load_file",
      [=](const std::string& path) {
        oi::FileLoad loaded = raise_runtime(oi::load_file(zero_terminated(path)));
        return std::make_pair(std::move(loaded.keys), std::move(loaded.problems));
      },
      {"file_path"});
}

void bind_saal_observation(nb::module_& m) {
  using S = obs_interface::SAALObservation;
  auto cls = add_constructible_class<S>(m, "SAALObservation");
  def_init(
      cls,
      [](const std::string& card) {
        return unwrap(obs_interface::parse_b3(card), PyExc_RuntimeError);
      },
      {"b3_string"});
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
  static const std::vector<std::string> sigma_names = [] {
    std::vector<std::string> names;
    for (int k = 1; k <= 21; ++k) names.push_back("XA_OBS_SIGMAEL" + std::to_string(k));
    return names;
  }();
  for (int k = 1; k <= 21; ++k) {
    constants.emplace_back(sigma_names[static_cast<std::size_t>(k - 1)].c_str(),
                           saal::XA_OBS_SIGMAEL1 + k - 1);
  }
  constants.emplace_back("XA_OBS_SIZE", saal::XA_OBS_SIZE);
  for (const auto& [name, value] : constants) def_constant(cls, name, value);

  def_readonly(cls, "security_character", [](const S& s) { return s.security_character; });
  def_readonly(cls, "satellite_number", [](const S& s) { return s.satellite_number; });
  def_readonly(cls, "sensor_number", [](const S& s) { return s.sensor_number; });
  def_readonly(cls, "epoch_ds50utc", [](const S& s) { return s.epoch_ds50utc; });
  def_readonly(cls, "elevation_or_declination",
               [](const S& s) { return s.elevation_or_declination; });
  def_readonly(cls, "azimuth_or_right_ascension",
               [](const S& s) { return s.azimuth_or_right_ascension; });
  def_readonly(cls, "slant_range", [](const S& s) { return s.slant_range; });
  def_readonly(cls, "range_rate", [](const S& s) { return s.range_rate; });
  def_readonly(cls, "elevation_rate", [](const S& s) { return s.elevation_rate; });
  def_readonly(cls, "azimuth_rate", [](const S& s) { return s.azimuth_rate; });
  def_readonly(cls, "range_acceleration", [](const S& s) { return s.range_acceleration; });
  def_readonly(cls, "observation_type", [](const S& s) { return s.observation_type; });
  def_readonly(cls, "track_position_indicator",
               [](const S& s) { return s.track_position_indicator; });
  def_readonly(cls, "association_status", [](const S& s) { return s.association_status; });
  def_readonly(cls, "site_tag", [](const S& s) { return s.site_tag; });
  def_readonly(cls, "spadoc_tag", [](const S& s) { return s.spadoc_tag; });
  def_readonly(cls, "position", [](const S& s) {
    return std::vector<double>(s.position.begin(), s.position.end());
  });
}

}  // namespace qv::py
