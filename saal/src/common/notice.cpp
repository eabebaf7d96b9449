/*
 * Holds one process-wide notice sink in an atomic; notice reads it and, when one is set, passes
 * the text as a C string.
 */
#include "notice.h"

#include <atomic>

#include "saal/saal.h"

namespace saal {
namespace {
std::atomic<NoticeSink> g_sink{nullptr};
}

void SetNoticeSink(NoticeSink sink) { g_sink.store(sink, std::memory_order_release); }

namespace detail {

void notice(const std::string& text) {
  if (NoticeSink sink = g_sink.load(std::memory_order_acquire); sink != nullptr) sink(text.c_str());
}

}  // namespace detail
}  // namespace saal
