# The Windows install: one folder holding the programs, the Qt and MinGW runtime DLLs, Qt's
# plugins, the help pages and the demo data, as the NSIS installer and the zip ship it
# (tools/build_windows.sh). The programs find help/ and sample/ beside themselves.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/shared/files/program_files.cpp
    TARGET_DIRECTORY tx_program_files PROPERTIES COMPILE_DEFINITIONS "TX_DATA_FROM_BIN=\".\"")

add_custom_target(tandemix_install_set)
foreach(program tx32 tx32merge skim32)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION .)
        add_dependencies(tandemix_install_set ${program})
    endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/sample/ DESTINATION sample
        PATTERN make_sample.py EXCLUDE PATTERN __pycache__ EXCLUDE PATTERN *.sh EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/windows/org.tandemix.Tandemix.ico
              ${PROJECT_SOURCE_DIR}/packaging/icons/windows/org.tandemix.Skim32.ico
        DESTINATION icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME COPYRIGHT.txt)

# Qt: its DLLs, and the plugins it loads from the program's folder.
get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(_qt_bin ${_qt_core_dll} DIRECTORY)
get_filename_component(_qt_prefix ${_qt_bin} DIRECTORY)
set(_qt_dlls Qt6Core.dll)
if(TARGET tx32 OR TARGET skim32)
    list(APPEND _qt_dlls Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll)
    install(FILES ${_qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
    install(FILES ${_qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles
            OPTIONAL)
endif()
foreach(dll IN LISTS _qt_dlls)
    install(FILES ${_qt_bin}/${dll} DESTINATION .)
endforeach()
# Qt's paths are those of the build machine; the install's own folder is its prefix.
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = .\n")
install(FILES ${CMAKE_BINARY_DIR}/qt.conf DESTINATION .)

# The MinGW runtime the programs and Qt were built with.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE _libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_gcc_dir ${_libgcc} DIRECTORY)
install(FILES ${_gcc_dir}/libgcc_s_seh-1.dll ${_gcc_dir}/libstdc++-6.dll ${_gcc_dir}/libssp-0.dll
              /usr/${TX_MINGW_TRIPLET}/lib/libwinpthread-1.dll
        DESTINATION .)
