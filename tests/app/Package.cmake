# Builds the Debian package from the build folder, checks what it holds and
# what it asks of the system, unpacks it into an empty root and starts the
# program from there the way the first-start test does.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
execute_process(COMMAND cpack -G DEB --config "${BUILDDIR}/CPackConfig.cmake" -B "${WORKDIR}/out"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages "${WORKDIR}/out/lumbrel_*.deb")
if(NOT result EQUAL 0 OR NOT packages)
    message(FATAL_ERROR "cpack made no package:\n${output}")
endif()
list(GET packages 0 package)

execute_process(COMMAND dpkg-deb --contents "${package}" OUTPUT_VARIABLE contents)
foreach(wanted
        "./usr/bin/lumbrel"
        "./usr/share/applications/lumbrel.desktop"
        "./usr/share/icons/hicolor/scalable/apps/lumbrel.svg")
    string(FIND "${contents}" " ${wanted}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${wanted}:\n${contents}")
    endif()
endforeach()
# Only the program and what a desktop needs: no tests, tools or headers.
string(REGEX MATCHALL "\\./usr/[^\n]*[^/]\n" files "${contents}")
list(LENGTH files count)
if(NOT count EQUAL 3)
    message(FATAL_ERROR "the package holds more than the program:\n${contents}")
endif()

execute_process(COMMAND dpkg-deb --field "${package}" Depends OUTPUT_VARIABLE depends)
foreach(wanted libqt6widgets6 libqt6multimedia6 libqt6svg6 libqt6printsupport6 libsqlite3-0
        libmariadb3 libtag1v5 fonts-liberation)
    string(FIND "${depends}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package does not depend on ${wanted}: ${depends}")
    endif()
endforeach()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
    execute_process(COMMAND "${VALIDATE}" "${SOURCEDIR}/resources/lumbrel.desktop"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "")
        message(FATAL_ERROR "the launcher is not valid: ${output}")
    endif()
endif()

set(root "${WORKDIR}/root")
execute_process(COMMAND dpkg-deb --extract "${package}" "${root}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the package does not unpack")
endif()
execute_process(COMMAND "${root}/usr/bin/lumbrel" --help
    RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "--engine")
    message(FATAL_ERROR "the packaged program does not answer --help (${result}): ${output}")
endif()
# `cmake --install` puts the same three files where a desktop finds them
# under the prefix it is given.
set(prefix "${WORKDIR}/prefix")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILDDIR}" --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()
foreach(wanted bin/lumbrel share/applications/lumbrel.desktop
        share/icons/hicolor/scalable/apps/lumbrel.svg)
    if(NOT EXISTS "${prefix}/${wanted}")
        message(FATAL_ERROR "cmake --install left out ${wanted}:\n${output}")
    endif()
endforeach()
file(READ "${prefix}/share/applications/lumbrel.desktop" launcher)
if(NOT launcher MATCHES "\nExec=lumbrel[ \n]" OR NOT launcher MATCHES "\nIcon=lumbrel\n")
    message(FATAL_ERROR "the launcher does not start lumbrel with its icon:\n${launcher}")
endif()

set(PROGRAM "${root}/usr/bin/lumbrel")
set(WORKDIR "${WORKDIR}/start")
include("${CMAKE_CURRENT_LIST_DIR}/FirstStart.cmake")
