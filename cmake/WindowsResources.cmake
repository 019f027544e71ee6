# Windows programs carry their icon and version as a resource; the window programs are GUI
# programs, started without a console window.
function(tx_windows_program target description icon)
    if(NOT WIN32)
        return()
    endif()
    set(TX_RC_ICON ${PROJECT_SOURCE_DIR}/packaging/icons/windows/${icon})
    set(TX_RC_DESCRIPTION ${description})
    set(TX_RC_NAME ${target})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
