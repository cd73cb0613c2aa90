# What `cmake --install` and the Debian package put on a machine: each game
# where a distribution keeps its games, with its manual page, desktop entry,
# software centre's metadata and icon, and the documents. The simulator and
# the benchmarks stay in the build tree.
include(GNUInstallDirs)

# Debian keeps games in /usr/games, beside bin, not in it.
set(TORVENHALD_INSTALL_GAMESDIR "games" CACHE STRING
    "Directory of the game binary, relative to the install prefix")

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

# The relay's, in section 8, where it is built.
if(TARGET torvenhald-server)
  configure_file(${PROJECT_SOURCE_DIR}/doc/torvenhald-server.8.in
                 ${PROJECT_BINARY_DIR}/doc/torvenhald-server.8 @ONLY)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/doc/torvenhald-server.8.gz
    COMMAND ${TORVENHALD_GZIP} -9 --no-name --keep --force torvenhald-server.8
    DEPENDS ${PROJECT_BINARY_DIR}/doc/torvenhald-server.8
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/doc
    VERBATIM)
  add_custom_target(server-manpage ALL
                    DEPENDS ${PROJECT_BINARY_DIR}/doc/torvenhald-server.8.gz)
  install(TARGETS torvenhald-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/doc/torvenhald-server.8.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
endif()

# The installed README is the player's (doc/installed_readme.md), and the
# pictures it shows go beside it, so that it shows nothing it lacks.
set(torvenhald_readme ${PROJECT_SOURCE_DIR}/doc/installed_readme.md)
install(FILES ${torvenhald_readme} RENAME README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${torvenhald_readme})
file(STRINGS ${torvenhald_readme} torvenhald_readme_pictures REGEX "!\\[[^]]*\\]\\([^)/]*\\)")
list(TRANSFORM torvenhald_readme_pictures REPLACE ".*!\\[[^]]*\\]\\(([^)/]*)\\).*" "\\1")
list(TRANSFORM torvenhald_readme_pictures PREPEND ${PROJECT_SOURCE_DIR}/doc/)
install(FILES ${torvenhald_readme_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR})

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

# Each game built: the program, the manual page (one covers both games; each
# has it under its own name, so that each package stands alone), the desktop
# entry (the window game's needs no terminal) and what software centres read.
set(torvenhald_programs torvenhald torvenhald-sdl)
set(torvenhald_components terminal window)
foreach(program component IN ZIP_LISTS torvenhald_programs torvenhald_components)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${TORVENHALD_INSTALL_GAMESDIR})
    install(FILES ${PROJECT_BINARY_DIR}/doc/torvenhald.6.gz RENAME ${program}.6.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    torvenhald_install_desktop_entry(${program})
    install(FILES ${PROJECT_SOURCE_DIR}/data/invalid.torvenhald.${component}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endif()
endforeach()

# One icon in the hicolor theme, drawn from the game's glyphs, for both
# desktop entries.
if(TARGET icons)
  foreach(size ${TORVENHALD_ICON_SIZES})
    install(FILES ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps/torvenhald.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

