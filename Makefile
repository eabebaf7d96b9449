# Set-up and everyday tasks. Each target installs what it needs: Debian
# packages when missing, a local virtual environment, and the package itself.
SHELL := /bin/bash
PYTHON ?= python3
VENV := .venv
PY := $(VENV)/bin/python
APT_PACKAGES := g++ libtbb-dev libeigen3-dev liberfa-dev python3-venv
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CXX_TEST_BUILD := build/cxx-tests

.PHONY: demo test bench asan tsan install wheel fuzz system-deps cxx-tests clean

demo: install
	$(PY) examples/main.py

test: install cxx-tests
	$(PY) -m pytest -q tests
	$(PY) -m mypy --strict examples

bench: install
	@for script in bench/bench_*.py; do [ -e "$$script" ] || continue; echo "== $$script"; $(PY) "$$script" || exit 1; done

system-deps:
	@missing=""; for p in $(APT_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(VENV)/.requirements: requirements-dev.txt | system-deps
	test -x $(PY) || $(PYTHON) -m venv $(VENV)
	$(PY) -m pip install -q --require-hashes --no-deps -r requirements-dev.txt
	touch $@

# A self-contained wheel: auditwheel copies the shared libraries it needs
# (oneTBB, ERFA) into it and tags it manylinux. `install` puts this wheel into
# the local environment, so the tests run what ships.
wheel: system-deps $(VENV)/.requirements
	rm -rf build/wheel dist
	$(PY) -m pip wheel -q --no-build-isolation --no-deps -w build/wheel .
	PATH="$(abspath $(VENV))/bin:$$PATH" $(VENV)/bin/auditwheel repair -w dist build/wheel/quorvane-*.whl
	@ls dist/*.whl

install: wheel
	$(PY) -m pip install -q --force-reinstall --no-deps dist/quorvane-*.whl

cxx-tests: system-deps $(VENV)/.requirements
	$(VENV)/bin/cmake -S . -B $(CXX_TEST_BUILD) -G Ninja -DCMAKE_MAKE_PROGRAM=$(abspath $(VENV)/bin/ninja) \
	  -DQUORVANE_BUILD_EXTENSION=OFF -DQUORVANE_BUILD_CXX_TESTS=ON > /dev/null
	$(VENV)/bin/cmake --build $(CXX_TEST_BUILD) -j2
	$(CXX_TEST_BUILD)/saal/saal_tests
	$(CXX_TEST_BUILD)/core_tests

# Sanitizer runs use a build tree with its own runnable package; the Python
# interpreter is not instrumented, so the sanitizer runtime is preloaded, with
# the C++ runtime beside it so that the runtime finds the real exception throw.
# The C++ test programs run with the options of argument 4, the Python tests
# with those of argument 5: leak detection is on for the C++ programs, off for
# CPython, which keeps much of its memory until exit by design.
, := ,
define sanitizer_run
	$(VENV)/bin/cmake -S . -B build/$(1) -G Ninja -DCMAKE_MAKE_PROGRAM=$(abspath $(VENV)/bin/ninja) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE=$(abspath $(PY)) \
	  -DQUORVANE_SANITIZE=$(2) -DQUORVANE_BUILD_CXX_TESTS=ON > /dev/null
	$(VENV)/bin/cmake --build build/$(1) -j2
	$(4) build/$(1)/saal/saal_tests
	$(4) build/$(1)/core_tests
	LD_PRELOAD="$$($(CXX) -print-file-name=$(3)) $$($(CXX) -print-file-name=libstdc++.so)" $(5) PYTHONPATH=build/$(1)/pkg $(PY) -m pytest -q -p no:cacheprovider tests $(6)
endef

ASAN_COMMON := suppressions=$(abspath tools/asan.supp)
UBSAN_ENV := UBSAN_OPTIONS=print_stacktrace=1

asan: system-deps $(VENV)/.requirements
	$(call sanitizer_run,asan,address$(,)undefined,libasan.so,ASAN_OPTIONS=detect_leaks=1:$(ASAN_COMMON) $(UBSAN_ENV),ASAN_OPTIONS=detect_leaks=0:$(ASAN_COMMON) $(UBSAN_ENV))

tsan: system-deps $(VENV)/.requirements
	$(call sanitizer_run,tsan,thread,libtsan.so,TSAN_OPTIONS=report_signal_unsafe=0,TSAN_OPTIONS=report_signal_unsafe=0,-m "not worker_pool")

# Fuzzing (not part of `test`): each harness in fuzz/ runs FUZZ_RUNS inputs;
# an input that breaks one is written to build/fuzz/ as crash-<hash>.
FUZZ_RUNS ?= 1000000
fuzz: install
	$(PY) -m pip install -q --require-hashes --no-deps -r requirements-fuzz.txt
	mkdir -p build/fuzz
	@for harness in fuzz/fuzz_*.py; do echo "== $$harness"; \
	  $(PY) $$harness -runs=$(FUZZ_RUNS) -artifact_prefix=build/fuzz/ -print_final_stats=1 || exit 1; done

clean:
	rm -rf build build-* dist $(VENV)
