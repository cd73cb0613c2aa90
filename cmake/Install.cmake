# What `cmake --install` puts on a machine.
include(GNUInstallDirs)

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
add_custom_target(torvenhald_manpage ALL
                  DEPENDS ${PROJECT_BINARY_DIR}/doc/torvenhald.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/torvenhald.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
