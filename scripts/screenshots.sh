#!/usr/bin/env bash
# Screenshots of the main window, each table's browse and the About window on
# a virtual X server, at 1024 x 768 and 1920 x 1080.
#   bash scripts/screenshots.sh [output folder] [music rows]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build/screenshots}"
rows="${2:-20000}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target lumbrel_screenshots

for size in 1024x768 1920x1080; do
    xvfb-run -a -s "-screen 0 ${size}x24" \
        "$root/build/tools/lumbrel_screenshots" "$out" "$size" "$rows"
done
