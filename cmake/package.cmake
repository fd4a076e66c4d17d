# The Debian package (`make deb`, which runs `cpack -G DEB` in the build
# folder).
set(CPACK_PACKAGE_NAME kvl71)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "kvl71 developers")
set(CPACK_PACKAGE_CONTACT "kvl71 developers <kvl71@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "header files for numbered file listings")
set(CPACK_PACKAGE_DESCRIPTION
  "kvl71 reads the configuration KVL.CFG and writes, beside every listing\n\
DIR1, DIR2, ... that it names, a 750-byte header file DIRn.HED: a box of\n\
code page 437 line characters with the title, the directory description,\n\
the number of files, the total size in kilobytes and the date, carrying\n\
colour codes for the program that displays it. hedview shows such header\n\
files in a terminal, in colour.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

# Debian wants the programs stripped, the manual pages gzipped and a
# copyright file and changelog in /usr/share/doc/kvl71, and the package
# carries the README, the examples and the systemd units too; the plain
# install keeps the pages as they are and has none of these, so the
# package's staging folder is adjusted after CPack has installed into it.
configure_file(packaging/debian-staging.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/debian-staging.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/debian-staging.cmake)

include(CPack)
