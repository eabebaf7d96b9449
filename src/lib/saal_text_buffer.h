// The layer's zero-filled text buffer, for texts handed to it and read back.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "saal/saal.h"

namespace qv {

// Holds `text` cut at the layer's length; the last byte always stays zero.
struct TextBuffer {
  char data[saal::kTextBufferSize] = {};
  TextBuffer() = default;
  explicit TextBuffer(const std::string& text) {
    std::memcpy(data, text.data(), std::min<std::size_t>(text.size(), saal::kTextLength));
  }
};

}  // namespace qv
