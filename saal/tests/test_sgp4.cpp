#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "check.h"
#include "saal/saal.h"

using saal::Key;

namespace {

std::string last_error() {
  char text[saal::kTextBufferSize] = {};
  saal::GetLastErrMsg(text);
  return text;
}

Key load(const char* line1, const char* line2) {
  double xa[64];
  char xs[saal::kTextBufferSize] = {};
  if (saal::TleLinesToArray(line1, line2, xa, xs) != 0) return 0;
  return saal::TleAddSatFrArray(xa, xs);
}

// Loads a set into both tables; 0 if either refuses.
Key load_for_sgp4(const char* line1, const char* line2) {
  const Key key = load(line1, line2);
  return key > 0 && saal::Sgp4InitSat(key) == 0 ? key : 0;
}

void release(Key key) {
  saal::Sgp4RemoveSat(key);
  saal::TleRemoveSat(key);
}

struct Expected {
  double minutes;
  double pos[3];
  double vel[3];
};

// Expected states of the published verification output (tcppver.out of the
// `sgp4` package), printed to 1e-8 km and 1e-9 km/s: the default tolerance is
// that print precision; velocities are held to a tenth of the position's.
void check_states(const char* line1, const char* line2, const std::vector<Expected>& expected,
                  double position_tolerance_km = 2e-8) {
  saal::SetAllKeyMode(1);
  const Key key = load_for_sgp4(line1, line2);
  CHECK(key > 0);
  for (const Expected& e : expected) {
    double out[64];
    CHECK(saal::Sgp4PropAll(key, saal::SGP4_TIMETYPE_MSE, out, e.minutes) == 0);
    for (int j = 0; j < 3; ++j) {
      CHECK_NEAR(out[saal::XA_SGP4OUT_POSX + j], e.pos[j], position_tolerance_km);
      CHECK_NEAR(out[saal::XA_SGP4OUT_VELX + j], e.vel[j], 0.1 * position_tolerance_km);
    }
  }
  release(key);
}

const char* kLeo1 = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
const char* kLeo2 = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";

}  // namespace

TEST(sgp4_near_earth_matches_verification_output) {
  check_states(kLeo1, kLeo2,
               {{0.0, {7022.46529266, -1400.08296755, 0.03995155},
                 {1.893841015, 6.405893759, 4.534807250}},
                {360.0, {-7154.03120202, -3783.17682504, -3536.19412294},
                 {4.741887409, -4.151817765, -2.093935425}}});
}

TEST(sgp4_deep_space_matches_verification_output) {
  check_states("1 04632U 70093B   04031.91070959 -.00000084  00000-0  10000-3 0  9955",
               "2 04632  11.4628 273.1101 1450506 207.6000 143.9350  1.20231981 44145",
               {{-5184.0, {-29020.02587128, 13819.84419063, -5713.33679183},
                 {-1.768068390, -3.235371192, -0.395206135}}});
}

// The sets of the batch tests that exercise other branches of the theory:
// 12-hour resonance two days out, low inclination with the Lyddane periodics,
// 24-hour resonance a week out, and a decaying set twenty minutes before decay.
// The published output is of the improved mode, whose Lyddane node differs
// (by 0.9 km for 23599 here), so the states are the `sgp4` package's in the
// operational mode: r, v = sgp4.propagation.sgp4(sgp4.io.twoline2rv(line1,
// line2, sgp4.earth_gravity.wgs72, 'a'), minutes). The resonance integration
// rounds differently over its 720-minute steps: 1e-7 km there (3e-12 relative).
TEST(sgp4_resonant_lyddane_and_decaying_sets_match_the_operational_mode) {
  check_states("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
               "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656",
               {{2880.0, {3417.2093158649473, -16038.795106653324, 1894.7493405783316},
                 {2.5855158640604134, -2.5968181456144395, 4.45688255619471}}},
               1e-7);
  check_states("1 23599U 95029B   06171.76535463  .00085586  12891-6  12956-2 0  2905",
               "2 23599   6.9327   0.2849 5782022 274.4436  25.2425  4.47796565123555",
               {{720.0, {7141.247425264589, 20538.971151583606, 2501.180599656912},
                 {-2.2930796234725443, 2.333598992900791, 0.2827274412808922}}},
               1e-8);
  check_states("1 26900U 01039A   06106.74503247  .00000045  00000-0  10000-3 0  8290",
               "2 26900   0.0164 266.5378 0003319  86.1794 182.2590  1.00273847 16981",
               {{9360.0, {42135.66858481314, 1072.991956182621, 10.834817523234257},
                 {-0.07815060209723376, 3.0747724554097218, -0.00038006297335217877}}},
               1e-7);
  check_states("1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718",
               "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828",
               {{420.0, {-852.9391007119065, 192.6523202272679, -6322.470547838405},
                 {0.39600619426033923, -7.882964919438256, -0.2893315173451191}}},
               1e-8);
}

