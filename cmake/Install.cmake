# What `cmake --install` and the Debian package put on a machine: the game
# where a distribution keeps its games, its manual page, a desktop entry and
# the documents. The simulator and the benchmarks stay in the build tree.
include(GNUInstallDirs)

# Debian keeps games in /usr/games, beside bin, not in it.
set(TORVENHALD_INSTALL_GAMESDIR "games" CACHE STRING
    "Directory of the game binary, relative to the install prefix")

install(TARGETS torvenhald RUNTIME DESTINATION ${TORVENHALD_INSTALL_GAMESDIR})

# The manual page carries the project's version, and is installed compressed,
# as a distribution's manual pages are.
configure_file(${PROJECT_SOURCE_DIR}/doc/torvenhald.6.in
               ${PROJECT_BINARY_DIR}/doc/torvenhald.6 @ONLY)
find_program(TORVENHALD_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/doc/torvenhald.6.gz
  COMMAND ${TORVENHALD_GZIP} -9 --no-name --keep --force torvenhald.6
  DEPENDS ${PROJECT_BINARY_DIR}/doc/torvenhald.6
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/doc
  VERBATIM)
add_custom_target(manpage ALL
                  DEPENDS ${PROJECT_BINARY_DIR}/doc/torvenhald.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/torvenhald.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A desktop entry names its game by the full installed path, which only the
# install step knows (`--prefix`, or the package's /usr), so it is written
# then, straight into its place: a copy in the build tree would be shared by
# installs that run side by side.
function(torvenhald_install_desktop_entry program)
  install(CODE "
    set(torvenhald_desktop_in \"${PROJECT_SOURCE_DIR}/data/${program}.desktop.in\")
    set(torvenhald_program \"${program}\")
    set(torvenhald_gamesdir \"${TORVENHALD_INSTALL_GAMESDIR}\")
    set(torvenhald_appsdir \"${CMAKE_INSTALL_DATADIR}/applications\")")
  install(CODE [[
    cmake_path(ABSOLUTE_PATH torvenhald_gamesdir
               BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
               OUTPUT_VARIABLE torvenhald_games)
    cmake_path(ABSOLUTE_PATH torvenhald_appsdir
               BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
               OUTPUT_VARIABLE torvenhald_apps)
    set(TORVENHALD_EXEC "${torvenhald_games}/${torvenhald_program}")
    set(torvenhald_desktop "${torvenhald_apps}/${torvenhald_program}.desktop")
    message(STATUS "Installing: $ENV{DESTDIR}${torvenhald_desktop}")
    configure_file("${torvenhald_desktop_in}" "$ENV{DESTDIR}${torvenhald_desktop}"
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${torvenhald_desktop}")
  ]])
endfunction()
torvenhald_install_desktop_entry(torvenhald)

# The game in a window, where SDL2 was found: its own desktop entry, which
# needs no terminal, and its icon in the hicolor theme.
if(TARGET torvenhald-sdl)
  install(TARGETS torvenhald-sdl RUNTIME DESTINATION ${TORVENHALD_INSTALL_GAMESDIR})
  # One manual page covers both games; each has it under its own name, so
  # that each package stands alone.
  install(FILES ${PROJECT_BINARY_DIR}/doc/torvenhald.6.gz RENAME torvenhald-sdl.6.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  torvenhald_install_desktop_entry(torvenhald-sdl)
  if(TARGET icons)
    foreach(size ${TORVENHALD_ICON_SIZES})
      install(FILES ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps/torvenhald.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endif()
endif()

