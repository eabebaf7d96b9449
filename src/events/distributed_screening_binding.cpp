#include "events/distributed_screening_binding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bodies/constellation.h"
#include "catalogs/tle_catalog.h"
#include "events/approach_assessment.h"
#include "events/close_approach_geometry.h"
#include "events/close_approach_search.h"
#include "lib/python/binding.h"

namespace qv::py {
namespace {

// One element set as plain values, every number at full precision: what
// travels to a worker. Two-line text would round the numbers and cannot
// hold catalogue numbers above 339 999.
using ElementRecord =
    std::tuple<std::int32_t, std::optional<std::string>, int, std::string, double, int,
               std::array<double, 6>, int, int, std::array<double, 7>, double, double>;

// A member to screen: its position in the collection's key order and its
// element set.
using Member = std::tuple<std::size_t, ElementRecord>;

ElementRecord record_of(const TLE& tle) {
  const TLE::Fields& f = tle.fields();
  const KeplerianState& k = f.keplerian_state;
  const KeplerianElements& e = k.elements;
  const ForceProperties& p = f.force_properties;
  return {f.norad_id,
          f.name,
          static_cast<int>(f.classification),
          f.designator,
          k.epoch.days_since_1950,
          static_cast<int>(k.epoch.time_system),
          {e.semi_major_axis, e.eccentricity, e.inclination, e.raan, e.argument_of_perigee,
           e.mean_anomaly},
          static_cast<int>(k.frame),
          static_cast<int>(k.keplerian_type),
          {p.srp_coefficient, p.srp_area, p.drag_coefficient, p.drag_area, p.mass,
           p.mean_motion_dot, p.mean_motion_dot_dot},
          f.revolution_number,
          f.element_set_number};
}

// The set a record was made from, number for number (the layer's arrays are
// made from these fields alone, so the worker propagates the same model).
TLE tle_of(const ElementRecord& r) {
  const auto& [norad, name, classification, designator, epoch_days, time_system, elements, frame,
               type, force, revolution, element_set] = r;
  TLE::Fields f;
  f.norad_id = norad;
  f.name = name;
  f.classification = static_cast<Classification>(classification);
  f.designator = designator;
  f.keplerian_state.epoch = Epoch{epoch_days, static_cast<TimeSystem>(time_system)};
  f.keplerian_state.elements = {elements[0], elements[1], elements[2],
                                elements[3], elements[4], elements[5]};
  f.keplerian_state.frame = static_cast<ReferenceFrame>(frame);
  f.keplerian_state.keplerian_type = static_cast<KeplerianType>(type);
  f.force_properties = {force[0], force[1], force[2], force[3], force[4], force[5], force[6]};
  f.revolution_number = revolution;
  f.element_set_number = element_set;
  return unwrap(TLE::construct(std::move(f)));
}

// The members of a collection in the order of its keys(), each with its
// satellite id and periapsis radius (km), by which the caller groups them
// into chunks; members without a propagator are never screened and are
// left out.
using ShellMember = std::tuple<std::size_t, std::string, double, ElementRecord>;

double periapsis_of(const KeplerianState& state) {
  return state.elements.semi_major_axis * (1.0 - state.elements.eccentricity);
}

std::vector<ShellMember> element_records(nb::handle collection) {
  std::vector<ShellMember> out;
  Constellation* constellation = nullptr;
  TLECatalog* catalog = nullptr;
  if (nb::try_cast<Constellation*>(collection, constellation, false) && constellation) {
    const auto keys = constellation->keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const Satellite& member = *constellation->find(keys[i]);
      if (!member.has_propagator()) continue;
      const TLE& tle = member.propagator()->tle();
      out.emplace_back(i, member.id(), periapsis_of(tle.keplerian_state()), record_of(tle));
    }
    return out;
  }
  if (nb::try_cast<TLECatalog*>(collection, catalog, false) && catalog) {
    const auto keys = catalog->keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const TLE& tle = *catalog->find(keys[i]);
      // A constellation made from the catalog names each satellite by its key.
      out.emplace_back(i, keys[i], periapsis_of(tle.keplerian_state()), record_of(tle));
    }
    return out;
  }
  if (PyErr_Occurred()) PyErr_Clear();
  raise(PyExc_TypeError, std::string("argument 'catalog': expected a Constellation or a "
                                     "TLECatalog, got ") +
                             nb::type_name(collection.type()).c_str());
}

// A constellation of the members, each under (and named by) its position.
Constellation constellation_of(const std::vector<Member>& members) {
  Constellation out;
  for (const auto& [position, record] : members) {
    Satellite satellite = Satellite::from_tle(tle_of(record));
    satellite.set_id(std::to_string(position));
    out.insert(std::to_string(position), std::move(satellite));
  }
  return out;
}

// (primary position, secondary position, day of closest approach, km).
using Record = std::tuple<std::size_t, std::size_t, double, double>;

