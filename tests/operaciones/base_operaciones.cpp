#include "base_operaciones.h"

#include <ctime>

namespace quendal::pruebas {

std::chrono::system_clock::time_point instante_local(const std::string& fecha, int hora, int minuto,
                                                     int segundo) {
    const Fecha f = fecha_desde_db(fecha);
    std::tm t{};
    t.tm_year = static_cast<int>(f.year()) - 1900;
    t.tm_mon = static_cast<int>(static_cast<unsigned>(f.month())) - 1;
    t.tm_mday = static_cast<int>(static_cast<unsigned>(f.day()));
    t.tm_hour = hora;
    t.tm_min = minuto;
    t.tm_sec = segundo;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

void BaseOperaciones::SetUp() {
    BaseTemporal::SetUp();
    fijar_dia(HOY);
    fijar_reloj([this] { return instante_; });
}

void BaseOperaciones::fijar_dia(const std::string& fecha) {
    instante_ = instante_local(fecha);
}

void BaseOperaciones::avanzar(int segundos) {
    instante_ += std::chrono::seconds{segundos};
}

std::int64_t BaseOperaciones::habitacion(const std::string& numero, int capacidad, bool activa) {
    return bloque([&](ClosingConnection& c) {
        return c.insertar(
            "INSERT INTO habitaciones (numero, piso, capacidad, activa) VALUES (?, '1', ?, ?)",
            {numero, capacidad, activa ? 1 : 0});
    });
}

std::int64_t BaseOperaciones::reserva(std::int64_t habitacion_id, const std::string& entrada,
                                      const std::string& salida, const std::string& estado,
                                      int personas, std::int64_t total_centavos) {
    return bloque([&](ClosingConnection& c) {
        const auto titular =
            c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('Ana', 'Gómez')");
        return c.insertar(
            "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada, "
            "fecha_salida, cantidad_personas, estado, total_centavos) "
            "VALUES (?, ?, '2026-03-01 09:00:00', ?, ?, ?, ?, ?)",
            {habitacion_id, titular, entrada, salida, personas, estado, total_centavos});
    });
}

std::int64_t BaseOperaciones::fuera_de_servicio(std::int64_t habitacion_id,
                                                const std::string& desde,
                                                const std::optional<std::string>& hasta,
                                                bool activo) {
    return bloque([&](ClosingConnection& c) {
        return c.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta, "
                          "motivo, activo) VALUES (?, ?, ?, 'Pintura', ?)",
                          {habitacion_id, desde, hasta, activo ? 1 : 0});
    });
}

void BaseOperaciones::en_revision(std::int64_t habitacion_id, bool activo) {
    bloque([&](ClosingConnection& c) {
        c.insertar("INSERT INTO revision_habitaciones (habitacion_id, activo) VALUES (?, ?)",
                   {habitacion_id, activo ? 1 : 0});
    });
}

void BaseOperaciones::cobrar(std::int64_t reserva_id, std::int64_t importe) {
    bloque([&](ClosingConnection& c) {
        c.ejecutar("INSERT OR IGNORE INTO cajas (fecha, apertura_en, fondo_inicial_centavos) "
                   "VALUES (?, ?, 0)",
                   {hoy_db(), ahora_db()});
        const auto caja = c.consultar_uno("SELECT id FROM cajas WHERE fecha = ?", {hoy_db()});
        const auto mov = c.insertar(
            "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, "
            "metodo, importe_centavos, reserva_id) "
            "VALUES (?, ?, 'INGRESO', 'Alojamiento', 'Cobro', 'Efectivo', ?, ?)",
            {caja->entero("id"), ahora_db(), importe, reserva_id});
        c.insertar("INSERT INTO pagos_reserva (reserva_id, movimiento_id, tipo, concepto, "
                   "importe_centavos) VALUES (?, ?, 'PAGO', 'Cobro', ?)",
                   {reserva_id, mov, importe});
    });
}

std::int64_t BaseOperaciones::total(std::int64_t reserva_id) {
    return bloque_lectura([&](ClosingConnection& c) {
        return c.consultar_uno("SELECT total_centavos FROM reservas WHERE id = ?", {reserva_id})
            ->entero("total_centavos");
    });
}

std::int64_t BaseOperaciones::habitacion_de(std::int64_t reserva_id) {
    return bloque_lectura([&](ClosingConnection& c) {
        return c.consultar_uno("SELECT habitacion_id FROM reservas WHERE id = ?", {reserva_id})
            ->entero("habitacion_id");
    });
}

std::int64_t BaseOperaciones::contar(const std::string& tabla, const std::string& condicion) {
    return bloque_lectura([&](ClosingConnection& c) {
        return c.consultar_uno("SELECT COUNT(*) AS n FROM " + tabla + " WHERE " + condicion)
            ->entero("n");
    });
}

} // namespace quendal::pruebas
