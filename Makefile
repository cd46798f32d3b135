# Entry points for players, developers and CI. Every target installs missing
# Debian packages first (scripts/bootstrap), so a fresh machine needs nothing else.

BUILD        ?= build
ASAN_BUILD   ?= build-asan
FUZZ_BUILD   ?= build-fuzz
BENCH_BUILD  ?= build-bench
WEB_BUILD    ?= build-web
WEB_PORT     ?= 8036
FUZZ_SECONDS ?= 60
WERROR       ?= OFF
JOBS         ?= $(shell nproc)
GENERATOR    := $(if $(shell command -v ninja),-G Ninja,)

.PHONY: all setup build test play test-asan fuzz bench install package clean web web-serve web-test

all: build

setup:
	@./scripts/bootstrap

build: setup
	cmake -S . -B $(BUILD) $(GENERATOR) -DGLIM_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

play: build
	@if [ -x $(BUILD)/bin/glimmora ]; then \
	    $(BUILD)/bin/glimmora; \
	else \
	    echo "The game program is not built yet: only the tools and tests exist so far."; \
	fi

test-asan: setup
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DGLIM_SANITIZE=ON -DGLIM_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DGLIM_FUZZ=ON -DGLIM_CONTENT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	./scripts/run-fuzzers $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

bench: setup
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DGLIM_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	mkdir -p $(BUILD)
	$(BENCH_BUILD)/bench/glimmora-bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json

# PREFIX and DESTDIR as usual: make install PREFIX=/usr DESTDIR=/tmp/root
PREFIX       ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the game in the build folder (glimmora_<version>_<arch>.deb).
package: build
	cd $(BUILD) && cpack -G DEB

# The game's page in $(WEB_BUILD)/ (glimmora.html, .js, .wasm, .data), built by Debian's
# emscripten with libraries built from Debian's sources (cached, see scripts/web-libraries).
# Its data is the native build's: the archive and the files beside the program.
web:
	@mkdir -p $(WEB_BUILD)
	@./scripts/bootstrap --web $(WEB_BUILD)/web-libraries.cmake
	@[ -f $(BUILD)/bin/game.zxc ] || $(MAKE) build
	cmake -S . -B $(WEB_BUILD) $(GENERATOR) -C $(WEB_BUILD)/web-libraries.cmake \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/WebToolchain.cmake -DCMAKE_BUILD_TYPE=Release \
	    -DGLIM_WEB_DATA=$(abspath $(BUILD))/bin -DGLIM_WERROR=$(WERROR)
	cmake --build $(WEB_BUILD) -j $(JOBS) --target glimmora

# Plays the page at http://127.0.0.1:$(WEB_PORT)/glimmora.html until Ctrl+C.
web-serve: web
	./scripts/web-serve $(WEB_BUILD) $(WEB_PORT)

# The page in headless Chromium: loading, title, a new player kept over a reload, a day
# played, no console error; prints the time to the title and a busy day's frame rate.
web-test: web
	cd web && npm ci --no-audit --no-fund --loglevel=error
	node web/test/page-test.mjs $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD)
