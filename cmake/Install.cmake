# Installing and packaging: the programs, their help pages and demo data, desktop entries, icons,
# AppStream metainfo, man pages and the nightly merge's systemd user units; `cpack -G DEB` builds
# the Debian package (tools/make_package.sh).
include(GNUInstallDirs)

set(TX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/tandemix)

# Installed, the programs find their help pages and demo data relative to themselves.
file(RELATIVE_PATH TX_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TX_INSTALL_DATADIR})
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/engine/program_files.cpp
    TARGET_DIRECTORY tx_engine PROPERTIES COMPILE_DEFINITIONS "TX_DATA_FROM_BIN=\"${TX_DATA_FROM_BIN}\"")
if(TARGET skim32_core)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/src/skim32/core/program_files.cpp
        TARGET_DIRECTORY skim32_core
        PROPERTIES COMPILE_DEFINITIONS "TX_DATA_FROM_BIN=\"${TX_DATA_FROM_BIN}\"")
endif()

# Everything the install needs built; tools/make_package.sh builds only this.
add_custom_target(tandemix_install_set)
foreach(program tx32 tx32merge skim32)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        add_dependencies(tandemix_install_set ${program})
    endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION ${TX_INSTALL_DATADIR}/help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/sample/ DESTINATION ${TX_INSTALL_DATADIR}/sample
        USE_SOURCE_PERMISSIONS PATTERN make_sample.py EXCLUDE PATTERN __pycache__ EXCLUDE)

set(TX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${TX_PACKAGING_DIR}/org.tandemix.Tandemix.desktop
              ${TX_PACKAGING_DIR}/org.tandemix.Skim32.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TX_PACKAGING_DIR}/org.tandemix.Tandemix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(TX_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${TX_PACKAGING_DIR}/icons/org.tandemix.Tandemix.svg
              ${TX_PACKAGING_DIR}/icons/org.tandemix.Skim32.svg
        DESTINATION ${TX_ICON_DIR}/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(DIRECTORY ${TX_PACKAGING_DIR}/icons/${size}x${size}/
            DESTINATION ${TX_ICON_DIR}/${size}x${size}/apps)
endforeach()

# Man pages, compressed as Debian installs them.
set(TX_MAN_PAGES tx32 tx32merge skim32)
set(TX_MAN_OUTPUTS)
foreach(page IN LISTS TX_MAN_PAGES)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
    set(output ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND gzip -9 -n -c ${source} > ${output}
        DEPENDS ${source} VERBATIM)
    list(APPEND TX_MAN_OUTPUTS ${output})
endforeach()
add_custom_target(tandemix_man ALL DEPENDS ${TX_MAN_OUTPUTS})
add_dependencies(tandemix_install_set tandemix_man)
install(FILES ${TX_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The nightly merge: user units that run the installed tx32merge.
# The unit names the program where this install puts it, which is known only at install time.
set(TX_SERVICE_SOURCE ${PROJECT_SOURCE_DIR}/docs/systemd/tandemix-merge.service)
set(TX_SERVICE_BUILT ${CMAKE_BINARY_DIR}/systemd/tandemix-merge.service)
install(CODE "
    file(READ \"${TX_SERVICE_SOURCE}\" _service)
    string(REPLACE \"/usr/bin/tx32merge\"
           \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tx32merge\" _service \"\${_service}\")
    file(WRITE \"${TX_SERVICE_BUILT}\" \"\${_service}\")
")
install(FILES ${CMAKE_BINARY_DIR}/systemd/tandemix-merge.service
              ${PROJECT_SOURCE_DIR}/docs/systemd/tandemix-merge.timer
        DESTINATION lib/systemd/user)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/tx32merge.md
              ${PROJECT_SOURCE_DIR}/docs/skim32.md ${PROJECT_SOURCE_DIR}/docs/scheduling.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tandemix)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandemix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tandemix")
set(CPACK_PACKAGE_CONTACT "Tandemix developers <tandemix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merges a radio station's music and traffic logs")
set(CPACK_PACKAGE_DESCRIPTION
    "Tandemix merges a radio station's daily music log with its traffic (commercials) log, "
    "checks the result against the automation system's audio inventory, repairs the times and "
    "writes the finished log that the studio automation system plays. It ships tx32 (the "
    "window), tx32merge (the same merge from the command line, for schedulers) and skim32 (a "
    "two-pane text and hexadecimal file viewer).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
