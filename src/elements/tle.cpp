/*
 * Builds and loads two-line element sets. It parses two or three text lines, turns the layer's
 * element array into Keplerian elements and force properties, and rebuilds the array from them for
 * loading, formatting and perturbing. Each TLE owns a key in the layer, obtained in construct and
 * given back by release on destruction or assignment; a move hands the key on and leaves 0 behind.
 * Every changed set (new satellite number, corrected or perturbed elements) copies the fields and
 * goes through construct again, so each result has its own key. Equinoctial elements at epoch come
 * from SGP4 or the XP routine, and SGP4 is initialised for a single call when needed.
 */
#include "elements/tle.h"

#include <cmath>
#include <limits>

#include "lib/number_text.h"
#include "lib/saal_error.h"
#include "lib/uuid.h"
#include "saal/earth_models.h"
#include "saal/saal.h"
#include "saal/tle_interface.h"

namespace qv {
namespace {

// Strips leading and trailing whitespace, so "  ab \n" gives "ab"; an empty or all-whitespace
// string gives the empty string.
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

// Truncates toward zero and saturates; NaN gives 0.
std::int32_t to_int32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(v);
}

// The return after the switch covers any value outside the three named enumerators.
char classification_letter(Classification c) {
  switch (c) {
    case Classification::Unclassified: return 'U';
    case Classification::Confidential: return 'C';
    case Classification::Secret: return 'S';
  }
  return 'U';
}

Result<Classification> classification_of(const std::string& xs) {
  // Only the first character counts. An empty text becomes a blank, which trims to empty and
  // fails, and the error message shows the untrimmed first character.
  const std::string first = xs.empty() ? std::string(" ") : xs.substr(0, 1);
  const std::string letter = trim(first);
  if (letter == "U") return Classification::Unclassified;
  if (letter == "C") return Classification::Confidential;
  if (letter == "S") return Classification::Secret;
  return fail("Invalid TLE classification: " + first, ErrorKind::MalformedInput);
}

// Only codes 0, 2 and 4 name an element-set type here; any other code is refused as malformed
// input.
Result<KeplerianType> type_of_code(std::int32_t code) {
  switch (code) {
    case 0: return KeplerianType::MeanKozaiGP;
    case 2: return KeplerianType::MeanBrouwerGP;
    case 4: return KeplerianType::MeanBrouwerXP;
    default:
      return fail("Invalid KeplerianType value: " + std::to_string(code),
                  ErrorKind::MalformedInput);
  }
}

// Why a Keplerian state gives no element-set mean motion: a semi-major axis
// that is not a length, an orbit whose perigee lies inside the Earth (where
// the Kozai correction has no inverse), or the layer's own reason.
Error mean_motion_problem(const KeplerianState& state) {
  const double a = state.elements.semi_major_axis;
  const double e = state.elements.eccentricity;
  // The negated comparison catches NaN as well as zero and negative values.
  if (!(a > 0.0) || !std::isfinite(a)) {
    return fail("semi-major axis " + number_text(a) + " km is not a positive finite length",
                ErrorKind::InvalidValue);
  }
  // Perigee radius is a(1 - e); for example, a = 7000 km and e = 0.1 give 6300 km, which is then
  // compared with the WGS-72 radius.
  const double perigee = a * (1.0 - e);
  if (perigee < saal::kWgs72.radius_km) {
    return fail("the orbit is inside the Earth: perigee radius " + number_text(perigee) +
                " km is below the Earth's radius " + number_text(saal::kWgs72.radius_km) +
                " km", ErrorKind::InvalidValue);
  }
  // When both checks pass, the layer's own last error is returned instead.
  return saal_failure(ErrorKind::InvalidValue);
}

}  // namespace

