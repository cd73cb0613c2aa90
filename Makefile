# Thin wrapper over the CMake presets: `make play`, `make window`, `make web`
# and `make test` are all a player or a maintainer needs on a fresh Debian
# machine.

# Debian packages, by names that hold on every release. debian/control's
# Build-Depends, by name: what every build of the source package needs, and
# what only its tests need (those the nocheck profile leaves out).
read_build_depends = awk 'on && /^[^ \t]/ { exit } /^Build-Depends:/ { on = 1; sub(/^[^:]*:/, "") } on' \
                       debian/control | tr ',' '\n' | sed -E 's/[(][^)]*[)]|[[][^]]*[]]|[[:space:]]//g; /^$$/d'
build_depends := $(shell $(read_build_depends))
BUILD_DEPENDS := $(patsubst debhelper-compat,debhelper,$(filter-out %<!nocheck>,$(build_depends)))
CHECK_DEPENDS := $(patsubst %<!nocheck>,%,$(filter %<!nocheck>,$(build_depends)))
# Each game's own library among them; the rest serve every build, with the
# compiler and make, which Build-Depends takes for granted.
TERMINAL_LIBRARY := libncurses-dev
WINDOW_LIBRARY := libsdl2-dev
$(if $(filter-out $(BUILD_DEPENDS),$(TERMINAL_LIBRARY) $(WINDOW_LIBRARY)),\
  $(error debian/control's Build-Depends no longer name $(TERMINAL_LIBRARY) and $(WINDOW_LIBRARY)))
COMMON_PACKAGES := make g++ $(filter-out debhelper $(TERMINAL_LIBRARY) $(WINDOW_LIBRARY),$(BUILD_DEPENDS))
# What `make play` and `make install` need, and what `make window` needs.
GAME_PACKAGES := $(COMMON_PACKAGES) $(TERMINAL_LIBRARY)
WINDOW_PACKAGES := $(COMMON_PACKAGES) $(WINDOW_LIBRARY)
# What `make package` needs: the source package's tools (git for its upstream
# tarball) and its Build-Depends, with those of its tests.
PACKAGE_PACKAGES := build-essential dpkg-dev lintian git $(BUILD_DEPENDS) $(CHECK_DEPENDS)
# What `make web` needs besides: Emscripten, and the acorn that its
# JavaScript optimiser loads.
WEB_PACKAGES := emscripten node-acorn
# The browser tests run Debian's chromium through npm's packages: Debian's
# nodejs and npm, unless an npm is there already (as one that comes with a
# nodejs from outside Debian, which Debian's npm would conflict with).
NPM_PACKAGE := $(if $(shell command -v npm 2>/dev/null),,npm)
# What the tests, the sanitizers, the fuzzer and the benchmarks need besides
# (clang's libFuzzer runtime is libclang-rt-dev; appstream checks the
# software centres' metadata; the page is checked under both monospace fonts
# that Debian machines commonly pick; python3-websockets plays a match
# through the relay as its package's test does, and systemd's systemd-analyze
# checks the relay's service; openssl makes the relay's certificate for its
# wss tests). Add your tests' needs here.
TEST_PACKAGES := $(PACKAGE_PACKAGES) libbenchmark-dev tmux clang libclang-rt-dev \
                 groff-base man-db file procps $(WEB_PACKAGES) nodejs $(NPM_PACKAGE) chromium \
                 xvfb xdotool x11-apps imagemagick appstream fonts-dejavu-core fonts-noto-mono \
                 python3-websockets systemd openssl
# The oldest Node.js the browser tests' npm packages run on: Lighthouse 12
# needs 18.16 (Debian 12 has 18.20, Debian 13 has 20.19).
NODE_OLDEST := 18.16
# What the maintainer's checks (make package-checks) need besides: clean
# chroots, the package's own tests and its install checks in them, and a
# build in one (pbuilder, which needs nothing set up outside the build tree).
MAINTAINER_PACKAGES := $(PACKAGE_PACKAGES) debootstrap autopkgtest piuparts pbuilder

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all deps deps-game deps-window deps-package deps-web deps-maintainer build game \
        play window test sanitize odr fuzz install package package-checks bench web stress fresh \
        clean

all: build

# install_missing PACKAGES: installs those that are missing, through sudo
# when not root. A package whose triggers another install is running is
# there; an install that finds another one at work waits for it.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | \
	    grep -Eq '^install ok (installed|triggers-pending|triggers-awaited)$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=""; \
	  elif command -v sudo >/dev/null; then sudo="sudo"; \
	  else echo "installing needs root: run this as root, or have root install sudo" \
	            "(apt-get install sudo) and add you to the group sudo" >&2; exit 1; fi; \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
	    -o DPkg::Lock::Timeout=600 $$missing; \
	fi
endef

# The Debian releases that make test passes on are 12 (bookworm) and 13
# (trixie); an older one stops it at once, before any install, and so does an
# older Node.js than the browser tests need.
define check_release
	@. /etc/os-release 2>/dev/null || true; \
	if [ "$${ID:-}" = debian ] && [ -n "$${VERSION_ID:-}" ] && [ "$${VERSION_ID%%.*}" -lt 12 ]; then \
	  echo "Debian $$VERSION_ID is too old for make test: it needs Debian 12 (bookworm) or 13" \
	       "(trixie), or at least CMake 3.25 and Node.js $(NODE_OLDEST) with npm." >&2; \
	  exit 1; \
	fi
endef
define check_node
	@node -e 'const [a, b] = process.argv[1].split(".").map(Number), [x, y] = process.versions.node.split(".").map(Number); \
	          process.exit(x > a || (x === a && y >= b) ? 0 : 1)' $(NODE_OLDEST) || \
	  { echo "the browser tests need Node.js $(NODE_OLDEST) or later, and node is $$(node --version):" \
	         "install a newer nodejs (Debian 12's is 18.20) with its npm." >&2; exit 1; }
endef

deps-game:
	$(call install_missing,$(GAME_PACKAGES))

deps-window:
	$(call install_missing,$(WINDOW_PACKAGES))

deps-package:
	$(call install_missing,$(PACKAGE_PACKAGES))

deps:
	$(call check_release)
	$(call install_missing,$(GAME_PACKAGES) $(TEST_PACKAGES))
	$(call check_node)

deps-maintainer:
	$(call install_missing,$(MAINTAINER_PACKAGES))

deps-web:
	$(call install_missing,$(COMMON_PACKAGES) $(WEB_PACKAGES))

# The game alone, in Release, into build/game: no tests, and a newer
# compiler's new warnings do not stop it.
game: deps-game
	cmake --preset game
	cmake --build --preset game -j $(JOBS) --target torvenhald

# ARGS: the options `make play` and `make window` start the game with, as
# `make play ARGS=--screen-reader` or `make window ARGS='--mute --level hard'`.
ARGS ?=

play: game
	./build/game/torvenhald $(ARGS)

# The game in a window alone, in Release, into build/window: SDL2 and no
# ncursesw.
window: deps-window
	cmake --preset window
	cmake --build --preset window -j $(JOBS) --target torvenhald-sdl
	./build/window/torvenhald-sdl $(ARGS)

# Everything, warnings as errors, into build/default.
build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Every program and test linked whole by GCC's link-time optimiser, into
# build/odr: a type or function defined differently in two sources (which no
# compiler sees one source at a time) stops the build. Nothing is run.
odr: deps
	cmake --preset odr
	cmake --build --preset odr -j $(JOBS)

# The game, the match and the relay under libFuzzer (clang), each for a short
# fixed time after every input kept for it in fuzz/.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

# Every test, the sanitizers' and the fuzzer's, and the check of the
# definitions; then, passed or failed, a look for any process that they left
# running in the build tree.
test: build
	@tests/support/left_running.sh mark build
	@status=0; \
	{ ctest --preset default -j $(JOBS) && \
	  $(MAKE) --no-print-directory sanitize && \
	  $(MAKE) --no-print-directory odr && \
	  $(MAKE) --no-print-directory fuzz; } || status=$$?; \
	tests/support/left_running.sh check build || status=1; \
	exit $$status

# `make test` of fresh clones of this commit: two at once beside a busy loop
# on every core, then one on two cores; STRESS_RUNS times (default 1). Long:
# the better part of an hour.
stress:
	tests/stress/run.sh $(STRESS_RUNS)

# README's commands on clean machines, as root (debootstrap, chroot): for
# each release of FRESH_RELEASES, a minimal Debian in a chroot under
# build/fresh, where a user with sudo installs make and git, runs `make play`
# to its first screen and `make test`: a quarter of an hour or more for each.
FRESH_RELEASES ?= bookworm trixie
fresh:
	$(call install_missing,debootstrap git tmux)
	for release in $(FRESH_RELEASES); do tests/fresh/run.sh $$release || exit 1; done

# The games, stripped, their manual pages, desktop entries, icon and
# software centres' metadata, and the documents, under PREFIX (and under
# DESTDIR, when set, as packagers use it).
install: deps-game
	cmake --preset game
	cmake --build --preset game -j $(JOBS)
	cmake --install build/game --prefix "$(PREFIX)" --strip

# The checks Debian runs on the package, as root, each in a clean chroot of
# PACKAGE_RELEASE under build/maintainer: the source package built by
# pbuilder, lintian of that release, autopkgtest (debian/tests), and
# piuparts (install, upgrade from the previous build, purge).
PACKAGE_RELEASE ?= trixie
package-checks: deps-maintainer
	packaging/maintainer_checks.sh $(PACKAGE_RELEASE)

# The Debian source and binary packages, built from the upstream tarball and
# debian/ as a packager builds them, into build/package; then lintian's word
# on them (an older release's lintian warns that the standards followed are
# newer than it knows: so they are, and that is all it says).
package: deps-package
	DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" packaging/build_deb.sh build/package
	lintian -I --pedantic --suppress-tags newer-standards-version build/package/*.changes

# Figures only, nothing passes or fails: the micro-benchmarks, the narration's
# checker over twelve thousand games, the computer's
# aim and speed, the game in a terminal (bench/terminal, about two
# minutes) and in a window (bench/window, about one minute), the relay
# holding 10,000 matches (bench/relay, under a minute), and the page
# under Lighthouse (its performance score and first paint; the site and
# Lighthouse as the browser tests build and install them).
# The games played keep their records in the build tree.
bench: export XDG_STATE_HOME := $(CURDIR)/build/default/bench/state
bench: build
	./build/default/bench/torvenhald-core-bench
	./build/default/bench/torvenhald-narration-bench
	./build/default/bench/torvenhald-terminal-bench
	bench/simulator build/default/torvenhald-sim
	bench/terminal build/default/torvenhald
	if [ -x build/default/torvenhald-sdl ] && [ -x build/default/tests/window/torvenhald-window-check ]; then bench/window; fi
	if [ -x build/default/torvenhald-server ]; then bench/relay/run.sh build/default/torvenhald-server build/default/bench/torvenhald-relay-bench; fi
	ctest --preset default -R '^web\.(site|npm)$$' --output-on-failure
	PLAYWRIGHT_PREFIX=build/default/tests/web/node node tests/web/lighthouse.mjs bench build/default/tests/web/site
	PLAYWRIGHT_PREFIX=build/default/tests/web/node node bench/page/aim.mjs build/default/tests/web/emscripten/aim-bench 1000

# The page as a static site in build/web/site, built by Emscripten.
web: deps-web
	emcmake cmake --preset web
	cmake --build --preset web -j $(JOBS)

clean:
	rm -rf build
