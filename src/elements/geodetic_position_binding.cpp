/*
 * Registers GeodeticPosition for Python as a value built from latitude, longitude and altitude,
 * with three read-only fields. Nothing is checked or converted here, so angles outside the usual
 * ranges pass through as given.
 */
#include "elements/geodetic_position_binding.h"

#include "elements/geodetic_position.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_geodetic_position(nb::module_& m) {
  using G = GeodeticPosition;
  auto cls = add_constructible_class<G>(m, "GeodeticPosition",
      "Geodetic latitude and longitude in degrees, altitude in km above the ellipsoid.");
  // The braced list fills fields in declaration order, so the struct's fields must run latitude,
  // longitude, altitude.
  def_init(
      cls, [](double lat, double lon, double alt) { return G{lat, lon, alt}; },
      {"latitude", "longitude", "altitude"},
      "A position of latitude, longitude (degrees) and altitude (km).");
  def_readonly(cls, "latitude", [](const G& g) { return g.latitude; },
      "Geodetic latitude in degrees.");
  def_readonly(cls, "longitude", [](const G& g) { return g.longitude; },
      "Longitude in degrees.");
  def_readonly(cls, "altitude", [](const G& g) { return g.altitude; },
      "Height above the ellipsoid in km.");
}

}  // namespace qv::py
