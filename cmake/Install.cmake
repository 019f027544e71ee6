# Installing and packaging: the programs, their help pages and demo data, desktop entries, icons,
# AppStream metainfo, man pages and the nightly merge's systemd user units; `cpack -G DEB` builds
# the Debian package (tools/make_package.sh).
if(WIN32)
    # A Windows install is one folder: the programs, their DLLs, help and demo data side by side.
    include(${PROJECT_SOURCE_DIR}/packaging/Windows.cmake)
    return()
endif()

include(GNUInstallDirs)

set(TX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/tandemix)

# Installed, the programs find their help pages and demo data relative to themselves.
file(RELATIVE_PATH TX_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TX_INSTALL_DATADIR})
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/shared/files/program_files.cpp
    TARGET_DIRECTORY tx_program_files
    PROPERTIES COMPILE_DEFINITIONS "TX_DATA_FROM_BIN=\"${TX_DATA_FROM_BIN}\"")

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

# The nightly merge and the merge on arrival: user units that run the installed tx32merge.
# The units name the program where this install puts it, which is known only at install time.
foreach(unit tandemix-merge.service tandemix-watch.service)
    install(CODE "
        file(READ \"${PROJECT_SOURCE_DIR}/docs/systemd/${unit}\" _service)
        string(REPLACE \"/usr/bin/tx32merge\"
               \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tx32merge\" _service \"\${_service}\")
        file(WRITE \"${CMAKE_BINARY_DIR}/systemd/${unit}\" \"\${_service}\")
    ")
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/systemd/tandemix-merge.service
              ${CMAKE_BINARY_DIR}/systemd/tandemix-watch.service
              ${PROJECT_SOURCE_DIR}/docs/systemd/tandemix-merge.timer
        DESTINATION lib/systemd/user)

# The manuals, copyright, changelog, bash completion and the Debian package.
include(${PROJECT_SOURCE_DIR}/packaging/Debian.cmake)
