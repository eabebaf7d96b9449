// The astro_func_interface submodule: single layer operations for Python.
// Invalid input (non-finite numbers, zero vectors, non-elliptic orbits, unknown
// equinox codes) raises ValueError with the layer's text rather than handing
// back zeros; the two site conversions raise RuntimeError as they always have.
#include "lib/python/binding.h"
#include "lib/python/submodules.h"
#include "saal/astro_func_interface.h"
#include "saal/saal.h"

namespace qv::py {

using astro::Vec3;
using astro::Vec6;

// Each wrapper becomes a module function whose lambda unwraps the Result, so a success returns the
// plain value. The index and equinox constants are added after all functions.
void register_astro_func_interface_module(nb::module_& m) {
  // Vec3 is taken by value, so each Python sequence is converted to a three-element array before
  // the call. The result is the topocentric array, indexed by the XA_TOPO_* constants registered
  // below.
  def_function(
      m, "teme_to_topo",
      [](double theta, double lat, Vec3 sen_pos, Vec3 sat_pos, Vec3 sat_vel) {
        return unwrap(astro::teme_to_topo(theta, lat, sen_pos, sat_pos, sat_vel));
      },
      {"theta", "lat", "sen_pos", "sat_pos", "sat_vel"},
      "Topocentric view (XA_TOPO_* slots: right ascension, declination, azimuth, "
      "elevation in degrees, range km and their rates) of a TEME satellite state from a "
      "sensor at TEME position `sen_pos` (km), Greenwich angle `theta` (radians) and "
      "geodetic latitude `lat` (degrees).");
  // Time form: the layer derives the Greenwich angle from `ds50_utc`. The longitude parameter's
  // Python name is `long`, not `lon`.
  def_function(
      m, "ra_dec_to_az_el_time",
      [](double ds50_utc, double lat, double lon, double ra, double dec) {
        return unwrap(astro::ra_dec_to_az_el_time(ds50_utc, lat, lon, ra, dec));
      },
      {"ds50_utc", "lat", "long", "ra", "dec"},
      "Azimuth and elevation (degrees) of right ascension `ra` and declination `dec` "
      "(degrees) seen at latitude `lat`, longitude `long` (degrees) at the UTC day count "
      "`ds50_utc`.");
  // Same as ra_dec_to_az_el_time, but the caller passes the Greenwich angle instead of a time.
  def_function(
      m, "ra_dec_to_az_el",
      [](double theta, double lat, double lon, double ra, double dec) {
        return unwrap(astro::ra_dec_to_az_el(theta, lat, lon, ra, dec));
      },
      {"theta", "lat", "long", "ra", "dec"},
      "Azimuth and elevation (degrees) of right ascension `ra` and declination `dec` "
      "seen at latitude `lat`, longitude `long` (degrees) for Greenwich angle `theta` "
      "(radians).");
  // A zero or non-finite position raises before theta is checked.
  def_function(
      m, "theta_teme_to_lla",
      [](double theta, Vec3 teme_pos) {
        return unwrap(astro::theta_teme_to_lla(theta, teme_pos));
      },
      {"theta", "teme_pos"},
      "Geodetic latitude, longitude (degrees) and altitude (km) of the TEME position "
      "`teme_pos` (km) for Greenwich angle `theta` (radians).");
  // The Python keyword here is `ds50utc`, while ra_dec_to_az_el_time uses `ds50_utc`.
  def_function(
      m, "time_teme_to_lla",
      [](double ds50utc, Vec3 teme_pos) {
        return unwrap(astro::time_teme_to_lla(ds50utc, teme_pos));
      },
      {"ds50utc", "teme_pos"},
      "Geodetic latitude, longitude (degrees) and altitude (km) of the TEME position "
      "`teme_pos` (km) at the UTC day count `ds50utc`.");
  // A zero result from the layer raises instead of being returned.
  def_function(
      m, "mean_motion_to_sma",
      [](double mean_motion) {
        return unwrap(astro::mean_motion_to_sma(mean_motion));
      },
      {"mean_motion"},
      "Semi-major axis (km) of a mean motion in revolutions per day.");
  // The Python keywords are the long names listed, while the lambda's own parameters are e, i and
  // n. brouwer_to_kozai below uses the same mapping.
  def_function(
      m, "kozai_to_brouwer",
      [](double e, double i, double n) {
        return unwrap(astro::kozai_to_brouwer(e, i, n));
      },
      {"eccentricity", "inclination", "mean_motion"},
      "Brouwer mean motion (rev/day) of a Kozai mean motion, with eccentricity and "
      "inclination (degrees).");
  def_function(
      m, "brouwer_to_kozai",
      [](double e, double i, double n) {
        return unwrap(astro::brouwer_to_kozai(e, i, n));
      },
      {"eccentricity", "inclination", "mean_motion"},
      "Kozai mean motion (rev/day) of a Brouwer mean motion, with eccentricity and "
      "inclination (degrees).");
  def_function(
      m, "sma_to_mean_motion",
      [](double sma) { return unwrap(astro::sma_to_mean_motion(sma)); },
      {"sma"},
      "Mean motion (rev/day) of a semi-major axis in km.");
  // `yr_of_equinox` takes one of the YROFEQNX_* constants registered below. A code the layer
  // refuses raises.
  def_function(
      m, "topo_date_to_equinox",
      [](int yr_of_equinox, double ds50utc, double ra, double dec) {
        return unwrap(astro::topo_date_to_equinox(yr_of_equinox, ds50utc, ra, dec));
      },
      {"yr_of_equinox", "ds50utc", "ra", "dec"},
      "Right ascension and declination (degrees) in TEME of date at `ds50utc` moved to "
      "the frame of `yr_of_equinox` (YROFEQNX_CURR mean of date, YROFEQNX_2000 J2000).");
  def_function(
      m, "topo_equinox_to_date",
      [](int yr_of_equinox, double ds50utc, double ra, double dec) {
        return unwrap(astro::topo_equinox_to_date(yr_of_equinox, ds50utc, ra, dec));
      },
      {"yr_of_equinox", "ds50utc", "ra", "dec"},
      "Right ascension and declination (degrees) of the equinox `yr_of_equinox` "
      "(YROFEQNX_CURR mean of date, YROFEQNX_2000 J2000) moved to TEME of date at "
      "`ds50utc`.");
  // Returns a (sun, moon) pair of three-element positions. A layer failure raises instead of
  // returning zeros.
  def_function(
      m, "get_jpl_sun_and_moon_position",
      [](double ds50utc) {
        return unwrap(astro::jpl_sun_and_moon_position(ds50utc));
      },
      {"ds50utc"},
      "Geocentric Sun and Moon positions (TEME, km) at the UTC day count `ds50utc`, from "
      "the JPL file when one is set.");
  // Six outputs: position first, velocity last. An all-zero result raises.
  def_function(
      m, "horizon_to_teme",
      [](double theta, double lat, Vec3 sen_pos, Vec6 xa_rae) {
        return unwrap(astro::horizon_to_teme(theta, lat, sen_pos, xa_rae));
      },
      {"theta", "lat", "sen_pos", "xa_rae"},
      "TEME position (km) and velocity (km/s) of a horizon view `xa_rae` (XA_RAE_* "
      "slots: range km, azimuth, elevation degrees and rates) from a sensor at TEME "
      "position `sen_pos` (km), Greenwich angle `theta` (radians), latitude `lat` "
      "(degrees).");

  // Each name is paired with the layer's own value, so Python code indexes the XA_TOPO_* and
  // XA_RAE_* arrays with the layer's numbers; the *_SIZE entries give the array lengths.
  const std::pair<const char*, int> constants[] = {
      {"XA_TOPO_RA", saal::XA_TOPO_RA},
      {"XA_TOPO_DEC", saal::XA_TOPO_DEC},
      {"XA_TOPO_AZ", saal::XA_TOPO_AZ},
      {"XA_TOPO_EL", saal::XA_TOPO_EL},
      {"XA_TOPO_RANGE", saal::XA_TOPO_RANGE},
      {"XA_TOPO_RADOT", saal::XA_TOPO_RADOT},
      {"XA_TOPO_DECDOT", saal::XA_TOPO_DECDOT},
      {"XA_TOPO_AZDOT", saal::XA_TOPO_AZDOT},
      {"XA_TOPO_ELDOT", saal::XA_TOPO_ELDOT},
      {"XA_TOPO_RANGEDOT", saal::XA_TOPO_RANGEDOT},
      {"XA_TOPO_SIZE", saal::XA_TOPO_SIZE},
      {"YROFEQNX_2000", saal::YROFEQNX_2000},
      {"YROFEQNX_CURR", saal::YROFEQNX_CURR},
      {"XA_RAE_RANGE", saal::XA_RAE_RANGE},
      {"XA_RAE_AZ", saal::XA_RAE_AZ},
      {"XA_RAE_EL", saal::XA_RAE_EL},
      {"XA_RAE_RANGEDOT", saal::XA_RAE_RANGEDOT},
      {"XA_RAE_AZDOT", saal::XA_RAE_AZDOT},
      {"XA_RAE_ELDOT", saal::XA_RAE_ELDOT},
      {"XA_RAE_SIZE", saal::XA_RAE_SIZE},
  };
  // Each constant is added as a Python int attribute of the module.
  for (const auto& [name, value] : constants) add_member(m, name, nb::int_(value));
}

}  // namespace qv::py
