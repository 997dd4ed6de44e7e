#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# when any of them is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libxkbcommon-dev libx11-dev
  qt6-qpa-plugins libqt6svg6 fonts-liberation fonts-dejavu-core
  xvfb xauth e2fsprogs ccache
  appstream shared-mime-info desktop-file-utils
  qt6-webengine-dev poppler-utils
  qt6-l10n-tools qt6-translations-l10n
  openbox xdotool x11-utils
  dbus-bin dbus-daemon at-spi2-core
)
# The package check (scripts/check-package.sh), which runs only as root.
if [ "$(id -u)" -eq 0 ]; then
  packages+=(lintian mmdebstrap)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
