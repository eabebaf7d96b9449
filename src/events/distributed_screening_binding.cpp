#include "events/distributed_screening_binding.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bodies/constellation.h"
#include "catalogs/tle_catalog.h"
#include "events/close_approach_geometry.h"
#include "events/close_approach_search.h"
#include "lib/python/binding.h"

namespace qv::py {
namespace {

// (id, line 1, line 2) of one element set: what travels to a worker.
using ElementText = std::tuple<std::string, std::string, std::string>;

// The element sets of a collection in the order of its keys(), each with
// its periapsis radius (km), by which the caller groups them into chunks;
// members without a propagator are never screened and are left out.
using ShellText = std::tuple<std::string, std::string, std::string, double>;

double periapsis_of(const KeplerianState& state) {
  return state.elements.semi_major_axis * (1.0 - state.elements.eccentricity);
}
std::vector<ShellText> element_texts(nb::handle collection) {
  std::vector<ShellText> out;
  Constellation* constellation = nullptr;
  TLECatalog* catalog = nullptr;
  if (nb::try_cast<Constellation*>(collection, constellation, false) && constellation) {
    for (const std::string& id : constellation->keys()) {
      const Satellite& member = *constellation->find(id);
      if (!member.has_propagator()) continue;
      const TLE& tle = member.propagator()->tle();
      auto [line_1, line_2] = unwrap(tle.lines());
      out.emplace_back(id, std::move(line_1), std::move(line_2), periapsis_of(tle.keplerian_state()));
    }
    return out;
  }
  if (nb::try_cast<TLECatalog*>(collection, catalog, false) && catalog) {
    for (const std::string& id : catalog->keys()) {
      const TLE& tle = *catalog->find(id);
      auto [line_1, line_2] = unwrap(tle.lines());
      out.emplace_back(id, std::move(line_1), std::move(line_2), periapsis_of(tle.keplerian_state()));
    }
    return out;
  }
  if (PyErr_Occurred()) PyErr_Clear();
  raise(PyExc_TypeError, std::string("argument 'catalog': expected a Constellation or a "
                                     "TLECatalog, got ") +
                             nb::type_name(collection.type()).c_str());
}

// A constellation of the element sets, each satellite under its own id.
Constellation constellation_of(const std::vector<ElementText>& texts) {
  Constellation out;
  for (const auto& [id, line_1, line_2] : texts) {
    Satellite satellite = Satellite::from_tle(
        unwrap(TLE::from_lines(line_1, line_2, std::nullopt)));
    satellite.set_id(id);
    out.insert(id, std::move(satellite));
  }
  return out;
}

using Record = std::tuple<std::string, std::string, double, double>;

// The members of `side` whose orbit shell may come within the threshold of
// at least one of `others`: a looser test than the screening's own (twice
// the threshold), so no pair that the screening would look at is lost.
std::vector<ElementText> may_meet_any(const Constellation& side, const Constellation& others,
                                      const std::vector<ElementText>& texts, double threshold_km) {
  // Others by periapsis, with the largest apoapsis up to each.
  std::vector<std::pair<double, double>> shells;
  for (const std::string& id : others.keys()) {
    const Satellite& s = *others.find(id);
    if (s.periapsis() && s.apoapsis()) shells.emplace_back(*s.periapsis(), *s.apoapsis());
  }
  std::sort(shells.begin(), shells.end());
  std::vector<double> highest(shells.size());
  for (std::size_t i = 0; i < shells.size(); ++i) {
    highest[i] = std::max(shells[i].second, i ? highest[i - 1] : shells[i].second);
  }
  const double margin = 2.0 * threshold_km;
  std::vector<ElementText> kept;
  for (const ElementText& text : texts) {
    const Satellite& s = *side.find(std::get<0>(text));
    if (!s.periapsis() || !s.apoapsis()) continue;
    // Others with periapsis up to this apoapsis + margin: does any reach
    // down to this periapsis - margin?
    const auto end = std::upper_bound(shells.begin(), shells.end(),
                                      std::make_pair(*s.apoapsis() + margin, HUGE_VAL));
    const std::size_t n = static_cast<std::size_t>(end - shells.begin());
    if (n > 0 && highest[n - 1] >= *s.periapsis() - margin) kept.push_back(text);
  }
  return kept;
}

// The block of `first` against `second` (or of `first` alone when `second`
// is empty): (primary id, secondary id, day of closest approach, km).
std::vector<Record> screen_block(std::vector<ElementText> first, std::vector<ElementText> second,
                                 const Epoch& start, const Epoch& end, double threshold_km) {
  if (!second.empty()) {
    // Members that cannot meet the other side only cost the screening time.
    const Constellation a = constellation_of(first), b = constellation_of(second);
    first = may_meet_any(a, b, first, threshold_km);
    second = may_meet_any(b, a, second, threshold_km);
    if (first.empty() || second.empty()) {
      unwrap(screening_window(start, end, threshold_km));
      return {};
    }
  }
  std::vector<ElementText> all = first;
  all.insert(all.end(), second.begin(), second.end());
  Constellation constellation = constellation_of(all);
  std::unordered_set<std::string> first_side;
  for (const auto& text : first) first_side.insert(std::get<0>(text));
  auto report = second.empty()
                    ? ca_report_vs_many(constellation, start, end, threshold_km)
                    : ca_report_across(constellation, first_side, start, end, threshold_km);
  std::vector<Record> out;
  for (const CloseApproach& c : unwrap(std::move(report)).close_approaches) {
    out.emplace_back(c.primary_id, c.secondary_id, c.epoch.days_since_1950, c.distance);
  }
  return out;
}

// The satellites of `catalog` (the collection that was screened) named by
// the records' ids; a catalog's element sets become satellites here, only
// those that met another.
class RecordSatellites {
 public:
  explicit RecordSatellites(nb::handle catalog) {
    if (!nb::try_cast<Constellation*>(catalog, constellation_, false)) {
      if (PyErr_Occurred()) PyErr_Clear();
      catalog_ = &nb::cast<const TLECatalog&>(catalog);
    }
  }

