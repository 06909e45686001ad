# What `cmake --install` puts where. The Debian package is built from
# debian/ (dpkg-buildpackage), which installs this tree.

install(TARGETS marrowgate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/marrowgate.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/bash-completion/marrowgate
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
