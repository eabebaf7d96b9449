"""OMM records in every encoding: any text, or any bytes in a file, gives
element sets and reports of skipped records, never another exception; every
set read writes lines."""

import os
import tempfile

import atheris

from common import run

from quorvane.omm import read_omm

RECORD = {
    "OBJECT_NAME": "ISS (ZARYA)", "OBJECT_ID": "1998-067A", "EPOCH": "2024-01-01T12:00:00.000",
    "MEAN_MOTION": "15.72125391", "ECCENTRICITY": ".0006703", "INCLINATION": "51.6416",
    "RA_OF_ASC_NODE": "247.4627", "ARG_OF_PERICENTER": "130.5360", "MEAN_ANOMALY": "325.0288",
    "NORAD_CAT_ID": "25544", "BSTAR": ".0001027", "MEAN_MOTION_DOT": ".00016717",
}
SEEDS = {
    "kvn": "CCSDS_OMM_VERS = 2.0\n" + "".join(f"{k} = {v}\n" for k, v in RECORD.items()),
    "json": "[{" + ", ".join(f'"{k}": "{v}"' for k, v in RECORD.items()) + "}]\n",
    "csv": ",".join(RECORD) + "\n" + ",".join(RECORD.values()) + "\n",
    "xml": '<ndm xmlns="urn:x"><omm>' + "".join(f"<{k}>{v}</{k}>" for k, v in RECORD.items()) +
           "</omm></ndm>\n",
}
FORMATS = sorted(SEEDS)


def test_one_input(data: bytes) -> None:
    provider = atheris.FuzzedDataProvider(data)
    fmt = FORMATS[provider.ConsumeIntInRange(0, len(FORMATS) - 1)]
    chars = list(SEEDS[fmt])
    for _ in range(provider.ConsumeIntInRange(0, 8)):
        position = provider.ConsumeIntInRange(0, len(chars))
        chars[position:position + provider.ConsumeIntInRange(0, 3)] = list(
            provider.ConsumeUnicodeNoSurrogates(provider.ConsumeIntInRange(0, 4)))
    text = "".join(chars) + "\n"
    if provider.ConsumeBool():
        result = read_omm(text, format=fmt)
    else:
        # As bytes in a file, some of them not UTF-8.
        data = bytearray(text.encode())
        for _ in range(provider.ConsumeIntInRange(0, 2)):
            data[provider.ConsumeIntInRange(0, len(data) - 1)] = provider.ConsumeIntInRange(0, 255)
        with tempfile.NamedTemporaryFile(suffix="." + fmt, delete=False) as stream:
            stream.write(data)
        try:
            result = read_omm(stream.name)
        finally:
            os.unlink(stream.name)
    for tle in result.tles:
        if tle.norad_id <= 339999:
            tle.lines


if __name__ == "__main__":
    run(test_one_input)
