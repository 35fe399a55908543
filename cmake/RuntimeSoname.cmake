# Passes to `target` the file name the library NAME is opened under at run time, from its
# development link: libNAME.so -> libNAME.so.MAJOR.x.y gives libNAME.so.MAJOR, as
# VELBRIN_<DEFINE>_SONAME.
function(velbrin_runtime_soname target name search_dirs define)
    find_library(velbrin_${name}_library NAMES ${name} HINTS ${search_dirs} REQUIRED)
    file(REAL_PATH "${velbrin_${name}_library}" library_file)
    get_filename_component(library_file "${library_file}" NAME)
    string(REGEX MATCH "^lib${name}\\.so\\.[0-9]+" soname "${library_file}")
    if(NOT soname)
        message(FATAL_ERROR "cannot tell the run-time name of ${name} from ${library_file}")
    endif()
    target_compile_definitions(${target} PRIVATE VELBRIN_${define}_SONAME="${soname}")
endfunction()