  const Satellite* operator()(const std::string& id) {
    if (constellation_) return constellation_->find(id);
    auto [at, added] = built_.try_emplace(id);
    if (added) {
      const TLE* tle = catalog_->find(id);
      if (tle) at->second = Satellite::from_tle(tle->copy());
    }
    return at->second ? &*at->second : nullptr;
  }

 private:
  Constellation* constellation_ = nullptr;
  const TLECatalog* catalog_ = nullptr;
  std::unordered_map<std::string, std::optional<Satellite>> built_;
};

CloseApproachReport merged_report(const Epoch& start, const Epoch& end, double threshold_km,
                                  const std::vector<Record>& records, nb::handle catalog) {
  // Counts are per block and not additive: the merged report has none.
  CloseApproachReport report{{}, start, end, threshold_km, std::nullopt};
  RecordSatellites satellites(catalog);
  std::vector<std::pair<const Satellite*, const Satellite*>> sides;
  for (const auto& [primary, secondary, day, distance] : records) {
    const Satellite* a = satellites(primary);
    const Satellite* b = satellites(secondary);
    if (!a || !b) raise(PyExc_ValueError, "a record names a satellite the catalog does not hold");
    CloseApproach& record = report.close_approaches.emplace_back();
    record.primary_id = primary;
    record.secondary_id = secondary;
    record.epoch = Epoch{day, start.time_system};
    record.distance = distance;
    sides.emplace_back(a, b);
  }
  // The geometry in the primary's axes is taken after the merge, which may
  // have swapped a block's primary and secondary.
  describe_approaches(report.close_approaches, sides);
  return report;
}

}  // namespace

void add_distributed_screening(nb::module_& m) {
  m.def("_element_texts", &element_texts, nb::arg("catalog"));
  m.def("_screen_block", &screen_block, nb::arg("first"), nb::arg("second"), nb::arg("start"),
        nb::arg("end"), nb::arg("distance_threshold"));
  m.def("_close_approach_report", &merged_report, nb::arg("start"), nb::arg("end"),
        nb::arg("distance_threshold"), nb::arg("records"), nb::arg("catalog"));
}

}  // namespace qv::py
