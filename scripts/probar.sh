#!/usr/bin/env bash
# Builds Quendal and runs the whole test suite inside a private D-Bus session
# with a real gnome-keyring (the credential store the mail tests read).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
exec dbus-run-session -- bash scripts/ctest-con-llavero.sh
