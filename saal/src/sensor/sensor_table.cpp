// The sensor table: sensors loaded from cards under keys, one sensor number
// per sensor. One reader-writer lock guards the table; loading and removing
// are rare, reading an array takes only the shared lock.
#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../common/keyed_table.h"
#include "../common/last_error.h"
#include "../common/text.h"
#include "saal/saal.h"
#include "sensor_card.h"

namespace saal {
namespace {

// One loaded sensor: the array and text that SensorDataToArray hands back, built once at load by
// to_array and to_text, and the sensor number that add checks for duplicates and SensorGetLoaded
// sorts on.
struct SensorRow {
  std::array<double, XA_SEN_SIZE> xa;
  std::string xs;
  int number;
};

struct SensorTable {
  std::shared_mutex mutex;
  std::map<Key, SensorRow> rows;  // ascending key = load order
};

// A function-local static, so the table is built on first use by whichever thread reaches it first
// and lives until exit; every entry point reaches it only through here.
SensorTable& table() {
  static SensorTable t;
  return t;
}

// Adds a read sensor; empty text on success, otherwise why it was refused.
std::string add(const sensor::SensorDefinition& def) {
  SensorTable& t = table();
  // The duplicate scan and the insert sit under one exclusive lock, so two threads loading the
  // same number cannot both pass the check.
  std::unique_lock lock(t.mutex);
  // Linear in the number of loaded sensors: the number is not the map key, so each load scans
  // every row.
  for (const auto& [key, row] : t.rows) {
    if (row.number == def.number) {
      return "sensor " + std::to_string(def.number) + " is already loaded";
    }
  }
  t.rows.emplace(detail::next_key(), SensorRow{sensor::to_array(def), sensor::to_text(def),
                                              def.number});
  return {};
}

// Lines end at a line feed, a carriage return, or both together.
std::vector<std::string_view> split_lines(std::string_view text) {
  // Example: "A\r\nB\n\nC" gives A, B, an empty line and C; a final line ending adds no empty
  // line, because the loop stops once the text is used up.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // A carriage return followed by a line feed is one ending; either one alone is an ending, so
    // "\n\r" ends two lines, the second empty.
    text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  return lines;
}

// The problems of the calling thread's last SensorLoadFile, whole: its
// last-error text holds only as many as fit.
thread_local std::vector<std::string> t_file_problems;

bool is_blank_or_comment(std::string_view line) {
  // An empty line takes the first branch, so front() is reached only on a line with some non-space
  // character; a line of spaces counts as blank, a line of tabs does not.
  return line.find_first_not_of(' ') == std::string_view::npos || line.front() == '*';
}

}  // namespace

int SensorLoadCard(const char* card) {
  const std::string text = detail::read_text(card);
  std::vector<std::string_view> cards;
  for (std::string_view line : split_lines(text)) {
    // Blank and comment lines may sit anywhere in the text; only the rest count as cards.
    if (!is_blank_or_comment(line)) cards.push_back(line);
  }
  // A lone location card gets its own message naming the sensor; any other count but two, zero
  // included, gets the general one.
  if (cards.size() == 1 && sensor::card_kind(cards[0]) == sensor::CardKind::Location) {
    return detail::fail("SensorLoadCard: sensor " + std::to_string(sensor::card_number(cards[0])) +
                        ": missing limits card");
  }
  if (cards.size() != 2) {
    return detail::fail("SensorLoadCard: expected a location card and a limits card, got " +
                        std::to_string(cards.size()) + " card(s)");
  }
  sensor::SensorDefinition def;
  // The first card goes in as the location and the second as the limits, in the order they appear;
  // read_cards decides whether they are of the right kinds.
  std::string problem = sensor::read_cards(cards[0], cards[1], def);
  // Only a definition that read without problems reaches the table.
  if (problem.empty()) problem = add(def);
  if (!problem.empty()) return detail::fail("SensorLoadCard: " + problem);
  return 0;
}

int SensorLoadFile(const char* path) {
  const std::string file = detail::read_text(path);
  std::vector<std::string>& problems = t_file_problems;
  // Cleared before the file is opened, so after a file that cannot be opened or read the problem
  // count is zero, not that of an earlier call.
  problems.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return detail::fail("SensorLoadFile: cannot open '" + file + "'");
  std::ostringstream whole;
  whole << in.rdbuf();
  if (in.bad()) return detail::fail("SensorLoadFile: cannot read '" + file + "'");
  const std::string contents = whole.str();
  std::string pending;  // a location card waiting for its limits card
  int pending_line = 0;
  // Problems collect instead of stopping the loop, so every well-formed pair is loaded even when
  // others in the same file fail.
  auto report = [&](int line_no, const std::string& what) {
    problems.push_back("line " + std::to_string(line_no) + ": " + what);
  };
  int line_no = 0;
  for (const std::string_view line : split_lines(contents)) {
    // Line numbers are 1-based and count blank and comment lines too, so they match the file line
    // for line.
    ++line_no;
    if (is_blank_or_comment(line)) continue;
    switch (sensor::card_kind(line)) {
      case sensor::CardKind::Location:
        // A second location card before any limits card: the first is reported at its own line and
        // dropped, and the new one waits instead.
        if (!pending.empty()) {
          report(pending_line, "sensor " + std::to_string(sensor::card_number(pending)) +
                                   ": missing limits card");
        }
        pending = std::string(line);
        pending_line = line_no;
        break;
      case sensor::CardKind::Limits: {
        if (pending.empty()) {
          report(line_no, "limits card without a location card before it");
          break;
        }
        sensor::SensorDefinition def;
        std::string problem = sensor::read_cards(pending, line, def);
        if (problem.empty()) problem = add(def);
        // Read and duplicate problems are reported at the location card's line, not the limits
        // card's.
        if (!problem.empty()) report(pending_line, problem);
        // Cleared whether or not the pair loaded, so the next limits card needs a new location
        // card before it.
        pending.clear();
        break;
      }
      case sensor::CardKind::Other:
        report(line_no, "not a sensor card (column 4 must be L or V)");
        break;
    }
  }
  // A location card at the end of the file has no limits card to pair with.
  if (!pending.empty()) {
    report(pending_line, "sensor " + std::to_string(sensor::card_number(pending)) +
                             ": missing limits card");
  }
  // Success only when every card formed a loaded pair; otherwise the call fails even though the
  // good pairs stay loaded.
  if (problems.empty()) return 0;
  std::string text = "SensorLoadFile: " + std::to_string(problems.size()) +
                     " sensor(s) not loaded from '" + file + "'";
  for (const std::string& p : problems) text += "; " + p;
  return detail::fail(text);
}

int SensorLoadFileProblemCount() { return static_cast<int>(t_file_problems.size()); }

int SensorLoadFileProblem(int index, char* text_out) {
  // index runs from 0 to SensorLoadFileProblemCount() - 1 over the calling thread's own list from
  // its last SensorLoadFile.
  if (index < 0 || static_cast<std::size_t>(index) >= t_file_problems.size()) {
    return detail::fail("SensorLoadFileProblem: no problem " + std::to_string(index));
  }
  detail::write_text(text_out, t_file_problems[static_cast<std::size_t>(index)]);
  return 0;
}

int SensorDataToArray(Key sen_key, double xa_sen[128], char* xs_sen_out) {
  SensorTable& t = table();
  // Shared lock: many threads may read at once; a load or removal waits until they finish.
  std::shared_lock lock(t.mutex);
  auto it = t.rows.find(sen_key);
  if (it == t.rows.end()) {
    return detail::fail("SensorDataToArray: sensor key " + std::to_string(sen_key) +
                        " is not loaded");
  }
  for (int i = 0; i < XA_SEN_SIZE; ++i) xa_sen[i] = it->second.xa[static_cast<std::size_t>(i)];
  detail::write_text(xs_sen_out, it->second.xs);
  return 0;
}

int SensorGetCount() {
  SensorTable& t = table();
  std::shared_lock lock(t.mutex);
  return static_cast<int>(t.rows.size());
}

int SensorGetLoaded(int order, Key* keys_out) {
  if (order != 0 && order != 1) {
    return detail::fail("SensorGetLoaded: order must be 0 (load order) or 1 (sensor number), got " +
                        std::to_string(order));
  }
  SensorTable& t = table();
  std::shared_lock lock(t.mutex);
  std::vector<std::pair<int, Key>> keys;
  // For order 0 every sort value is 0, so the stable sort leaves the map's key order; for order 1
  // it sorts by sensor number, and add keeps numbers unique, so no two keys tie.
  for (const auto& [key, row] : t.rows) keys.emplace_back(order == 0 ? 0 : row.number, key);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // keys_out needs room for as many keys as are loaded while this call holds the lock.
  for (std::size_t i = 0; i < keys.size(); ++i) keys_out[i] = keys[i].second;
  return 0;
}

int SensorRemove(Key sen_key) {
  SensorTable& t = table();
  std::unique_lock lock(t.mutex);
  // erase gives 0 when the key is not in the table.
  if (t.rows.erase(sen_key) == 0) {
    return detail::fail("SensorRemove: sensor key " + std::to_string(sen_key) + " is not loaded");
  }
  return 0;
}

int SensorRemoveAll() {
  SensorTable& t = table();
  std::unique_lock lock(t.mutex);
  t.rows.clear();
  return 0;
}

}  // namespace saal
