"""What help() and inspect show: signatures made from the binding's parameter
names and types, docstrings, and calls that behave as before."""

import inspect

import pytest

import quorvane
from quorvane import CartesianVector, Epoch, TLE, TimeSystem, time_func_interface

ISS = (
    "1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009",
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 10006",
)


@pytest.mark.parametrize(
    "target, expected",
    [
        (lambda: TLE.from_lines, "(line_1: str, line_2: str, line_3: str | None = None) -> TLE"),
        (lambda: Epoch.to_iso, "(self, /) -> str"),
        (lambda: Epoch.from_days_since_1950(27000.0, TimeSystem.UTC).to_system,
         "(time_system: TimeSystem) -> Epoch"),
        (lambda: CartesianVector, "(x: float, y: float, z: float) -> None"),
        (lambda: time_func_interface.ds50_utc_to_ut1, "(ds50_utc: float) -> float"),
        (lambda: quorvane.set_thread_count, "(count: int) -> None"),
    ],
)
def test_signature_shows_names_types_and_defaults(target, expected):
    assert str(inspect.signature(target())) == expected


def test_wrapped_calls_keep_keywords_and_argument_errors():
    tle = TLE.from_lines(line_2=ISS[1], line_1=ISS[0])
    assert tle.norad_id == 25544
    with pytest.raises(TypeError, match="got an unexpected keyword argument 'line_4'"):
        TLE.from_lines(ISS[0], ISS[1], line_4="")
    with pytest.raises(TypeError, match="argument 'time_system': expected TimeSystem, got int"):
        tle.epoch.to_system(3)


def test_names_and_unbound_calls():
    epoch = Epoch.from_days_since_1950(27000.0, TimeSystem.UTC)
    assert Epoch.to_iso.__qualname__ == "Epoch.to_iso"
    assert Epoch.to_iso(epoch) == epoch.to_iso()
    with pytest.raises(TypeError):
        Epoch.to_iso(3)


def _public_objects():
    """(dotted name, object) for every public class, function, method and
    property reachable from the package."""
    seen = set()
    modules = [quorvane, quorvane.omm] + [
        getattr(quorvane._quorvane, n) for n in quorvane._quorvane.__all__
        if inspect.ismodule(getattr(quorvane._quorvane, n))]
    for module in modules:
        for name in getattr(module, "__all__", []):
            obj = getattr(module, name)
            if id(obj) in seen or inspect.ismodule(obj):
                continue
            seen.add(id(obj))
            dotted = f"{module.__name__}.{name}"
            if inspect.isclass(obj):
                yield dotted, obj
                for attr, member in vars(obj).items():
                    if not attr.startswith("_") and (callable(member) or
                                                     isinstance(member, property)):
                        yield f"{dotted}.{attr}", getattr(obj, attr)
                    elif isinstance(member, (staticmethod, classmethod)):
                        yield f"{dotted}.{attr}", getattr(obj, attr)
            elif callable(obj):
                yield dotted, obj


def _constructible(cls):
    try:
        cls()
    except TypeError as error:
        return "No constructor defined" not in str(error)
    return True


# The exception class the module creates carries no docstring by design.
UNDOCUMENTED = {"quorvane.SAALError"}


@pytest.mark.parametrize("name, obj", list(_public_objects()), ids=lambda v: v
                         if isinstance(v, str) else "")
def test_every_public_name_has_a_docstring_and_a_signature(name, obj):
    if name in UNDOCUMENTED:
        return
    doc = (obj.__doc__ or "").strip()
    # A property without its own text shows its getter's signature instead.
    assert doc and not doc.startswith("(arg:"), f"{name} has no docstring"
    if isinstance(obj, property) or (inspect.isclass(obj) and not _constructible(obj)):
        return
    # Exception classes take the message as Python's own exceptions do.
    if inspect.isclass(obj) and (obj.__init__ is object.__init__ or
                                 issubclass(obj, BaseException)):
        return
    signature = str(inspect.signature(obj))
    assert "*args" not in signature and "**kwargs" not in signature, f"{name}{signature}"
