# The two set-up commands of the README:
#   make demo   build kvl71 and hedview and run kvl71 on a scratch copy of
#               examples/ (installs only what that needs; the tests are built
#               when GoogleTest is installed)
#   make test   build kvl71 and run every test
#   make deb    build the Debian package with dpkg-buildpackage, from a
#               copy of the tree in $(BUILD)/deb, where the package lands
#   make bench  optimised build, then the benchmark (results in build/bench/),
#               kvl71 --check beside a run last
#   make pictures  the pictures of docs/: the example header in a browser
#   make programs  configure and build kvl71 and hedview alone (what demo
#               and pictures run)
BUILD ?= build
CMAKE_FLAGS ?=
BENCH_BUILD ?= build/bench-build
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja

.PHONY: demo test deb bench pictures programs deps demo-deps configure build

deps:
	@sh scripts/install-deps test

demo-deps:
	@sh scripts/install-deps demo

configure: deps
	$(CONFIGURE) -DBUILD_TESTING=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

programs: demo-deps
	$(CONFIGURE) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target kvl71 hedview

demo: programs
	sh scripts/demo $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j 4

# The pictures need the packages of the tests as well (faketime, Chromium and
# its fonts), so those are installed before the programs are built.
pictures: deps programs
	sh scripts/pictures $(BUILD)

deb: deps
	sh scripts/build-deb $(BUILD)/deb

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVL71_BENCH=ON
	cmake --build $(BENCH_BUILD) --target kvl71 kvl71_make_listings kvl71_floor_reader kvl71_bench_timer kvl71_micro_bench
	bash bench/run.sh $(BENCH_BUILD) build/bench
	bash bench/check.sh $(BENCH_BUILD) build/bench

# make fuzz   build the libFuzzer targets with clang (in FUZZ_BUILD) and run
#             each for FUZZ_SECONDS
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: fuzz
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKVL71_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) --target kvl71_fuzzers
	sh fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)
