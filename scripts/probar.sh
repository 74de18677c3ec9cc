#!/usr/bin/env bash
# Builds Quendal and runs the whole test suite inside a private D-Bus session
# with a real gnome-keyring (the credential store the mail tests read); then
# builds the services and the panel for Windows and runs their tests under
# Wine (scripts/probar-windows.sh). Fails when either fails.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
estado=0
dbus-run-session -- bash scripts/ctest-con-llavero.sh || estado=$?
QUENDAL_PARALELO="$(nproc)" bash scripts/probar-windows.sh || estado=$?
exit "$estado"
