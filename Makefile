# Quick start:  make run   (install what is missing, build, open the demo book)
#               make test  (install what is missing, build, run every test: plain, sanitized, public libeb only)
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
PUBLIC_EB_BUILD ?= build-public-eb
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 12
DEMO_ROOT ?= $(abspath $(BUILD))/demo-root
DEMO_CONFIG ?= $(abspath $(BUILD))/demo-config

PACKAGES := build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
	libeb16-dev eb-utils eblook freepwing perl kakasi libkakasi2 libkakasi2-dev \
	xvfb xauth fonts-ipafont-gothic dict-jargon dict-devil libasound2-dev sox \
	clang libclang-rt-14-dev libbenchmark-dev \
	desktop-file-utils appstream librsvg2-bin \
	qt6-tools-dev qt6-l10n-tools qt6-translations-l10n

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build build-asan build-public-eb test test-plain test-asan test-public-eb run demo clean
.PHONY: fuzz

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -q && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORL_SANITIZE=ON -DQUORL_BENCH=OFF

# The EB Library's public functions only, as with a libeb other than the one
# book/ebinternals.h was checked against: that way must stay correct too.
$(PUBLIC_EB_BUILD)/build.ninja:
	cmake -S . -B $(PUBLIC_EB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORL_EB_INTERNALS=OFF -DQUORL_BENCH=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-plain: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
	    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

build-public-eb: deps $(PUBLIC_EB_BUILD)/build.ninja
	cmake --build $(PUBLIC_EB_BUILD) -j $(JOBS)

test-public-eb: build-public-eb
	cd $(PUBLIC_EB_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test: test-plain test-asan test-public-eb fuzz

# Short libFuzzer runs (ASan+UBSan) of the sound decoder, the WAVE header
# reading, the image-page reader, the message frames, the gaiji map reader and
# the settings file reader, FUZZ_SECONDS each; skipped where clang is missing.
fuzz: deps
	@if ! command -v clang++ >/dev/null; then echo "fuzz: no clang++, skipped"; exit 0; fi; \
	set -e; \
	[ -f $(FUZZ_BUILD)/build.ninja ] || cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORL_FUZZ=ON -DQUORL_BENCH=OFF; \
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_adpcm fuzz_wave fuzz_imagepage fuzz_qcopframe fuzz_gaijimap fuzz_config; \
	for t in adpcm wave imagepage qcopframe gaijimap config; do \
	    mkdir -p $(FUZZ_BUILD)/corpus-$$t; \
	    if ! $(FUZZ_BUILD)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
	            -timeout=10 -artifact_prefix=$(FUZZ_BUILD)/crash-$$t- \
	            $(FUZZ_BUILD)/corpus-$$t tests/fuzz/corpus/$$t > $(FUZZ_BUILD)/fuzz-$$t.log 2>&1; then \
	        tail -n 60 $(FUZZ_BUILD)/fuzz-$$t.log; exit 1; \
	    fi; \
	    echo "fuzz_$$t: $$(tail -n 1 $(FUZZ_BUILD)/fuzz-$$t.log)"; \
	done

demo: build
	tools/demo/make-demo.sh "$(abspath $(BUILD))" "$(DEMO_ROOT)" "$(DEMO_CONFIG)"

run: demo
	QUORL_ROOT="$(DEMO_ROOT)" XDG_CONFIG_HOME="$(DEMO_CONFIG)" $(BUILD)/app/quorl

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(PUBLIC_EB_BUILD)
