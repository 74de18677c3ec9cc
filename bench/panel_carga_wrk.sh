#!/usr/bin/env bash
# Load test of the phone panel with wrk, compared with nginx serving saved
# copies of the same pages (nginx closes each connection after its answer, as
# the panel does). Starts the browser test's helper with 200 live
# stays on 127.0.0.1, logs in with curl, and runs wrk (16 connections, 10 s)
# against the stay list and one stay page, then against nginx. During every
# run a small python3 helper holds `idle` more connections open on the server
# being measured (connected, sending nothing, opened again as soon as the
# server closes one), as the spare connections of phone browsers do.
# Needs: wrk, curl, nginx and python3 (apt-get install wrk nginx-light python3).
# Usage: bench/panel_carga_wrk.sh build/tests/e2e/panel_e2e_servidor [seconds] [stays] [idle]
set -euo pipefail
helper=${1:?path of panel_e2e_servidor}
segundos=${2:-10}
estadias=${3:-200}
inactivas=${4:-100}
coproc SRV { "$helper" "$estadias"; }
read -r linea <&"${SRV[0]}"
url=$(sed -E 's/.*"url":"([^"]+)".*/\1/' <<<"$linea")
id=$(sed -E 's/.*"reserva":([0-9]+).*/\1/' <<<"$linea")
cookie=$(curl -s -o /dev/null -D - --data 'clave=clave-e2e-del-panel' "$url/login" |
  sed -n 's/^[Ss]et-[Cc]ookie: \([^;]*\).*/\1/p')
[ -n "$cookie" ] || { echo "login failed" >&2; exit 1; }

copia=$(mktemp -d)
trap 'rm -rf "$copia"; [ -f "$copia.pid" ] && kill "$(cat "$copia.pid")" 2>/dev/null || true' EXIT
chmod 755 "$copia"
curl -s -H "Cookie: $cookie" "$url/" >"$copia/lista.html"
curl -s -H "Cookie: $cookie" "$url/reserva?id=$id" >"$copia/reserva.html"
chmod 644 "$copia"/*.html
puerto_nginx=$((20000 + RANDOM % 20000))
cat >"$copia/nginx.conf" <<CONF
worker_processes 1;
pid $copia.pid;
error_log $copia/error.log;
events { worker_connections 256; }
http {
  access_log off;
  keepalive_timeout 0; # one answer per connection, as the panel does
  server { listen 127.0.0.1:$puerto_nginx; root $copia; }
}
CONF
nginx -c "$copia/nginx.conf"
sleep 0.5

# Holds N idle connections to 127.0.0.1:port for at most S seconds; prints
# "listas" once they are open, and on exit how many the server closed.
inactivas_py='
import selectors, signal, socket, sys, time
def parar(*_):
    raise KeyboardInterrupt
signal.signal(signal.SIGTERM, parar)
puerto, cantidad, plazo = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
sel = selectors.DefaultSelector()
def abrir():
    s = socket.create_connection(("127.0.0.1", puerto), timeout=5)
    s.setblocking(False)
    sel.register(s, selectors.EVENT_READ)
for _ in range(cantidad):
    abrir()
print("listas", flush=True)
fin, cerradas = time.monotonic() + plazo, 0
try:
    while time.monotonic() < fin:
        for clave, _ in sel.select(timeout=max(0.0, min(0.2, fin - time.monotonic()))):
            try:
                datos = clave.fileobj.recv(4096)
            except BlockingIOError:
                continue
            except OSError:
                datos = b""
            if not datos:
                sel.unregister(clave.fileobj)
                clave.fileobj.close()
                cerradas += 1
                abrir()
except KeyboardInterrupt:
    pass
print(f"inactivas: {cantidad} abiertas, {cerradas} cerradas por el servidor y abiertas de nuevo")
'
fallas=0
medir() { # name url [cookie]
  echo "== $1 ($inactivas idle connections held open)"
  local puerto retenedor
  puerto=$(sed -E 's#^http://[^:/]+:([0-9]+).*#\1#' <<<"$2")
  /usr/bin/python3 -c "$inactivas_py" "$puerto" "$inactivas" "$((segundos + 5))" \
    >"$copia/$1.inactivas" &
  retenedor=$!
  for _ in $(seq 100); do grep -q listas "$copia/$1.inactivas" && break; sleep 0.1; done
  grep -q listas "$copia/$1.inactivas" || { echo "could not open the idle connections" >&2; exit 1; }
  wrk -t2 -c16 -d"${segundos}s" --latency ${3:+-H "Cookie: $3"} "$2" | tee "$copia/$1.txt"
  kill -TERM "$retenedor" 2>/dev/null || true
  wait "$retenedor" 2>/dev/null || true
  grep -v listas "$copia/$1.inactivas" || true
  if grep -q "Non-2xx" "$copia/$1.txt"; then echo "error responses under load" >&2; fallas=1; fi
  if grep -q "Socket errors" "$copia/$1.txt"; then echo "connection errors under load" >&2; fallas=1; fi
  if grep -q "^ *0 requests in" "$copia/$1.txt"; then echo "no answer under load" >&2; fallas=1; fi
}
medir panel_lista "$url/" "$cookie"
medir panel_reserva "$url/reserva?id=$id" "$cookie"
medir nginx_lista "http://127.0.0.1:$puerto_nginx/lista.html"
medir nginx_reserva "http://127.0.0.1:$puerto_nginx/reserva.html"
rps() { awk '/Requests\/sec/ {print $2}' "$copia/$1.txt"; }
echo "== ratio panel / nginx (requests per second)"
echo "lista:   $(rps panel_lista) / $(rps nginx_lista) = $(awk -v a="$(rps panel_lista)" -v b="$(rps nginx_lista)" 'BEGIN {printf "%.3f", a / b}')"
echo "reserva: $(rps panel_reserva) / $(rps nginx_reserva) = $(awk -v a="$(rps panel_reserva)" -v b="$(rps nginx_reserva)" 'BEGIN {printf "%.3f", a / b}')"
echo "== latency p50 / p99"
for m in panel_lista panel_reserva nginx_lista nginx_reserva; do
  echo "$m: $(awk '$1 == "50%" {print $2}' "$copia/$m.txt") / $(awk '$1 == "99%" {print $2}' "$copia/$m.txt")"
done
echo fin >&"${SRV[1]}"
wait "$SRV_PID" 2>/dev/null || true
exit "$fallas"
