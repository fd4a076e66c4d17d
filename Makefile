# The two set-up commands of the README:
#   make demo   build kvl71 and run it on a scratch copy of examples/
#   make test   build kvl71 and run every test
#   make deb    build kvl71 and its Debian package (in the build folder)
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: demo test deb deps configure build

deps:
	@sh scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

demo: build
	sh scripts/demo $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j 4

deb: build
	cd $(BUILD) && cpack -G DEB
