/*
 * Registers the C++ TLE class with Python. It binds a from_lines parser and read-only properties
 * for identity, epoch, element type, the Keplerian elements and the force terms. It also binds an
 * underscored constructor from raw mean-element numbers, an underscored catalogue-number copy, and
 * properties for the written-back lines and the Cartesian state. Each getter reads through the
 * const accessors of TLE, so nothing bound here changes a set once it exists; new sets come only
 * from the two static functions and _with_norad_id. Every call that returns a Result passes
 * through unwrap before its value reaches Python.
 */
#include "elements/tle_binding.h"

#include <optional>
#include <string>
#include <utility>

#include "elements/tle.h"
#include "lib/python/binding.h"
#include "saal/saal.h"

namespace qv::py {

void bind_tle(nb::module_& m) {
  auto cls = add_class<TLE>(m, "TLE",
      "A two-line element set: the mean orbit and drag terms of one satellite at an "
      "epoch, as published in catalogs.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> tle = TLE.from_lines(\n"
      "    ...     \"1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  "
      "9009\",\n"
      "    ...     \"2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 "
      "10006\")\n"
      "    >>> tle.norad_id, round(tle.inclination, 4)\n"
      "    (25544, 51.6416)");
  // With line_3 given, the arguments shift meaning as TLE::from_lines defines: line_1 is the title
  // carrying the name, and line_2 and line_3 are the element lines.
  def_static(
      cls, "from_lines",
      [](const std::string& line_1, const std::string& line_2,
         const std::optional<std::string>& line_3) {
        return unwrap(TLE::from_lines(line_1, line_2, line_3));
      },
      {"line_1", "line_2", opt("line_3")},
      "Parses an element set from its two lines; with `line_3`, `line_1` is a title line "
      "holding the name and the element lines follow. Satellite numbers above 99999 may "
      "use the alpha-5 form (A0000 = 100000). ValueError when the set cannot be loaded.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> iss = TLE.from_lines(\"ISS (ZARYA)\",\n"
      "    ...     \"1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  "
      "9009\",\n"
      "    ...     \"2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 "
      "10006\")\n"
      "    >>> iss.name, iss.epoch.to_iso()\n"
      "    ('ISS (ZARYA)', '2024-01-01T12:00:00.000')");
  // These getters copy plain values out of stored fields and cannot fail, so, unlike mean_motion,
  // lines and cartesian_state, they need no unwrap.
  def_readonly(cls, "id", [](const TLE& t) { return t.id(); },
      "Identifier of the parsed set (UUID text).");
  def_readonly(cls, "norad_id", [](const TLE& t) { return t.norad_id(); },
      "Satellite catalogue number.");
  def_readonly(cls, "designator", [](const TLE& t) { return t.designator(); },
      "International designator (launch year, number and piece), as in the lines.");
  def_readonly(cls, "name", [](const TLE& t) { return t.name(); },
      "Name from the title line, or None.");
  def_readonly(cls, "classification", [](const TLE& t) { return t.classification(); },
      "Security classification.");
  def_readonly(cls, "epoch", [](const TLE& t) { return t.epoch(); },
      "Epoch of the elements (UTC).");
  def_readonly(cls, "type", [](const TLE& t) { return t.type(); },
      "Element type: Kozai or Brouwer mean (SGP4), or XP.");
  // Bound by const reference to a lambda temporary, whose lifetime the reference extends to the
  // end of bind_tle; each element getter captures its own copy, so nothing dangles once this
  // function returns.
  const auto& el = [](const TLE& t) -> const KeplerianElements& {
    return t.keplerian_state().elements;
  };
  def_readonly(cls, "semi_major_axis", [el](const TLE& t) { return el(t).semi_major_axis; },
      "Semi-major axis in km.");
  def_readonly(cls, "eccentricity", [el](const TLE& t) { return el(t).eccentricity; },
      "Eccentricity.");
  def_readonly(cls, "inclination", [el](const TLE& t) { return el(t).inclination; },
      "Inclination in degrees.");
  def_readonly(cls, "raan", [el](const TLE& t) { return el(t).raan; },
      "Right ascension of the ascending node in degrees.");
  def_readonly(cls, "argument_of_perigee",
               [el](const TLE& t) { return el(t).argument_of_perigee; },
      "Argument of perigee in degrees.");
  def_readonly(cls, "mean_anomaly", [el](const TLE& t) { return el(t).mean_anomaly; },
      "Mean anomaly in degrees.");
  // Mean motion is computed from the element type's rule on each access rather than stored, and
  // that rule returns a Result.
  def_readonly(cls, "mean_motion",
               [](const TLE& t) { return unwrap(t.mean_motion()); },
      "Mean motion in revolutions per day.");
  def_readonly(cls, "mean_motion_dot",
               [](const TLE& t) { return t.force_properties().mean_motion_dot; },
      "First derivative of the mean motion over two, rev/day^2.");
  def_readonly(cls, "mean_motion_dot_dot",
               [](const TLE& t) { return t.force_properties().mean_motion_dot_dot; },
      "Second derivative of the mean motion over six, rev/day^3.");
  def_readonly(cls, "b_star", [](const TLE& t) { return t.force_properties().b_star(); },
      "Drag term B* in inverse Earth radii.");
  def_readonly(cls, "b_term", [](const TLE& t) { return t.force_properties().drag_term(); },
      "Ballistic drag term (m^2/kg), B* times 12.741621.");
  def_readonly(cls, "agom", [](const TLE& t) { return t.force_properties().srp_term(); },
      "Radiation-pressure term AGOM (m^2/kg).");
  // For readers of other formats: their numbers at full precision, which
  // lines would round (only writing `lines` does).
  def_static(
      cls, "_from_mean_elements",
      [](std::int32_t norad_id, const std::string& element_text, double epoch_days_utc,
         std::int32_t element_type, double mean_motion, double eccentricity,
         double inclination, double raan, double argument_of_perigee, double mean_anomaly,
         double mean_motion_dot, double mean_motion_dot_dot, double drag, double agom,
         double revolution_number, double element_set_number,
         const std::optional<std::string>& name) {
        // Value-initialised, so every slot not assigned below stays 0.0 when from_element_array
        // reads it.
        TLE::ElementArray xa{};
        // The integer arguments (catalogue number, element type) are stored as doubles, since the
        // layer's array holds only doubles; the saal index constants choose each slot.
        xa[saal::XA_TLE_SATNUM] = norad_id;
        xa[saal::XA_TLE_EPOCH] = epoch_days_utc;
        xa[saal::XA_TLE_EPHTYPE] = element_type;
        xa[saal::XA_TLE_MNMOTN] = mean_motion;
        xa[saal::XA_TLE_ECCEN] = eccentricity;
        xa[saal::XA_TLE_INCLI] = inclination;
        xa[saal::XA_TLE_NODE] = raan;
        xa[saal::XA_TLE_OMEGA] = argument_of_perigee;
        xa[saal::XA_TLE_MNANOM] = mean_anomaly;
        xa[saal::XA_TLE_NDOT] = mean_motion_dot;
        xa[saal::XA_TLE_NDOTDOT] = mean_motion_dot_dot;
        // One drag argument fills one of two slots: XA_TLE_BTERM when element_type is 4,
        // XA_TLE_BSTAR otherwise. For example, type 0 puts drag in XA_TLE_BSTAR and leaves
        // XA_TLE_BTERM at 0.0.
        xa[element_type == 4 ? saal::XA_TLE_BTERM : saal::XA_TLE_BSTAR] = drag;
        xa[saal::XA_TLE_AGOMGP] = agom;
        // Revolution and element-set numbers go into Fields, so that lines written back later keep
        // them.
        xa[saal::XA_TLE_REVNUM] = revolution_number;
        xa[saal::XA_TLE_ELSETNUM] = element_set_number;
        // from_element_array keeps these values at full precision; only reading the lines property
        // rounds them to column widths.
        return unwrap(TLE::from_element_array(xa, element_text, name));
      },
      {"norad_id", "element_text", "epoch_days_utc", "element_type", "mean_motion",
       "eccentricity", "inclination", "raan", "argument_of_perigee", "mean_anomaly",
       "mean_motion_dot", "mean_motion_dot_dot", "drag", "agom", "revolution_number",
       "element_set_number", opt("name")},
      "An element set of the numbers two-line text holds (mean motion in rev/day, "
      "Kozai for type 0; `drag` is B* for types 0 and 2, the ballistic term for type 4; "
      "`element_text` is the classification letter then the designator), kept at full "
      "precision. ValueError when the set cannot be loaded.");
  // For readers of other formats whose numbers lines cannot hold.
  def_method(
      cls, "_with_norad_id",
      [](const TLE& t, std::int32_t norad_id) {
        // with_norad_id accepts numbers above kLargestLineSatelliteNumber; such a set loads, but
        // its lines property then fails.
        return unwrap(t.with_norad_id(norad_id));
      },
      {"norad_id"}, "The same element set under catalogue number `norad_id`.");
  // Recomputed on each access with fresh check digits; fails for a catalogue number above 339999,
  // which the five columns cannot hold.
  def_readonly(cls, "lines", [](const TLE& t) { return unwrap(t.lines()); },
      "The two element lines as written back, with recomputed check digits. ValueError "
      "when a number does not fit the line's fields.");
  // The two-body state of the stored elements at the stored epoch, computed anew on each read.
  def_readonly(cls, "cartesian_state",
               [](const TLE& t) { return unwrap(t.cartesian_state()); },
      "The TEME position (km) and velocity (km/s) at the epoch.");
}

}  // namespace qv::py
