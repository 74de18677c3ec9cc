/*
 * Supplies gtest PrintTo overloads so that failed comparisons of the service's value types print
 * readable fields. Also implements the HotelPrueba helpers shared by the hotel tests. The helpers
 * pin the clock through fijar_reloj, create rooms and bookings through the hotel service, and read
 * or overwrite rows with direct SQL inside bloque or bloque_lectura.
 */
#include "hotel_prueba.h"

#include "database/database.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <cstdio>
#include <ctime>

namespace quendal {

// Declared in namespace quendal beside the types so gtest finds them by argument-dependent lookup.
// This one prints no price.
void PrintTo(const Habitacion& h, std::ostream* os) {
    *os << "{id " << h.id << ", " << h.numero << ", piso " << h.piso << ", " << h.tipo
        << ", capacidad " << h.capacidad << ", activa " << h.activa << ", \"" << h.observaciones
        << "\"}";
}

void PrintTo(const Huesped& h, std::ostream* os) {
    *os << "{id " << h.id << ", " << h.nombre << " " << h.apellido << ", dni " << h.dni << ", "
        << h.celular << ", " << h.email << ", \"" << h.observaciones << "\", " << h.creado_en
        << "}";
}

void PrintTo(const EstadoHabitacion& e, std::ostream* os) {
    *os << e.codigo;
    if (const auto& d = e.datos) {
        *os << " {reserva " << d->id << ", " << d->nombre << " " << d->apellido << ", "
            << d->fecha_entrada << " a " << d->fecha_salida;
        if (d->dias_faltan)
            *os << ", faltan " << *d->dias_faltan;
        *os << "}";
    }
}

void PrintTo(const ResumenHoy& r, std::ostream* os) {
    *os << "{total " << r.total << ", disponibles " << r.disponibles << ", ocupadas " << r.ocupadas
        << ", reservadas_hoy " << r.reservadas_hoy << ", proximas " << r.proximas
        << ", pendientes_revision " << r.pendientes_revision << ", por_llegar_hoy "
        << r.por_llegar_hoy << "}";
}

void PrintTo(const ProximaReserva& p, std::ostream* os) {
    *os << "{reserva " << p.id << ", " << p.fecha_entrada << " a " << p.fecha_salida << ", "
        << p.cantidad_personas << " personas, " << p.nombre << " " << p.apellido << ", faltan "
        << p.dias_faltan << "}";
}

void PrintTo(const ReservaPendiente& p, std::ostream* os) {
    *os << "{reserva " << p.id << ", " << p.fecha_entrada << " a " << p.fecha_salida << ", "
        << p.cantidad_personas << " personas, " << p.estado << ", " << p.nombre << " " << p.apellido
        << ", " << p.celular << "}";
}

void PrintTo(const LlegadaPendienteRevision& l, std::ostream* os) {
    *os << "{habitacion " << l.id << " " << l.numero << ", " << l.nombre << " " << l.apellido
        << "}";
}

} // namespace quendal

namespace quendal::pruebas {

// Every test starts frozen at 2026-03-10 once the base fixture has finished its setup.
void HotelPrueba::SetUp() {
    BaseTemporal::SetUp();
    fijar_hoy("2026-03-10");
}

// Fields sscanf fails to read stay zero because t is value-initialized. mktime reads t as local
// time and picks daylight saving itself because tm_isdst is -1. The clock then returns this same
// instant on every call.
void HotelPrueba::fijar_hoy(const std::string& fecha, const std::string& hora) {
    std::tm t{};
    std::sscanf(fecha.c_str(), "%d-%d-%d", &t.tm_year, &t.tm_mon, &t.tm_mday);
    std::sscanf(hora.c_str(), "%d:%d:%d", &t.tm_hour, &t.tm_min, &t.tm_sec);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    const auto instante = std::chrono::system_clock::from_time_t(std::mktime(&t));
    fijar_reloj([instante] { return instante; });
}

// Counted from hoy_db, so it follows the latest fijar_hoy. Negative values give past days.
std::string HotelPrueba::dia(int dias) const {
    return sumar_dias(hoy_db(), dias);
}

// Every room gets type "Doble". The id is then looked up by number, which stays unique.
std::int64_t HotelPrueba::habitacion(const std::string& numero, const std::string& piso,
                                     std::int64_t capacidad) {
    hotel.guardar_habitacion(numero, piso, "Doble", capacidad);
    return bloque_lectura([&](ClosingConnection& con) {
        return con.consultar_uno("SELECT id FROM habitaciones WHERE numero = ?", {numero})
            ->entero("id");
    });
}

std::int64_t HotelPrueba::reservar(std::int64_t habitacion_id, const std::string& entrada,
                                   const std::string& salida, std::int64_t total_centavos,
                                   const DatosHuesped& titular,
                                   const std::vector<DatosHuesped>& acompanantes) {
    // Always books 1 person and passes an empty string as the sixth argument.
    return hotel.crear_reserva(habitacion_id, titular, entrada, salida, 1, "", acompanantes,
                               total_centavos);
}

std::int64_t HotelPrueba::alojar(std::int64_t habitacion_id, const std::string& salida,
                                 const DatosHuesped& titular) {
    // Arrives today and is checked in at once, leaving the room occupied until salida.
    const auto id = reservar(habitacion_id, dia(0), salida, 0, titular);
    hotel.checkin(id);
    return id;
}

void HotelPrueba::abrir_caja() {
    finanzas.abrir_caja(std::int64_t{0});
}

std::string HotelPrueba::estado(std::int64_t reserva_id) const {
    return bloque_lectura([&](ClosingConnection& con) {
        return con.consultar_uno("SELECT estado FROM reservas WHERE id = ?", {reserva_id})
            ->texto("estado");
    });
}

std::int64_t HotelPrueba::contar(const std::string& tabla) const {
    // Only the tests' own table names reach this.
    return bloque_lectura([&](ClosingConnection& con) {
        return con.consultar_uno("SELECT COUNT(*) AS n FROM " + tabla)->entero("n");
    });
}

void HotelPrueba::forzar_estado(std::int64_t reserva_id, const std::string& estado) {
    bloque([&](ClosingConnection& con) {
        // Direct SQL sets any state with no transition checks, to reach states the service flow
        // would not produce.
        con.ejecutar("UPDATE reservas SET estado = ? WHERE id = ?", {estado, reserva_id});
    });
}

} // namespace quendal::pruebas
