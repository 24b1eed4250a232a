#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need on Debian 12, then configures
# and builds into the given folder. Sourced by run.sh and test.sh.
set -euo pipefail

VEXTIL_PACKAGES=(
  build-essential cmake pkg-config ninja-build lld
  qt6-base-dev qt6-base-dev-tools libgl-dev libvulkan-dev libxkbcommon-dev
  fonts-dejavu-core
  chromium tmux
  libbenchmark-dev
  xvfb openbox xdotool x11-utils imagemagick desktop-file-utils python3
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  util-linux sed
  clang-format
  ngircd inspircd openssl irssi
  qt6-image-formats-plugins caca-utils chafa python-matplotlib-data
  ansilove figlet toilet toilet-fonts libminizip-dev
  libpng-dev libjpeg-dev libfreetype-dev libfontconfig-dev
  dpkg-dev lintian appstream man-db hyperfine bash-completion
)

vextil_install_missing() {
  local missing=()
  local p
  for p in "${VEXTIL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# vextil_configure DIR [extra cmake args...]
vextil_configure() {
  local dir=$1
  shift
  # Ninja for a new build folder: it checks the hundred-odd targets much faster than Make when
  # little changed, as cpack does before packaging; a folder configured before keeps its
  # generator.
  local generator=()
  [ -e "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="${VEXTIL_BUILD_TYPE:-RelWithDebInfo}" \
    "$@" >/dev/null
}

# vextil_build DIR [extra cmake args...]
vextil_build() {
  vextil_configure "$@"
  cmake --build "$1" -j"$(nproc)"
}
