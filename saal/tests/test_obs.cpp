/*
 * Exercises reading and writing B3 observation cards through the saal interface, and the
 * observation table that parsing goes through. Cards are built column by column with head and
 * card, parsed by array_of into an XA_OBS_SIZE array and written back by card_of. The tests check
 * field values, round trips, refusals with a reason, and table counts and keys. array_of adds,
 * copies and removes one entry per card, so the table's count is unchanged afterwards; last_error
 * must be read straight after the call whose failure it reports.
 */
#include <array>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "check.h"
#include "obs/b3_card.h"
#include "saal/saal.h"

namespace {

// Zero-fills the buffer so the result is an empty string if the library writes nothing.
std::string last_error() {
  char text[saal::kTextBufferSize] = {};
  saal::GetLastErrMsg(text);
  return text;
}

// The bad-card test shows a refused card as key 0, which fails the first CHECK here.
std::array<double, saal::XA_OBS_SIZE> array_of(const std::string& card) {
  std::array<double, saal::XA_OBS_SIZE> xa{};
  const saal::Key key = saal::ObsAddFrB3Card(card.c_str());
  CHECK(key > 0);
  CHECK(saal::ObsDataToArray(key, xa.data()) == 0);
  // Removing the entry keeps the table count as it was, which obs_table_fields_csv_and_keys
  // compares against.
  CHECK(saal::ObsRemove(key) == 0);
  return xa;
}

std::string card_of(const std::array<double, saal::XA_OBS_SIZE>& xa) {
  char card[saal::kTextBufferSize] = {};
  // A non-zero return marks values the writer cannot put on a card;
  // b3_writer_refuses_values_without_a_card relies on it.
  CHECK(saal::ObsArrayToB3(xa.data(), card) == 0);
  return card;
}

// Places each text at its first column of a blank 80-column card.
std::string card(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string c(80, ' ');
  // Columns are 1-based, so column 75 lands at index 74; replace overwrites text.size()
  // characters, keeping the card 80 wide as long as the text ends by column 80.
  for (const auto& [column, text] : fields) c.replace(column - 1, text.size(), text);
  return c;
}

// Classification, satellite, sensor, YYDDD, HHMM, SSsss.
std::string head(const std::string& cls = "U", const std::string& sat = "25544") {
  // The pieces fill columns 1-23 (1 + 5 + 8 + 4 + 5 characters), so the next field starts at
  // column 24; the 8-character piece holds sensor 211 and date 24123, as the field test reads
  // back.
  return cls + sat + "21124123" + "1030" + "22123";
}

// One card per supported type, from the documented columns.
const std::vector<std::string> kCards = {
    card({{1, head()}, {47, "-012345"}, {75, "0"}}),
    card({{1, head()}, {24, "+234567"}, {31, "1234567"}, {75, "1"}}),
    card({{1, head("C")}, {24, "-234567"}, {31, "3590000"}, {39, "01234565"}, {75, "211002"}}),
    card({{1, "U00005 0191001000000000"}, {24, "+000000"}, {31, "0000000"}, {39, "99999999"},
          {47, "+012345"}, {75, "3"}, {80, "1"}}),
    card({{1, head("S")}, {24, "+234567"}, {31, "1234567"}, {39, "01234561"}, {47, "-012345"},
          {54, "+001234"}, {61, "-067890"}, {68, "+01234"}, {75, "4"}}),
    card({{1, head()}, {24, "-891234"}, {31, "3599999"}, {75, "5"}, {80, "7"}}),
    card({{1, "U2554442242056235959999"}, {24, "+456789"}, {31, "2999999"},
          {47, "+06378137"}, {56, "-00012345"}, {65, "+00000001"}, {75, "9"}}),
    card({{1, "U2554442242056235959999"}, {24, "-456789"}, {31, "2999999"},
          {47, "-00000001"}, {56, "+00000000"}, {65, "-99999999"}, {75, "8"}}),
};

}  // namespace

TEST(b3_card_fields_read_as_documented) {
  const auto xa = array_of(kCards[4]);
  CHECK(xa[saal::XA_OBS_SECCLASS] == 'S');
  CHECK(xa[saal::XA_OBS_SATNUM] == 25544);
  CHECK(xa[saal::XA_OBS_SENNUM] == 211);
  // 2024 day 123 (2 May) 10:30:22.123 UTC
  CHECK_NEAR(xa[saal::XA_OBS_DS50UTC], 27151.0 + (10 * 3600 + 30 * 60 + 22.123) / 86400.0, 1e-10);
  // Angle fields have an implied decimal point after two digits: "+234567" at column 24 reads as
  // 23.4567.
  CHECK_NEAR(xa[saal::XA_OBS_ELORDEC], 23.4567, 1e-12);
  CHECK_NEAR(xa[saal::XA_OBS_AZORRA], 123.4567, 1e-12);
  // Range has seven digits with an implied point after two and an exponent digit last: "01234561"
  // is 01.23456 times 10 to the 1, so 12.3456, and "01234565" in kCards[2] gives 123456.
  CHECK_NEAR(xa[saal::XA_OBS_RANGE], 12.3456, 1e-12);
  // "-012345" at column 47 reads as -0.12345, with all six digits after the point.
  CHECK_NEAR(xa[saal::XA_OBS_RANGERATE], -0.12345, 1e-12);
  CHECK_NEAR(array_of(kCards[2])[saal::XA_OBS_RANGE], 123456.0, 0.0);
  CHECK_NEAR(xa[saal::XA_OBS_ELRATE], 0.01234, 1e-12);
  CHECK_NEAR(xa[saal::XA_OBS_AZRATE], -0.6789, 1e-12);
  CHECK_NEAR(xa[saal::XA_OBS_RANGEACCEL], 0.1234, 1e-12);
  CHECK(xa[saal::XA_OBS_OBSTYPE] == 4);
}

