#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# only those that are missing. Needs root (or sudo) when anything is missing.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libexiv2-dev libicu-dev
  libgtest-dev shared-mime-info xvfb xauth
  # The journal tests run a second run on a clock set back.
  faketime
  # HEIF/HEIC/AVIF in the picture view, with libheif's decoders (HEVC, AV1) and
  # the encoders the tests make their files with (HEVC, AV1).
  libheif-dev libheif1 libde265-0 libdav1d6 libaom3 libx265-199
  # Real file systems for the tests: exFAT cards through the FUSE driver on a
  # loop device (ext4 images and tmpfs need nothing beyond the base system).
  exfatprogs exfat-fuse
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libimage-exiftool-perl rename libjpeg-turbo-progs libheif-examples)
fi
if [ "${1:-}" = "--desktop" ]; then
  # The desktop checks: validators, the package tools, a window driven under Xvfb.
  packages+=(desktop-file-utils appstream dpkg-dev file xdotool x11-utils)
fi
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
