"""Sensor cards: any text loads or is refused with RuntimeError (InternalFault
for a zero character); a loaded sensor reads back, or is refused as
"Unknown sensor location type." when the module has no reading for it."""

import atheris

from common import edited, is_internal_fault, run

from quorvane._quorvane.saal import SensorInterface

SEED = ("211L3   40.000000-105.000000     1.6000 TEST SITE               \n"
        "211VD00  0.0 90.0  0.0360.0    0.0    0.0 0.000.00000.00000.00000.00000.0000.000")


def test_one_input(data: bytes) -> None:
    provider = atheris.FuzzedDataProvider(data)
    if provider.ConsumeBool():
        card = edited(provider, SEED)
    else:
        card = provider.ConsumeUnicodeNoSurrogates(200)
    try:
        SensorInterface.load_card(card)
    except RuntimeError:
        return
    except BaseException as error:
        if is_internal_fault(error):
            return
        raise
    try:
        for sensor in SensorInterface.get_all():
            SensorInterface.get_arrays(sensor.key)
            SensorInterface.get_lla(sensor.key)
    except RuntimeError as error:
        # Location types the layer keeps but the module has no reading for.
        if str(error) != "Unknown sensor location type.":
            raise
    finally:
        SensorInterface.remove_all()


if __name__ == "__main__":
    run(test_one_input)
