# The installed documentation and the Debian package (`cpack -G DEB`, tools/make_package.sh).
# Read from cmake/Install.cmake once every program target exists.

# Who the package names as its maintainer: set it to your own name and address when you build
# packages for your stations (-DTX_PACKAGE_MAINTAINER="Name <address>").
set(TX_PACKAGE_MAINTAINER "Tandemix Maintainers <maintainers@tandemix.org>"
    CACHE STRING "The maintainer named in the Debian package (\"Name <address>\")")

set(TX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tandemix)
set(TX_PACKAGING_BUILT ${CMAKE_BINARY_DIR}/packaging)

# The manuals. The README of the source tree talks about building; the installed one about
# what is installed where.
install(FILES ${PROJECT_SOURCE_DIR}/docs/tx32merge.md ${PROJECT_SOURCE_DIR}/docs/skim32.md
              ${PROJECT_SOURCE_DIR}/docs/scheduling.md ${PROJECT_SOURCE_DIR}/docs/faults.md
        DESTINATION ${TX_DOC_DIR})
install(FILES ${TX_PACKAGING_DIR}/README.installed.md DESTINATION ${TX_DOC_DIR} RENAME README.md)
# An example OnFailure hook (docs/tx32merge.md), to copy: documentation is not executable.
install(FILES ${PROJECT_SOURCE_DIR}/docs/hooks/mail_on_failure.sh DESTINATION ${TX_DOC_DIR}/hooks)
install(FILES ${TX_PACKAGING_DIR}/copyright DESTINATION ${TX_DOC_DIR})
# The programs' help pages stay where the programs find them (a system may leave out
# /usr/share/doc); the documentation directory reaches them through a link.
file(RELATIVE_PATH TX_HELP_FROM_DOC /prefix/${TX_DOC_DIR} /prefix/${TX_INSTALL_DATADIR}/help)
file(MAKE_DIRECTORY ${TX_PACKAGING_BUILT})
file(CREATE_LINK ${TX_HELP_FROM_DOC} ${TX_PACKAGING_BUILT}/help SYMBOLIC)
install(FILES ${TX_PACKAGING_BUILT}/help DESTINATION ${TX_DOC_DIR})

# The changelog, compressed as Debian installs it, with this version and maintainer.
string(TIMESTAMP TX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${TX_PACKAGING_DIR}/changelog.in ${TX_PACKAGING_BUILT}/changelog @ONLY)
add_custom_command(OUTPUT ${TX_PACKAGING_BUILT}/changelog.gz
    COMMAND gzip -9 -n -c ${TX_PACKAGING_BUILT}/changelog > ${TX_PACKAGING_BUILT}/changelog.gz
    DEPENDS ${TX_PACKAGING_BUILT}/changelog VERBATIM)
add_custom_target(tandemix_changelog ALL DEPENDS ${TX_PACKAGING_BUILT}/changelog.gz)
add_dependencies(tandemix_install_set tandemix_changelog)
install(FILES ${TX_PACKAGING_BUILT}/changelog.gz DESTINATION ${TX_DOC_DIR})

# Bash completion of tx32merge's options, call letters and days.
install(FILES ${TX_PACKAGING_DIR}/tx32merge.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tx32merge)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandemix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tandemix")
set(CPACK_PACKAGE_CONTACT "${TX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merges a radio station's music and traffic logs")
# The extended description below the summary, in lines of at most 80 characters as Debian
# wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tandemix merges a radio station's daily music log with its traffic
(commercials) log, checks the result against the automation system's audio
inventory, repairs the times and writes the finished log that the studio
automation system plays.
.
It ships tx32 (the window), tx32merge (the same merge from the command line,
for schedulers) and skim32 (a two-pane text and hexadecimal file viewer).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
