# The whole set-up: `make test` and (later) `make run`. Both install what is missing first.
.PHONY: deps test test-release test-asan build bench debug clean format soak

deps:
	@./scripts/deps.sh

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
