#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Lumivane need.
# Installs nothing (and does not touch apt) when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev
  libsqlite3-dev mdbtools-dev libzip-dev libmd4c-dev zlib1g-dev
  xvfb xdotool x11-utils openbox imagemagick
  sqlite3 desktop-file-utils appstream dpkg-dev
  cups cups-client printer-driver-cups-pdf
  poppler-utils unzip libxml2-utils
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-liberation2
  qt6-speech-dev qt6-declarative-dev libspeechd-dev
  speech-dispatcher speech-dispatcher-espeak-ng pulseaudio pulseaudio-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
