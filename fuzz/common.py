"""Shared pieces of the fuzz harnesses: what counts as a finding.

A harness feeds arbitrary input to one reader. Refusing the input with the
documented exception is the expected outcome; anything else (a crash, another
exception, a result that does not read back) is a finding, which libFuzzer
stores as crash-<hash> for a test case.
"""

import sys

import atheris

with atheris.instrument_imports():
    import quorvane  # noqa: F401


def is_internal_fault(error: BaseException) -> bool:
    """InternalFault, which the module raises for text its layer cannot read."""
    return type(error).__name__ == "InternalFault" and not isinstance(error, Exception)


def edited(provider: "atheris.FuzzedDataProvider", seed: str) -> str:
    """A few edits of a valid card: short runs of characters replaced by
    short random text, so the reader gets past its first checks."""
    chars = list(seed)
    for _ in range(provider.ConsumeIntInRange(0, 6)):
        position = provider.ConsumeIntInRange(0, len(chars))
        chars[position:position + provider.ConsumeIntInRange(0, 2)] = list(
            provider.ConsumeUnicodeNoSurrogates(provider.ConsumeIntInRange(0, 3)))
    return "".join(chars)


def run(test_one_input):
    """Runs the harness with libFuzzer's command-line options (-runs=N, ...),
    -timeout=60 unless given.

    The Python code (harness and package) is instrumented for coverage; the
    compiled module is not, so inside it the search is by mutation alone.
    """
    atheris.instrument_all()
    # An input that takes a minute (a sampling or integration without bound)
    # is a finding too; libFuzzer's own limit is twenty minutes.
    argv = sys.argv if any(a.startswith("-timeout=") for a in sys.argv) else [
        *sys.argv, "-timeout=60"]
    atheris.Setup(argv, test_one_input)
    atheris.Fuzz()
