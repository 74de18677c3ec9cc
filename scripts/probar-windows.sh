#!/usr/bin/env bash
# Builds the services, the panel and their tests for Windows with Debian's
# MinGW-w64 toolchain, and runs every test program under Wine.
#
#   bash scripts/probar-windows.sh [build folder]     (default: build-windows)
#
# The dependencies are built from Debian's source packages (apt-get source)
# into <build folder>/dependencias, once: a second run rebuilds only what
# changed. The last line reads "Windows: N passed, M failed".
set -euo pipefail
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
B=$(mkdir -p "${1:-$RAIZ/build-windows}" && cd "${1:-$RAIZ/build-windows}" && pwd)
D=$B/dependencias
PARALELO=${QUENDAL_PARALELO:-2}
mkdir -p "$D/paquetes" "$D/fuentes" "$D/datos"

lanzador=()
if command -v ccache >/dev/null; then lanzador=(ccache); fi

# Unpacks the original tarball of a Debian source package into fuentes/NAME.
fuente() {
    local nombre=$1 paquete=$2 archivo
    [ -e "$D/fuentes/$nombre/.listo" ] && return 0
    archivo=$(ls "$D/paquetes/${paquete}"_*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -1 || true)
    if [ -z "$archivo" ]; then
        (cd "$D/paquetes" &&
            apt-get source -qq -o APT::Sandbox::User=root --download-only --tar-only "$paquete")
        archivo=$(ls "$D/paquetes/${paquete}"_*.orig.tar.* | grep -v '\.asc$' | head -1)
    fi
    rm -rf "$D/fuentes/$nombre"
    mkdir -p "$D/fuentes/$nombre"
    tar xf "$archivo" -C "$D/fuentes/$nombre" --strip-components=1
    touch "$D/fuentes/$nombre/.listo"
}

echo "== Fuentes de Debian"
fuente sqlite sqlite3
fuente openssl openssl
fuente icu icu
fuente libharu libharu
fuente cpp-httplib cpp-httplib

# SQLite's amalgamation, generated from the source tree by its own tools.
if [ ! -e "$D/sqlite/sqlite3.c" ]; then
    echo "== SQLite (amalgamación)"
    rm -rf "$D/sqlite-generar" && mkdir -p "$D/sqlite-generar"
    (cd "$D/sqlite-generar" && "$D/fuentes/sqlite/configure" --disable-tcl >/dev/null &&
        make -s sqlite3.c >/dev/null)
    mkdir -p "$D/sqlite"
    cp "$D/sqlite-generar/sqlite3.c" "$D/sqlite-generar/sqlite3.h" "$D/sqlite/"
    rm -rf "$D/sqlite-generar"
fi

# ICU's data table as one assembly file.
if [ ! -e "$D/datos/icudt.S" ]; then
    echo "== ICU (datos)"
    dat=$(ls "$D/fuentes/icu/source/data/in/"icudt*l.dat | head -1)
    simbolo=$(basename "$dat" .dat)
    simbolo=${simbolo%l}
    PATH=$PATH:/usr/sbin genccode -q -a gcc-mingw64 -e "$simbolo" --skip-dll-export \
        -d "$D/datos" "$dat"
    mv "$D/datos/$(basename "$dat" .dat)_dat.S" "$D/datos/icudt.S"
fi

# OpenSSL's libcrypto, static, without what the program does not use.
OPENSSL_OPCIONES="mingw64 --cross-compile-prefix=x86_64-w64-mingw32- no-shared no-module
  no-tests no-ui-console no-engine no-comp no-dso no-async no-sock no-ocsp no-ct no-cms no-ts
  no-srp no-srtp no-psk no-dtls no-ssl3 no-tls1 no-tls1_1 no-aria no-bf no-camellia no-cast
  no-des no-idea no-md4 no-mdc2 no-rc2 no-rc4 no-rmd160 no-seed no-sm2 no-sm3 no-sm4
  no-whirlpool no-siphash no-blake2 no-chacha no-poly1305 no-dsa no-dh no-ec2m no-gost no-ocb
  no-siv"
if [ ! -e "$D/openssl/libcrypto.a" ] ||
    [ "$(cat "$D/openssl/opciones" 2>/dev/null)" != "$OPENSSL_OPCIONES" ]; then
    echo "== OpenSSL (libcrypto)"
    (cd "$D/fuentes/openssl" &&
        ./Configure $OPENSSL_OPCIONES >/dev/null &&
        make -s -j"$PARALELO" CC="${lanzador[*]} x86_64-w64-mingw32-gcc-posix" \
            build_generated libcrypto.a >/dev/null)
    rm -rf "$D/openssl" && mkdir -p "$D/openssl"
    cp "$D/fuentes/openssl/libcrypto.a" "$D/openssl/"
    cp -r "$D/fuentes/openssl/include" "$D/openssl/"
    echo "$OPENSSL_OPCIONES" >"$D/openssl/opciones"
fi

echo "== Quendal para Windows"
cmake -S "$RAIZ" -B "$B/quendal" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$RAIZ/cmake/mingw-w64.cmake" \
    ${lanzador:+-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache} \
    -DQUENDAL_SOLO_SERVICIOS=ON -DQUENDAL_BENCH=OFF \
    -DQUENDAL_DEPENDENCIAS_WINDOWS="$D" >/dev/null
cmake --build "$B/quendal" --parallel "$PARALELO"

echo "== Pruebas bajo Wine"
exec /usr/bin/python3 "$RAIZ/scripts/pruebas_wine.py" "$B"
