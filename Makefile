# The whole set-up: `make run` builds and starts the game, `make test` runs every test.
.PHONY: run deps test test-release test-asan build bench debug clean format soak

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

clean:
	rm -rf build