// The members of `side` whose radii over the window may come within the
// threshold of at least one of `others` (the screening's own shell test,
// per pair), so no pair that the screening would look at is lost.
std::vector<Member> may_meet_any(Constellation& side, Constellation& others,
                                 const std::vector<Member>& members,
                                 const screening::Window& window) {
  // Others by smallest radius, with the largest radius up to each.
  std::vector<std::pair<double, double>> shells;
  for (const auto& [key, satellite] : others.members()) {
    const screening::Target t = screening_target(*satellite, window, false);
    shells.emplace_back(t.radius_min_km, t.radius_max_km);
  }
  std::sort(shells.begin(), shells.end());
  std::vector<double> highest(shells.size());
  for (std::size_t i = 0; i < shells.size(); ++i) {
    highest[i] = std::max(shells[i].second, i ? highest[i - 1] : shells[i].second);
  }
  const double d = window.threshold_km;
  std::vector<Member> kept;
  for (const Member& member : members) {
    const screening::Target t =
        screening_target(*side.find(std::to_string(std::get<0>(member))), window, false);
    // Others whose smallest radius is within reach from above: does any
    // reach down to within the threshold of this one?
    const auto end = std::upper_bound(shells.begin(), shells.end(),
                                      std::make_pair(t.radius_max_km + d, HUGE_VAL));
    const std::size_t n = static_cast<std::size_t>(end - shells.begin());
    if (n > 0 && highest[n - 1] + d >= t.radius_min_km) kept.push_back(member);
  }
  return kept;
}

// The block of `first` against `second` (or of `first` alone when `second`
// is empty).
std::vector<Record> screen_block(std::vector<Member> first, std::vector<Member> second,
                                 const Epoch& start, const Epoch& end, double threshold_km,
                                 bool every_approach) {
  const screening::Window window = unwrap(screening_window(start, end, threshold_km));
  if (!second.empty()) {
    // Members that cannot meet the other side only cost the screening time.
    Constellation a = constellation_of(first), b = constellation_of(second);
    first = may_meet_any(a, b, first, window);
    second = may_meet_any(b, a, second, window);
    if (first.empty() || second.empty()) return {};
  }
  std::vector<Member> all = first;
  all.insert(all.end(), second.begin(), second.end());
  Constellation constellation = constellation_of(all);
  std::unordered_set<std::string> first_ids;
  for (const auto& member : first) first_ids.insert(std::to_string(std::get<0>(member)));
  std::vector<std::uint8_t> first_side;
  for (const auto& [key, satellite] : constellation.members()) {
    first_side.push_back(first_ids.count(*key) ? 1 : 0);
  }
  screening::Options options;
  options.every_approach = every_approach;
  auto report = second.empty()
                    ? ca_report_vs_many(constellation, start, end, threshold_km, options)
                    : ca_report_across(constellation, first_side, start, end, threshold_km,
                                       every_approach);
  std::vector<Record> out;
  for (const CloseApproach& c : unwrap(std::move(report)).close_approaches) {
    out.emplace_back(std::stoull(c.primary_id), std::stoull(c.secondary_id),
                     c.epoch.days_since_1950, c.distance);
  }
  return out;
}

// The members of `catalog` (the collection that was screened) by their
// position in its keys(), as element_records numbered them, with the ids
// the records name them by; a catalog's element sets become satellites
// here, only those that met another.
class PositionedSatellites {
 public:
  explicit PositionedSatellites(nb::handle catalog) {
    if (!nb::try_cast<Constellation*>(catalog, constellation_, false) || !constellation_) {
      if (PyErr_Occurred()) PyErr_Clear();
      catalog_ = &nb::cast<const TLECatalog&>(catalog);
    }
    keys_ = constellation_ ? constellation_->keys() : catalog_->keys();
  }

  std::pair<std::string, const Satellite*> operator()(std::size_t position) {
    if (position >= keys_.size()) {
      raise(PyExc_ValueError, "a record names a position the catalog does not hold");
    }
    const std::string& key = keys_[position];
    if (constellation_) {
      const Satellite* member = constellation_->find(key);
      return {member->id(), member};
    }
    auto [at, added] = built_.try_emplace(position);
    if (added) at->second = Satellite::from_tle(catalog_->find(key)->copy());
    return {key, &*at->second};
  }

 private:
  Constellation* constellation_ = nullptr;
  const TLECatalog* catalog_ = nullptr;
  std::vector<std::string> keys_;
  std::unordered_map<std::size_t, std::optional<Satellite>> built_;
};

CloseApproachReport merged_report(const Epoch& start, const Epoch& end, double threshold_km,
                                  const std::vector<Record>& records, nb::handle catalog) {
  // Counts are per block and not additive: the merged report has none.
  CloseApproachReport report{{}, start, end, threshold_km, std::nullopt, nullptr, std::nullopt};
  PositionedSatellites satellites(catalog);
  std::vector<std::pair<const Satellite*, const Satellite*>> sides;
  for (const auto& [primary, secondary, day, distance] : records) {
    auto [primary_id, a] = satellites(primary);
    auto [secondary_id, b] = satellites(secondary);
    CloseApproach& record = report.close_approaches.emplace_back();
    record.primary_id = std::move(primary_id);
    record.secondary_id = std::move(secondary_id);
    record.epoch = Epoch{day, start.time_system};
    record.distance = distance;
    sides.emplace_back(a, b);
  }
  // The geometry in the primary's axes is taken after the merge, which may
  // have swapped a block's primary and secondary.
  describe_approaches(report.close_approaches, sides);
  report.orbits = approach_orbits(report.close_approaches, sides);
  return report;
}

}  // namespace

void add_distributed_screening(nb::module_& m) {
  m.def("_element_records", &element_records, nb::arg("catalog"));
  m.def("_screen_block", &screen_block, nb::arg("first"), nb::arg("second"), nb::arg("start"),
        nb::arg("end"), nb::arg("distance_threshold"), nb::arg("every_approach"));
  m.def("_close_approach_report", &merged_report, nb::arg("start"), nb::arg("end"),
        nb::arg("distance_threshold"), nb::arg("records"), nb::arg("catalog"));
}

}  // namespace qv::py
