#!/bin/bash
# The program's start as the desk sees it: from launching the executable to
# the login window on screen (mapped), on a copy of a hotel's database, under
# Xvfb. Each round makes the first start of the day (no copy of today yet)
# and then a later one. Usage, from the repository after a build:
#   xvfb-run -a -s "-screen 0 1366x768x24" bash bench/arranque_real.sh \
#       build/src/quendal /tmp/quendal_paginas_bench/data/hotel.db [rounds]
# (the database of build/bench/paginas_bench's hotel, 200 rooms and 100,000
# stays, once that benchmark has run). Target: 300 ms on every start.
set -euo pipefail
programa=$(readlink -f "$1")
base_hotel=$(readlink -f "$2")
rondas=${3:-5}
carpeta=$(mktemp -d /tmp/quendal_arranque_real.XXXXXX)
trap 'rm -rf "$carpeta"' EXIT
mkdir -p "$carpeta/data"
cp "$programa" "$carpeta/quendal" # the program keeps its folders beside it
cp "$base_hotel" "$carpeta/data/hotel.db"

# Milliseconds from launch to the login window mapped; the program then runs
# 4 s more (the day's copy finishes behind the window) and is closed.
un_inicio() {
    local t0 t1 pid
    t0=$(date +%s%N)
    (cd "$carpeta" && exec ./quendal >/dev/null 2>&1) &
    pid=$!
    until xwininfo -name "Quendal - Iniciar sesión" 2>/dev/null | grep -q IsViewable; do
        sleep 0.002
    done
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
    sleep 4
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

un_inicio >/dev/null # the program's files in the page cache, as on a used machine
for ((i = 1; i <= rondas; i++)); do
    rm -f "$carpeta"/backups/*
    echo "primer inicio del día: $(un_inicio) ms"
    echo "inicio siguiente: $(un_inicio) ms"
done
