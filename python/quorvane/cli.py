"""The ``quorvane`` command line (also ``python -m quorvane``).

    quorvane screen FILE --start ISO --days N --threshold KM [--every-approach]
                    [--csv OUT] [--cdm-dir DIR] [--sigma R T N] [--hbr M] [--top K]

screens every pair of a catalog (two- or three-line element sets, or an OMM
in KVN, XML, JSON or CSV) for close approaches, draws a progress bar on
standard error, prints the closest approaches on standard output and writes
all of them as CSV and, with sigmas, as conjunction data messages. Sigmas and
the hard-body radius are in metres, as operators quote them; the threshold
is in km. Exit status 0 on success, 2 for bad arguments or input.
"""

from __future__ import annotations

import argparse
import csv
import datetime
import math
import os
import sys
from collections.abc import Callable, Sequence
from typing import Optional, Union

from ._quorvane.bodies import Constellation
from ._quorvane.catalogs import TLECatalog
from ._quorvane.enums import TimeSystem
from ._quorvane.events import CloseApproachReport
from ._quorvane.time import Epoch, TimeSpan
from .omm import catalog_from_omm

__all__ = ["main"]

OMM_EXTENSIONS = (".xml", ".json", ".csv", ".kvn", ".omm")
DEFAULT_HBR_M = 10.0
DEFAULT_TOP = 20


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="quorvane", description="Satellite catalog tools.")
    commands = parser.add_subparsers(dest="command", required=True)
    screen = commands.add_parser(
        "screen", help="screen a catalog for close approaches",
        description="Screen every pair of a catalog for close approaches on SGP4 states.")
    screen.add_argument("file", metavar="FILE",
                        help="element sets (two- or three-line) or an OMM (KVN, XML, JSON, CSV)")
    screen.add_argument("--start", required=True, metavar="ISO",
                        help="start of the window, UTC (e.g. 2026-12-10T00:00)")
    screen.add_argument("--days", required=True, type=float, metavar="N",
                        help="length of the window in days")
    screen.add_argument("--threshold", required=True, type=float, metavar="KM",
                        help="distance threshold in km")
    screen.add_argument("--every-approach", action="store_true",
                        help="report every approach under the threshold, not only the "
                             "nearest of each pair")
    screen.add_argument("--csv", metavar="OUT", help="write every approach to this CSV file")
    screen.add_argument("--cdm-dir", metavar="DIR",
                        help="write one conjunction data message per approach here "
                             "(needs --sigma)")
    screen.add_argument("--sigma", nargs=3, type=float, metavar=("R", "T", "N"),
                        help="position sigmas in metres (radial, in-track, cross-track) at "
                             "each element set's epoch, for collision probabilities")
    screen.add_argument("--hbr", type=float, metavar="M", default=DEFAULT_HBR_M,
                        help=f"combined hard-body radius in metres (default {DEFAULT_HBR_M:g})")
    screen.add_argument("--top", type=int, metavar="K", default=DEFAULT_TOP,
                        help=f"approaches printed, nearest first (default {DEFAULT_TOP})")
    return parser


def _start_epoch(text: str) -> Epoch:
    try:
        moment = datetime.datetime.fromisoformat(text.strip().replace("Z", "+00:00"))
    except ValueError:
        raise ValueError(f"--start {text!r} is not an ISO date and time") from None
    if moment.tzinfo is not None:
        moment = moment.astimezone(datetime.timezone.utc).replace(tzinfo=None)
    days = (moment - datetime.datetime(1949, 12, 31)) / datetime.timedelta(days=1)
    return Epoch.from_days_since_1950(days, TimeSystem.UTC)


def _catalog(path: str) -> TLECatalog:
    if not os.path.isfile(path):
        raise ValueError(f"{path}: no such file")
    if path.lower().endswith(OMM_EXTENSIONS):
        return catalog_from_omm(path)
    return TLECatalog.from_tle_file(path)


def _progress_bar(stream, width: int = 40) -> Callable[[int, int], None]:
    def draw(done: int, total: int) -> None:
        filled = width * done // max(total, 1)
        stream.write(f"\rscreening [{'#' * filled}{'.' * (width - filled)}] "
                     f"{100 * done // max(total, 1):3d}%")
        if done >= total:
            stream.write("\n")
        stream.flush()
    return draw


Row = dict[str, Union[str, int, float, None]]


