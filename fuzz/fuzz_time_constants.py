"""Time-constants files: any content loads or is refused with SAALError, and
UT1 lookups afterwards stay finite or raise ValueError."""

import math
import os
import tempfile

import atheris

from common import run

from quorvane import SAALError
from quorvane._quorvane import time_func_interface as tf

SEED = ("2016 366    36.000-0.4000000   -1.0000  0.100000  0.300000\n"
        "2017   1    37.000 0.5980000   -1.0000  0.102000  0.304000\n")
PATH = os.path.join(tempfile.mkdtemp(prefix="tcon-fuzz-"), "tcon.txt")


def test_one_input(data: bytes) -> None:
    provider = atheris.FuzzedDataProvider(data)
    if provider.ConsumeBool():
        chars = list(SEED)
        for _ in range(provider.ConsumeIntInRange(0, 8)):
            position = provider.ConsumeIntInRange(0, len(chars))
            chars[position:position + 1] = list(provider.ConsumeUnicodeNoSurrogates(2))
        content = "".join(chars).encode("utf-8", "surrogatepass")
    else:
        content = provider.ConsumeBytes(400)
    with open(PATH, "wb") as stream:
        stream.write(content)
    try:
        tf.load_time_constants(PATH)
    except SAALError:
        return
    for day in (24000.5, 24837.0, 25000.25, 30000.0):
        try:
            ut1 = tf.ds50_utc_to_ut1(day)
        except ValueError:
            continue
        if not math.isfinite(ut1):
            raise AssertionError(f"UT1 of day {day} is {ut1}")


if __name__ == "__main__":
    run(test_one_input)
