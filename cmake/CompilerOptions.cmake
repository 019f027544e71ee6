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

# The hardening Debian builds its packages with: checked string and memory functions, a stack
# protector, and relocations resolved and made read-only at start. Fortify needs an optimised
# build; the sanitizers bring checks of their own that it would get in the way of.
option(TX_HARDEN "Build with the hardening flags of Debian packages" ON)
if(TX_HARDEN AND NOT TX_SANITIZE AND NOT TX_FUZZ AND NOT MSVC)
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>
                        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>
                        -fstack-protector-strong)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
