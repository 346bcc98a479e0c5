# LUMBREL_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer.  Every finding ends the process, so the test
# that met it fails; the runtimes' settings are compiled into each
# executable (cmake/SanitizerOptions.cpp), so ctest, the test discovery at
# build time and a test binary started by hand all run the same way.
option(LUMBREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(LUMBREL_SANITIZE)
    set(LUMBREL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_options(${LUMBREL_SANITIZER_FLAGS} -fno-omit-frame-pointer)
    # g++ 12 with -fsanitize=address reports moves of QString and QByteArray
    # inside std::variant as maybe-uninitialised (a false alarm of the
    # instrumented code, absent from the normal build, which keeps the check).
    add_compile_options(-Wno-maybe-uninitialized)
    add_link_options(${LUMBREL_SANITIZER_FLAGS})
endif()

# Gives an executable the sanitizer runtimes' settings (nothing without
# LUMBREL_SANITIZE).  The runtimes look the settings up by symbol in the
# executable itself, so they cannot come from a static library.
function(lumbrel_sanitizer_settings target)
    if(LUMBREL_SANITIZE)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerOptions.cpp)
    endif()
endfunction()
