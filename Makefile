# Everyday commands: `make run` builds and starts the program, `make test`
# builds and runs every test. Each command installs what it needs when
# something is missing (tools/install-deps NEED) and builds only what it uses.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
MAKEFLAGS += --no-print-directory

# The arithmetic: the x87 unit on x86-64, software (MPFR) elsewhere; on
# x86-64 `make test` builds and tests the software arithmetic as well.
HOST_HAS_X87 := $(filter x86_64,$(shell uname -m))

# Packages, archives and their timestamps are the same from build to build:
# their time is the last commit's (in a tree from `git archive`, the one
# written into packaging/source-date-epoch), unless SOURCE_DATE_EPOCH says.
ifeq ($(SOURCE_DATE_EPOCH),)
SOURCE_DATE_EPOCH := $(shell if [ -e .git ]; then git log -1 --format=%ct 2>/dev/null; \
  else grep -x '[0-9]*' packaging/source-date-epoch 2>/dev/null; fi)
endif
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

# The project's own builds: warnings are errors.
CONFIGURE = cmake -S . -DVORTANO_WERROR=ON

.PHONY: all program run test unit reference tests-built soft sanitize fuzz bench test-cross install \
  uninstall package release test-reproducible builds web serve-web test-web bench-web windows \
  test-windows windows-zip format clean deps validate

all: program

# What the goals of one make command need installed, installed by one
# tools/install-deps before anything is built, so that the goals can be made
# side by side (make -j). Each build directory is configured and built by
# one target; the targets that use it come after that one.
# The program is built in $(BUILD), which is configured with its tests.
needs_all = reference
needs_program = reference
needs_run = reference
needs_install = reference
needs_test = test fuzz
needs_unit = test
needs_tests-built = test
needs_soft = test
needs_sanitize = test
needs_reference = reference
needs_fuzz = fuzz
needs_bench = bench
needs_test-cross = cross
needs_validate = validate
needs_package = package $(if $(PACKAGE_CROSS_ARCHS),cross)
needs_release = $(needs_package) $(needs_web) $(needs_windows-zip) release
needs_test-reproducible = release
needs_builds = test fuzz
needs_web = web
needs_serve-web = web
needs_test-web = web reference
needs_bench-web = web
needs_windows = windows
needs_test-windows = windows
needs_windows-zip = windows
needs_of = $(or $(needs_$(1)),$(if $(filter cross-%,$(1)),cross),$(if $(filter package-%,$(1)),package \
  $(if $(package_toolchain_$(1:package-%=%)),cross)))
NEEDS = $(sort $(foreach goal,$(or $(MAKECMDGOALS),all),$(call needs_of,$(goal))))

deps:
	@$(if $(strip $(NEEDS)),tools/install-deps $(NEEDS),:)

# Each build directory is configured by one rule with one set of options, and
# every target that builds or tests in it depends on that rule, so that one
# make command configures it once, whichever target comes first. The rule's
# target is what the configure step writes last: a directory configured so
# before is used as it is, and nothing is installed for it; one whose
# configure failed, or one configured without its tests, is configured anew.
configured = $(1)/cmake_install.cmake
configure_needs = $(if $(and $(wildcard $(call configured,$(1))),$(shell grep -sx \
  'BUILD_TESTING:BOOL=ON' $(1)/CMakeCache.txt)),,deps)

