// The SGP4 table and the per-call propagation operations.
//
// A row holds the initialised model (immutable), so propagation only reads
// the table: the lookup takes one shard's shared lock, never a global one.
#include "sgp4_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "../common/keyed_table.h"
#include "../common/last_error.h"
#include "saal/earth_models.h"

namespace saal {
namespace sgp4 {
namespace {

// Degree and radian factors used where element arrays, given in degrees, are turned into the
// theory's radians and back for output.
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// rev/day per rad/min, in the form element sets are converted with.
constexpr double kRevDayPerRadMin = 1440.0 / kTwoPi;

// Function-local static, so the table is built on first use from any thread and shared by every
// operation below.
detail::KeyedTable<Sgp4Row>& rows() {
  static detail::KeyedTable<Sgp4Row> table;
  return table;
}

// Maps any radian angle to degrees in [0, 360): fmod keeps the sign of its argument, so negatives
// are shifted up, e.g. -0.5 rad gives -28.648 then 331.352.
double wrap_deg(double rad) {
  double deg = std::fmod(rad * kDegPerRad, 360.0);
  if (deg < 0.0) deg += 360.0;
  return deg;
}

}  // namespace

// The row comes back as a shared pointer, so it stays alive while the caller holds it even if the
// key is removed meanwhile; a missing key only sets the error text, and the caller chooses the
// return code.
std::shared_ptr<const Sgp4Row> find_row(Key sat_key, const char* caller) {
  auto row = rows().find(sat_key);
  if (!row) {
    detail::set_last_error(std::string(caller) + ": key " + std::to_string(sat_key) +
                           " is not initialised for SGP4 (Sgp4InitSat)");
  }
  return row;
}

bool mean_elements_from_array(const tle::ElementArray& xa, MeanElements& el, std::string& error) {
  const double type = xa[XA_TLE_EPHTYPE];
  el = MeanElements{};
  el.epoch_ds50_utc = xa[XA_TLE_EPOCH];
  el.mean_motion = xa[XA_TLE_MNMOTN] / kRevDayPerRadMin;
  el.eccentricity = xa[XA_TLE_ECCEN];
  el.inclination = xa[XA_TLE_INCLI] * kRadPerDeg;
  el.node = xa[XA_TLE_NODE] * kRadPerDeg;
  el.argument_of_perigee = xa[XA_TLE_OMEGA] * kRadPerDeg;
  el.mean_anomaly = xa[XA_TLE_MNANOM] * kRadPerDeg;
  // Only this type marks its mean motion as Kozai, for the theory to convert at initialisation.
  if (type == TLETYPE_SGP) {
    el.kozai = true;
    el.bstar = xa[XA_TLE_BSTAR];
  } else if (type == TLETYPE_SGP4) {
    el.bstar = xa[XA_TLE_BSTAR];
  } else if (type == TLETYPE_XP) {
    // No public theory exists for this element type: it is propagated with
    // SGP4 on its Brouwer mean elements, drag taken from the B-term.
    el.bstar = xa[XA_TLE_BTERM] / kBtermPerBstar;
  } else if (type == TLETYPE_SP) {
    // Both refusals leave `el` partly filled; callers use it only when true is returned.
    error = "element type 6 (osculating) cannot be propagated by SGP4";
    return false;
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "element type %g is not one of 0, 2, 4", type);
    error = buf;
    return false;
  }
  return true;
}

std::string failure_message(const char* caller, const Sgp4Row& row, double minutes,
                            Failure failure) {
  // Fixed-point minutes where they fit; far-off times (1e200 days) in
  // exponent form, so the text is never cut.
  char buf[96];
  // Below 1e15 minutes %.6f needs at most about 23 characters, which fits the 96-byte buffer; NaN
  // fails the test and takes the %.17g form.
  std::snprintf(buf, sizeof buf, std::fabs(minutes) < 1e15 ? " at %.6f min from epoch: "
                                                           : " at %.17g min from epoch: ",
                minutes);
  return std::string(caller) + ": satellite " + std::to_string(row.satellite_number) + buf +
         failure_text(failure);
}

bool propagate_row(const Sgp4Row& row, double ds50_utc, const char* caller, State& state) {
  // Day difference times minutes per day; an epoch one day ahead gives 1440 minutes.
  return propagate_row_minutes(row, (ds50_utc - row.model.epoch_ds50_utc) * kMinutesPerDay,
                               caller, state);
}

bool propagate_row_minutes(const Sgp4Row& row, double minutes, const char* caller,
                           State& state) {
  // Rejects NaN or infinite times before the model sees them, including a finite day count whose
  // minute value overflows.
  if (!std::isfinite(minutes)) {
    detail::set_last_error(std::string(caller) + ": time is not a finite number");
    return false;
  }
  // The state is written by the model even on failure; callers only use it when true is returned.
  const Failure failure = propagate(row.model, minutes, state);
  if (failure != Failure::kNone) {
    detail::set_last_error(failure_message(caller, row, minutes, failure));
    return false;
  }
  return true;
}

}  // namespace sgp4

