// Loading a catalog from a file of two- or three-line element records.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "catalogs/tle_catalog.h"

namespace qv {

namespace {

// Checks that every byte sequence is well-formed UTF-8. The lead byte gives the sequence length,
// and each following byte must be a continuation byte. The decoded value must not be overlong,
// must not be a surrogate and must not exceed U+10FFFF.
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
    // A sequence that is cut off by the end of the line is rejected.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Holds the smallest value each length may encode, indexed by length. For example, 0xC0 0x80
    // decodes to 0 with length 2, which is below 0x80, so that overlong form is refused.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

Error layout_error(const std::string& path, const std::string& what) {
  return fail("Invalid TLE file " + path + ": " + what, ErrorKind::MalformedInput);
}

Error file_error(const char* doing, const std::string& path) {
  // errno is saved first, because building the message can change it.
  const int os_error = errno;
  return Error{"Unable to " + std::string(doing) + " file " + path + ": " + std::strerror(os_error),
               ErrorKind::FileAccess, os_error, path};
}

// Lines end at a line feed, a carriage return before it is dropped, and a
// final line feed starts no extra line. Nothing else is trimmed.
Result<std::vector<std::string>> read_lines(const std::string& path) {
  // Binary mode keeps carriage returns, which are then removed by hand, so files with either line
  // ending read the same.
  std::ifstream file(path, std::ios::binary);
  if (!file) return file_error("open", path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line that is not text would otherwise end the load silently and
    // drop every record after it.
    if (!is_utf8(line)) {
      // The line number is one-based, because lines holds only the lines before this one.
      return fail(path + ", line " + std::to_string(lines.size() + 1) + ": not UTF-8 text",
                  ErrorKind::InvalidValue);
    }
    lines.push_back(std::move(line));
  }
  // bad() tells a real read failure apart from the normal end of file that stops getline.
  if (file.bad()) return file_error("read", path);
  return lines;
}

bool is_blank(const std::string& line) {
  return line.find_first_not_of(" \t\r\f\v") == std::string::npos;
}

}  // namespace

Result<TLECatalog> TLECatalog::from_tle_file(const std::string& path) {
  // The system call reads the path up to its first zero byte: another file.
  if (path.find('\0') != std::string::npos) {
    return fail("file path contains a zero character", ErrorKind::InvalidValue);
  }
  auto read = read_lines(path);
  if (!read) return read.error();
  std::vector<std::string>& lines = read.value();
  // Editors leave blank lines after the last record; they end no record.
  while (!lines.empty() && is_blank(lines.back())) lines.pop_back();

  // The second line decides the layout, so at least two lines are needed.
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
    return fail("Invalid TLE format (" + path +
                ", line 2: the layout is read from its first character, which must be 1 or 2)",
                ErrorKind::MalformedInput);
  }
  if (lines.size() % group != 0) {
    return layout_error(path, "the last record, from line " +
                                  std::to_string(lines.size() - lines.size() % group + 1) +
                                  ", is incomplete (index out of range)");
  }

  TLECatalog catalog;
  for (std::size_t first = 0; first < lines.size(); first += group) {
    // A thrown TleFault and a failed result both end the load with InvalidValue, tagged with the
    // line number of the record's first line.
    auto tle = [&]() -> Result<TLE> {
      try {
        if (group == 2) return TLE::from_lines(lines[first], lines[first + 1], std::nullopt);
        return TLE::from_lines(lines[first], lines[first + 1], lines[first + 2]);
      } catch (const TleFault& fault) {
        return fail(fault.what(), ErrorKind::InvalidValue);
      }
    }();
    if (!tle) {
      return fail(tle.message() + " (" + path + ", line " + std::to_string(first + 1) + ")",
                  ErrorKind::InvalidValue);
    }
    // Records with the same id replace one another, and the later one is kept.
    catalog.insert(std::move(tle).value());
  }
  // The name is set only after every record has loaded.
  catalog.name_ = path;
  return catalog;
}

}  // namespace qv
