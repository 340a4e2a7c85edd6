# Front door. `make` builds an optimised tree into build/; `make test` also installs what is missing,
# builds a second tree with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test in both (and
# what proves the bits in a third, built with Clang), and the threaded tests in a fourth under ThreadSanitizer;
# then it cross-builds the 32-bit and the 64-bit Windows libraries into build-win32/ and build-win64/ and runs
# their tests under Wine; last it packs the release files into dist/ and tests them (make dist-test).
BUILD      ?= build
SAN_BUILD  ?= build-san
WIN32_BUILD ?= build-win32
WIN64_BUILD ?= build-win64
TSAN_BUILD ?= build-tsan
CLANG_BUILD ?= build-clang
DIST       ?= dist
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
# The makes that CMake's build runs would say "Entering directory" for each of its folders; that tells a user
# nothing.
MAKEFLAGS += --no-print-directory

# Where `make install` puts things is packaging/install.sh's to say (it also serves the archive and the Debian
# package): system-wide as root or when PREFIX is given (PREFIX/lib/vst, PREFIX/lib/vst3, PREFIX/lib/lv2,
# PREFIX/lib/clap, PREFIX/bin, PREFIX/share/man), otherwise for the user (~/.vst, ~/.vst3, ~/.lv2, ~/.clap,
# ~/.local/bin, ~/.local/share/man). An empty PREFIX
# asks for the user's folders even as root; DESTDIR stages the whole tree elsewhere.
ifeq ($(origin PREFIX),undefined)
  INSTALL_LAYOUT :=
else ifeq ($(PREFIX),)
  INSTALL_LAYOUT := --user
else
  INSTALL_LAYOUT := --prefix '$(PREFIX)'
endif
INSTALL_SH = DESTDIR='$(DESTDIR)' packaging/install.sh $(INSTALL_LAYOUT)
# What is installed, and so all that `make install` builds: the plug-in, the host, the LV2 bundle, the manual
# page, the CLAP library and the VST 3 bundle.
INSTALLED_TARGETS := resonance_plugin resonance_host resonance_lv2 resonance_lv2_ui resonance_lv2_data resonance_man \
  resonance_clap resonance_vst3

.PHONY: all build win32 win64 clang dist dist-test check-reproducible test stress tsan demo bench resources deps clean install install-files uninstall

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# Cross-build the 32-bit and the 64-bit Windows libraries build-win32/resonance.dll and build-win64/resonance.dll
# (and their tests) with mingw-w64: one Windows build, the toolchain file naming the bitness.
WINDOWS_TOOLCHAIN_win32 := cmake/mingw-w64-i686.cmake
WINDOWS_TOOLCHAIN_win64 := cmake/mingw-w64-x86_64.cmake
WINDOWS_BUILD_win32 := $(WIN32_BUILD)
WINDOWS_BUILD_win64 := $(WIN64_BUILD)
windows_configure = cmake -S . -B $(WINDOWS_BUILD_$(1)) -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN_$(1)) \
  -DCMAKE_BUILD_TYPE=Release -DRESONANCE_NATIVE_BUILD=$(abspath $(BUILD)) $(CMAKE_ARGS)
win32 win64:
	tools/deps.sh $@
	$(call windows_configure,$@)
	cmake --build $(WINDOWS_BUILD_$@) -j $(JOBS)

# What proves the bits, built a second time with Clang into build-clang/: the plug-in, the engine and plug-in
# suites and the LV2 wrapper's, run there, and the seeded session's audio held to the GCC tree's byte for byte.
# The GCC tree is built first (make test does).
clang:
	tools/deps.sh clang
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
	  -DRESONANCE_BENCHMARKS=OFF -DRESONANCE_GCC_BUILD=$(abspath $(BUILD)) $(CMAKE_ARGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target resonance_bits
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS) -L bits

# The release files into dist/: resonance_VERSION-1_amd64.deb, resonance-VERSION-linux-x86_64.tar.gz and
# resonance-VERSION-windows.zip (packaging/dist.sh packs them). Only the plug-ins and the host are built, in
# the trees `make`, `make win32` and `make win64` use, so after `make test` nothing is compiled again.
dist:
	tools/deps.sh dist
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS)
	$(call windows_configure,win32)
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target resonance_plugin resonance_clap resonance_vst3
	$(call windows_configure,win64)
	cmake --build $(WIN64_BUILD) -j $(JOBS) --target resonance_plugin resonance_clap resonance_vst3
	rm -rf $(DIST)
	packaging/dist.sh . $(BUILD) $(WIN32_BUILD) $(WIN64_BUILD) $(DIST)

# The release files' tests: lintian, the members of each file, the package installed and removed (as root),
# the archive's install.sh into a temporary home, the DLLs' machine types and exports.
dist-test: dist
	tests/dist/dist_test.sh . $(DIST) $(BUILD)

# Two clones of the last commit in two folders, packed one after the other, must give the same bytes for every
# release file. Takes a build of the plug-ins, the host and the Windows libraries in each clone.
check-reproducible:
	tests/dist/reproducible_test.sh . $(JOBS)

# Runs the benchmarks: the engine against its plain transcription, with a table of ratios at the end, then
# the editor offscreen and in an X11 window on a private Xvfb, then the LV2 wrapper against the VST 2
# callback and the resident memory of an instance of each; last, Resonance beside its cheapest peers.
bench:
	tools/deps.sh bench
	$(MAKE) build
	$(BUILD)/bench/engine_bench
	$(BUILD)/bench/editor_bench
	$(BUILD)/bench/window_x11_bench
	$(BUILD)/bench/lv2_bench
	$(BUILD)/bench/clap_bench
	$(BUILD)/bench/vst3_bench
	$(BUILD)/bench/peer_bench

