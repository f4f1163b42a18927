# The two set-up commands: `make run` and `make test`. Both install what is
# missing, configure and build incrementally (Ninja, ccache) before they act.
BUILD ?= build
JOBS ?= $(shell nproc)
# Compiler cache outside the checkout, shared by every clone on this machine.
export CCACHE_DIR ?= $(HOME)/.cache/ccache
export CCACHE_BASEDIR ?= $(CURDIR)
# Debug info names the build folder; leaving it out of the hash lets every
# clone and worktree on the machine share the compiled objects.
export CCACHE_NOHASHDIR ?= 1
export CCACHE_MAXSIZE ?= 5G

# The sanitizer build: clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage, apart from the normal build; `make fuzz` builds
# one target per reader, `make fuzz-run` runs each for FUZZ_SECONDS, `make
# test-sanitize` builds and runs the test suites there.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 180
# Optimised a little, with line tables only: a sanitizer's report names
# files and lines, and the build takes markedly less time than with -O2 -g.
SANITIZE_FLAGS = -O1 -gline-tables-only -DNDEBUG
# A sanitizer's finding ends the test with a report; the leak check has
# suppressions only for libraries not ours, each with its reason.
# intercept_tls_get_addr=0: clang 14's runtime takes a thread-local block of a
# library loaded late (Mesa's, under the 3-D tests) that happens to start 16
# bytes into a page for a glibc 2.19 block with a header, reads a bogus range
# from the two words before it, and its leak checker then dies scanning it
# ("Tracer caught signal 11") after the test passed, in about one run in a
# few hundred. Fixed in later runtimes; the leak check loses only those
# libraries' thread-local blocks, which hold nothing of ours.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitize.supp:print_suppressions=0

.PHONY: run test bench build configure deps clean fuzz fuzz-run fuzz-configure test-sanitize

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS); \
	fi

# The program, the files beside it and every simulated instrument (network
# and spectrum analysers; scopes, noise-figure meters and scalar analysers;
# multimeters and power meters) for trying the instrument commands without
# one; the test programs are built by `make test`.
SIMULATORS = trellin_sim_vna trellin_sim_sa trellin_sim_trace trellin_sim_meter
build: configure
	cmake --build $(BUILD) -j $(JOBS) --target Trellin3 trellin_help trellin_object_model $(SIMULATORS)

run: build
	cd $(BUILD) && ./Trellin3 $(wildcard $(CURDIR)/examples/amp.s2p)

test: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake -S . -B $(BUILD) -DTRELLIN_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

fuzz-configure:
	@scripts/install-deps fuzz
	@if [ ! -f $(FUZZ_BUILD)/build.ninja ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELLIN_FUZZ=ON \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(SANITIZE_FLAGS)" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(SANITIZE_FLAGS)"; \
	fi

fuzz: fuzz-configure
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

test-sanitize: fuzz-configure
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && QT_QPA_PLATFORM=offscreen $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

fuzz-run: fuzz
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
