# The Debian package, built by `make package` (CPack): the files of the install
# rules under /usr, so that the game lands in /usr/games/torvenhald.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvenhald)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The TORVENHALD developers")
set(CPACK_PACKAGE_CONTACT "The TORVENHALD developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "naval guessing game for the terminal")
# Debian's long description: lines of at most 79 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A game for one player against the computer on two grids of 10 x 10 cells."
  "Each side hides a fleet of ten ships, no two of them touching; the sides"
  "fire in turns, a hit lets the same side fire again, and the side whose"
  "fleet is sunk first loses. It runs in colour in any terminal of 40 x 23"
  "characters or more, and is played with the keyboard.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

# Staged through DESTDIR under the prefix /usr: the install step writes the
# desktop entry with the prefix it sees, which is then /usr and not the
# staging tree.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The TORVENHALD developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
