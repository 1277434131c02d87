#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Orvela
# need, only when some are missing. Runs as root, or through sudo.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins fonts-dejavu-core
    libfluidsynth-dev fluid-soundfont-gm librtmidi-dev libasound2-dev libpulse-dev libsndfile1-dev
    pulseaudio pulseaudio-utils
    libpugixml-dev libzip-dev
    python3-mido
    xvfb xdotool
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
# No recommended packages: another SoundFont package would change the
# system's default General MIDI SoundFont behind our back.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
