/*
 * Exposes BoreToBodyAngles to Python as a constructible class with three read-only angles in
 * degrees.
 */
#include "elements/bore_to_body_angles_binding.h"

#include "elements/bore_to_body_angles.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_bore_to_body_angles(nb::module_& m) {
  auto cls = add_constructible_class<BoreToBodyAngles>(m, "BoreToBodyAngles",
      "Angles in degrees between a boresight and the directions to the Earth, the Sun "
      "and the Moon.");
  // Arguments map to the fields in order (Earth, Sun, Moon) and are stored as given, with no range
  // check.
  def_init(
      cls,
      [](double earth_angle, double sun_angle, double moon_angle) {
        return BoreToBodyAngles{earth_angle, sun_angle, moon_angle};
      },
      {"earth_angle", "sun_angle", "moon_angle"},
      "Angles to the Earth, the Sun and the Moon in degrees.");
  // Each property copies its field out and has no setter.
  def_readonly(cls, "earth_angle", [](const BoreToBodyAngles& a) { return a.earth_angle; },
      "Angle to the Earth's centre in degrees.");
  def_readonly(cls, "sun_angle", [](const BoreToBodyAngles& a) { return a.sun_angle; },
      "Angle to the Sun in degrees.");
  def_readonly(cls, "moon_angle", [](const BoreToBodyAngles& a) { return a.moon_angle; },
      "Angle to the Moon in degrees.");
}

}  // namespace qv::py
