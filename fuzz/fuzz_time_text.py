"""ISO and date-time-group text: any text is read or refused with ValueError
(InternalFault for text the ISO grammar cannot read); an epoch read writes
ISO text that reads back to the same text."""

import atheris

from common import is_internal_fault, run

from quorvane import Epoch, TimeSystem

SEEDS = ("2024-01-02T03:04:05.678", "2024/002 0304 05.678", "2024Jan02030405.678",
         "2024/002.12345678", "24002030405.678", "24002.5")


def test_one_input(data: bytes) -> None:
    provider = atheris.FuzzedDataProvider(data)
    if provider.ConsumeBool():
        seed = list(SEEDS[provider.ConsumeIntInRange(0, len(SEEDS) - 1)])
        for _ in range(provider.ConsumeIntInRange(0, 4)):
            position = provider.ConsumeIntInRange(0, len(seed))
            seed[position:position + 1] = list(provider.ConsumeUnicodeNoSurrogates(1))
        text = "".join(seed)
    else:
        text = provider.ConsumeUnicodeNoSurrogates(40)
    for read in (Epoch.from_iso, Epoch.from_dtg):
        try:
            epoch = read(text, TimeSystem.UTC)
        except ValueError:
            continue
        except BaseException as error:
            if is_internal_fault(error):
                continue
            raise
        try:
            iso = epoch.to_iso()
        except ValueError:
            continue
        again = Epoch.from_iso(iso, TimeSystem.UTC).to_iso()
        if again != iso:
            raise AssertionError(f"{text!r}: ISO text {iso!r} reads back as {again!r}")
        for write in (epoch.to_dtg_20, epoch.to_dtg_19, epoch.to_dtg_17, epoch.to_dtg_15):
            try:
                write()
            except ValueError:
                pass


if __name__ == "__main__":
    run(test_one_input)