Result<TLE> TLE::parse(const std::string& line_1, const std::string& line_2) {
  // Reads the two lines into the numeric array and the text fields; a failure is reported as
  // malformed input.
  auto arrays = tle_interface::lines_to_arrays(line_1, line_2);
  if (!arrays) return fail(arrays.message(), ErrorKind::MalformedInput);
  return from_element_array(arrays->xa_tle, arrays->xs_tle.text);
}

Result<TLE> TLE::from_element_array(const ElementArray& xa, const std::string& xs,
                                    std::optional<std::string> name) {
  Fields f;
  f.name = std::move(name);
  f.norad_id = to_int32(xa[saal::XA_TLE_SATNUM]);
  // Type and classification are validated first, so a bad code fails before any element
  // conversion.
  const Result<KeplerianType> type_code = type_of_code(to_int32(xa[saal::XA_TLE_EPHTYPE]));
  if (!type_code) return type_code.error();
  const Result<Classification> classification = classification_of(xs);
  if (!classification) return classification.error();
  const KeplerianType type = *type_code;
  const double e = xa[saal::XA_TLE_ECCEN];
  const double i = xa[saal::XA_TLE_INCLI];
  const double n = xa[saal::XA_TLE_MNMOTN];
  // The stored semi-major axis is always Brouwer-based: a Kozai mean motion is converted to
  // Brouwer first, and other types' mean motion is used as it stands. element_array reverses this
  // step.
  const double brouwer_n = type == KeplerianType::MeanKozaiGP ? saal::KozaiToBrouwer(e, i, n) : n;
  KeplerianElements el;
  el.semi_major_axis = saal::NToA(brouwer_n);
  el.eccentricity = e;
  el.inclination = i;
  el.raan = xa[saal::XA_TLE_NODE];
  el.argument_of_perigee = xa[saal::XA_TLE_OMEGA];
  el.mean_anomaly = xa[saal::XA_TLE_MNANOM];
  f.keplerian_state =
      KeplerianState{Epoch{xa[saal::XA_TLE_EPOCH], TimeSystem::UTC}, el, ReferenceFrame::TEME, type};

  ForceProperties& fp = f.force_properties;
  // The array carries no mass or areas, so these are set to 1.0 and only the coefficients carry
  // the force terms.
  fp.srp_area = fp.drag_area = fp.mass = 1.0;
  fp.mean_motion_dot = xa[saal::XA_TLE_NDOT];
  fp.mean_motion_dot_dot = xa[saal::XA_TLE_NDOTDOT];
  // XP sets carry the drag and SRP terms directly. The GP types carry B*, which is converted to a
  // drag coefficient, and no SRP term.
  if (type == KeplerianType::MeanBrouwerXP) {
    fp.drag_coefficient = xa[saal::XA_TLE_BTERM];
    fp.srp_coefficient = xa[saal::XA_TLE_AGOMGP];
  } else {
    fp.drag_coefficient = b_star_to_drag_coefficient(xa[saal::XA_TLE_BSTAR]);
    fp.srp_coefficient = 0.0;
  }
  // Each parsed TLE gets a fresh identifier, so parsing the same lines twice gives two different
  // ids.
  f.id = new_uuid_v4();
  f.classification = *classification;
  // The designator is up to 12 characters after the classification letter, trimmed; for example,
  // text "U" followed by "xyz   " yields "xyz".
  f.designator = trim(xs.size() > 1 ? xs.substr(1, 12) : std::string());
  f.revolution_number = xa[saal::XA_TLE_REVNUM];
  f.element_set_number = xa[saal::XA_TLE_ELSETNUM];
  return construct(std::move(f));
}

Result<TLE> TLE::from_lines(const std::string& line_1, const std::string& line_2,
                            const std::optional<std::string>& line_3) {
  // With three lines, the first is a title and the other two are the element lines.
  if (!line_3) return parse(line_1, line_2);
  auto tle = parse(line_2, *line_3);
  if (!tle) return tle;
  std::string title = line_1;
  // A title starting with "0 " loses those two characters before trimming, so "0 SAT A " becomes
  // "SAT A".
  if (title.size() > 1 && title[0] == '0' && title[1] == ' ') title.erase(0, 2);
  tle.value().fields_.name = trim(title);
  return tle;
}

