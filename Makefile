# make run: install what is missing, build (Release) and start Corvidane.
# make test: install what is missing, build (the benchmark programs too) and run every test through ctest.
BUILD ?= build
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: setup build run test bench fuzz clean

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVIDANE_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/corvidane/corvidane

# The benchmark programs are compiled too, so that they never fall behind the code they time.
test: build
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/setup.sh --bench
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)

# Builds the libFuzzer targets with clang in their own folder and runs each for FUZZ_SECONDS.
fuzz:
	@scripts/setup.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DCORVIDANE_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)
	@scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
