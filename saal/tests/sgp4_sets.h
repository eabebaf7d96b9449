// SGP4 verification sets shared by the layer's and the core's tests, and
// the way the tests load one into the element-set and SGP4 tables.
#pragma once

#include "saal/saal.h"

namespace sgp4_test_sets {

// Verification sets of the `sgp4` package: near Earth (00005), 12-hour
// resonance (08195), low-inclination deep space with Lyddane periodics
// (23599), 24-hour resonance (26900), and a set that decays within a day
// (29141). The per-call path the batch paths are held to is checked against
// the `sgp4` package for each of them in test_sgp4.cpp.
inline const char* kSets[5][2] = {
    {"1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
     "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"},
    {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
     "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
    {"1 23599U 95029B   06171.76535463  .00085586  12891-6  12956-2 0  2905",
     "2 23599   6.9327   0.2849 5782022 274.4436  25.2425  4.47796565123555"},
    {"1 26900U 01039A   06106.74503247  .00000045  00000-0  10000-3 0  8290",
     "2 26900   0.0164 266.5378 0003319  86.1794 182.2590  1.00273847 16981"},
    {"1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718",
     "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828"},
};

// Indices into kSets of the two resonant sets.
inline constexpr int k12HourResonance = 1;
inline constexpr int k24HourResonance = 3;

struct Loaded {
  saal::Key key;
  double epoch;
};

inline Loaded load(const char* line1, const char* line2) {
  double xa[64];
  char xs[saal::kTextBufferSize] = {};
  saal::TleLinesToArray(line1, line2, xa, xs);
  const saal::Key key = saal::TleAddSatFrArray(xa, xs);
  saal::Sgp4InitSat(key);
  return {key, xa[saal::XA_TLE_EPOCH]};
}

}  // namespace sgp4_test_sets
