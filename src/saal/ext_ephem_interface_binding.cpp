/*
 * Publishes the external-ephemeris wrappers as static methods of an empty Python class,
 * EphemInterface, which serves only as a namespace and carries the COORD_* codes as class
 * constants. Each lambda unwraps the wrapper's Result, so only successful values reach Python.
 * Pairs and structs are returned as tuples.
 */
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "lib/python/binding.h"
#include "saal/ext_ephem_interface.h"
#include "saal/saal_bindings.h"

namespace qv::py {

namespace {
// Empty tag type: there is no instance state, and every member bound on it is static.
struct EphemInterface {};
}  // namespace

void bind_ext_ephem_interface(nb::module_& m) {
  namespace ee = qv::ext_ephem;
  auto cls = add_class<EphemInterface>(m, "EphemInterface",
      "The layer's external-ephemeris tables: satellites described by user-supplied "
      "states (days since 1950 UTC, km, km/s).");
  def_constant(cls, "COORD_ECI", ee::kCoordEci);
  def_constant(cls, "COORD_J2K", ee::kCoordJ2k);
  def_constant(cls, "COORD_EFG", ee::kCoordEfg);
  def_constant(cls, "COORD_ECR", ee::kCoordEcr);
  // The integer arguments are taken as fixed 32-bit types and passed on to the wrapper's int
  // parameters.
  def_static(
      cls, "add_satellite",
      [](std::int32_t sat_num, double epoch_ds50_utc, double ae, double ke,
                std::int32_t coord_sys) {
        return unwrap(ee::add_satellite(sat_num, epoch_ds50_utc, ae, ke, coord_sys));
      },
      {"sat_num", "epoch_ds50_utc", "ae", "ke", "coord_sys"},
      "Registers satellite `sat_num` with states from `epoch_ds50_utc` in coordinate "
      "system `coord_sys` (COORD_*), Earth radius `ae` (km) and `ke`; returns its key.");
  // `cov` is optional: passing None selects the layer call without a covariance.
  def_static(
      cls, "add_state",
      [](std::int64_t sat_key, double ds50_utc, std::array<double, 3> pos,
                std::array<double, 3> vel, std::optional<std::array<double, 21>> cov) {
        unwrap(ee::add_state(sat_key, ds50_utc, pos, vel, cov));
      },
      {"sat_key", "ds50_utc", "pos", "vel", "cov"},
      "Adds a state at `ds50_utc` (days since 1950 UTC): position (km), velocity (km/s) "
      "and optionally the 21 lower-triangle covariance values.");
  // Returns nothing, and no layer result is reported back to Python.
  def_static(
      cls, "remove_key", [](std::int64_t key) { ee::remove_key(key); }, {"key"},
      "Removes the satellite with key `key`.");
  def_static(
      cls, "get_posvel_at_ds50",
      [](std::int64_t key, double ds50_utc) {
        // The pair is repacked as a tuple, so Python receives (pos, vel).
        auto [pos, vel] = unwrap(ee::get_posvel_at_ds50(key, ds50_utc));
        return std::tuple{pos, vel};
      },
      {"key", "ds50_utc"},
      "Interpolated position (km) and velocity (km/s) at `ds50_utc`.");
  def_static(
      cls, "get_posvel_at_index",
      [](std::int64_t key, std::int32_t index) {
        // Returns (ds50_utc, position, velocity, covariance), with the covariance as a 6x6 nested
        // array.
        const ee::IndexedState s = unwrap(ee::get_posvel_at_index(key, index));
        return std::tuple{s.ds50_utc, s.position, s.velocity, s.covariance};
      },
      {"key", "index"},
      "The stored state at `index` (from 1): day count, position, velocity and "
      "covariance.");
  def_static(
      cls, "get_number_of_states",
      [](std::int64_t key) { return unwrap(ee::get_number_of_states(key)); },
      {"key"},
      "Number of states stored for `key`.");
}

}  // namespace qv::py