// Copies the loaded element set, converts it, initialises the model and enters the row under the
// same key; every refusal returns through detail::fail and leaves the table unchanged.
int Sgp4InitSat(Key sat_key) {
  sgp4::Sgp4Row row;
  // Zeroed so the text is terminated even if the element set carries none.
  char xs[kTextBufferSize] = {};
  if (TleDataToArray(sat_key, row.xa.data(), xs) != 0) {
    return detail::fail("Sgp4InitSat: no element set is loaded under key " +
                        std::to_string(sat_key));
  }
  row.xs = xs;
  row.satellite_number = static_cast<long>(row.xa[XA_TLE_SATNUM]);
  sgp4::MeanElements elements;
  std::string error;
  if (!sgp4::mean_elements_from_array(row.xa, elements, error)) {
    return detail::fail("Sgp4InitSat: satellite " + std::to_string(row.satellite_number) + ": " +
                        error);
  }
  // A set that fails at epoch is still entered: each propagation then
  // reports its own failure. Only a set that admits no model is refused.
  const sgp4::Failure failure = sgp4::initialise(elements, row.model);
  // A model left marked unusable is refused; the message is written at 0 minutes, the epoch.
  if (row.model.unusable != sgp4::Failure::kNone) {
    return detail::fail(sgp4::failure_message("Sgp4InitSat", row, 0.0, failure));
  }
  // insert_at refuses a key already present, so a second initialisation of the same key fails and
  // the freshly built row is discarded.
  if (!sgp4::rows().insert_at(sat_key, std::move(row))) {
    return detail::fail("Sgp4InitSat: key " + std::to_string(sat_key) +
                        " is already initialised for SGP4");
  }
  return 0;
}

// Only the SGP4 row goes; the element set stays loaded under its key, so the key can be
// initialised again.
int Sgp4RemoveSat(Key sat_key) {
  if (!sgp4::rows().erase(sat_key)) {
    return detail::fail("Sgp4RemoveSat: key " + std::to_string(sat_key) +
                        " is not initialised for SGP4");
  }
  return 0;
}

int Sgp4RemoveAllSats() {
  sgp4::rows().clear();
  return 0;
}

int Sgp4GetCount() { return static_cast<int>(sgp4::rows().size()); }

// pos and vel are written only on success; on either failure they are left as the caller passed
// them.
int Sgp4PropDs50UtcPosVel(Key sat_key, double pos[3], double vel[3], double ds50_utc) {
  const auto row = sgp4::find_row(sat_key, "Sgp4PropDs50UtcPosVel");
  if (!row) return 1;
  sgp4::State state;
  if (!sgp4::propagate_row(*row, ds50_utc, "Sgp4PropDs50UtcPosVel", state)) return 1;
  std::copy(state.position_km, state.position_km + 3, pos);
  std::copy(state.velocity_km_s, state.velocity_km_s + 3, vel);
  return 0;
}

