#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test Quendal.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then exec sudo -E bash "$0" "$@"; fi
export DEBIAN_FRONTEND=noninteractive
# The Windows build compiles its dependencies from Debian's source packages.
fuentes=/etc/apt/sources.list.d/quendal-fuentes.sources
if [ -e /etc/apt/sources.list.d/debian.sources ]; then
  [ -e "$fuentes" ] ||
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$fuentes"
elif [ -e /etc/apt/sources.list ] && ! grep -q '^deb-src ' /etc/apt/sources.list; then
  grep '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' \
    >/etc/apt/sources.list.d/quendal-fuentes.list
fi
apt-get update
apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  libsqlite3-dev sqlite3 libicu-dev libssl-dev openssl ca-certificates libcurl4-openssl-dev libhpdf-dev \
  libcpp-httplib-dev qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qtkeychain-qt6-dev \
  libgl-dev libxkbcommon-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  python3 python3-aiosmtpd gnome-keyring dbus dbus-x11 libsecret-tools \
  iso-codes poppler-utils xvfb xauth x11-utils imagemagick \
  fonts-dejavu-core fonts-noto-color-emoji \
  clang-format \
  chromium wrk nginx-light \
  libsecret-1-0 \
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine icu-devtools tcl ccache
# The panel's browser test drives Debian's Chromium with playwright-core (npm).
if command -v npm >/dev/null; then
  npm ci --prefix "$(dirname "$0")/../tests/e2e" --no-audit --no-fund
fi
