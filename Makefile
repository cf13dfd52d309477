# Everyday commands: `make run` builds and starts the program, `make test`
# builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
MAKEFLAGS += --no-print-directory

.PHONY: all run test unit sanitize fuzz bench deps format clean

all: $(BUILD)/vortano

deps:
	@tools/install-deps

$(BUILD)/vortano: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/vortano
	@$(BUILD)/vortano

# Unit and end-to-end tests, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and short fuzz runs built with clang.
test: unit sanitize fuzz

unit: $(BUILD)/vortano
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVORTANO_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS) --target unit_tests
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 10
fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTANO_FUZZ=ON -DBUILD_TESTING=OFF \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@tools/run-fuzzers build-fuzz $(FUZZ_SECONDS)

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVORTANO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bench/run build-bench

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-sanitize build-fuzz build-bench
