# Warnings and sanitizers as interface targets, so every target opts in the same way.
add_library(tx_warnings INTERFACE)
if(MSVC)
    target_compile_options(tx_warnings INTERFACE /W4)
else()
    target_compile_options(tx_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
                                                 -Wno-missing-field-initializers)
    if(TX_WERROR)
        target_compile_options(tx_warnings INTERFACE -Werror)
    endif()
endif()

add_library(tx_sanitizers INTERFACE)
if(TX_SANITIZE)
    target_compile_options(tx_sanitizers INTERFACE -fsanitize=address,undefined
                                                   -fno-sanitize-recover=undefined
                                                   -fno-omit-frame-pointer)
    target_link_options(tx_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