def _rows(report: CloseApproachReport) -> list[Row]:
    probabilities = report.collision_probabilities
    rows: list[Row] = []
    for index, approach in enumerate(report.close_approaches):
        rows.append({
            "tca_utc": approach.epoch.to_iso(),
            "primary_id": approach.primary_id, "primary_norad_id": approach.primary_norad_id,
            "primary_name": approach.primary_name or "",
            "secondary_id": approach.secondary_id,
            "secondary_norad_id": approach.secondary_norad_id,
            "secondary_name": approach.secondary_name or "",
            "miss_distance_km": approach.distance,
            "relative_speed_km_s": approach.relative_speed,
            "collision_probability": (probabilities[index] if probabilities is not None
                                      else None),
        })
    return rows


def _number(value: Union[str, int, float, None]) -> float:
    return float("nan") if value is None else float(value)


def _table(rows: list[Row], top: int, out) -> None:
    order = sorted(range(len(rows)), key=lambda i: _number(rows[i]["miss_distance_km"]))
    with_pc = any(row["collision_probability"] is not None for row in rows)
    header = f"{'TCA (UTC)':<24} {'primary':<26} {'secondary':<26} {'miss km':>9} {'km/s':>7}"
    out.write(header + (f" {'Pc':>10}" if with_pc else "") + "\n")
    for i in order[:top]:
        row = rows[i]
        labels = [f"{row[side + '_norad_id']} {row[side + '_name']}".strip()[:26]
                  for side in ("primary", "secondary")]
        line = (f"{row['tca_utc']:<24} {labels[0]:<26} {labels[1]:<26} "
                f"{_number(row['miss_distance_km']):9.3f} "
                f"{_number(row['relative_speed_km_s']):7.3f}")
        if with_pc:
            line += f" {_number(row['collision_probability']):10.3e}"
        out.write(line + "\n")
    if len(order) > top:
        out.write(f"... {len(order) - top} more\n")


def _write_csv(path: str, rows: list[Row]) -> None:
    fields = list(rows[0]) if rows else ["tca_utc", "primary_id", "primary_norad_id",
                                         "primary_name", "secondary_id", "secondary_norad_id",
                                         "secondary_name", "miss_distance_km",
                                         "relative_speed_km_s", "collision_probability"]
    with open(path, "w", newline="", encoding="utf-8") as handle:
        writer = csv.DictWriter(handle, fieldnames=fields)
        writer.writeheader()
        for row in rows:
            writer.writerow({k: ("" if v is None else v) for k, v in row.items()})


def _screen(args: argparse.Namespace, out, err) -> int:
    if not (math.isfinite(args.days) and args.days > 0):
        raise ValueError(f"--days must be a positive number, not {args.days!r}")
    if args.cdm_dir and not args.sigma:
        raise ValueError("--cdm-dir needs --sigma R T N (the covariance of every message)")
    if args.sigma and not all(math.isfinite(s) and s >= 0 for s in args.sigma):
        raise ValueError("--sigma takes three non-negative numbers of metres")
    if not (math.isfinite(args.hbr) and args.hbr > 0):
        raise ValueError(f"--hbr must be a positive number of metres, not {args.hbr!r}")
    start = _start_epoch(args.start)
    end = start + TimeSpan.from_days(args.days)
    constellation = Constellation.from_tle_catalog(_catalog(args.file))
    options = {"every_approach": True} if args.every_approach else {}
    report = constellation.get_ca_report_vs_many(start, end, args.threshold,
                                                 progress=_progress_bar(err), **options)
    sigmas_km = tuple(s / 1000.0 for s in args.sigma) if args.sigma else None
    if sigmas_km is not None:
        report.assess(sigmas_km, args.hbr / 1000.0)
    rows = _rows(report)
    out.write(f"{constellation.count} satellites, {start.to_iso()} + {args.days:g} d, "
              f"{args.threshold:g} km: {len(rows)} approaches\n")
    _table(rows, max(args.top, 0), out)
    if args.csv:
        _write_csv(args.csv, rows)
    if args.cdm_dir and sigmas_km is not None:
        paths = report.to_cdm(args.cdm_dir, sigmas_km, args.hbr / 1000.0)
        err.write(f"{len(paths)} conjunction data messages written to {args.cdm_dir}\n")
    return 0


def main(argv: Optional[Sequence[str]] = None) -> int:
    """Runs the command line with ``argv`` (default: the process's arguments)
    and returns the exit status."""
    args = _parser().parse_args(argv)
    try:
        return _screen(args, sys.stdout, sys.stderr)
    except (ValueError, OSError) as error:
        sys.stderr.write(f"quorvane {args.command}: {error}\n")
        return 2
