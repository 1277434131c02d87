#!/usr/bin/env bash
# Builds the Debian package and shows that it installs and runs on a fresh
# Debian 12 root: a minimal bookworm made with debootstrap, where apt installs
# the package with the dependencies it names, and the installed program draws
# a page of an example song and renders its sound to a FLAC file, without a
# window. Needs root and Debian's mirror.
#
#   scripts/check-deb-install.sh [ROOT_DIR]     (default build/deb-root)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-build/deb-root}
scripts/install-deps.sh
for tool in debootstrap dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || missing="${missing:-} ${tool/dpkg-shlibdeps/dpkg-dev}"
done
if [ -n "${missing:-}" ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF \
    -DORV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/deb -j "$(nproc)"
(cd build/deb && cpack -G DEB >/dev/null)
deb=$(ls build/deb/orvela_*.deb)
echo "Package: $deb"
dpkg-deb --info "$deb" | grep -E 'Depends|Installed-Size'

if [ ! -x "$root/usr/bin/apt-get" ]; then
    rm -rf "$root"
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
cp "$deb" "$root/tmp/"
cp examples/two_hands.orv "$root/tmp/"
cleanup() { umount "$root/proc" 2>/dev/null || true; }
trap cleanup EXIT
mount -t proc proc "$root/proc"
chroot "$root" /bin/sh -ec "
    apt-get update >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends /tmp/$(basename "$deb") >/dev/null
    command -v worvela
    useradd -m player 2>/dev/null || true
    su player -c 'cd && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=\$HOME/.config \
        worvela --render-png page.png --display 2 /tmp/two_hands.orv && ls -l page.png &&
        worvela --export-wav song.flac /tmp/two_hands.orv && ls -l song.flac'
"
echo "The package installed and ran on a fresh Debian 12 root."