TEST(sgp4_table_validates_keys_and_counts) {
  saal::SetAllKeyMode(1);
  const int before = saal::Sgp4GetCount();
  const Key key = load(kLeo1, kLeo2);
  CHECK(saal::Sgp4InitSat(key) == 0);
  CHECK(saal::Sgp4InitSat(key) != 0);
  CHECK(last_error().find("already initialised") != std::string::npos);
  CHECK(saal::Sgp4GetCount() == before + 1);
  CHECK(saal::Sgp4InitSat(key + 1000) != 0);
  double pos[3], vel[3];
  CHECK(saal::Sgp4PropDs50UtcPosVel(key + 1000, pos, vel, 20000.0) != 0);
  CHECK(last_error().find("is not initialised for SGP4") != std::string::npos);
  CHECK(saal::Sgp4RemoveSat(key) == 0);
  CHECK(saal::Sgp4RemoveSat(key) != 0);
  CHECK(saal::Sgp4PropDs50UtcPosVel(key, pos, vel, 20000.0) != 0);
  CHECK(saal::Sgp4GetCount() == before);
  saal::TleRemoveSat(key);
}

TEST(sgp4_time_types_agree) {
  saal::SetAllKeyMode(1);
  const Key key = load_for_sgp4(kLeo1, kLeo2);
  double xa[64];
  saal::TleDataToArray(key, xa, nullptr);
  double by_minutes[64], by_day[64], pos[3], vel[3];
  CHECK(saal::Sgp4PropAll(key, saal::SGP4_TIMETYPE_MSE, by_minutes, 720.0) == 0);
  CHECK(saal::Sgp4PropAll(key, saal::SGP4_TIMETYPE_DS50UTC, by_day, xa[1] + 0.5) == 0);
  CHECK(saal::Sgp4PropDs50UtcPosVel(key, pos, vel, xa[1] + 0.5) == 0);
  // One ulp of a 1950-based day count is 0.3 microseconds: 1e-5 km here.
  for (int j = 0; j < 3; ++j) {
    CHECK_NEAR(by_minutes[saal::XA_SGP4OUT_POSX + j], by_day[saal::XA_SGP4OUT_POSX + j], 1e-5);
    CHECK(pos[j] == by_day[saal::XA_SGP4OUT_POSX + j]);
  }
  CHECK(saal::Sgp4PropAll(key, 7, by_day, 0.0) != 0);
  // Mean elements in slots 12-20 are SGP4's own at that time, as the `sgp4`
  // package keeps them: s = Satrec.twoline2rv(kLeo1, kLeo2, WGS72);
  // s.sgp4_tsince(720.0); then s.am * s.radiusearthkm, s.em, degrees(s.im),
  // degrees(s.mm) % 360, degrees(s.Om) % 360, degrees(s.om) % 360 and the
  // period 2 pi / s.nm in minutes.
  const double* mean = by_minutes + saal::XA_SGP4OUT_MN_A;
  const double want_mean[6] = {8635.355713762008,  0.18596668941442096, 34.2682,
                               167.68081777035894, 347.19077154475747,  334.00614918787437};
  CHECK_NEAR(mean[0], want_mean[0], 1e-6);
  CHECK_NEAR(mean[1], want_mean[1], 1e-12);
  for (int j = 2; j < 6; ++j) CHECK_NEAR(mean[j], want_mean[j], 1e-8);
  CHECK_NEAR(by_minutes[saal::XA_SGP4OUT_MN_PERIOD], 133.10056010107797, 1e-8);
  const double earth_radius = 6378.135;  // WGS-72
  const double apogee = want_mean[0] * (1 + want_mean[1]) - earth_radius;
  const double perigee = want_mean[0] * (1 - want_mean[1]) - earth_radius;
  CHECK_NEAR(by_minutes[saal::XA_SGP4OUT_MN_APOGEE], apogee, 1e-6);
  CHECK_NEAR(by_minutes[saal::XA_SGP4OUT_MN_PERIGEE], perigee, 1e-6);
  // Osculating elements of the state: the verification output prints them
  // (a, e, i, node, argument of perigee, true and mean anomaly) beside the
  // state at 720 min, to its last digit.
  const double* osc = by_minutes + saal::XA_SGP4OUT_OSC_A;
  CHECK_NEAR(osc[0], 8635.861590, 1e-6);
  CHECK_NEAR(osc[1], 0.185142, 1e-6);
  CHECK_NEAR(osc[2], 34.27271, 1e-5);
  CHECK_NEAR(osc[3], 167.48204, 1e-5);
  CHECK_NEAR(osc[4], 347.16975, 1e-5);
  CHECK_NEAR(osc[5], 334.22005, 1e-5);
  release(key);
}

TEST(sgp4_failures_name_the_satellite_and_leave_no_state) {
  saal::SetAllKeyMode(1);
  // Verification case 33333: eccentricity 0.995, decays within hours.
  const Key key =
      load_for_sgp4("1 33333U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
                    "2 33333  96.4736 157.9986 9950000 244.0492 110.6523  4.00004038 10708");
  CHECK(key > 0);
  double out[64];
  CHECK(saal::Sgp4PropAll(key, saal::SGP4_TIMETYPE_MSE, out, 150.0) != 0);
  CHECK(last_error().find("satellite 33333") != std::string::npos);
  for (double v : out) CHECK(v == 0.0);
  release(key);
}

