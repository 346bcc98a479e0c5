#!/usr/bin/env bash
# Installs what building, running and testing Lumbrel needs on Debian 12.
# Only missing packages are installed, so a second run costs nothing.
# mariadb-server is there for the tests, which start a server of their own:
# the system's service need not run.  ffmpeg encodes the audio files the
# Populate and player tests make (Qt Multimedia plays through its FFmpeg
# backend, which needs no sound device).  dpkg-dev and desktop-file-utils
# build and check the Debian package.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build pkg-config ccache dpkg-dev desktop-file-utils
    qt6-base-dev qt6-svg-dev libgl1-mesa-dev libcups2-dev
    libsqlite3-dev sqlite3
    libgtest-dev
    fonts-liberation fonts-dejavu-core
    xvfb xauth
    cups cups-client printer-driver-cups-pdf poppler-utils
    libmariadb-dev mariadb-server
    libtag1-dev qt6-multimedia-dev ffmpeg
)

missing=()
for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
