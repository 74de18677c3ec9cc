/*
 * Implements the operations test fixture: a clock that tests move by hand, and helpers that reach
 * given states by calling the hotel, finance and user services, plus reads straight from the
 * database. SetUp puts the clock at HOY 10:00 and installs a clock function that returns
 * `instante_`, so every later service call sees that moment until fijar_dia or avanzar changes it.
 * The read helpers use `bloque_lectura` and dereference the first row at once, so they expect the
 * row to exist.
 */
#include "base_operaciones.h"

#include "seguridad/usuarios.h"

#include <ctime>

namespace quendal::pruebas {

// Builds the moment through std::tm and mktime, so it is read in the local time zone. Example:
// "2026-03-10", 10 gives tm_year 126, tm_mon 2 (March counts from 0), tm_mday 10, tm_hour 10.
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
    // -1 lets mktime work out whether daylight saving applies on that date instead of forcing it.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

void BaseOperaciones::SetUp() {
    BaseTemporal::SetUp();
    // The instant is set before the clock is installed, so no call ever sees a default time point.
    fijar_dia(HOY);
    // The lambda reads `instante_` on every call rather than copying it, so fijar_dia and avanzar
    // take effect for all later calls.
    fijar_reloj([this] { return instante_; });
}

void BaseOperaciones::fijar_dia(const std::string& fecha) {
    instante_ = instante_local(fecha);
}

// A negative count moves the clock back.
void BaseOperaciones::avanzar(int segundos) {
    instante_ += std::chrono::seconds{segundos};
}

// The room is saved on floor "1" and its id is found again by number, so each number must be
// unique within a test.
std::int64_t BaseOperaciones::habitacion(const std::string& numero, int capacidad, bool activa) {
    hotel.guardar_habitacion(numero, "1", std::nullopt, std::int64_t{capacidad});
    const auto id = bloque_lectura([&](ClosingConnection& c) {
        return c.consultar_uno("SELECT id FROM habitaciones WHERE numero = ?", {numero})
            ->entero("id");
    });
    if (!activa) {
        // A room that had a reservation is deactivated instead of deleted.
        reserva(id, "2026-01-10", "2026-01-11", "CANCELADA");
        hotel.eliminar_habitacion(id);
    }
    return id;
}

// Reaches the state by running the service's own steps in order: CHECK-IN is create plus check-in,
// FINALIZADA adds the checkout, CANCELADA and NO-SHOW act on a fresh stay, and any other text,
// RESERVADA included, leaves the stay as created.
std::int64_t BaseOperaciones::reserva(std::int64_t habitacion_id, const std::string& entrada,
                                      const std::string& salida, const std::string& estado,
                                      int personas, std::int64_t total_centavos) {
    DatosHuesped titular;
    titular.nombre = "Ana";
    titular.apellido = "Gómez";
    const auto id = hotel.crear_reserva(habitacion_id, titular, entrada, salida, personas, "", {},
                                        total_centavos);
    if (estado == "CHECK-IN" || estado == "FINALIZADA")
        hotel.checkin(id, 0, "Efectivo", true);
    if (estado == "FINALIZADA")
        hotel.checkout(id);
    if (estado == "CANCELADA")
        hotel.cancelar_reserva(id);
    if (estado == "NO-SHOW")
        hotel.marcar_no_show(id);
    return id;
}

void BaseOperaciones::finalizar(std::int64_t reserva_id) {
    hotel.checkout(reserva_id);
}

// The administrator is created on the first call and cached, so later calls return the same
// account.
Usuario BaseOperaciones::administrador() {
    if (!admin_)
        admin_ = cuenta("dueno", "Dueño", ROL_ADMIN);
    return *admin_;
}

Usuario BaseOperaciones::empleado(const std::string& usuario) {
    // Called first so that `admin_` is set before cuenta hands it to crear_usuario; the
    // administrator itself is created while `admin_` is still empty.
    administrador();
    return cuenta(usuario, "Empleado " + usuario, ROL_EMPLEADO);
}

Usuario BaseOperaciones::cuenta(const std::string& usuario, const std::string& nombre,
                                const std::string& rol) {
    const auto id = crear_usuario(usuario, nombre, "clave-de-prueba", rol, admin_);
    // Built from the given values, not read back from the users table.
    return Usuario{id, usuario, nombre, rol};
}

void BaseOperaciones::fuera_de_servicio(std::int64_t habitacion_id, const std::string& desde,
                                        const std::string& hasta, bool activo) {
    hotel.poner_fuera_servicio(habitacion_id, desde, hasta, "Pintura");
    // With `activo` false the period is created and then lifted, so its row stays but no longer
    // applies.
    if (!activo)
        hotel.habilitar_habitacion(habitacion_id);
}

void BaseOperaciones::en_revision(std::int64_t habitacion_id, bool activo) {
    hotel.poner_pendiente_revision(habitacion_id);
    if (!activo)
        hotel.habilitar_revision(habitacion_id);
}

void BaseOperaciones::cobrar(std::int64_t reserva_id, std::int64_t importe) {
    if (!fin.caja_hoy())
        fin.abrir_caja(std::int64_t{0});
    fin.registrar_pago_reserva(reserva_id, importe, "Efectivo");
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

// `condicion` goes into the SQL text as it is: contar("cambios_habitacion", "reserva_id = 5") runs
// "SELECT COUNT(*) AS n FROM cambios_habitacion WHERE reserva_id = 5", and the default "1" counts
// every row.
std::int64_t BaseOperaciones::contar(const std::string& tabla, const std::string& condicion) {
    return bloque_lectura([&](ClosingConnection& c) {
        return c.consultar_uno("SELECT COUNT(*) AS n FROM " + tabla + " WHERE " + condicion)
            ->entero("n");
    });
}

} // namespace quendal::pruebas
