#!/usr/bin/env bash
# Builds Lumbrel and starts it in the current folder, where it keeps (or
# creates, on the first start) its catalogue "Lumbrel.SQLite".
set -euo pipefail

here="$(pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target lumbrel

cd "$here"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Lumbrel on a virtual X server (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/app/lumbrel"
fi
exec "$root/build/app/lumbrel"
