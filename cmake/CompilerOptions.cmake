# Warnings and sanitizers as interface targets, so every target opts in the same way.
add_library(tx_warnings INTERFACE)
if(MSVC)
    target_compile_options(tx_warnings INTERFACE /W4)
else()
    # clang (the fuzz build) has no -Wshadow=local.
    target_compile_options(tx_warnings INTERFACE -Wall -Wextra -Wpedantic
                                                 $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                                                 -Wno-missing-field-initializers)
    if(TX_WERROR)
        target_compile_options(tx_warnings INTERFACE -Werror)
    endif()
endif()

add_library(tx_sanitizers INTERFACE)
if(TX_FUZZ)
    # libFuzzer builds: everything that links the engine is instrumented for coverage as well as
    # checked, so the fuzzer is guided by the engine's branches, and an undefined-behaviour report
    # stops the run like a crash. The fuzz targets add the libFuzzer main themselves.
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TX_FUZZ needs clang (configure with CXX=clang++)")
    endif()
    target_compile_options(tx_sanitizers INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-sanitize-recover=undefined
                                                   -fno-omit-frame-pointer)
    target_link_options(tx_sanitizers INTERFACE -fsanitize=address,undefined)
elseif(TX_SANITIZE)
    target_compile_options(tx_sanitizers INTERFACE -fsanitize=address,undefined
                                                   -fno-sanitize-recover=undefined
                                                   -fno-omit-frame-pointer)
    target_link_options(tx_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# The hardening Debian builds its packages with, for release builds (the packages are made from
# one, tools/make_package.sh): checked string and memory functions, a stack protector, and
# relocations resolved and made read-only at start. The sanitizer and fuzz builds bring checks of
# their own that these would get in the way of.
option(TX_HARDEN "Build release builds with the hardening flags of Debian packages" ON)
if(TX_HARDEN AND NOT TX_SANITIZE AND NOT TX_FUZZ AND NOT MSVC)
    add_compile_options($<$<CONFIG:Release>:-U_FORTIFY_SOURCE>
                        $<$<CONFIG:Release>:-D_FORTIFY_SOURCE=2>
                        $<$<CONFIG:Release>:-fstack-protector-strong>)
    if(WIN32)
        # MinGW links the stack protector's support library only when told on the link line;
        # -z relro/now are ELF-only.
        add_link_options($<$<CONFIG:Release>:-fstack-protector-strong>)
    else()
        add_link_options($<$<CONFIG:Release>:LINKER:-z,relro> $<$<CONFIG:Release>:LINKER:-z,now>)
    endif()
endif()
