#!/bin/sh
# Runs a test program as on a desktop: on a virtual X server of its own,
# under a window manager (openbox), so windows get frames and title bars and
# the manager keeps them on its screen.  Exits 77 (skipped) when Xvfb or
# openbox is missing.
#   sh WithWindowManager.sh <test program> [arguments...]
command -v xvfb-run >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 || exit 77
exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    QT_QPA_PLATFORM=xcb "$@"
    status=$?
    kill $! 2>/dev/null
    exit $status' sh "$@"
