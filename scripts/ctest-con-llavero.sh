#!/usr/bin/env bash
# Runs inside dbus-run-session: starts an unlocked gnome-keyring, then CTest.
# Extra arguments go to ctest (for example -R correo or -L mail). The build
# folder is build/ unless QUENDAL_CARPETA_PRUEBAS names another (build-san/).
set -euo pipefail
cd "$(dirname "$0")/.."
XDG_RUNTIME_DIR="$(mktemp -d)"
HOME_LLAVERO="$(mktemp -d)"
export XDG_RUNTIME_DIR
export XDG_DATA_HOME="$HOME_LLAVERO/data"
mkdir -p "$XDG_DATA_HOME"
# A non-empty password on stdin creates and unlocks the login keyring without
# any prompt (an empty one would ask a graphical prompter, and there is none).
printf 'quendal-pruebas' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "${QUENDAL_CARPETA_PRUEBAS:-build}" --output-on-failure --parallel "$(nproc)" --timeout 600 "$@" || status=$?
rm -rf "$XDG_RUNTIME_DIR" "$HOME_LLAVERO"
exit $status
