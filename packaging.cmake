# What `cmake --install` puts where. The Debian package is built from
# debian/ (dpkg-buildpackage), which installs this tree.

install(TARGETS marrowgate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/marrowgate.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/bash-completion/marrowgate
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The Windows build also makes the release archive,
# marrowgate-VERSION-win64.zip, beside the program.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  find_program(GROFF groff REQUIRED)
  set(win64_archive_name marrowgate-${PROJECT_VERSION}-win64)
  set(win64_archive ${CMAKE_BINARY_DIR}/${win64_archive_name}.zip)
  set(win64_manual ${CMAKE_BINARY_DIR}/marrowgate.txt)
  # The manual as plain text: no overstrikes, no escape sequences.
  add_custom_command(
    OUTPUT ${win64_manual}
    COMMAND ${GROFF} -man -Tascii -P-cbou ${CMAKE_SOURCE_DIR}/doc/marrowgate.1 > ${win64_manual}
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/marrowgate.1
    VERBATIM)
  file(GLOB_RECURSE win64_sample CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sample/*)
  add_custom_command(
    OUTPUT ${win64_archive}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DEXE=$<TARGET_FILE:marrowgate>
            -DMANUAL=${win64_manual} -DNAME=${win64_archive_name} -DOUTPUT=${win64_archive}
            -P ${CMAKE_SOURCE_DIR}/cmake/win64_archive.cmake
    DEPENDS marrowgate ${win64_manual} ${CMAKE_SOURCE_DIR}/cmake/win64_archive.cmake
            ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md ${win64_sample}
    VERBATIM)
  add_custom_target(win64_archive ALL DEPENDS ${win64_archive})
endif()