# $(BUILD) holds the program and its tests; the program is built first and
# the tests after it, so that no two builds share the directory at once.
$(call configured,$(BUILD)): $(call configure_needs,$(BUILD))
	@$(STEP) program -- $(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON

program: $(call configured,$(BUILD))
	@$(STEP) program -- cmake --build $(BUILD) -j $(JOBS) --target vortano

run: program
	@$(BUILD)/vortano

# The test suites' steps run through tools/run-suites: each suite's output
# goes to $(TEST_LOGS)/SUITE.log, one line shows each step, and a failed
# build shows its errors. `make test`, `make test-cross` and `make
# test-windows` go on past a failed suite and end with a summary of them
# all, the failures with their output, and the whole output in one file
# (their *_LOG); it fails when anything failed.
TEST_LOGS = $(abspath $(BUILD))/test-logs
export VORTANO_TEST_LOGS := $(TEST_LOGS)
export VORTANO_TEST_RUN := $(shell date +%s%N)
ifneq ($(filter test test-cross test-windows,$(MAKECMDGOALS)),)
export VORTANO_DEFER_FAILURES := 1
endif
STEP = tools/run-suites step
SUITE_CTEST = tools/run-suites ctest
TEST_LOG = $(BUILD)/test-log.txt
TEST_CROSS_LOG = $(BUILD)/test-cross-log.txt
TEST_WINDOWS_LOG = $(BUILD)/test-windows-log.txt
# A failed build of the program in $(BUILD), in the summaries, and of the
# x87 reference in those of the goals that only compare with it.
PROGRAM_SUITE = '?program=program build'
REFERENCE_SUITE = $(PROGRAM_SUITE) '?unit=x87 reference build'

# The unit and end-to-end tests of the Release build, the software
# arithmetic against the x87 unit (x86-64), the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and short fuzz runs built
# with clang.
test: unit $(if $(HOST_HAS_X87),soft) sanitize fuzz
	@tools/run-suites summary $(TEST_LOG) $(PROGRAM_SUITE) 'unit=unit$(if $(HOST_HAS_X87), x87)' \
	  $(if $(HOST_HAS_X87),soft 'sanitize=sanitize x87' 'sanitize-soft=sanitize soft',sanitize) \
	  'fuzz=fuzz targets'

unit: tests-built
	@$(SUITE_CTEST) unit -- --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The build the others' arithmetic and sessions are compared with: this
# machine's own, the program and its tests' probe; tests-built builds the
# rest of the tests.
reference: program
	@$(STEP) unit -- cmake --build $(BUILD) -j $(JOBS) --target float_probe

tests-built: reference
	@$(STEP) unit -- cmake --build $(BUILD) -j $(JOBS)

# The software arithmetic on x86-64: every test, and its steps and sessions
# compared with those of the x87 build.
soft: reference
	@$(STEP) soft -- $(CONFIGURE) -B build-soft -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
	  -DVORTANO_ARITHMETIC=soft -DVORTANO_REFERENCE_BUILD=$(abspath $(BUILD))
	@$(STEP) soft -- cmake --build build-soft -j $(JOBS)
	@$(SUITE_CTEST) soft -- --test-dir build-soft --output-on-failure -j $(JOBS)

SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
sanitize: deps
	@$(STEP) sanitize -- $(CONFIGURE) -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVORTANO_SANITIZE=ON
	@$(STEP) sanitize -- cmake --build build-sanitize -j $(JOBS) --target unit_tests
	@$(SANITIZER_ENV) $(SUITE_CTEST) sanitize -- --test-dir build-sanitize --output-on-failure \
	  -j $(JOBS)
ifneq ($(HOST_HAS_X87),)
	@$(STEP) sanitize-soft -- $(CONFIGURE) -B build-sanitize-soft -DCMAKE_BUILD_TYPE=Debug \
	  -DVORTANO_SANITIZE=ON -DVORTANO_ARITHMETIC=soft
	@$(STEP) sanitize-soft -- cmake --build build-sanitize-soft -j $(JOBS) --target unit_tests
	@$(SANITIZER_ENV) $(SUITE_CTEST) sanitize-soft -- --test-dir build-sanitize-soft \
	  --output-on-failure -j $(JOBS)
endif

FUZZ_SECONDS ?= 10
fuzz: deps
	@$(STEP) fuzz -- $(CONFIGURE) -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTANO_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=clang++
	@$(STEP) fuzz -- cmake --build build-fuzz -j $(JOBS)
	@tools/run-suites tap fuzz -- tools/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# On x86-64 with the software arithmetic's batch figure beside the x87 unit's.
bench: deps
	@$(CONFIGURE) -B build-bench -DCMAKE_BUILD_TYPE=Release -DVORTANO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
ifneq ($(HOST_HAS_X87),)
	@$(CONFIGURE) -B build-bench-soft -DCMAKE_BUILD_TYPE=Release -DVORTANO_BENCH=ON -DBUILD_TESTING=OFF \
	  -DVORTANO_ARITHMETIC=soft >/dev/null
	@cmake --build build-bench-soft -j $(JOBS)
	@bench/run build-bench build-bench-soft
else
	@bench/run build-bench
endif

# The physics model and the screen's formulas against NEC-2 (nec2c) over
# 45 loops at nine frequencies: $(BUILD)/validation/validation.md, the
# table "How far to trust the figures" in the README comes from, and its
# plot, deviation.svg.
validate: reference
	@cmake --build $(BUILD) -j $(JOBS) --target loop_validation
	@$(BUILD)/tests/validation/loop_validation $(BUILD)/validation
	@echo "vortano: the report is in $(BUILD)/validation/validation.md and deviation.svg"

# Cross builds for 64-bit and 32-bit ARM (on x86-64): their unit tests,
# golden runs and redirected runs under qemu-user, and their arithmetic and
# sessions compared with the x87 build's.
CROSS_TARGETS := aarch64 armhf
toolchain_aarch64 := aarch64-linux-gnu
toolchain_armhf := arm-linux-gnueabihf

test-cross: $(addprefix cross-,$(CROSS_TARGETS))
	@tools/run-suites summary $(TEST_CROSS_LOG) $(REFERENCE_SUITE) \
	  $(foreach target,$(CROSS_TARGETS),cross-$(target)=$(target))

.PHONY: $(addprefix cross-,$(CROSS_TARGETS))
$(addprefix cross-,$(CROSS_TARGETS)): cross-%: reference deps
	@$(STEP) cross-$* -- $(CONFIGURE) -B build-$* -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$(toolchain_$*).cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DVORTANO_REFERENCE_BUILD=$(abspath $(BUILD))
	@$(STEP) cross-$* -- cmake --build build-$* -j $(JOBS)
	@$(SUITE_CTEST) cross-$* -- --test-dir build-$* --output-on-failure -j $(JOBS)

# The program, its man page, the README with its pictures and the licence
# under $(DESTDIR)$(PREFIX). `make uninstall`, with the same DESTDIR, removes
# what the last install put there (CMake's install_manifest.txt) and the
# documentation's directories it leaves empty.
install: program
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "nothing installed from $(BUILD)"; exit 1; }
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -r -d '\n' rm -fv
	@grep '/share/doc/vortano/' $(BUILD)/install_manifest.txt | xargs -r -d '\n' dirname | sort -ru | \
	  sed 's|^|$(DESTDIR)|' | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty
	@rm -f $(BUILD)/install_manifest.txt

