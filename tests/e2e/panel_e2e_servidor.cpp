// Helper of the browser test: a fresh program folder with one checked-in stay
// (plus, when a number N is given, N - 1 more live stays for load runs),
// the panel password set and the panel listening on 127.0.0.1. Prints one
// JSON line with the address and the stay's id, then answers each line of its
// input: "estado" prints the stay's figures as stored, "fin" stops the panel.
#include "arranque/arranque.h"
#include "database/database.h"
#include "operaciones/operaciones.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"
#include "soporte/base_temporal.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using namespace quendal;

std::int64_t crear_estadia() {
    return bloque([](ClosingConnection& c) {
        const auto hab = c.insertar("INSERT INTO habitaciones (numero, piso) VALUES ('201', '2')");
        const auto titular =
            c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('Marta', 'Ríos')");
        return c.insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                          "fecha_entrada, fecha_salida, estado, total_centavos) VALUES "
                          "(?, ?, '2026-03-01 09:00:00', '2026-03-02', '2026-03-05', 'CHECK-IN', "
                          "250000)",
                          {hab, titular});
    });
}

// More live stays, each in its own room, for the load benchmark.
void crear_estadias_adicionales(int cantidad) {
    bloque([&](ClosingConnection& c) {
        for (int i = 0; i < cantidad; ++i) {
            const auto hab = c.insertar("INSERT INTO habitaciones (numero, piso) VALUES (?, '3')",
                                        {"3" + std::to_string(100 + i)});
            const auto titular = c.insertar(
                "INSERT INTO huespedes (nombre, apellido) VALUES (?, 'Huésped')",
                {"Nombre" + std::to_string(i)});
            c.insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                       "fecha_entrada, fecha_salida, estado, total_centavos) VALUES "
                       "(?, ?, '2026-03-01 09:00:00', '2026-03-02', '2026-03-09', ?, ?)",
                       {hab, titular, i % 2 ? "CHECK-IN" : "RESERVADA", 100000 + i * 137});
        }
    });
}

std::string json_texto(const std::string& t) {
    std::string r = "\"";
    for (char c : t) {
        if (c == '"' || c == '\\')
            r += '\\';
        r += c;
    }
    return r + "\"";
}

void imprimir_estado(std::int64_t id) {
    bloque_lectura([&](ClosingConnection& c) {
        const auto total = c.consultar_uno("SELECT total_centavos FROM reservas WHERE id = ?", {id})
                               ->entero("total_centavos");
        std::cout << "{\"total_centavos\":" << total << ",\"cargos\":[";
        bool primero = true;
        for (const auto& cargo : Operaciones().listar_cargos(id)) {
            std::cout << (primero ? "" : ",")
                      << "{\"descripcion\":" << json_texto(cargo.descripcion)
                      << ",\"importe_centavos\":" << cargo.importe_centavos << "}";
            primero = false;
        }
        std::cout << "],\"auditoria\":[";
        primero = true;
        for (const auto& f : c.consultar("SELECT accion FROM auditoria_movil ORDER BY id")) {
            std::cout << (primero ? "" : ",") << json_texto(f.texto("accion"));
            primero = false;
        }
        std::cout << "]}" << std::endl;
    });
}

} // namespace

int main(int argc, char** argv) {
    pruebas::CarpetaTemporal carpeta;
    preparar_programa(carpeta.ruta());
    preparar_tablas();
    const std::int64_t id = crear_estadia();
    if (argc > 1)
        crear_estadias_adicionales(std::max(0, std::atoi(argv[1]) - 1));
    configurar_clave("clave-e2e-del-panel");
    const std::string url = crear_servidor("127.0.0.1", 0);
    std::cout << "{\"url\":" << json_texto(url) << ",\"reserva\":" << id << "}" << std::endl;
    std::string linea;
    while (std::getline(std::cin, linea) && linea != "fin") {
        if (linea == "estado")
            imprimir_estado(id);
    }
    detener_servidor();
    return 0;
}
