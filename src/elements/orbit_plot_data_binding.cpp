/*
 * Registers the plot sample and plot series types with a Python module, with each field exposed
 * read-only through a getter lambda. OrbitPlotData also gets to_numpy, which reads its float
 * series in a fixed order and packs them row by row into one structured NumPy array, with one
 * float64 field per series. The text series epochs and the satellite identifier are left out of
 * that array, and days_since_1950 carries the sample times instead.
 */
#include "elements/orbit_plot_data_binding.h"

#include <vector>

#include "elements/orbit_plot_data.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"

namespace qv::py {
namespace {

// Docstring of to_numpy; its field list names the same fields, in the same order, as the dtype
// built in plot_records.
constexpr const char* kToNumpyDoc = R"(The series as one NumPy structured array, a record per sample.

Fields (float64): days_since_1950 (the sample's day count, unconverted, as
in `epochs`), latitude, longitude (deg), altitude (km), semi_major_axis (km),
eccentricity, inclination, raan (deg), radius, apogee_radius, perigee_radius
(km).

    >>> records = plot_data.to_numpy()
    >>> bool(records["altitude"][0] == plot_data.altitudes[0])
    True
)";

// Builds the array that to_numpy returns. With eleven float64 fields every record is eleven
// doubles, so the flat buffer is filled record by record.
nb::object plot_records(const OrbitPlotData& d) {
  // Pointers to the series in field order. The position of a series in this list decides which
  // dtype field it lands in, so this list and the name list below must change together.
  const std::vector<const std::vector<double>*> columns = {
      &d.days_since_1950, &d.latitudes, &d.longitudes,   &d.altitudes,
      &d.semi_major_axes, &d.eccentricities, &d.inclinations, &d.raans,
      &d.radii, &d.apogee_radii, &d.perigee_radii};
  nb::object dtype = float_record_dtype(
      {"days_since_1950", "latitude", "longitude", "altitude", "semi_major_axis", "eccentricity",
       "inclination", "raan", "radius", "apogee_radius", "perigee_radius"});
  // The row count comes from latitudes alone, which matches the other series only while each
  // sample is appended to every series, as add_state is declared to do. Empty data gives n = 0 and
  // an empty array.
  const std::size_t n = d.latitudes.size();
  auto records = new_array<double>({n}, dtype);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      // Record i, field k sits at flat index i * 11 + k; for example, sample 2's altitude (k = 3)
      // is written at 2 * 11 + 3 = 25.
      records.data[i * columns.size() + k] = (*columns[k])[i];
    }
  }
  return records.array;
}

}  // namespace

// Exposes one orbit sample; all eleven attributes are read-only getters.
void bind_orbit_plot_state(nb::module_& m) {
  auto cls = add_class<OrbitPlotState>(m, "OrbitPlotState",
      "One plot sample of an orbit: sub-satellite point, elements and radii.");
  def_readonly(cls, "epoch", [](const OrbitPlotState& s) { return s.epoch; },
      "ISO text of the sample's epoch.");
  def_readonly(cls, "latitude", [](const OrbitPlotState& s) { return s.latitude; },
      "Geodetic latitude in degrees.");
  def_readonly(cls, "longitude", [](const OrbitPlotState& s) { return s.longitude; },
      "Longitude in degrees.");
  def_readonly(cls, "altitude", [](const OrbitPlotState& s) { return s.altitude; },
      "Height above the ellipsoid in km.");
  def_readonly(cls, "semi_major_axis", [](const OrbitPlotState& s) { return s.semi_major_axis; },
      "Semi-major axis in km.");
  def_readonly(cls, "eccentricity", [](const OrbitPlotState& s) { return s.eccentricity; },
      "Eccentricity.");
  def_readonly(cls, "inclination", [](const OrbitPlotState& s) { return s.inclination; },
      "Inclination in degrees.");
  def_readonly(cls, "raan", [](const OrbitPlotState& s) { return s.raan; },
      "Right ascension of the ascending node in degrees.");
  def_readonly(cls, "radius", [](const OrbitPlotState& s) { return s.radius; },
      "Distance from the Earth's centre in km.");
  def_readonly(cls, "apogee_radius", [](const OrbitPlotState& s) { return s.apogee_radius; },
      "Apogee radius in km.");
  def_readonly(cls, "perigee_radius", [](const OrbitPlotState& s) { return s.perigee_radius; },
      "Perigee radius in km.");
}

// Exposes the series object; each list attribute is read-only from Python, and to_numpy gives all
// the float series at once as one array.
void bind_orbit_plot_data(nb::module_& m) {
  auto cls = add_class<OrbitPlotData>(m, "OrbitPlotData",
      "A satellite's orbit as column-oriented series for plotting, one list per "
      "quantity, one row per sample.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> data = satellite.get_plot_data(start, end, TimeSpan.from_minutes(1))\n"
      "    >>> len(data.epochs), len(data.longitudes), len(data.latitudes)   # a ground track\n"
      "    (121, 121, 121)");
  def_readonly(cls, "satellite_id", [](const OrbitPlotData& d) { return d.satellite_id; },
      "Identifier of the satellite.");
  def_readonly(cls, "epochs", [](const OrbitPlotData& d) { return d.epochs; },
      "ISO text of each sample's epoch.");
  def_readonly(cls, "latitudes", [](const OrbitPlotData& d) { return d.latitudes; },
      "Geodetic latitudes in degrees.");
  def_readonly(cls, "longitudes", [](const OrbitPlotData& d) { return d.longitudes; },
      "Longitudes in degrees.");
  def_readonly(cls, "altitudes", [](const OrbitPlotData& d) { return d.altitudes; },
      "Heights above the ellipsoid in km.");
  def_readonly(cls, "semi_major_axes", [](const OrbitPlotData& d) { return d.semi_major_axes; },
      "Semi-major axes in km.");
  def_readonly(cls, "eccentricities", [](const OrbitPlotData& d) { return d.eccentricities; },
      "Eccentricities.");
  def_readonly(cls, "inclinations", [](const OrbitPlotData& d) { return d.inclinations; },
      "Inclinations in degrees.");
  def_readonly(cls, "raans", [](const OrbitPlotData& d) { return d.raans; },
      "Right ascensions of the ascending node in degrees.");
  def_readonly(cls, "radii", [](const OrbitPlotData& d) { return d.radii; },
      "Distances from the Earth's centre in km.");
  def_readonly(cls, "apogee_radii", [](const OrbitPlotData& d) { return d.apogee_radii; },
      "Apogee radii in km.");
  def_readonly(cls, "perigee_radii", [](const OrbitPlotData& d) { return d.perigee_radii; },
      "Perigee radii in km.");
  // to_numpy takes no arguments beyond the object and returns the array built by plot_records.
  def_method(cls, "to_numpy", &plot_records, {}, kToNumpyDoc);
}

}  // namespace qv::py
