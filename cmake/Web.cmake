# The game as a static web page, in TORVENHALD_SITE_DIR: index.html with its
# style and script, the game's script and the WebAssembly module it loads
# (and the module again inside a script, for the page opened from disk), the
# web app's manifest and icons, and the service worker; no server code.

set(TORVENHALD_SITE_DIR ${PROJECT_BINARY_DIR}/site CACHE PATH
    "Where the web build writes the static site")

# Debian's Emscripten runs its JavaScript optimiser on the machine's Node.js,
# which finds Debian's acorn only through NODE_PATH; the link is the only
# step that needs it.
if(NOT DEFINED ENV{NODE_PATH})
  find_path(TORVENHALD_NODE_MODULES acorn/package.json
            PATHS /usr/share/nodejs /usr/lib/nodejs NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TORVENHALD_NODE_MODULES)
    message(FATAL_ERROR "acorn for Node.js not found: install node-acorn, or set NODE_PATH")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TORVENHALD_NODE_MODULES})
endif()

torvenhald_add_game(torvenhald-page src/frontends/web/web_main.cpp torvenhald-web)
set_target_properties(torvenhald-page PROPERTIES
  OUTPUT_NAME torvenhald
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${TORVENHALD_SITE_DIR})
# Small over fast: the game needs little speed and the page loads it whole.
# Asyncify instruments only what can reach the sleep; the game makes no
# indirect call on the way to a wait. The module is built by a factory, so
# that the page can start another game from the module it compiled once.
# noExitRuntime stays among the module's inputs although the page passes none:
# without it, Emscripten 3.1.69 counts the runtime dead as soon as main first
# unwinds into a sleep, and the game never wakes.
target_link_options(torvenhald-page PRIVATE
  -Oz
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  -sASYNCIFY
  -sASYNCIFY_IGNORE_INDIRECT
  -sMODULARIZE
  -sEXPORT_NAME=createTorvenhald
  -sEXPORTED_FUNCTIONS=_main,_SetCalmMode,_SetComputerLevel,_AddRecordedGame,_TellFigures
  -sEXPORTED_RUNTIME_METHODS=allocateUTF8
  -sINCOMING_MODULE_JS_API=canvas,arguments,instantiateWasm,noExitRuntime,onAbort,onPicture,onEnded,onNarration,onSound,onLevelWaits,onRecord,onFigures,print,printErr)

