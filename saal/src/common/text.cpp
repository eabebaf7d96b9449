/*
 * Copies strings into and out of fixed C buffers capped at kTextLength characters, and formats
 * doubles as shortest round-trip text.
 */
#include "text.h"

#include <charconv>
#include <cstring>

namespace saal::detail {

void write_text(char* out, std::string_view text) {
  if (out == nullptr) return;
  // out must hold kTextLength + 1 chars, for truncated text plus the terminator.
  const std::size_t n = text.size() < kTextLength ? text.size() : kTextLength;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

std::string read_text(const char* in) {
  if (in == nullptr) return {};
  return std::string(in, strnlen(in, kTextLength));
}

std::string number_text(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
  return std::string(buffer, end);
}

}  // namespace saal::detail