Result<TLE> TLE::construct(Fields fields) {
  // The staged object holds key 0 until loading succeeds, so its destructor removes nothing if
  // construct returns early.
  TLE staged(std::move(fields), 0);
  const ElementArray xa = staged.element_array();
  // No mean motion came out of the semi-major axis: say why, rather than
  // let the layer refuse a mean motion of 0.
  if (!(xa[saal::XA_TLE_MNMOTN] > 0.0)) return mean_motion_problem(staged.fields_.keplerian_state);
  // The set is loaded from the array and text built from the fields, so the loaded set matches
  // what element_array and element_text report later.
  auto key = tle_interface::load_from_arrays(xa, staged.element_text());
  if (!key) return fail(key.message(), ErrorKind::InvalidValue);
  staged.key_ = *key;
  return staged;
}

// The moved-from object keeps key 0, so only one destructor removes the loaded set.
TLE::TLE(TLE&& other) noexcept : fields_(std::move(other.fields_)), key_(other.key_) {
  other.key_ = 0;
}

TLE& TLE::operator=(TLE&& other) noexcept {
  if (this != &other) {
    // The set this object holds is removed before it takes over the other key; the self-check
    // keeps a self-move from removing the object's own set.
    release();
    fields_ = std::move(other.fields_);
    key_ = other.key_;
    other.key_ = 0;
  }
  return *this;
}

TLE::~TLE() { release(); }

void TLE::release() {
  if (key_ != 0) tle_interface::remove_key(key_);
  key_ = 0;
}

TLE TLE::copy() const {
  // Loads the same fields again under a new key; a failure is thrown as TleFault instead of
  // returned.
  auto loaded = construct(fields_);
  if (!loaded) throw TleFault(loaded.message());
  return std::move(loaded).value();
}

Result<CartesianState> TLE::cartesian_state() const { return keplerian_state().to_cartesian(); }

// Rebuilds the layer's element array from the fields. Mean motion comes from the Brouwer
// semi-major axis and is converted back to Kozai for Kozai-type sets. The force terms go into the
// slots each type reads, and every other slot stays 0.
TLE::ElementArray TLE::element_array() const {
  ElementArray xa{};
  const KeplerianState& ks = fields_.keplerian_state;
  const KeplerianElements& el = ks.elements;
  xa[saal::XA_TLE_SATNUM] = fields_.norad_id;
  xa[saal::XA_TLE_EPOCH] = ks.epoch.days_since_1950;
  xa[saal::XA_TLE_INCLI] = el.inclination;
  xa[saal::XA_TLE_NODE] = el.raan;
  xa[saal::XA_TLE_ECCEN] = el.eccentricity;
  xa[saal::XA_TLE_OMEGA] = el.argument_of_perigee;
  xa[saal::XA_TLE_MNANOM] = el.mean_anomaly;
  xa[saal::XA_TLE_EPHTYPE] = static_cast<double>(ks.keplerian_type);
  const double n = saal::AToN(el.semi_major_axis);
  xa[saal::XA_TLE_MNMOTN] = ks.keplerian_type == KeplerianType::MeanKozaiGP
                                ? saal::BrouwerToKozai(el.eccentricity, el.inclination, n)
                                : n;
  xa[saal::XA_TLE_REVNUM] = fields_.revolution_number;
  xa[saal::XA_TLE_ELSETNUM] = fields_.element_set_number;
  const ForceProperties& fp = fields_.force_properties;
  switch (ks.keplerian_type) {
    case KeplerianType::MeanKozaiGP:
    case KeplerianType::MeanBrouwerGP:
      // GP types carry B*, taken from the drag term through kDragTermPerBStar, together with the
      // mean motion derivatives.
      xa[saal::XA_TLE_BSTAR] = fp.drag_term() / kDragTermPerBStar;
      xa[saal::XA_TLE_NDOT] = fp.mean_motion_dot;
      xa[saal::XA_TLE_NDOTDOT] = fp.mean_motion_dot_dot;
      break;
    case KeplerianType::MeanBrouwerXP:
      xa[saal::XA_TLE_BTERM] = fp.drag_term();
      xa[saal::XA_TLE_AGOMGP] = fp.srp_term();
      break;
    case KeplerianType::Osculating:
      xa[saal::XA_TLE_SP_BTERM] = fp.drag_term();
      xa[saal::XA_TLE_SP_AGOM] = fp.srp_term();
      break;
  }
  return xa;
}

