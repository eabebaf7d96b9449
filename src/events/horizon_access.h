// Horizon access: the windows in which a satellite stands at or above a
// minimum elevation from a ground site, at least a minimum duration long.
//
// The sweep samples the elevation on a fixed step; each change of side of
// the threshold between two samples is a crossing, located inside that
// bracket from a cubic seed through the sampled margins and rates, then by
// Newton steps on exact views (bisection whenever a step would leave the
// bracket) to 1e-6 s. Samples may come from interpolated ephemerides; the
// reports refine crossings on directly propagated states and compute site
// positions instead of interpolating them. Measured against SGP4 sampled at
// 1 s with bisected crossings (tests/test_horizon_access.py): rise and set
// within 3e-7 s for LEO and MEO, 2e-4 s for a GEO near its mean elevation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bodies/observatory.h"
#include "bodies/satellite.h"
#include "elements/ephemeris.h"
#include "elements/site_views.h"
#include "lib/result.h"
#include "time/epoch.h"
#include "time/time_span.h"

namespace qv {

struct HorizonAccess {
  HorizonState start;
  HorizonState end;
  std::string satellite_id;
  std::string observatory_id;
  HorizonState culmination;  // the view at the highest point
  // The satellite's catalogue number and name, for people reading a report
  // (a table search knows the number only).
  std::int32_t satellite_norad_id = kNoNoradId;
  std::optional<std::string> satellite_name;
};

struct HorizonAccessReport {
  std::vector<HorizonAccess> accesses;
  Epoch start;
  Epoch end;
  double elevation_threshold = 0.0;
  TimeSpan duration_threshold;
};

// A horizon view that the layer could not compute: a broken invariant.
struct HorizonViewFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The site's view of the satellite at a day number in a time system, or none
// when a state cannot be produced there. Throws HorizonViewFault.
using ViewSource = std::function<std::optional<HorizonState>(double day, TimeSystem system)>;

struct AccessSearch {
  double start_day = 0.0;
  double end_day = 0.0;
  TimeSystem system = TimeSystem::UTC;
  double min_elevation = 0.0;
  double min_duration_days = 0.0;  // > 0
};

// The sample days of a search: the start, then `step_days` steps by repeated
// addition, then the end itself (when the span is forward).
std::vector<double> sweep_days(const AccessSearch& search, double step_days);

// The windows of one satellite over one site in time order. margins[k], for
// the sample days[k], is a number whose sign bit tells the side of the
// threshold and which grows with the elevation, and rates[k] its rate per
// second (both seed each crossing; rates may be empty); the sweep ends with
// the margins (at the first sample without a state). None
// when there is no margin at the start. `view` gives exact views (the start,
// the end, the crossings and the culminations). A window still open at the
// end is not reported; one open all along is reported from start to end.
//
// With `dips`, the margins are sin(elevation) - sin(min_el) and ranges[k]
// the range in km: a window is reported only once find_dip (dip_search.h)
// proves it above throughout; otherwise the point it found below is added to
// `dips` and the window left out (the caller samples there and sweeps
// again). A window still open at the end is searched for dips too.
struct WindowPoint;
std::optional<std::vector<HorizonAccess>> find_accesses(
    const AccessSearch& search, const std::vector<double>& days,
    const std::vector<double>& margins, const std::vector<double>& rates,
    const ViewSource& view, const std::string& satellite_id, const std::string& observatory_id,
    const std::vector<double>& ranges = {}, std::vector<WindowPoint>* dips = nullptr);

// The view from a site ephemeris of a satellite ephemeris, both interpolated,
// over the satellite table's span on a step of half min_duration; fails when
// that sweep passes the sampling limit of Satellite::check_plot_window.
Result<std::optional<std::vector<HorizonAccess>>> get_horizon_accesses(
    const EphemerisHandle& satellite, const EphemerisHandle& site, double min_elevation,
    const TimeSpan& min_duration);

// Checks the thresholds shared by every access search.
Status check_access_thresholds(double min_elevation, const TimeSpan& min_duration);

// The horizon view of a TEME satellite state from a site at a day number
// read as UTC, carrying `epoch`. Throws HorizonViewFault.
HorizonState site_view(const SiteLocation& site, const Epoch& epoch,
                       const CartesianState& satellite);

}  // namespace qv
