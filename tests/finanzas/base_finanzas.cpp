/*
 * Implements the finance test fixture, which pins the clock and writes hotel rows straight into
 * the database so each finance test starts from known data. SetUp fixes the clock, ir_a moves it,
 * reserva writes a room, a guest and a booking in one block, and contar and volcado read tables
 * back. crear_turnos adds the shift table and column only when the table is missing.
 */
#include "base_finanzas.h"

#include "utils/fechas.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace quendal::pruebas {

void BaseFinanzas::SetUp() {
    // The base setup runs first, and the clock is fixed after it so every test starts at
    // 2026-03-10 10:00:00 local time.
    BaseTemporal::SetUp();
    ir_a("2026-03-10 10:00:00");
}

void BaseFinanzas::ir_a(const std::string& momento) {
    std::tm t{};
    // sscanf fills the fields in human form, but tm counts years from 1900 and months from 0,
    // hence the two corrections below.
    std::sscanf(momento.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                &t.tm_min, &t.tm_sec);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // -1 lets mktime decide whether daylight saving applies, and mktime reads the fields as local
    // time.
    t.tm_isdst = -1;
    const auto instante = std::chrono::system_clock::from_time_t(std::mktime(&t));
    // The clock returns this same instant on every call until ir_a is called again.
    fijar_reloj([instante] { return instante; });
}

std::int64_t BaseFinanzas::reserva(const std::string& estado, std::int64_t total,
                                   const std::string& entrada, const std::string& nombre,
                                   const std::string& apellido) {
    // Each call on this fixture takes the next room number (101, 102 and so on), so bookings never
    // share a room.
    const std::string numero = std::to_string(101 + habitaciones_++);
    return bloque([&](ClosingConnection& c) {
        const auto hab =
            c.insertar("INSERT INTO habitaciones (numero, piso) VALUES (?, '1')", {numero});
        const auto tit = c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES (?, ?)",
                                    {nombre, apellido});
        // The stay lasts two nights from the entry date, and the booking date is fixed.
        const auto id = c.insertar(
            "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada, "
            "fecha_salida, estado, total_centavos) VALUES (?, ?, '2026-03-01 09:00:00', ?, ?, ?, "
            "?)",
            {hab, tit, entrada, sumar_dias(entrada, 2), estado, total});
        // The holder is also linked as a guest of the stay.
        c.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular) "
                   "VALUES (?, ?, 1)",
                   {id, tit});
        return id;
    });
}

void BaseFinanzas::cambiar_estado(std::int64_t reserva_id, const std::string& estado) {
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE reservas SET estado = ? WHERE id = ?", {estado, reserva_id});
    });
}

std::int64_t BaseFinanzas::contar(const std::string& tabla) {
    return bloque_lectura([&](ClosingConnection& c) {
        // The table name is concatenated into the SQL, and the shown tests pass only fixed names.
        return c.consultar_uno("SELECT COUNT(*) AS n FROM " + tabla)->entero("n");
    });
}

std::string BaseFinanzas::volcado() {
    return bloque_lectura([](ClosingConnection& c) {
        std::string r;
        for (const char* tabla : {"cajas", "movimientos_caja", "pagos_reserva", "proveedores",
                                  "compras", "pagos_compra", "reservas", "huespedes"}) {
            r += std::string("[") + tabla + "]\n";
            for (const auto& f :
                 c.consultar(std::string("SELECT * FROM ") + tabla + " ORDER BY rowid")) {
                for (const auto& col : f.columnas())
                    r += col + "=" + f.texto_o_nulo(col).value_or("NULL") + ";";
                r += "\n";
            }
        }
        return r;
    });
}

void BaseFinanzas::crear_turnos() {
    bloque([](ClosingConnection& c) {
        // Databases prepared by the operations step already have shifts.
        if (c.tabla_existe("turnos"))
            return;
        // One script creates the table and adds turno_id to movimientos_caja; the existence check
        // above keeps a second call from adding the column twice.
        c.ejecutar_script("CREATE TABLE turnos (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "caja_id INTEGER NOT NULL REFERENCES cajas(id), "
                          "responsable TEXT NOT NULL DEFAULT '', "
                          "inicio TEXT NOT NULL DEFAULT '', "
                          "estado TEXT NOT NULL DEFAULT 'ABIERTO');"
                          "ALTER TABLE movimientos_caja ADD COLUMN turno_id INTEGER;");
    });
}

std::int64_t BaseFinanzas::turno(std::int64_t caja_id, const std::string& estado) {
    return bloque([&](ClosingConnection& c) {
        // Every shift gets the same responsible and start time; only the box and the state vary.
        return c.insertar("INSERT INTO turnos (caja_id, responsable, inicio, estado) "
                          "VALUES (?, 'Recepción', '2026-03-10 08:00:00', ?)",
                          {caja_id, estado});
    });
}

} // namespace quendal::pruebas
