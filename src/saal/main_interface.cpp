/*
 * Reads and sets the layer's key mode, translating between the layer's integer code and
 * SAALKeyMode. A code read back that maps to no enum value is a LayerFailure.
 */
#include "saal/main_interface.h"

#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {

Result<SAALKeyMode> get_key_mode() {
  const auto mode = enum_from_code<SAALKeyMode>(saal::GetAllKeyMode());
  if (!mode) return fail("Unknown key mode", ErrorKind::LayerFailure);
  return *mode;
}

Status set_key_mode(SAALKeyMode mode) {
  if (saal::SetAllKeyMode(static_cast<int>(mode)) != 0) {
    return saal_failure(ErrorKind::LayerFailure);
  }
  return ok_status();
}

}  // namespace qv
