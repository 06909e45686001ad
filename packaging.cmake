# What `cmake --install` puts where, and the Debian package CPack makes of it.

install(TARGETS marrowgate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/marrowgate.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian keeps a package's changelog compressed, without a time stamp, so
# that two builds of the same source give the same bytes.
set(changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/doc/changelog.Debian > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/changelog.Debian
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME marrowgate)
set(CPACK_PACKAGE_VENDOR "The marrowgate developers")
set(CPACK_PACKAGE_CONTACT "marrowgate developers <marrowgate@example.org>")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "marrowgate developers <marrowgate@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "distribute a bulletin-board host's new uploads to its file directories")
# CPack indents each line and turns an empty one into the " ." that
# separates paragraphs.
set(CPACK_PACKAGE_DESCRIPTION
    "marrowgate is the sysop's tool for sorting newly uploaded files on a
DOS-era bulletin-board host. It reads the host's srconfig, Dirdata and
upload listing file Uploads, shows each listing on an 80x25 text screen
and asks for the target directory it belongs to.

It then appends each listing to its directory's file, writes the move
script copyem.bat for the host to carry out, and rewrites Uploads, as one
journaled transaction that a crash, a full disk or a second run cannot
tear; marrowgate --undo takes back the last run.")
# A Debian revision: the packaging is not the upstream source's own.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Debian ships manual pages compressed; `cmake --install` keeps the plain one.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/compress_man_page.cmake)
include(CPack)
