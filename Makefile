# The whole set-up: `make run` builds and starts the game, `make test` runs every test.
.PHONY: run deps test test-release test-asan build bench debug clean format check-format check-clang soak \
	package check-package fuzz fuzz-seeds

deps:
	@./scripts/deps.sh

# Works from any directory: make -C /path/to/tovrin run
run: build
	./build/release/tovrin

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

test: deps test-release test-asan

test-release:
	cmake --preset release >/dev/null
	cmake --build --preset release
	ctest --preset release

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

# The Debian package build/package/tovrin_<version>-<release>_amd64.deb: Debian's games layout,
# its hardening flags, no tests.
package: deps
	cmake --preset package >/dev/null
	cmake --build --preset package
	cpack --preset package

# The package as a distribution checks it, then started from its unpacked files.
check-package: deps
	./scripts/check-package.sh

# Everything built with clang as well, warnings as errors, each file checked by clang-tidy
# (.clang-tidy: its findings are errors too), into build/clang; no tests run.
check-clang: deps
	cmake --preset clang >/dev/null
	cmake --build --preset clang

# Every fuzz target under libFuzzer, instrumented and with the sanitizers, for FUZZ_SECONDS each
# (clang; into build/fuzz). Fails on any crash, leak or timeout.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_graphics_sheet fuzz_profile fuzz_riff fuzz_midi fuzz_soundfont fuzz_saved_game \
	fuzz_cd_image fuzz_recording
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target $(FUZZ_TARGETS) fuzz_seeds
	./scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Writes the small generated seeds again into fuzz/corpus/ (the ones kept in git).
fuzz-seeds: build
	./build/release/fuzz/fuzz_seeds --small fuzz/corpus

debug: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug

bench: build
	./build/release/bench/tovrin-bench

# The long soak, by hand: the autopilot plays the campaign over and over with normal damage and
# every invariant checked after every step.
soak: build
	nice ./build/release/tools/sim/tovrin-sim --soak 2000000 --seed 1

format:
	find src tools tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# Fails, naming the places, when a file is not formatted as .clang-format says.
check-format: deps
	find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf build
