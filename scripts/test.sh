#!/usr/bin/env bash
# Installs what is missing, builds everything (program, tests, benchmarks)
# and runs every test; then builds the program and the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan) and runs
# every test once more there.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
# Includes that cross the layers the wrong way fail before anything builds.
bash "$root/scripts/check-layers.sh"

# A compiler cache makes a rebuild of unchanged sources cheap, also from
# another clone: paths are taken relative to the clone, and the build
# folder does not enter the key.
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi

# build_and_test <build folder> [cmake options...]
build_and_test() {
    local build="$1"
    shift
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$build"
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel 2 --timeout 600)
}

build_and_test "$root/build" -DLUMBREL_WERROR=ON
build_and_test "$root/build-asan" -DLUMBREL_SANITIZE=ON -DLUMBREL_BENCH=OFF -DLUMBREL_WERROR=ON