test:
	tools/deps.sh test
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) clang
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESONANCE_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) tsan
	$(MAKE) win32
	cd $(WIN32_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) win64
	cd $(WIN64_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) dist-test

# The seeded stress tests at length, in both trees: the plug-in through the binary interface, the editor
# offscreen and the LV2 binary through its descriptor. A new seed each time unless RESONANCE_STRESS_SEED is
# given, RESONANCE_STRESS_LENGTH sessions of each (2000: about 35 s in build/, 3 min in build-san/); then the
# threaded tests under ThreadSanitizer for RESONANCE_THREADS_SECONDS each (30 unless given).
STRESS_LENGTH ?= $(or $(RESONANCE_STRESS_LENGTH),2000)
STRESS_THREADS_SECONDS ?= $(or $(RESONANCE_THREADS_SECONDS),30)
stress:
	tools/deps.sh test
	$(MAKE) build
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESONANCE_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	@set -e; seed=$${RESONANCE_STRESS_SEED:-$$(date +%s)}; \
	for tree in $(BUILD) $(SAN_BUILD); do \
	  for test in plugin/stress_test editor/editor_stress_test lv2/lv2_stress_test; do \
	    echo "stress: $$tree/tests/$$test, seed $$seed, $(STRESS_LENGTH) sessions"; \
	    RESONANCE_STRESS_SEED=$$seed RESONANCE_STRESS_LENGTH=$(STRESS_LENGTH) $$tree/tests/$$test; \
	  done; \
	done
	$(MAKE) tsan THREADS_SECONDS=$(STRESS_THREADS_SECONDS)
	@echo "stress: $(BUILD)/tests/live/live_stress_test, a minute at a 64-frame period with the editor open"
	RESONANCE_LIVE_SECONDS=60 $(BUILD)/tests/live/live_stress_test

# The tests that run threads, under ThreadSanitizer, in a tree of their own (part of `make test`): both editions
# driven from three threads as hosts drive them, RESONANCE_THREADS_SECONDS each (2 s unless given), and the
# engine's own threaded test. Any report of a race fails.
THREADS_SECONDS ?= $(or $(RESONANCE_THREADS_SECONDS),2)
tsan:
	tools/deps.sh build
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESONANCE_THREAD_SANITIZER=ON -DRESONANCE_BENCHMARKS=OFF $(CMAKE_ARGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target resonance_threads
	cd $(TSAN_BUILD) && RESONANCE_THREADS_SECONDS=$(THREADS_SECONDS) ctest --output-on-failure -j $(JOBS) -L threads
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/engine/resonance_engine_test

# Only what the demo needs: the plug-in, the host and the LV2 bundle (small, and what the README's LV2 commands
# run), not the tests. The editor's pictures are taken on the current display, or on a private Xvfb when there
# is none; sox draws the spectrogram of the dry phrase above its rendering through High.
# Only what the user reads is printed: the build's progress goes to $(BUILD)/demo-build.log, shown when it fails.
demo:
	@tools/deps.sh demo
	@echo "building the plug-ins and the host into $(BUILD)/ (the log: $(BUILD)/demo-build.log)"
	@mkdir -p $(BUILD)
	@{ cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) && \
	  cmake --build $(BUILD) -j $(JOBS) --target resonance_plugin resonance_host resonance_lv2 resonance_lv2_ui \
	    resonance_lv2_data; } >$(BUILD)/demo-build.log 2>&1 || { cat $(BUILD)/demo-build.log; exit 1; }
	@$(BUILD)/resonance demo out/
	@$(BUILD)/resonance snapshot out/editor.png
	@$(BUILD)/resonance snapshot out/editor_200.png --scale 2
	@$(BUILD)/resonance snapshot out/editor-about.png --click 300,40
	@sox -M '|sox out/dry.wav -p remix 1,2' '|sox out/high.wav -p remix 1,2' -n rate 2k \
	  spectrogram -x 640 -Y 420 -z 75 -t 'the dry phrase (above) and through High (below), 0 to 1 kHz' \
	  -o out/spectrogram.png
	@echo "spectrogram: out/spectrogram.png (0 to 1 kHz, the dry phrase above, through High below)"
	@echo
	@echo "Listen to out/dry.wav and then out/high.wav (or any program's file above)."

# Repaints the editor's bitmaps into resources/ with the cairo painter (a developer's tool, never part of the
# plug-in), and writes pictures to check them by into $(BUILD)/review/: the layout's rectangles over the face
# (layout.png), the face as the editor shows it unbypassed and bypassed (editor.png), and the about plate (about.png).
resources:
	tools/deps.sh resources
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target resonance_painter
	mkdir -p $(BUILD)/review
	$(BUILD)/tools/painter/resonance_painter resources --review $(BUILD)/review

install:
	@tools/deps.sh install
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS)
	@$(MAKE) --no-print-directory install-files

# What `make install` does once the tree is built; installing again first uninstalls. The plug-in goes in as
# Resonance.so, since hosts that get no name from a plug-in show its file's.
install-files:
	@$(INSTALL_SH) --build '$(BUILD)'

uninstall:
	@$(INSTALL_SH) --uninstall

deps:
	tools/deps.sh build

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(WIN32_BUILD) $(WIN64_BUILD) $(CLANG_BUILD) $(DIST)
