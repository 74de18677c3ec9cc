#!/usr/bin/env bash
# Load test of the phone panel with wrk: starts the browser test's helper (a
# fresh program folder with one stay, panel on 127.0.0.1), logs in with curl
# and loads the stay list and the stay page for a few seconds each.
# Usage: bench/panel_carga_wrk.sh build/tests/e2e/panel_e2e_servidor [seconds]
set -euo pipefail
helper=${1:?path of panel_e2e_servidor}
segundos=${2:-10}
coproc SRV { "$helper"; }
read -r linea <&"${SRV[0]}"
url=$(sed -E 's/.*"url":"([^"]+)".*/\1/' <<<"$linea")
id=$(sed -E 's/.*"reserva":([0-9]+).*/\1/' <<<"$linea")
cookie=$(curl -s -o /dev/null -D - --data 'clave=clave-e2e-del-panel' "$url/login" |
  sed -n 's/^[Ss]et-[Cc]ookie: \([^;]*\).*/\1/p')
[ -n "$cookie" ] || { echo "login failed" >&2; exit 1; }
for ruta in "/" "/reserva?id=$id"; do
  echo "== $ruta"
  wrk -t2 -c8 -d"${segundos}s" -H "Cookie: $cookie" "$url$ruta"
done
echo fin >&"${SRV[1]}"
wait
