"""Element-set lines: any two lines either load or are refused with
ValueError / InternalFault; a loaded set writes lines that load back to the
same lines, and propagates without crashing."""

import atheris

from common import is_internal_fault, run

from quorvane import InertialPropagator, TLE, TimeSpan

SEED = ("1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009",
        "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 10006")


def lines_from(data: bytes) -> tuple[str, str]:
    provider = atheris.FuzzedDataProvider(data)
    # Mostly edits of a valid set, so the reader gets past its first checks.
    if provider.ConsumeBool():
        lines = []
        for line in SEED:
            chars = list(line)
            for _ in range(provider.ConsumeIntInRange(0, 6)):
                position = provider.ConsumeIntInRange(0, len(chars))
                replacement = provider.ConsumeUnicodeNoSurrogates(provider.ConsumeIntInRange(0, 2))
                chars[position:position + 1] = list(replacement)
            lines.append("".join(chars))
        return lines[0], lines[1]
    return (provider.ConsumeUnicodeNoSurrogates(80), provider.ConsumeUnicodeNoSurrogates(80))


def test_one_input(data: bytes) -> None:
    line_1, line_2 = lines_from(data)
    try:
        tle = TLE.from_lines(line_1, line_2)
    except ValueError:
        return
    except BaseException as error:
        if is_internal_fault(error):
            return
        raise
    written = tle.lines
    again = TLE.from_lines(*written)
    if again.lines != written:
        raise AssertionError(f"lines do not read back: {written!r} -> {again.lines!r}")
    propagator = InertialPropagator.from_tle(tle)
    propagator.get_cartesian_state_at_epoch(tle.epoch + TimeSpan.from_days(1.0))


if __name__ == "__main__":
    run(test_one_input)
