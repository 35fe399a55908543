# Warnings for every target; the libraries of src/ (the Qt-free core and the window) add the
# conversion checks on top.
add_library(velbrin_warnings INTERFACE)
target_compile_options(velbrin_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    $<$<BOOL:${VELBRIN_WERROR}>:-Werror>)

add_library(velbrin_core_warnings INTERFACE)
target_compile_options(velbrin_core_warnings INTERFACE -Wconversion -Wsign-conversion)
target_link_libraries(velbrin_core_warnings INTERFACE velbrin_warnings)
