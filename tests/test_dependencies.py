"""The lock pins every dependency the build and the tests use."""

import pathlib
import re
import tomllib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[1]


def normal(name):
    return re.sub(r"[-_.]+", "-", name).lower()


def locked(lock="requirements-dev.txt"):
    """Name -> (version, number of hashes) of a lock."""
    text = (ROOT / lock).read_text()
    pins = {}
    for entry in re.split(r"\n(?=\S)", text):
        match = re.match(r"([A-Za-z0-9._-]+)==(\S+)", entry)
        if match:
            pins[normal(match[1])] = (match[2], entry.count("--hash=sha256:"))
    return pins


@pytest.mark.parametrize("name", ["requirements-dev", "requirements-fuzz"])
def test_every_requirement_is_locked_at_one_version_with_hashes(name):
    pins = locked(name + ".txt")
    wanted = [normal(re.split(r"[<>=\[ ]", line, maxsplit=1)[0])
              for line in (ROOT / (name + ".in")).read_text().splitlines()
              if line.strip() and not line.startswith("#")]
    assert wanted and all(n in pins for n in wanted)
    assert all(hashes > 0 for _, hashes in pins.values())
    unpinned = [line for line in (ROOT / (name + ".txt")).read_text().splitlines()
                if re.match(r"[A-Za-z]", line) and "==" not in line]
    assert unpinned == []


def test_build_requirements_are_the_locked_versions():
    pins = locked()
    requires = tomllib.loads((ROOT / "pyproject.toml").read_text())["build-system"]["requires"]
    for requirement in requires:
        name, version = requirement.split("==")
        assert pins[normal(name)][0] == version, requirement
