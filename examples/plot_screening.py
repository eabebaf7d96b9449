"""Screens a catalog for close approaches and draws the miss-distance
histogram and the closest encounter's relative geometry, saved as a PNG.

    python examples/plot_screening.py [catalog.tle] [output.png]

The relative geometry is the secondary's position in the primary's radial,
in-track and cross-track axes over twenty seconds around the closest approach.
"""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

from quorvane import Constellation, TLECatalog, TimeSpan  # noqa: E402

CATALOG = pathlib.Path(__file__).with_name("data") / "catalog_2000.tle"
THRESHOLD_KM = 20.0


def main(catalog_path: str, output: str) -> None:
    catalog = TLECatalog.from_tle_file(catalog_path)
    constellation = Constellation.from_tle_catalog(catalog)
    start = min((catalog[key].epoch for key in catalog.keys()),
                key=lambda epoch: epoch.days_since_1950)
    end = start + TimeSpan.from_hours(6)
    report = constellation.get_ca_report_vs_many(start, end, THRESHOLD_KM)
    approaches = report.close_approaches
    if not approaches:
        raise SystemExit(f"no approach under {THRESHOLD_KM} km")
    closest = min(approaches, key=lambda a: a.distance)
    primary = constellation[closest.primary_id]
    secondary = constellation[closest.secondary_id]

    radial, in_track, cross_track = [], [], []
    for second in range(-10, 11):
        state = secondary.get_relative_state_at_epoch(
            primary, closest.epoch + TimeSpan.from_seconds(second))
        if state is None:
            continue
        radial.append(state.position.x)
        in_track.append(state.position.y)
        cross_track.append(state.position.z)

    figure, (histogram, geometry) = plt.subplots(1, 2, figsize=(12, 5))
    histogram.hist([a.distance for a in approaches], bins=20, color="tab:blue")
    histogram.set(xlabel="miss distance (km)", ylabel="approaches",
                  title=f"{len(approaches)} approaches under {THRESHOLD_KM:g} km in 6 h")
    geometry.plot(in_track, radial, label="radial", color="tab:red")
    geometry.plot(in_track, cross_track, label="cross-track", color="tab:green")
    geometry.scatter([0.0], [0.0], marker="+", color="black", label="primary")
    geometry.set(xlabel="in-track (km)", ylabel="km",
                 title=f"closest: {closest.distance:.3f} km at {closest.epoch.to_iso()} UTC")
    geometry.legend()
    geometry.grid(True)
    figure.tight_layout()
    figure.savefig(output, dpi=100)
    print(f"saved {output}: closest approach {closest.distance:.3f} km")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(CATALOG),
         sys.argv[2] if len(sys.argv) > 2 else "screening.png")
