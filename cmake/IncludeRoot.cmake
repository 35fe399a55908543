# Gives the library `target` of src/<folder> an include root that holds its own folder and
# nothing else: "<folder>/x.h" is found by the library and by whoever links it, while a folder
# it does not link stays out of reach. (src/ as a whole would let any folder include any
# other, and the link graph would no longer say what depends on what.)
function(velbrin_include_root target folder)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()