std::string TLE::element_text() const {
  std::string xs = classification_letter(fields_.classification) + fields_.designator;
  // The text is the classification letter followed by the designator, cut to the layer's text
  // length.
  if (xs.size() > static_cast<std::size_t>(saal::kTextLength)) xs.resize(saal::kTextLength);
  return xs;
}

Result<TLE> TLE::with_norad_id(std::int32_t norad_id) const {
  // Copies the fields with the new satellite number and loads them as a new TLE; this object and
  // its key are unchanged.
  Fields fields = fields_;
  fields.norad_id = norad_id;
  return construct(std::move(fields));
}

Result<std::pair<std::string, std::string>> TLE::lines() const {
  // A satellite number beyond what the line format holds fails as InvalidValue before any
  // formatting.
  if (norad_id() > kLargestLineSatelliteNumber) {
    return fail("satellite number " + std::to_string(norad_id()) +
                    " has no two-line form: the lines hold 0 to 339999 (alpha-5 above 99999)",
                ErrorKind::InvalidValue);
  }
  auto lines = tle_interface::arrays_to_lines(element_array(), element_text());
  // A formatting failure of an already loaded set is thrown, not returned.
  if (!lines) throw TleFault(lines.message());
  auto [l1, l2] = std::move(lines).value();
  // Exponent signs of the two exponent fields of line 1.
  if (l1.size() > 50 && l1[50] == ' ') l1[50] = '+';
  if (l1.size() >= 60 && l1[59] == ' ') l1[59] = '+';
  // Checksums are taken from the finished lines, and each is appended to its line as decimal
  // digits.
  auto sums = tle_interface::get_check_sums(l1, l2);
  if (!sums) throw TleFault(sums.message());
  return std::pair{l1 + std::to_string(sums->first), l2 + std::to_string(sums->second)};
}

std::array<double, 6> TLE::equinoctial_at_epoch() const {
  const double day = epoch().days_since_1950;
  std::array<double, 6> eqnx{};
  // One evaluation at the epoch day. XP sets read their native equinoctial elements directly.
  // Other types are propagated with SGP4 to the epoch, and the elements starting at
  // XA_SGP4OUT_MN_A are converted to equinoctial. Each layer call returns 0 on success.
  auto evaluate = [&] {
    if (type() == KeplerianType::MeanBrouwerXP) {
      double osc[6];
      return saal::XpGetNativeElts(key_, eqnx.data(), osc, day) == 0;
    }
    double out[64] = {};
    if (saal::Sgp4PropAll(key_, saal::SGP4_TIMETYPE_DS50UTC, out, day) != 0) return false;
    return saal::KepToEqnx(out + saal::XA_SGP4OUT_MN_A, eqnx.data()) == 0;
  };
  if (evaluate()) return eqnx;
  // Not initialised for SGP4: initialise for this one evaluation.
  if (saal::Sgp4InitSat(key_) != 0) throw TleFault(saal_last_error());
  const bool ok = evaluate();
  // The error text is read before Sgp4RemoveSat, so the removal call cannot replace it. The set is
  // removed from SGP4 whether or not the evaluation worked.
  const std::string error = ok ? std::string() : saal_last_error();
  if (saal::Sgp4RemoveSat(key_) != 0) throw TleFault(saal_last_error());
  if (!ok) throw TleFault(error);
  return eqnx;
}

