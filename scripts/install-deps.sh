#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need. Quiet and quick when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkgconf clang clang-format
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
  libsqlite3-dev sqlite3 libsodium-dev libzip-dev libxlsxwriter-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils zip unzip openssl fonts-dejavu-core fonts-liberation2 libgif-dev ccache
  # the readers the tests open every export with
  libreoffice-calc-nogui libreoffice-writer-nogui qpdf tidy libxml2-utils python3-openpyxl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "install-deps: missing packages (${missing[*]}) and not root" >&2; exit 1
  fi
else
  SUDO=
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
