// Settings of the sanitizer runtimes for every executable of a
// LUMBREL_SANITIZE build.  ASAN_OPTIONS and UBSAN_OPTIONS in the environment
// still override them, one setting at a time.

// Read by the runtimes before anything is set up: not instrumented themselves.
#define LUMBREL_SANITIZER_SETTING \
    __attribute__((used, visibility("default"), no_sanitize("address", "undefined")))

extern "C" {

// Leak checking is on: the whole suite ends without a leak report, so a
// new one is ours to fix, not to suppress.
LUMBREL_SANITIZER_SETTING const char* __asan_default_options() {
    return "detect_leaks=1:"
           "detect_stack_use_after_return=1:"
           "check_initialization_order=1:"
           "strict_string_checks=1:"
           "abort_on_error=0";
}

// One leak is not ours and cannot be fixed from here: Qt 6.4's FFmpeg media
// backend never frees the I/O buffer FFmpeg allocates for a file handed over
// as a device (the player does that, so that names beyond ASCII play).  Only
// FFmpeg's own allocations are let through; everything else still counts.
LUMBREL_SANITIZER_SETTING const char* __lsan_default_suppressions() {
    return "leak:libavutil.so\n";
}

// UBSan's reports halt the process (the code is also built without recovery).
LUMBREL_SANITIZER_SETTING const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

}
