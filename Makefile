# Thin wrapper over the CMake presets: `make play` and `make test` are all a
# player or a maintainer needs on a fresh Debian machine.

PACKAGES := cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev \
            libbenchmark-dev tmux clang libclang-rt-14-dev groff-base man-db \
            dpkg-dev file procps
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all deps build play test sanitize fuzz install package bench clean

all: build

# Installs only the packages that are missing, through sudo when not root.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi; \
	  $$sudo apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

play: build
	./build/default/torvenhald

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The game under libFuzzer (clang) for a short fixed time, after every input
# kept in fuzz/seeds and fuzz/regressions.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

test: build
	ctest --preset default -j $(JOBS)
	$(MAKE) --no-print-directory sanitize
	$(MAKE) --no-print-directory fuzz

# The game, its manual page, desktop entry and documents under PREFIX (and
# under DESTDIR, when set, as packagers use it).
install: build
	cmake --install build/default --prefix $(PREFIX)

# The Debian package torvenhald_<version>_<arch>.deb, in build/default.
package: build
	cd build/default && cpack -G DEB

# Figures only, nothing passes or fails: the micro-benchmarks, the computer's
# aim and speed, and the game in a terminal (bench/terminal, about two
# minutes).
bench: build
	./build/default/bench/core_bench
	./build/default/bench/terminal_bench
	bench/simulator build/default/torvenhald-sim
	bench/terminal build/default/torvenhald

clean:
	rm -rf build
