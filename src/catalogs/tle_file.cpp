// Loading a catalog from a file of two- or three-line element records.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "catalogs/tle_catalog.h"

namespace qv {

namespace {

bool is_utf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      length = 2;
      code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
      code = byte & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

CatalogLoadError layout_error(const std::string& path, const std::string& what) {
  return {CatalogLoadFailure::Layout, "Invalid TLE file " + path + ": " + what};
}

// Lines end at a line feed, a carriage return before it is dropped, and a
// final line feed starts no extra line. Nothing else is trimmed.
std::variant<std::vector<std::string>, CatalogLoadError> read_lines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    const int os_error = errno;
    return CatalogLoadError{CatalogLoadFailure::Unreadable,
                            "Unable to open file " + path + ": " + std::strerror(os_error),
                            os_error};
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line that is not text would otherwise end the load silently and
    // drop every record after it.
    if (!is_utf8(line)) {
      return CatalogLoadError{CatalogLoadFailure::Record,
                              path + ", line " + std::to_string(lines.size() + 1) +
                                  ": not UTF-8 text"};
    }
    lines.push_back(std::move(line));
  }
  if (file.bad()) {
    const int os_error = errno;
    return CatalogLoadError{CatalogLoadFailure::Unreadable,
                            "Unable to read file " + path + ": " + std::strerror(os_error),
                            os_error};
  }
  return lines;
}

}  // namespace

std::variant<TLECatalog, CatalogLoadError> TLECatalog::from_tle_file(const std::string& path) {
  auto read = read_lines(path);
  if (auto* error = std::get_if<CatalogLoadError>(&read)) return *error;
  const auto& lines = std::get<std::vector<std::string>>(read);

  if (lines.size() < 2) return layout_error(path, "fewer than two lines (index out of range)");
  const std::string& second = lines[1];
  if (second.empty()) return layout_error(path, "line 2 is empty (string index out of range)");
  std::size_t group = 0;
  if (second[0] == '1') {
    group = 3;
  } else if (second[0] == '2') {
    group = 2;
  } else if (static_cast<unsigned char>(second[0]) >= 0x80) {
    return layout_error(path, "line 2 does not start with an ASCII character "
                              "(not on a character boundary)");
  } else {
    return {CatalogLoadError{CatalogLoadFailure::Layout, "Invalid TLE format"}};
  }
  if (lines.size() % group != 0) {
    return layout_error(path, "the last record, from line " +
                                  std::to_string(lines.size() - lines.size() % group + 1) +
                                  ", is incomplete (index out of range)");
  }

  TLECatalog catalog;
  for (std::size_t first = 0; first < lines.size(); first += group) {
    auto tle = [&]() -> Result<TLE> {
      try {
        if (group == 2) return TLE::from_lines(lines[first], lines[first + 1], std::nullopt);
        return TLE::from_lines(lines[first], lines[first + 1], lines[first + 2]);
      } catch (const TleFault& fault) {
        return fail(fault.what());
      }
    }();
    if (!tle) {
      return CatalogLoadError{CatalogLoadFailure::Record,
                              tle.message() + " (" + path + ", line " +
                                  std::to_string(first + 1) + ")"};
    }
    catalog.insert(std::move(tle).value());
  }
  catalog.name_ = path;
  return catalog;
}

}  // namespace qv
