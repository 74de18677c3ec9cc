#!/usr/bin/env bash
# Builds everything (screens, mail, panel, the browser test's server) with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-san/ and runs the
# whole suite the way scripts/probar.sh does: inside a private D-Bus session
# with a real gnome-keyring. A sanitizer report ends the program that caused
# it, so the test fails and its output shows the report.
# The normal build in build/ is not touched. Extra arguments go to ctest
# (for example -L core or -R Importe).
set -euo pipefail
cd "$(dirname "$0")/.."
CARPETA=build-san

lanzador=()
if command -v ccache >/dev/null; then
  lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Benchmarks are not part of the suite and measure nothing useful here.
cmake -S . -B "$CARPETA" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDAL_SANITIZE=ON \
  -DQUENDAL_BENCH=OFF "${lanzador[@]}"
cmake --build "$CARPETA" --parallel "$(nproc)"

# Any undefined behaviour stops the program with its stack.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks are reported; the suppressions name only leaks inside system
# libraries (see the file), never Quendal's own code.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suprimidos.txt:print_suppressions=0"

exec dbus-run-session -- env QUENDAL_CARPETA_PRUEBAS="$CARPETA" bash scripts/ctest-con-llavero.sh "$@"
