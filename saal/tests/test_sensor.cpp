/*
 * Tests the sensor card pair, a location card followed by a limits card, and the shared sensor
 * table. SensorDefinition values are written to cards with saal::sensor::write_cards and read back
 * with read_cards, or loaded with SensorLoadCard or SensorLoadFile and copied out through
 * SensorDataToArray. Most tests begin and end with SensorRemoveAll, because counts and key lists
 * depend on the table's contents. Refused input must add nothing to the table and must leave a
 * message that last_error reads. One test loads and lists from several threads at once.
 */
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "check.h"
#include "saal/saal.h"
#include "sensor/sensor_card.h"

using saal::Key;
using saal::sensor::SensorDefinition;

namespace {

// Zero-fills the buffer so the result is empty if no message is written.
std::string last_error() {
  char text[saal::kTextBufferSize] = {};
  saal::GetLastErrMsg(text);
  return text;
}

// write_cards reports a problem as text and success as an empty string.
std::pair<std::string, std::string> cards_of(const SensorDefinition& def) {
  std::pair<std::string, std::string> cards;
  const std::string problem = saal::sensor::write_cards(def, cards);
  CHECK(problem.empty());
  return cards;
}

// SensorLoadCard takes one text with the location card first and the limits card on the next line;
// the reverse order is refused as "not a location card".
std::string card_text(const SensorDefinition& def) {
  const auto [loc, lim] = cards_of(def);
  return loc + "\n" + lim;
}

// Sizes the buffer from the current count, so no sensors may be added between the two calls; the
// concurrent test pads the buffer instead. Order 0 is the default, order 1 lists sensor 5 before
// 211 in the file test although 211 loaded first, and order 2 is refused.
std::vector<Key> loaded_keys(int order = 0) {
  std::vector<Key> keys(static_cast<std::size_t>(saal::SensorGetCount()));
  CHECK(saal::SensorGetLoaded(order, keys.data()) == 0);
  return keys;
}

// Every limit and noise value differs from the others, so a field landing in the wrong array slot
// fails its comparison.
SensorDefinition geodetic_site() {
  SensorDefinition d;
  d.number = 211;
  d.description = "NORTH RIDGE RADAR";
  d.location_type = saal::SENLOC_LLH;
  d.position = {69.5, -30.25, 0.75};
  d.view_type = saal::SENVIEW_BOX;
  d.min_elevation = 3.0;
  d.max_elevation = 85.0;
  d.min_azimuth = 10.0;
  d.max_azimuth = 350.0;
  d.min_range = 200.0;
  d.max_range = 42000.0;
  d.range_rate_limit = 7.5;
  d.azimuth_noise = 0.015;
  d.elevation_noise = 0.02;
  d.range_noise = 0.025;
  d.range_rate_noise = 0.001;
  d.azimuth_rate_noise = 0.002;
  d.elevation_rate_noise = 0.003;
  return d;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(sensor_cards_load_into_the_array) {
  saal::SensorRemoveAll();
  const SensorDefinition d = geodetic_site();
  CHECK(saal::SensorLoadCard(card_text(d).c_str()) == 0);
  const std::vector<Key> keys = loaded_keys();
  CHECK(keys.size() == 1);
  double xa[saal::XA_SEN_SIZE];
  char xs[saal::kTextBufferSize] = {};
  CHECK(saal::SensorDataToArray(keys[0], xa, xs) == 0);
  CHECK(xa[saal::XA_SEN_GEN_SENNUM] == 211.0);
  // SENLOC_LLH appears as 3 in the location-type slot, and for this type the astronomical latitude
  // and longitude below equal positions 1 and 2.
  CHECK(xa[saal::XA_SEN_GRN_LOCTYPE] == 3.0);
  CHECK(xa[saal::XA_SEN_GRN_POS1] == 69.5);
  CHECK(xa[saal::XA_SEN_GRN_POS2] == -30.25);
  CHECK(xa[saal::XA_SEN_GRN_POS3] == 0.75);
  CHECK(xa[saal::XA_SEN_GRN_ASTROLAT] == 69.5);
  CHECK(xa[saal::XA_SEN_GRN_ASTROLON] == -30.25);
  CHECK(xa[saal::XA_SEN_GEN_VIEWTYPE] == saal::SENVIEW_BOX);
  CHECK(xa[saal::XA_SEN_VIS_MINEL] == 3.0);
  CHECK(xa[saal::XA_SEN_VIS_MAXAZ] == 350.0);
  CHECK(xa[saal::XA_SEN_GEN_MINRNG] == 200.0);
  CHECK(xa[saal::XA_SEN_GEN_MAXRNG] == 42000.0);
  CHECK(xa[saal::XA_SEN_GEN_RRLIM] == 7.5);
  // The flag is 0 because geodetic_site leaves ignore_range_limits unset.
  CHECK(xa[saal::XA_SEN_GEN_RNGLIMFLG] == 0.0);
  CHECK(xa[saal::XA_SEN_GEN_AZSIGMA] == 0.015);
  CHECK(xa[saal::XA_SEN_GEN_ELSIGMA] == 0.02);
  CHECK(xa[saal::XA_SEN_GEN_RGSIGMA] == 0.025);
  CHECK(xa[saal::XA_SEN_GEN_RRSIGMA] == 0.001);
  CHECK(xa[saal::XA_SEN_GEN_ARSIGMA] == 0.002);
  CHECK(xa[saal::XA_SEN_GEN_ERSIGMA] == 0.003);
  // The text holds the number, then the description padded to 24 characters: 17 letters plus 7
  // spaces.
  CHECK(std::string(xs) == "211NORTH RIDGE RADAR       ");
  saal::SensorRemoveAll();
}

// Covers three location types: the EFG site has both flags set, and the empty one has only its
// number and type set. Each checked field must come back exactly equal, doubles included.
TEST(sensor_cards_read_back_what_was_written) {
  SensorDefinition efg = geodetic_site();
  efg.location_type = saal::SENLOC_EFG;
  efg.position = {1234.5678, -4567.125, 4321.0};
  efg.ignore_range_limits = true;
  efg.mobile = true;
  SensorDefinition none;
  none.number = 7;
  none.location_type = saal::SENLOC_NONE;
  for (const SensorDefinition& d : {geodetic_site(), efg, none}) {
    const auto [loc, lim] = cards_of(d);
    // The limits card must be exactly 80 characters.
    CHECK(lim.size() == 80);
    SensorDefinition back;
    CHECK(saal::sensor::read_cards(loc, lim, back).empty());
    CHECK(back.number == d.number && back.description == d.description);
    CHECK(back.location_type == d.location_type && back.position == d.position);
    CHECK(back.ignore_range_limits == d.ignore_range_limits && back.mobile == d.mobile);
    CHECK(back.max_range == d.max_range && back.elevation_rate_noise == d.elevation_rate_noise);
  }
}

TEST(sensor_efg_site_gets_astronomical_angles_from_its_position) {
  saal::SensorRemoveAll();
  SensorDefinition d = geodetic_site();
  d.location_type = saal::SENLOC_EFG;
  d.position = {6378.137, 0.0, 0.0};
  CHECK(saal::SensorLoadCard(card_text(d).c_str()) == 0);
  double xa[saal::XA_SEN_SIZE];
  char xs[saal::kTextBufferSize] = {};
  CHECK(saal::SensorDataToArray(loaded_keys()[0], xa, xs) == 0);
  // A site on the x axis at 6378.137 km gives astronomical latitude and longitude 0, so these
  // angles come from the EFG position and are not copied from it.
  CHECK_NEAR(xa[saal::XA_SEN_GRN_ASTROLAT], 0.0, 1e-9);
  CHECK_NEAR(xa[saal::XA_SEN_GRN_ASTROLON], 0.0, 1e-9);
  saal::SensorRemoveAll();
}

TEST(sensor_broken_cards_load_nothing_and_say_why) {
  saal::SensorRemoveAll();
  const auto [loc, lim] = cards_of(geodetic_site());
  // Replaces text at a 1-based column in a copy of the card.
  auto with = [](std::string card, std::size_t col, const std::string& text) {
    card.replace(col - 1, text.size(), text);
    return card;
  };
  // Each case breaks one thing in otherwise valid cards: a location card cut to 20 characters,
  // non-numeric or out-of-range values, letters in the sensor number, a limits card for sensor 212
  // under a location card for 211, a maximum elevation below the value before it, no limits card,
  // and the cards swapped.
  const std::pair<std::string, std::string> cases[] = {
      {loc.substr(0, 20) + "\n" + lim, "needs columns 18-28"},
      {with(loc, 7, "  6x.500000") + "\n" + lim, "position 1 (columns 7-17) is not a number"},
      {with(loc, 7, "        nan") + "\n" + lim, "is not a number"},
      {with(loc, 7, "  95.000000") + "\n" + lim, "latitude 95 is outside"},
      {with(loc, 5, "7") + "\n" + lim, "location type"},
      {with(loc, 1, "ABC") + "\n" + lim, "sensor number"},
      {loc + "\n" + with(lim, 5, "Q"), "view type (columns 5-5) must be D or B, got 'Q'"},
      {loc + "\n" + with(lim, 47, "-0.010"), "azimuth noise -0.01 is outside"},
      {loc + "\n" + with(lim, 1, "212"), "the limits card is for sensor 212"},
      {loc + "\n" + with(lim, 8, " 50.0 10.0"), "maximum elevation 10 is outside"},
      {loc, "missing limits card"},
      {lim + "\n" + loc, "not a location card"},
  };
  for (const auto& [text, message] : cases) {
    // A refused text must leave the table empty, so no half of a pair is kept.
    CHECK(saal::SensorLoadCard(text.c_str()) != 0);
    CHECK(contains(last_error(), message));
    CHECK(saal::SensorGetCount() == 0);
  }
}

TEST(sensor_numbers_are_unique_in_the_table) {
  saal::SensorRemoveAll();
  const std::string text = card_text(geodetic_site());
  CHECK(saal::SensorLoadCard(text.c_str()) == 0);
  // Loading the same sensor number again is refused, and the count stays at 1.
  CHECK(saal::SensorLoadCard(text.c_str()) != 0);
  CHECK(contains(last_error(), "sensor 211 is already loaded"));
  CHECK(saal::SensorGetCount() == 1);
  saal::SensorRemoveAll();
}

TEST(sensor_file_loads_the_good_sensors_and_reports_the_rest) {
  saal::SensorRemoveAll();
  SensorDefinition a = geodetic_site(), b = geodetic_site(), c = geodetic_site();
  b.number = 5;
  c.number = 300;
  const auto [a_loc, a_lim] = cards_of(a);
  const auto [b_loc, b_lim] = cards_of(b);
  const auto [c_loc, c_lim] = cards_of(c);
  const std::string path = "sensor_file_test.txt";
  {
    std::ofstream out(path);
    out << "* a comment\n"
        << a_loc << "\n" << a_lim << "\r\n"
        << "\n"
        << b_loc << "\n"                                 // line 5: no limits card
        << c_loc << "\n" << c_lim.substr(0, 4) + "X\n"   // lines 6-7: bad view type
        << a_loc << "\n" << a_lim << "\n"                // lines 8-9: duplicate number
        << "garbage\n"                                   // line 10
        << b_loc << "\n" << b_lim << "\n";
  }
  CHECK(saal::SensorLoadFile(path.c_str()) != 0);
  const std::string error = last_error();
  // Four entries fail, so the call as a whole fails, yet the two good sensors, 211 and 5, are
  // kept.
  CHECK(contains(error, "4 sensor(s) not loaded"));
  CHECK(contains(error, "line 5: sensor 5: missing limits card"));
  CHECK(contains(error, "line 6: sensor 300: view type"));
  CHECK(contains(error, "line 8: sensor 211 is already loaded"));
  CHECK(contains(error, "line 10: not a sensor card"));
  std::vector<Key> keys = loaded_keys(1);
  CHECK(keys.size() == 2);
  double xa[saal::XA_SEN_SIZE];
  char xs[saal::kTextBufferSize] = {};
  CHECK(saal::SensorDataToArray(keys[0], xa, xs) == 0 && xa[saal::XA_SEN_GEN_SENNUM] == 5.0);
  CHECK(saal::SensorDataToArray(keys[1], xa, xs) == 0 && xa[saal::XA_SEN_GEN_SENNUM] == 211.0);
  // Deletes the scratch file from the working directory.
  std::remove(path.c_str());
  saal::SensorRemoveAll();
}

TEST(sensor_missing_file_fails) {
  CHECK(saal::SensorLoadFile("/nonexistent/sensors.txt") != 0);
  // The message quotes the path that could not be opened.
  CHECK(contains(last_error(), "cannot open '/nonexistent/sensors.txt'"));
}

TEST(sensor_keys_are_checked_and_removed) {
  saal::SensorRemoveAll();
  CHECK(saal::SensorLoadCard(card_text(geodetic_site()).c_str()) == 0);
  const Key key = loaded_keys()[0];
  double xa[saal::XA_SEN_SIZE];
  char xs[saal::kTextBufferSize] = {};
  // key + 1 is not loaded here because the table holds exactly one sensor.
  CHECK(saal::SensorDataToArray(key + 1, xa, xs) != 0);
  CHECK(contains(last_error(), "is not loaded"));
  // Order 2 is not an accepted ordering, so the call fails even with no buffer given.
  CHECK(saal::SensorGetLoaded(2, nullptr) != 0);
  CHECK(saal::SensorRemove(key) == 0);
  CHECK(saal::SensorRemove(key) != 0);
  CHECK(saal::SensorDataToArray(key, xa, xs) != 0);
  CHECK(saal::SensorGetCount() == 0);
}

TEST(sensor_values_that_do_not_fit_the_card_are_refused) {
  std::pair<std::string, std::string> cards;
  SensorDefinition d = geodetic_site();
  // 1e6 exceeds the card's range field while 42000 fits; likewise a 25-character description is
  // refused where the 24-character padded field fits.
  d.max_range = 1e6;
  CHECK(contains(saal::sensor::write_cards(d, cards), "maximum range does not fit"));
  d = geodetic_site();
  d.description = std::string(25, 'x');
  CHECK(!saal::sensor::write_cards(d, cards).empty());
}

TEST(sensor_table_takes_concurrent_loads_and_reads) {
  saal::SensorRemoveAll();
  std::vector<std::thread> workers;
  std::atomic<int> failures{0};
  for (int w = 0; w < 4; ++w) {
    // Worker w loads numbers 1 + w * 50 + k, so worker 0 takes 1-50 and worker 3 takes 151-200; no
    // two numbers collide, and every load must succeed to reach the final count of 200.
    workers.emplace_back([w, &failures] {
      for (int k = 0; k < 50; ++k) {
        SensorDefinition d = geodetic_site();
        d.number = 1 + w * 50 + k;
        std::pair<std::string, std::string> cards;
        if (!saal::sensor::write_cards(d, cards).empty() ||
            saal::SensorLoadCard((cards.first + "\n" + cards.second).c_str()) != 0) {
          ++failures;
        }
        // Other workers can load between SensorGetCount and SensorGetLoaded, so the buffer gets 64
        // spare slots beyond the count just read.
        std::vector<Key> keys(static_cast<std::size_t>(saal::SensorGetCount()) + 64);
        if (saal::SensorGetLoaded(0, keys.data()) != 0) ++failures;
      }
    });
  }
  for (auto& t : workers) t.join();
  // failures is atomic because all four workers increment it.
  CHECK(failures == 0);
  CHECK(saal::SensorGetCount() == 200);
  saal::SensorRemoveAll();
}
