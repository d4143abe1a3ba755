# The two commands: `make demo` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: bootstrap configure build demo test test-asan test-tsan fuzz bench clean

bootstrap:
	@bash scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(CI_CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS) $(if $(TARGET),--target $(TARGET))

# The demo builds only what it runs, not the tests.
DEMO_TARGETS ?= crisp_app crisp-content crisp-serve crisp-pack
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@bash scripts/demo.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure $(CTEST_ARGS)

# Address + undefined-behaviour sanitizer build of every test.
# The determinism check cross-builds the fixed-point library itself (no sanitizer in it), so it
# runs once, in `make test`, not again here.
test-asan:
	@$(MAKE) --no-print-directory test BUILD=build-asan CMAKE_FLAGS="-DCRISP_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug" CTEST_ARGS="$(CTEST_ARGS) -LE determinism"

# Thread-sanitizer build of the tests labelled "threaded".
test-tsan:
	@TSAN_OPTIONS="$${TSAN_OPTIONS:-halt_on_error=1}:suppressions=$(CURDIR)/tests/tsan-suppressions.txt" \
	  $(MAKE) --no-print-directory test BUILD=build-tsan CMAKE_FLAGS="-DCRISP_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRISP_ONLY_THREADED_TESTS=ON"

# Every fuzz target (fuzz/*.cpp) built with clang and run for FUZZ_SECONDS each (scripts/fuzz.sh).
FUZZ_SECONDS ?= 180
fuzz: bootstrap
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build build-asan build-tsan build-release build*.configure.log
	rm -rf build-fuzz
