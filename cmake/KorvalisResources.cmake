# The resource tree is compiled into each executable that needs it: a tree held in a static
# library could be dropped by the linker together with its registration. The held executables
# are big, so the tree goes through rcc's two-pass big-resource mode instead of a C++ array.
#
# resources/ fills KORVALIS_QRC (the tree with absolute paths) and the target
# korvalis_resource_files (everything the tree lists) before anything calls this.
function(korvalis_add_resource_tree target)
    set(name korvalis_${target})
    set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc")
    configure_file("${KORVALIS_QRC}" "${qrc}" COPYONLY)
    qt5_add_big_resources(objects "${qrc}" OPTIONS --no-compress)
    target_sources(${target} PRIVATE ${objects})
    add_dependencies(big_resources_${name} korvalis_resource_files)
    add_dependencies(${target} korvalis_resource_files)
endfunction()
