#!/usr/bin/env bash
# Builds Quendal and starts it. Its data live beside the program, in build/src/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDAL_TESTS=OFF -DQUENDAL_BENCH=OFF
cmake --build build --parallel "$(nproc)" --target quendal
exec ./build/src/quendal
