#include "bodies/constellation_binding.h"
#include "bodies/observatory_binding.h"
#include "bodies/satellite_binding.h"
#include "lib/python/binding.h"
#include "lib/python/submodules.h"

namespace qv::py {

// Registration order fixes the order of __all__: Satellite, Constellation,
// Earth, Sensor, Observatory.
void register_bodies_module(nb::module_& m) {
  bind_satellite(m);
  bind_constellation(m);
  bind_earth(m);
  bind_sensor(m);
  bind_observatory(m);
}

}  // namespace qv::py
