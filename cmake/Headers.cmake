# Who may include which folder's headers is said by what links to what.
#
# lumbrel_headers(<target> <folder>)
# The target and every target that links to it include the folder's headers
# as "<folder>/Name.h"; no other target can.  The project's root is on no
# include path: each folder is reached through a folder of the build tree
# that holds a link to it and nothing else, so a source that includes a
# folder its library does not link to fails to compile.
function(lumbrel_headers target folder)
    set(root "${CMAKE_BINARY_DIR}/headers/${folder}")
    if(NOT EXISTS "${root}/${folder}")
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
