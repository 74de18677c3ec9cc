#!/usr/bin/python3
"""Runs the Windows test programs under Wine and sums up their results.

Reads <build>/quendal/pruebas-windows.txt, written by CMake: one line per test
program, "name=program.exe=working folder", or "!name=reason" for a program
that does not apply to Windows. Each program runs whole, once, with its
GoogleTest XML report; a program that ends without a report counts as failed.
The last line is "Windows: N passed, M failed[, K skipped]".
"""
import os
import subprocess
import sys
import fnmatch
import time
import xml.etree.ElementTree as ET

LIMITE_SEGUNDOS = 900


def ruta_windows(ruta):
    """A Linux path as Wine's programs see it (the Z: drive is the root)."""
    return "Z:" + ruta.replace("/", "\\")


def preparar_wine(carpeta):
    entorno = dict(os.environ)
    entorno["WINEPREFIX"] = os.path.join(carpeta, "wine")
    entorno["WINEDEBUG"] = "-all"
    entorno["WINEDLLOVERRIDES"] = "mscoree,mshtml="  # no Mono or Gecko prompts
    entorno.pop("DISPLAY", None)
    if not os.path.exists(os.path.join(entorno["WINEPREFIX"], "system.reg")):
        subprocess.run(["wine", "wineboot", "--init"], env=entorno, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return entorno


def no_aplican_en_windows():
    """The tests/no-aplica-windows.txt list: (pattern, reason) pairs."""
    lista = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                         "no-aplica-windows.txt")
    pares = []
    for linea in open(lista, encoding="utf-8").read().splitlines():
        if linea.strip() and not linea.startswith("#"):
            patron, motivo = (parte.strip() for parte in linea.split("|", 1))
            pares.append((patron, motivo))
    return pares


def main():
    carpeta = os.path.abspath(sys.argv[1])
    excluidas = no_aplican_en_windows()
    filtro = "--gtest_filter=-" + ":".join(p for p, _ in excluidas)
    lista = os.path.join(carpeta, "quendal", "pruebas-windows.txt")
    resultados = os.path.join(carpeta, "resultados")
    os.makedirs(resultados, exist_ok=True)
    entorno = preparar_wine(carpeta)
    aprobadas = falladas = omitidas = 0
    fallas, omisiones, no_aplican, excluidas_vistas = [], [], [], []
    for linea in open(lista, encoding="utf-8").read().splitlines():
        if not linea.strip():
            continue
        if linea.startswith("!"):
            no_aplican.append(linea[1:].split("=", 1))
            continue
        nombre, programa, trabajo = linea.split("=", 2)
        informe = os.path.join(resultados, nombre + ".xml")
        if os.path.exists(informe):
            os.remove(informe)
        # The tests of this program that the list leaves out, by name.
        listadas = subprocess.run(
            ["wine", programa, "--gtest_list_tests",
             "--gtest_filter=" + ":".join(p for p, _ in excluidas)],
            cwd=trabajo, env=entorno, capture_output=True, text=True, errors="replace").stdout
        grupo = ""
        for linea in listadas.splitlines():
            if not linea.startswith(" "):
                grupo = linea.split("#")[0].strip()
                continue
            prueba = grupo + linea.split("#")[0].strip()
            motivo = next(m for p, m in excluidas if fnmatch.fnmatchcase(prueba, p))
            excluidas_vistas.append((prueba, motivo))
        inicio = time.monotonic()
        salida = os.path.join(resultados, nombre + ".txt")
        with open(salida, "w", encoding="utf-8") as registro:
            try:
                fin = subprocess.run(["wine", programa, filtro,
                                      "--gtest_output=xml:" + ruta_windows(informe)],
                                     cwd=trabajo, env=entorno, stdout=registro,
                                     stderr=subprocess.STDOUT, timeout=LIMITE_SEGUNDOS)
                codigo = fin.returncode
            except subprocess.TimeoutExpired:
                codigo = "tiempo agotado"
        segundos = time.monotonic() - inicio
        if not os.path.exists(informe):
            falladas += 1
            fallas.append(f"{nombre}: terminó sin informe (salida {codigo}); ver {salida}")
            print(f"{nombre}: SIN INFORME ({codigo}), {segundos:.0f} s", flush=True)
            continue
        raiz = ET.parse(informe).getroot()
        a = f = o = 0
        for caso in raiz.iter("testcase"):
            completo = f"{caso.get('classname')}.{caso.get('name')}"
            falla = caso.find("failure")
            omision = caso.find("skipped")
            if falla is not None:
                f += 1
                fallas.append(f"{nombre}: {completo}: {falla.get('message', '').splitlines()[0]}")
            elif omision is not None or caso.get("result") == "skipped":
                o += 1
                motivo = (omision.get("message") if omision is not None else "") or ""
                omisiones.append(f"{completo}: {motivo.strip()}")
            else:
                a += 1
        if codigo not in (0, 1) or (codigo == 1 and f == 0):
            f += 1
            fallas.append(f"{nombre}: salida {codigo} sin pruebas falladas; ver {salida}")
        aprobadas, falladas, omitidas = aprobadas + a, falladas + f, omitidas + o
        print(f"{nombre}: {a} pasaron, {f} fallaron, {o} no aplican, {segundos:.0f} s",
              flush=True)
    print("\nNo aplican en Windows:")
    for nombre, motivo in no_aplican:
        print(f"  {nombre} (programa entero): {motivo}")
    for prueba, motivo in excluidas_vistas:
        print(f"  {prueba}: {motivo}")
    for o in omisiones:
        print(f"  {o}")
    if fallas:
        print("\nFallas:")
        for f in fallas:
            print(f"  {f}")
    print(f"\nWindows: {aprobadas} passed, {falladas} failed, {omitidas + len(excluidas_vistas)} skipped")
    return 1 if falladas or not aprobadas else 0


if __name__ == "__main__":
    sys.exit(main())
