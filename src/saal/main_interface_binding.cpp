/*
 * Gives Python a namespace class, MainInterface, with static access to the layer's last error text
 * and its key mode. Key-mode calls go through unwrap.
 */
#include "lib/python/binding.h"
#include "lib/saal_error.h"
#include "saal/main_interface.h"

namespace qv::py {

namespace {
struct MainInterface {};
}  // namespace

void bind_main_interface(nb::module_& m) {
  auto cls = add_class<MainInterface>(m, "MainInterface",
      "The astrodynamics layer's main library: last error text and key mode.");
  // The raw text is wrapped in SaalText before it is returned, so Python gets the binding's text
  // type.
  def_static(cls, "get_last_error_message", [] { return SaalText{saal_last_error()}; }, {},
      "The layer's last error text on this thread.");
  def_static(cls, "get_key_mode", [] { return unwrap(get_key_mode()); }, {},
      "The key mode of the layer's tables.");
  def_static(
      cls, "set_key_mode",
      [](SAALKeyMode mode) { unwrap(set_key_mode(mode)); }, {"key_mode"},
      "Sets the key mode of the layer's tables.");
}

}  // namespace qv::py
