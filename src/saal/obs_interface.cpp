/*
 * Wraps the layer's observation table. Each function that takes a card first passes it through
 * card_text, which rejects text the layer would cut short, then hands the buffer to the layer.
 * Parsing fills an SAALObservation directly from the layer's outputs, and loading returns the
 * layer's key. Field reads parse the layer's text result as a double. load_file reads a whole
 * file, splits it into lines itself and loads each card, collecting failures per line instead of
 * stopping.
 */
#include "saal/obs_interface.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "lib/saal_error.h"
#include "lib/saal_text_buffer.h"
#include "saal/saal.h"

namespace qv::obs_interface {

namespace {

// The card as the layer reads it: the layer takes a zero-terminated text of
// at most its text length, so a zero byte or a card longer than that would
// lose its tail unseen. Trailing blanks are the only tail that may go.
Result<TextBuffer> card_text(const std::string& card) {
  // A zero byte would end the C string early. The column is reported from 1, so a zero at index 4
  // is column 5.
  if (const std::size_t zero = card.find('\0'); zero != std::string::npos) {
    return fail("B3 card contains a zero byte at column " + std::to_string(zero + 1),
                ErrorKind::InvalidValue);
  }
  // Trailing blanks are dropped before the length test, so a card padded past the limit with
  // blanks still passes. An all-blank card gives length 0 and an empty buffer.
  const std::size_t last = card.find_last_not_of(' ');
  const std::size_t length = last == std::string::npos ? 0 : last + 1;
  if (length > static_cast<std::size_t>(saal::kTextLength)) {
    return fail("B3 card longer than 80 columns (" + std::to_string(length) + " bytes)",
                ErrorKind::LayerFailure);
  }
  return TextBuffer(card.substr(0, length));
}

// Lines end at a line feed, a carriage return, or both together.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A trailing line break yields no final empty line, because the loop stops once start reaches
  // the end.
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR followed by LF counts as one break, but LF followed by CR counts as two. So "a\r\nb"
    // gives "a", "b", while "a\n\rb" gives "a", "", "b".
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

}  // namespace

Result<SAALObservation> parse_b3(const std::string& card) {
  const Result<TextBuffer> text = card_text(card);
  if (!text) return text.error();
  const TextBuffer& in = *text;
  TextBuffer sec_class, obs_type;
  SAALObservation o;
  // The layer writes straight into the observation's fields. The two text outputs go to scratch
  // buffers and are copied in only after success.
  const int result = saal::ObsB3Parse(
      in.data, sec_class.data, &o.satellite_number, &o.sensor_number, &o.epoch_ds50utc,
      &o.elevation_or_declination, &o.azimuth_or_right_ascension, &o.slant_range, &o.range_rate,
      &o.elevation_rate, &o.azimuth_rate, &o.range_acceleration, obs_type.data,
      &o.track_position_indicator, &o.association_status, &o.site_tag, &o.spadoc_tag,
      o.position.data());
  if (result != 0) return saal_failure(ErrorKind::LayerFailure);
  o.security_character.text = sec_class.data;
  o.observation_type.text = obs_type.data;
  return o;
}

Result<std::string> get_csv_from_b3(const std::string& card) {
  const Result<TextBuffer> in = card_text(card);
  if (!in) return in.error();
  TextBuffer out;
  if (saal::ObsB3ToCsv(in->data, out.data) != 0) return saal_failure(ErrorKind::LayerFailure);
  return std::string(out.data);
}

Result<std::int64_t> load_from_b3(const std::string& card) {
  const Result<TextBuffer> in = card_text(card);
  if (!in) return in.error();
  const saal::Key key = saal::ObsAddFrB3Card(in->data);
  // Any key of zero or below counts as refusal.
  if (key <= 0) return saal_failure(ErrorKind::LayerFailure);
  return key;
}

void remove_key(std::int64_t obs_key) { saal::ObsRemove(obs_key); }

Result<double> get_field(std::int64_t obs_key, std::int32_t field_index) {
  TextBuffer out;
  if (saal::ObsGetField(obs_key, field_index, out.data) != 0) {
    return saal_failure(ErrorKind::LayerFailure);
  }
  const char* end = out.data + std::strlen(out.data);
  double value = 0.0;
  // The layer returns the field as text, and the whole text must parse as one double. Empty text,
  // leading or trailing blanks, or letters all fail.
  const auto parsed = std::from_chars(out.data, end, value);
  if (parsed.ec != std::errc() || parsed.ptr != end || out.data == end) {
    return fail("Failed to parse field value", ErrorKind::LayerFailure);
  }
  return value;
}

Result<ObsArray> get_array(std::int64_t obs_key) {
  ObsArray xa{};
  if (saal::ObsDataToArray(obs_key, xa.data()) != 0) return saal_failure(ErrorKind::LayerFailure);
  return xa;
}

Result<std::string> array_to_b3(const ObsArray& xa_obs) {
  TextBuffer out;
  if (saal::ObsArrayToB3(xa_obs.data(), out.data) != 0) {
    return saal_failure(ErrorKind::LayerFailure);
  }
  return std::string(out.data);
}

int count_loaded() { return saal::ObsGetCount(); }

Result<FileLoad> load_file(const std::string& file_path) {
  // Binary mode lets CR bytes reach split_lines unchanged, so all three line endings are handled
  // the same way.
  std::ifstream in(file_path, std::ios::binary);
  if (!in) {
    return fail("Unable to open file " + file_path + ": " + std::strerror(errno),
                ErrorKind::LayerFailure);
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  // Only a hard read error fails here. An empty file gives no lines and an empty result.
  if (in.bad()) return fail("Unable to read file " + file_path, ErrorKind::LayerFailure);
  FileLoad out;
  const std::vector<std::string> lines = split_lines(whole.str());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The blank test runs first, so front() is never called on an empty line. Lines made only of
    // blanks and lines starting with '*' are skipped.
    if (line.find_first_not_of(' ') == std::string::npos || line.front() == '*') continue;
    Result<std::int64_t> key = load_from_b3(line);
    if (key.ok()) {
      out.keys.push_back(*key);
    } else {
      // Line numbers start at 1 and include skipped lines, so they match the file.
      out.problems.push_back("line " + std::to_string(i + 1) + ": " + key.message());
    }
  }
  return out;
}

}  // namespace qv::obs_interface