# The packages, built as a distribution builds: Debian's compiler and linker
# flags for the package's architecture with every hardening feature, the
# C++ run-time shared. A .deb for this machine (build-package/, with the RPM
# on x86-64) and, on x86-64, .debs for arm64 and armhf cross-built with the
# toolchain files (build-package-ARCH/), their files' modes whatever the
# umask (as dpkg-buildpackage does). Then lintian and rpmlint, and each
# package's program run from a root of its own on the golden cases, the ARM
# ones under qemu-user.
PACKAGE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
PACKAGE_CROSS_ARCHS := $(if $(HOST_HAS_X87),arm64 armhf)
package_toolchain_arm64 := aarch64-linux-gnu
package_toolchain_armhf := arm-linux-gnueabihf
package_dir = $(if $(package_toolchain_$(1)),build-package-$(1),build-package)
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH=$(1) dpkg-buildflags --get

PACKAGE_TARGETS := $(addprefix package-,$(PACKAGE_ARCH) $(PACKAGE_CROSS_ARCHS))
.PHONY: $(PACKAGE_TARGETS)
package: $(PACKAGE_TARGETS)

$(PACKAGE_TARGETS): package-%: deps
	@$(CONFIGURE) -B $(call package_dir,$*) --no-warn-unused-cli -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  $(if $(package_toolchain_$*),-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$(package_toolchain_$*).cmake) \
	  -DCMAKE_CXX_FLAGS="$$($(call DEB_FLAGS,$*) CXXFLAGS) $$($(call DEB_FLAGS,$*) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(call DEB_FLAGS,$*) LDFLAGS)" \
	  -DVORTANO_STATIC_RUNTIME=OFF -DBUILD_TESTING=OFF -DVORTANO_DEB_PACKAGE=ON >/dev/null
	@cmake --build $(call package_dir,$*) -j $(JOBS)
	@cd $(call package_dir,$*) && rm -f *.deb *.rpm && umask 022 && cpack >/dev/null
	@lintian --fail-on error,warning $(call package_dir,$*)/*.deb
	@! ls $(call package_dir,$*)/*.rpm >/dev/null 2>&1 || rpmlint --config packaging/rpmlint.toml $(call package_dir,$*)/*.rpm
	@ctest --test-dir $(call package_dir,$*) -L package --output-on-failure
	@ls $(call package_dir,$*)/*.deb $(call package_dir,$*)/*.rpm 2>/dev/null || true

# A release in build-release/: the source tarball of the commit, the
# packages, the web site as a tarball, the Windows zip and SHA256SUMS
# (tools/make-release).
release: package web windows-zip
	@tools/make-release build-release $(BUILD_WEB)/site \
	  $(BUILD_WINDOWS)/vortano-$(VERSION)-windows-x86_64.zip

# Two release builds of this commit, in fresh clones in different places
# with different umasks, time zones and locales, must give the same
# SHA256SUMS; diffoscope shows what differs. REPRODUCE_AGAINST=TREE takes
# the release TREE built as the first one (CI: the release it made).
test-reproducible: deps
	@python3 -B tests/release/reproducible_release.py --jobs $(JOBS) \
	  $(if $(REPRODUCE_AGAINST),--against $(REPRODUCE_AGAINST))

# Every build type with GCC and with Clang, tests included, warnings as
# errors (a few minutes).
builds: deps
	@tools/check-builds $(JOBS)

# The program as WebAssembly in a web page, $(BUILD_WEB)/site: the libraries
# it links, built once from Debian's sources ($(BUILD_WEB)/deps), the program
# for wasm32-wasi with the software arithmetic, and the page with its npm
# packages.
BUILD_WEB ?= build-web
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8000
web: deps
	@tools/build-wasm-deps $(BUILD_WEB)/deps
	@tools/forget-moved-build-tree $(BUILD_WEB)/program
	@$(CONFIGURE) -B $(BUILD_WEB)/program --no-warn-unused-cli \
	  --toolchain cmake/toolchains/wasm32-wasi.cmake \
	  -DVORTANO_WASM_DEPS=$(abspath $(BUILD_WEB))/deps -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD_WEB)/program -j $(JOBS)
	@tools/build-web-site $(BUILD_WEB) $(BUILD_WEB)/program/vortano.wasm

# WEB_HOST=0.0.0.0 serves every network of the machine (a phone on the same
# network opens http://THIS-MACHINE:$(WEB_PORT)/).
serve-web: web
	@echo "vortano: http://$(if $(filter 0.0.0.0,$(WEB_HOST)),$$(hostname -I 2>/dev/null | cut -d' ' -f1 || echo localhost),$(WEB_HOST)):$(WEB_PORT)/ (Ctrl+C stops the server)"
	@tools/serve-web $(BUILD_WEB)/site $(WEB_HOST) $(WEB_PORT)

# The arithmetic's hard cases (float_probe --hard-cases) and the module on
# every golden input under node's WASI, then the page in headless chromium
# and in headless firefox-esr: the program's screens, and the page on
# phones, tablets and desktops, offline and installed; the band view, its
# figures checked against the native build's sweep; and both on a plain
# static host in a browser without JavaScript Promise Integration.
test-web: web program
	@cmake --build $(BUILD_WEB)/program -j $(JOBS) --target float_probe
	@VORTANO_MODULE=$(BUILD_WEB)/program/float_probe.wasm node --no-warnings --single-threaded-gc tests/web/run_wasi.mjs \
	  --hard-cases
	@VORTANO_MODULE=$(BUILD_WEB)/site/vortano.wasm \
	  python3 tests/e2e/golden_runs.py tests/web/run_wasi.mjs tests/e2e/golden
	@VORTANO_MODULE=$(BUILD_WEB)/site/vortano.wasm python3 tests/web/sweep_wasi.py $(BUILD)/vortano
	@for browser in chromium firefox; do \
	  for tests in test_browser test_devices test_bands test_plain_host; do \
	    VORTANO_WEB_BUILD=$(BUILD_WEB) VORTANO_BROWSER=$$browser VORTANO_NATIVE=$(abspath $(BUILD))/vortano \
	      python3 -B -m tests.web.$$tests || exit 1; \
	  done; \
	done

# The module's size, the time from loading the page to the entry screen, a
# pass's time early and late in a long session in each way of waiting for
# keys, a 1 MB paste, the band view's redrawing for a changed entry, both
# pages' first and cached visits on a slow phone from the project's server
# and a plain static host, and a long session's passes there without
# JavaScript Promise Integration.
bench-web: web
	@VORTANO_WEB_BUILD=$(BUILD_WEB) python3 -B -m bench.web_figures

# The program for 64-bit Windows, $(BUILD_WINDOWS)/vortano.exe: cross-built
# with mingw-w64, every library linked in, the x87 arithmetic. Its build
# directory holds its tests too, on GMP, MPFR and GoogleTest built for
# Windows once ($(BUILD_WINDOWS)/deps), and is configured once, as the
# program's is; what the tests build comes after the program.
BUILD_WINDOWS ?= build-windows
WINE_PREFIX = $(abspath $(BUILD_WINDOWS))/wine
WINDOWS_CONFIGURE = $(CONFIGURE) --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORTANO_WINE_PREFIX=$(WINE_PREFIX)
WINE_ENV = WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all
# Under load wine now and then fails a run that Windows would not: it ends
# a program before it runs (status 1, no output), or its console process
# reads the pane's keys late, after a Ctrl+C or a pause that followed them.
# A test that fails so is run again, and one that fails three times fails.
WINE_RETRY = --repeat until-pass:3

WINDOWS_DEPS = $(abspath $(BUILD_WINDOWS))/deps

$(call configured,$(BUILD_WINDOWS)): $(call configure_needs,$(BUILD_WINDOWS))
	@$(STEP) windows -- tools/build-windows-deps $(WINDOWS_DEPS)
	@$(STEP) windows -- $(WINDOWS_CONFIGURE) -B $(BUILD_WINDOWS) -DBUILD_TESTING=ON \
	  -DVORTANO_WINDOWS_DEPS=$(WINDOWS_DEPS) -DVORTANO_REFERENCE_BUILD=$(abspath $(BUILD))

windows: $(call configured,$(BUILD_WINDOWS))
	@$(STEP) windows -- cmake --build $(BUILD_WINDOWS) -j $(JOBS) --target vortano

# Under wine: the unit tests, the golden and redirected runs, the arithmetic
# and the sessions against this machine's x87 build, and the program in the
# console of a tmux pane; then the same tests of the software arithmetic
# built for Windows ($(BUILD_WINDOWS)-soft). One wine server of the
# build's own prefix serves the whole run and is ended afterwards; wineboot
# makes the prefix, or brings it up to date, and starts wine's own
# processes. Both start with their output away from make's: a wine process
# the tests start would otherwise start them, and they would hold its
# captured output open until they end. Nothing else starts wine before
# them, since the first starts on a prefix must not run side by side.
test-windows: reference windows
	@mkdir -p $(WINE_PREFIX)
	@$(WINE_ENV) wineserver -k 2>/dev/null; $(WINE_ENV) wineserver -w
	@$(WINE_ENV) wineserver -p600 </dev/null >/dev/null 2>&1
	@$(WINE_ENV) wineboot </dev/null >/dev/null 2>&1
	@$(WINE_ENV) $(STEP) windows -- cmake --build $(BUILD_WINDOWS) -j $(JOBS)
	@$(WINE_ENV) $(SUITE_CTEST) windows -- --test-dir $(BUILD_WINDOWS) --output-on-failure -j $(JOBS) \
	  $(WINE_RETRY)
	@$(STEP) windows-soft -- $(WINDOWS_CONFIGURE) -B $(BUILD_WINDOWS)-soft -DBUILD_TESTING=ON \
	  -DVORTANO_ARITHMETIC=soft -DVORTANO_WINDOWS_DEPS=$(WINDOWS_DEPS) \
	  -DVORTANO_REFERENCE_BUILD=$(abspath $(BUILD))
	@$(WINE_ENV) $(STEP) windows-soft -- cmake --build $(BUILD_WINDOWS)-soft -j $(JOBS)
	@$(WINE_ENV) $(SUITE_CTEST) windows-soft -- --test-dir $(BUILD_WINDOWS)-soft --output-on-failure \
	  -j $(JOBS) $(WINE_RETRY)
	@$(WINE_ENV) wineserver -k 2>/dev/null || true
	@tools/run-suites summary $(TEST_WINDOWS_LOG) $(REFERENCE_SUITE) 'windows=windows x87' \
	  'windows-soft=windows soft'

# The Windows download, $(BUILD_WINDOWS)/vortano-VERSION-windows-x86_64.zip:
# vortano.exe, a short README and the licence, the same from build to build.
VERSION := $(shell sed -n 's/^project.vortano VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
windows-zip: windows
	@tools/make-windows-zip $(BUILD_WINDOWS)/vortano.exe $(VERSION) $(BUILD_WINDOWS)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-soft build-sanitize build-sanitize-soft build-fuzz build-bench \
	  build-bench-soft build-package $(addprefix build-package-,$(PACKAGE_CROSS_ARCHS)) build-check $(addprefix build-,$(CROSS_TARGETS)) $(BUILD_WEB) \
	  $(BUILD_WINDOWS) $(BUILD_WINDOWS)-soft build-release