set(TORVENHALD_SITE_FILES)
foreach(file page.css page.js manifest.webmanifest)
  add_custom_command(OUTPUT ${TORVENHALD_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/frontends/web/${file}
            ${TORVENHALD_SITE_DIR}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/frontends/web/${file}
    VERBATIM)
  list(APPEND TORVENHALD_SITE_FILES ${TORVENHALD_SITE_DIR}/${file})
endforeach()

# The icons, drawn by the renderer: a tool built for Node.js, which the build
# has already, writes the PNGs into the site. Its module is inside its script:
# this Emscripten would fetch() a separate one, which Node.js cannot do from
# a path.
# (Not CMAKE_CROSSCOMPILING_EMULATOR: emcmake gives it an option that
# today's Node.js refuses.)
find_program(TORVENHALD_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
# stb is headers alone: its writer is compiled into the tool.
find_path(TORVENHALD_STB_DIR stb_image_write.h PATHS /usr/include/stb
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_executable(torvenhald-web-icon tools/web_icon.cpp tools/png_file.cpp)
target_include_directories(torvenhald-web-icon SYSTEM PRIVATE ${TORVENHALD_STB_DIR})
target_link_libraries(torvenhald-web-icon PRIVATE torvenhald-pixels)
target_link_options(torvenhald-web-icon PRIVATE -Oz -sENVIRONMENT=node -sNODERAWFS -sSINGLE_FILE)
set(TORVENHALD_ICONS)
foreach(icon icon.png icon-192.png icon-512.png icon-maskable.png)
  list(APPEND TORVENHALD_ICONS ${TORVENHALD_SITE_DIR}/${icon})
endforeach()
add_custom_command(OUTPUT ${TORVENHALD_ICONS}
  COMMAND ${TORVENHALD_NODE} $<TARGET_FILE:torvenhald-web-icon> ${TORVENHALD_SITE_DIR}
  DEPENDS torvenhald-web-icon
  VERBATIM)

# index.html, its choice of the computer's level written from the game's
# table of levels by a tool built as the icons' is. The tool links the core,
# whose aims call the console: the headless one stands behind them.
add_executable(torvenhald-level-choice tools/level_choice_main.cpp tools/level_choice.cpp
               src/frontends/headless/headless_console.cpp)
target_link_libraries(torvenhald-level-choice PRIVATE torvenhald-core)
target_link_options(torvenhald-level-choice PRIVATE
  -Oz -fexceptions -sENVIRONMENT=node -sNODERAWFS -sSINGLE_FILE)
add_custom_command(OUTPUT ${TORVENHALD_SITE_DIR}/index.html
  COMMAND ${TORVENHALD_NODE} $<TARGET_FILE:torvenhald-level-choice>
          ${CMAKE_SOURCE_DIR}/src/frontends/web/index.html ${TORVENHALD_SITE_DIR}/index.html
  DEPENDS torvenhald-level-choice ${CMAKE_SOURCE_DIR}/src/frontends/web/index.html
  VERBATIM)
list(APPEND TORVENHALD_SITE_FILES ${TORVENHALD_SITE_DIR}/index.html)

# What is made from the rest: the module inside a script, the build's name
# and its files' hashes, which the service worker keeps whole, and the
# worker.
add_custom_command(
  OUTPUT ${TORVENHALD_SITE_DIR}/sw.js ${TORVENHALD_SITE_DIR}/build.json
         ${TORVENHALD_SITE_DIR}/torvenhald-wasm.js
  COMMAND ${TORVENHALD_NODE} ${CMAKE_SOURCE_DIR}/tools/web_site.mjs ${TORVENHALD_SITE_DIR}
          ${CMAKE_SOURCE_DIR}/src/frontends/web/service_worker.js
  DEPENDS torvenhald-page ${TORVENHALD_SITE_FILES} ${TORVENHALD_ICONS}
          ${CMAKE_SOURCE_DIR}/tools/web_site.mjs ${CMAKE_SOURCE_DIR}/src/frontends/web/service_worker.js
  VERBATIM)
add_custom_target(web-site ALL DEPENDS ${TORVENHALD_SITE_DIR}/sw.js)

# The hard computer's time per shot in the browser, for make bench (not part
# of the site): the core as the page builds it, on the headless console,
# which reports a script that runs out of keys by throwing.
set(TORVENHALD_AIM_BENCH_DIR ${PROJECT_BINARY_DIR}/aim-bench)
add_executable(torvenhald-aim-bench bench/page/aim_main.cpp
               src/frontends/headless/headless_console.cpp)
target_link_libraries(torvenhald-aim-bench PRIVATE torvenhald-core)
set_source_files_properties(src/frontends/headless/headless_console.cpp bench/page/aim_main.cpp
                            PROPERTIES COMPILE_OPTIONS -fexceptions)
set_target_properties(torvenhald-aim-bench PROPERTIES
  OUTPUT_NAME aim SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TORVENHALD_AIM_BENCH_DIR})
target_link_options(torvenhald-aim-bench PRIVATE -Oz -fexceptions -sENVIRONMENT=web -sFILESYSTEM=0)
foreach(file aim.html aim_page.js)
  add_custom_command(TARGET torvenhald-aim-bench POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bench/page/${file}
            ${TORVENHALD_AIM_BENCH_DIR}/${file}
    VERBATIM)
endforeach()

# The match's library with the browser's WebCrypto, for the browser tests
# (not part of the site): match.html runs tests/web/match_main.cpp, whose
# lines tests/web/match_test.mjs compares with the native build's. Its
# Asyncify is the game's, so that the test holds for the game's module too.
set(TORVENHALD_MATCH_TEST_DIR ${PROJECT_BINARY_DIR}/match-test)
add_executable(torvenhald-match-page tests/web/match_main.cpp)
target_link_libraries(torvenhald-match-page PRIVATE torvenhald-match)
set_target_properties(torvenhald-match-page PROPERTIES
  OUTPUT_NAME match SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TORVENHALD_MATCH_TEST_DIR})
target_link_options(torvenhald-match-page PRIVATE
  -Oz -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT)
foreach(file match.html match_page.js)
  add_custom_command(TARGET torvenhald-match-page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/web/${file}
            ${TORVENHALD_MATCH_TEST_DIR}/${file}
    VERBATIM)
endforeach()
