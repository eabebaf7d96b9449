// Numbers in messages: the shortest text that reads back as the same double
// ("1e+200", "0.1"), where std::to_string would print hundreds of digits or
// round small values to zero.
#pragma once

#include <charconv>
#include <string>

namespace qv {

inline std::string number_text(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
  return std::string(buffer, end);
}

}  // namespace qv
