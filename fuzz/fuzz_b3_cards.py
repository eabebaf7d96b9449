"""B3 observation cards: any text reads or is refused with RuntimeError
(ValueError for a zero character); a loaded card writes a card that loads to
the same array."""

import atheris

from common import edited, is_internal_fault, run

from quorvane._quorvane.saal import ObsInterface, SAALObservation


def card(*fields: tuple[int, str]) -> str:
    text = [" "] * 80
    for column, value in fields:
        text[column - 1:column - 1 + len(value)] = value
    return "".join(text)


HEAD = "U" + "25544" + "211" + "24123" + "1030" + "22123"
SEEDS = [
    card((1, HEAD), (24, "-234567"), (31, "3590000"), (39, "01234565"), (75, "211002")),
    card((1, "S" + HEAD[1:]), (24, "+234567"), (31, "1234567"), (39, "01234561"),
         (47, "-012345"), (54, "+001234"), (61, "-067890"), (68, "+01234"), (75, "4")),
    card((1, HEAD), (24, "+456789"), (31, "2999999"), (47, "+06378137"), (56, "-00012345"),
         (65, "+00000001"), (75, "9")),
]


def test_one_input(data: bytes) -> None:
    provider = atheris.FuzzedDataProvider(data)
    if provider.ConsumeBool():
        text = edited(provider, SEEDS[provider.ConsumeIntInRange(0, len(SEEDS) - 1)])
    else:
        text = provider.ConsumeUnicodeNoSurrogates(120)
    try:
        SAALObservation(text)
        ObsInterface.get_csv_from_b3(text)
        key = ObsInterface.load_from_b3(text)
    except (RuntimeError, ValueError):
        return
    except BaseException as error:
        if is_internal_fault(error):
            return
        raise
    try:
        written = ObsInterface.array_to_b3(ObsInterface.get_array(key))
        again = ObsInterface.load_from_b3(written)
        if ObsInterface.array_to_b3(ObsInterface.get_array(again)) != written:
            raise AssertionError(f"{text!r}: written card {written!r} does not read back")
        ObsInterface.remove_key(again)
    finally:
        ObsInterface.remove_key(key)


if __name__ == "__main__":
    run(test_one_input)
