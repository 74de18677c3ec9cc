#!/usr/bin/env bash
# Runs inside dbus-run-session: starts an unlocked gnome-keyring, then CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
export XDG_RUNTIME_DIR="$(mktemp -d)"
export HOME_LLAVERO="$(mktemp -d)"
export XDG_DATA_HOME="$HOME_LLAVERO/data"
mkdir -p "$XDG_DATA_HOME"
# An empty password on stdin creates and unlocks the login keyring.
eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets)"
eval "$(gnome-keyring-daemon --start --components=secrets)"
export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?
rm -rf "$XDG_RUNTIME_DIR" "$HOME_LLAVERO"
exit $status
