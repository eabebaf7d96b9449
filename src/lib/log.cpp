/*
 * One process-wide sink, set at most once by install_sink; write forwards each record to it and
 * drops the record while none is set.
 */
#include "lib/log.h"

#include <atomic>

#include "saal/saal.h"

namespace qv::log {
namespace {
std::atomic<Sink> g_sink{nullptr};
}

bool install_sink(Sink sink) {
  Sink expected = nullptr;
  // The exchange succeeds only while the pointer is still null, so later or racing installs return
  // false and keep the first sink.
  return g_sink.compare_exchange_strong(expected, sink);
}

void write(std::string_view component, Level level, std::string_view message) {
  if (Sink sink = g_sink.load(); sink != nullptr) sink(component, level, message);
}

void route_layer_notices() {
  saal::SetNoticeSink([](const char* text) { write("quorvane.saal", Level::Warning, text); });
}

}  // namespace qv::log