Result<TLE> TLE::new_with_delta_x(const std::vector<double>& delta_x, bool estimate_drag,
                                  bool estimate_srp) const {
  // Uses the equinoctial elements at epoch as the base, and throws as equinoctial_at_epoch does.
  return new_with_delta_x(equinoctial_at_epoch(), delta_x, estimate_drag, estimate_srp);
}

Result<TLE> TLE::new_with_delta_x(const std::array<double, 6>& equinoctial,
                                  const std::vector<double>& delta_x, bool estimate_drag,
                                  bool estimate_srp) const {
  // delta_x needs at least six entries, or seven when drag is estimated; anything shorter is
  // thrown, not returned.
  if (delta_x.size() < 6 || (estimate_drag && delta_x.size() < 7)) {
    throw TleFault("Matrix index out of bounds.");
  }
  std::array<double, 6> e = equinoctial;
  // The first six entries are corrections added to the equinoctial elements in their order.
  for (std::size_t k = 0; k < 6; ++k) e[k] = delta_x[k] + e[k];
  Fields f = fields_;
  // The drag correction is entry 6 and the SRP correction is the last entry, which is entry 7 when
  // both are estimated; this is the order build_perturbed uses.
  if (estimate_drag) f.force_properties.drag_coefficient += delta_x[6];
  if (estimate_srp) f.force_properties.srp_coefficient += delta_x.back();
  double kep[6];
  // Equinoctial elements that do not convert back to Keplerian fail as NoSolution.
  if (saal::EqnxToKep(e.data(), kep) != 0) return saal_failure(ErrorKind::NoSolution);
  f.keplerian_state.elements = KeplerianElements::from_saal_array(kep);
  return construct(std::move(f));
}

Result<std::vector<std::pair<TLE, double>>> TLE::build_perturbed(bool estimate_drag,
                                                                 bool estimate_srp) const {
  // Step for each equinoctial element, in element order. Each returned pair keeps its step, so a
  // caller can divide differences by it.
  constexpr std::array<double, 6> kSteps{1e-6, 1e-6, 1e-6, 1e-6, 1e-8, 1e-6};
  // Step added to the drag or SRP coefficient.
  constexpr double kForceStep = 1e-4;
  const std::array<double, 6> e = equinoctial_at_epoch();
  std::vector<std::pair<TLE, double>> sets;
  for (std::size_t k = 0; k < 6; ++k) {
    std::array<double, 6> stepped = e;
    stepped[k] += kSteps[k];
    double kep[6];
    if (saal::EqnxToKep(stepped.data(), kep) != 0) return saal_failure(ErrorKind::NoSolution);
    Fields f = fields_;
    f.keplerian_state.elements = KeplerianElements::from_saal_array(kep);
    auto tle = construct(std::move(f));
    // A construct failure is reported as NoSolution, keeping its message.
    if (!tle) return fail(tle.message(), ErrorKind::NoSolution);
    // Each entry pairs a TLE that has exactly one element stepped from this one with the size of
    // that step. The result has six entries, then one for drag and one for SRP when each is
    // estimated, in that order.
    sets.emplace_back(std::move(tle).value(), kSteps[k]);
  }
  if (estimate_drag) {
    Fields f = fields_;
    f.force_properties.drag_coefficient += kForceStep;
    auto tle = construct(std::move(f));
    if (!tle) return fail(tle.message(), ErrorKind::NoSolution);
    sets.emplace_back(std::move(tle).value(), kForceStep);
  }
  if (estimate_srp) {
    Fields f = fields_;
    f.force_properties.srp_coefficient += kForceStep;
    auto tle = construct(std::move(f));
    if (!tle) return fail(tle.message(), ErrorKind::NoSolution);
    sets.emplace_back(std::move(tle).value(), kForceStep);
  }
  return sets;
}

}  // namespace qv
