# make build   builds both program folders (build/i686/bin, build/x86_64/bin), installing tools when missing
# make test    builds and runs every test under Wine and Xvfb
# make run     builds and starts HollixManager under Wine
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build build-i686 build-x86_64 test run clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@$(MAKE) --no-print-directory build-i686 build-x86_64

build-i686 build-x86_64: build-%:
	@cmake --no-warn-unused-cli -S . -B $(BUILD)/$* -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$*.cmake $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)/$* -j$(JOBS)

test: build
	@tools/run-tests.sh $(BUILD)

run: build
	@tools/run-manager.sh $(BUILD)

clean:
	rm -rf $(BUILD)