TEST(sgp4_element_types_four_and_six) {
  saal::SetAllKeyMode(1);
  double xa[64];
  char xs[saal::kTextBufferSize] = {};
  CHECK(saal::TleLinesToArray(kLeo1, kLeo2, xa, xs) == 0);
  // A Brouwer set, and the same as type 4 with the equivalent B-term.
  xa[saal::XA_TLE_EPHTYPE] = saal::TLETYPE_SGP4;
  const Key brouwer = saal::TleAddSatFrArray(xa, xs);
  xa[saal::XA_TLE_EPHTYPE] = saal::TLETYPE_XP;
  xa[saal::XA_TLE_BTERM] = xa[saal::XA_TLE_BSTAR] * 12.741621;
  xa[saal::XA_TLE_BSTAR] = 0.0;
  const Key xp = saal::TleAddSatFrArray(xa, xs);
  xa[saal::XA_TLE_EPHTYPE] = saal::TLETYPE_SP;
  const Key osculating = saal::TleAddSatFrArray(xa, xs);
  CHECK(saal::Sgp4InitSat(brouwer) == 0);
  CHECK(saal::Sgp4InitSat(xp) == 0);
  CHECK(saal::Sgp4InitSat(osculating) != 0);
  CHECK(last_error().find("osculating") != std::string::npos);
  double a[64], b[64];
  CHECK(saal::Sgp4PropAll(brouwer, 0, a, 1440.0) == 0);
  CHECK(saal::Sgp4PropAll(xp, 0, b, 1440.0) == 0);
  for (int j = 3; j < 9; ++j) CHECK_NEAR(a[j], b[j], 1e-9);
  double mean[6], osc[6], eqnx[6];
  CHECK(saal::XpGetNativeElts(xp, mean, osc, xa[1] + 1.0) == 0);
  CHECK(saal::KepToEqnx(b + saal::XA_SGP4OUT_MN_A, eqnx) == 0);
  for (int j = 0; j < 6; ++j) CHECK_NEAR(mean[j], eqnx[j], 1e-9);
  release(brouwer);
  release(xp);
  saal::TleRemoveSat(osculating);
}

TEST(sgp4_reepoch_reproduces_the_state_at_the_new_epoch) {
  saal::SetAllKeyMode(1);
  const Key key = load_for_sgp4(kLeo1, kLeo2);
  double xa[64];
  saal::TleDataToArray(key, xa, nullptr);
  const double new_epoch = xa[saal::XA_TLE_EPOCH] + 2.5;
  char l1[saal::kTextBufferSize] = {}, l2[saal::kTextBufferSize] = {};
  CHECK(saal::Sgp4ReepochTLE(key, l1, l2, new_epoch) == 0);
  const Key moved = load_for_sgp4(l1, l2);
  CHECK(moved > 0);
  double moved_xa[64];
  saal::TleDataToArray(moved, moved_xa, nullptr);
  CHECK_NEAR(moved_xa[saal::XA_TLE_EPOCH], new_epoch, 1e-8);
  double p1[3], v1[3], p2[3], v2[3];
  CHECK(saal::Sgp4PropDs50UtcPosVel(key, p1, v1, new_epoch) == 0);
  CHECK(saal::Sgp4PropDs50UtcPosVel(moved, p2, v2, new_epoch) == 0);
  // The text rounds eccentricity to 1e-7 and angles to 1e-4 deg: about
  // 10 m on this orbit.
  CHECK(std::hypot(p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]) < 0.05);
  CHECK(std::hypot(v1[0] - v2[0], v1[1] - v2[1], v1[2] - v2[2]) < 5e-5);
  int s1 = 0, s2 = 0, error = 0;
  saal::GetCheckSums(l1, l2, &s1, &s2, &error);
  CHECK(l1[68] - '0' == s1 && l2[68] - '0' == s2);
  release(key);
  release(moved);
}

TEST(sgp4_concurrent_propagation_and_table_changes) {
  saal::SetAllKeyMode(1);
  const Key key = load_for_sgp4(kLeo1, kLeo2);
  double expected[64];
  saal::Sgp4PropAll(key, 0, expected, 100.0);
  std::vector<std::thread> threads;
  std::vector<int> mismatches(3, 0);
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        double out[64];
        if (saal::Sgp4PropAll(key, 0, out, 100.0) != 0 || out[3] != expected[3]) {
          ++mismatches[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 300; ++i) {
      const Key other = load_for_sgp4(kLeo1, kLeo2);
      if (other <= 0) ++mismatches[2];
      release(other);
    }
  });
  for (auto& th : threads) th.join();
  for (int m : mismatches) CHECK(m == 0);
  release(key);
}
