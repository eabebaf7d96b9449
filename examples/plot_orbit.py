"""Draws a satellite's ground track and altitude over three hours from its
plot series (OrbitPlotData) and saves them as a PNG.

    python examples/plot_orbit.py [output.png]
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

from quorvane import Epoch, Satellite, TimeSpan, TimeSystem, TLE  # noqa: E402

ISS = (
    "1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009",
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 10006",
)


def track_segments(longitudes: list[float],
                   latitudes: list[float]) -> list[tuple[list[float], list[float]]]:
    """Splits the track where it crosses the date line, so no line spans the map."""
    segments: list[tuple[list[float], list[float]]] = [([], [])]
    for i, (lon, lat) in enumerate(zip(longitudes, latitudes)):
        if i and abs(lon - longitudes[i - 1]) > 180.0:
            segments.append(([], []))
        segments[-1][0].append(lon)
        segments[-1][1].append(lat)
    return segments


def main(output: str) -> None:
    satellite = Satellite.from_tle(TLE.from_lines(*ISS))
    start = Epoch.from_iso("2024-01-01T12:00:00", TimeSystem.UTC)
    data = satellite.get_plot_data(start, start + TimeSpan.from_hours(3),
                                   TimeSpan.from_minutes(1))
    if data is None:
        raise SystemExit("the satellite has no orbit to plot")
    minutes = [i * 1.0 for i in range(len(data.altitudes))]

    figure, (track, altitude) = plt.subplots(2, 1, figsize=(9, 8))
    for lons, lats in track_segments(data.longitudes, data.latitudes):
        track.plot(lons, lats, color="tab:blue")
    track.set(xlim=(-180, 180), ylim=(-90, 90), xlabel="longitude (deg)",
              ylabel="latitude (deg)", title=f"ISS ground track from {start.to_iso()} UTC")
    track.grid(True)
    altitude.plot(minutes, data.altitudes, color="tab:red")
    altitude.set(xlabel="minutes from start", ylabel="altitude (km)", title="Altitude")
    altitude.grid(True)
    figure.tight_layout()
    figure.savefig(output, dpi=100)
    print(f"saved {output}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "orbit.png")