// The output slots are zeroed first, so every failure, including a bad time type, returns an
// all-zero array up to XA_SGP4OUT_SIZE.
int Sgp4PropAll(Key sat_key, int time_type, double out[64], double time) {
  std::fill(out, out + XA_SGP4OUT_SIZE, 0.0);
  const auto row = sgp4::find_row(sat_key, "Sgp4PropAll");
  if (!row) return 1;
  const sgp4::Model& m = row->model;
  double minutes = time;
  double ds50_utc = time;
  // Both time forms are filled whichever was given: minutes since epoch derive the day count and
  // the day count derives the minutes.
  if (time_type == SGP4_TIMETYPE_MSE) {
    ds50_utc = m.epoch_ds50_utc + time / kMinutesPerDay;
  } else if (time_type == SGP4_TIMETYPE_DS50UTC) {
    minutes = (time - m.epoch_ds50_utc) * kMinutesPerDay;
  } else {
    return detail::fail("Sgp4PropAll: time type " + std::to_string(time_type) +
                        " is not 0 (minutes since epoch) or 1 (days since 1950 UTC)");
  }
  sgp4::State s;
  if (!sgp4::propagate_row_minutes(*row, minutes, "Sgp4PropAll", s)) return 1;
  const double re = kWgs72.radius_km;

  out[XA_SGP4OUT_DS50UTC] = ds50_utc;
  out[XA_SGP4OUT_MSE] = minutes;
  // Revolutions counted at ascending-node crossings of the mean orbit.
  const double u0 = m.mo + m.argpo;
  // Mean argument of latitude grows linearly from its epoch value; each 2 pi crossing is one node
  // passage. Example: u0 = 5.5 and u = 7.0 give floor(1.11) - floor(0.88) = 1 revolution added to
  // the set's count.
  const double u = u0 + (m.mdot + m.argpdot) * minutes;
  out[XA_SGP4OUT_REVNUM] =
      row->xa[XA_TLE_REVNUM] + std::floor(u / sgp4::kTwoPi) - std::floor(u0 / sgp4::kTwoPi);
  std::copy(s.position_km, s.position_km + 3, out + XA_SGP4OUT_POSX);
  std::copy(s.velocity_km_s, s.velocity_km_s + 3, out + XA_SGP4OUT_VELX);
  // Latitude, longitude and height are written from XA_SGP4OUT_LAT on, at the UTC time of the
  // position.
  XYZToLLHTime(s.position_km, out + XA_SGP4OUT_LAT, ds50_utc);

  // Apogee and perigee are heights above the WGS-72 radius: a = 7000 km, e = 0.01 gives 7070 -
  // 6378.135 = 691.865 km at apogee.
  const double a_km = s.mean_semi_major_axis_er * re;
  out[XA_SGP4OUT_MN_PERIOD] = sgp4::kTwoPi / s.mean_motion;
  out[XA_SGP4OUT_MN_APOGEE] = a_km * (1.0 + s.mean_eccentricity) - re;
  out[XA_SGP4OUT_MN_PERIGEE] = a_km * (1.0 - s.mean_eccentricity) - re;
  out[XA_SGP4OUT_MN_A] = a_km;
  out[XA_SGP4OUT_MN_E] = s.mean_eccentricity;
  out[XA_SGP4OUT_MN_INCLI] = s.mean_inclination * sgp4::kDegPerRad;
  out[XA_SGP4OUT_MN_MA] = sgp4::wrap_deg(s.mean_anomaly);
  out[XA_SGP4OUT_MN_NODE] = sgp4::wrap_deg(s.mean_node);
  out[XA_SGP4OUT_MN_OMEGA] = sgp4::wrap_deg(s.mean_argument_of_perigee);
  // Osculating elements from the same position and velocity, written from XA_SGP4OUT_OSC_A on,
  // beside the mean ones above.
  PosVelToKep(s.position_km, s.velocity_km_s, out + XA_SGP4OUT_OSC_A);
  return 0;
}

}  // namespace saal