// Compares against the first parse, not the hand-built text: parse, write, parse must give the
// same array, and writing that again must give the same 80-character card.
TEST(b3_parse_card_parse_is_identity_for_every_type) {
  for (const std::string& card : kCards) {
    const auto first = array_of(card);
    const std::string written = card_of(first);
    CHECK(written.size() == 80);
    CHECK(array_of(written) == first);
    CHECK(card_of(array_of(written)) == written);
  }
}

TEST(b3_sensor_position_and_two_digit_years) {
  const auto xa = array_of(kCards[6]);
  CHECK(xa[saal::XA_OBS_OBSTYPE] == 9);
  // Type 9 puts the sensor position in km with three implied decimals: "+06378137" reads as
  // 6378.137.
  CHECK_NEAR(xa[saal::XA_OBS_POSX], 6378.137, 1e-12);
  CHECK_NEAR(xa[saal::XA_OBS_POSY], -12.345, 1e-12);
  CHECK_NEAR(xa[saal::XA_OBS_POSZ], 0.001, 1e-12);
  // Year 42 is 2042 and year 91 is 1991.
  CHECK(xa[saal::XA_OBS_DS50UTC] > 33604.0);
  // Day 001 of 1991 with an all-zero time reads as the whole day count 14976.
  CHECK(array_of(kCards[3])[saal::XA_OBS_DS50UTC] == 14976.0);
  // "99999999" is 99.99999 times 10 to the 9, by the same range layout.
  CHECK_NEAR(array_of(kCards[3])[saal::XA_OBS_RANGE], 99.99999e9, 1e-3);
}

// Each case changes one field of kCards[5]: substr(0, 11) + "367" + substr(14) puts day 367 in
// columns 12-14, "24" in columns 15-16 is hour 24, and "912345" over columns 25-30, after the '-'
// in column 24, makes elevation -91.2345.
TEST(b3_bad_cards_are_refused_with_a_reason) {
  const std::string good = kCards[5];
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"X" + good.substr(1), "classification"},
      {good.substr(0, 74) + "6" + good.substr(75), "type"},
      {good.substr(0, 11) + "367" + good.substr(14), "day of year"},
      {good.substr(0, 14) + "24" + good.substr(16), "time of day"},
      {good.substr(0, 25) + "x" + good.substr(26), "columns 25-30"},
      {good.substr(0, 24) + "912345" + good.substr(30), "beyond 90"},
      {good + "x", "longer than 80"},
  };
  for (const auto& [card, reason] : cases) {
    // A refused card yields key 0 and leaves a message containing the reason text.
    CHECK(saal::ObsAddFrB3Card(card.c_str()) == 0);
    CHECK(last_error().find(reason) != std::string::npos);
  }
}

TEST(obs_table_fields_csv_and_keys) {
  const int before = saal::ObsGetCount();
  const saal::Key key = saal::ObsAddFrB3Card(kCards[2].c_str());
  CHECK(saal::ObsGetCount() == before + 1);
  char text[saal::kTextBufferSize] = {};
  CHECK(saal::ObsGetField(key, saal::XA_OBS_SATNUM, text) == 0);
  CHECK(std::string(text) == "25544");
  CHECK(saal::ObsGetField(key, saal::XA_OBS_SECCLASS, text) == 0);
  CHECK(std::string(text) == "C");
  // Field index 64 is not an accepted field, so the lookup fails.
  CHECK(saal::ObsGetField(key, 64, text) != 0);
  char csv[saal::kTextBufferSize] = {};
  CHECK(saal::ObsB3ToCsv(kCards[2].c_str(), csv) == 0);
  CHECK(std::string(csv).rfind("C,25544,211,", 0) == 0);
  CHECK(saal::ObsRemove(key) == 0);
  // The key stays unknown after removal: a second remove fails, and so does reading its data.
  CHECK(saal::ObsRemove(key) != 0);
  double xa[saal::XA_OBS_SIZE];
  CHECK(saal::ObsDataToArray(key, xa) != 0);
  CHECK(saal::ObsGetCount() == before);
}

// Each altered value has no card form: elevation 95, range rate 12 on a type 3 card, and a day
// count of 1e300.
TEST(b3_writer_refuses_values_without_a_card) {
  auto xa = array_of(kCards[2]);
  xa[saal::XA_OBS_ELORDEC] = 95.0;
  char card[saal::kTextBufferSize] = {};
  CHECK(saal::ObsArrayToB3(xa.data(), card) != 0);
  xa = array_of(kCards[3]);
  xa[saal::XA_OBS_RANGERATE] = 12.0;
  CHECK(saal::ObsArrayToB3(xa.data(), card) != 0);
  xa = array_of(kCards[2]);
  xa[saal::XA_OBS_DS50UTC] = 1e300;
  CHECK(saal::ObsArrayToB3(xa.data(), card) != 0);
}
