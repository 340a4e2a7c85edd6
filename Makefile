# Front door. `make` builds an optimised tree into build/; `make test` also installs what is missing,
# builds a second tree with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test in both.
BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all build test demo bench deps clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# Runs the benchmarks: the engine against its plain transcription, with a table of ratios at the end.
bench:
	tools/deps.sh bench
	$(MAKE) build
	$(BUILD)/bench/engine_bench

test:
	tools/deps.sh test
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESONANCE_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

demo:
	tools/deps.sh demo
	$(MAKE) build
	$(BUILD)/resonance demo out/

deps:
	tools/deps.sh build

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
