#pragma once
// Fixture of the operations tests: a fresh database, a fixed clock and
// helpers that build rooms, stays and payments through the hotel and finance
// services.
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "operaciones/operaciones.h"
#include "seguridad/usuario.h"
#include "soporte/base_temporal.h"
#include "utils/fechas.h"

#include <chrono>
#include <string>

namespace quendal::pruebas {

// Builds a moment from local date text "YYYY-MM-DD" and a time of day.
std::chrono::system_clock::time_point instante_local(const std::string& fecha, int hora = 10,
                                                     int minuto = 0, int segundo = 0);

class BaseOperaciones : public BaseTemporal {
public:
    static constexpr const char* HOY = "2026-03-10";

    void SetUp() override;

    // Moves the fixed clock to `fecha` at 10:00:00.
    void fijar_dia(const std::string& fecha);
    // The fixed clock moves on by `segundos`.
    void avanzar(int segundos);

    std::int64_t habitacion(const std::string& numero, int capacidad = 2, bool activa = true);
    std::int64_t reserva(std::int64_t habitacion_id, const std::string& entrada,
                         const std::string& salida, const std::string& estado = "RESERVADA",
                         int personas = 1, std::int64_t total_centavos = 0);
    // Check-out of a stay in the hotel.
    void finalizar(std::int64_t reserva_id);
    // An empty `hasta` means no end.
    void fuera_de_servicio(std::int64_t habitacion_id, const std::string& desde,
                           const std::string& hasta, bool activo = true);
    void en_revision(std::int64_t habitacion_id, bool activo = true);

    // Opens today's cash box unless it exists, then takes a cash payment.
    void cobrar(std::int64_t reserva_id, std::int64_t importe);

    // Accounts: the administrator (created once) and employees with the
    // default permissions.
    Usuario administrador();
    Usuario empleado(const std::string& usuario);

    std::int64_t total(std::int64_t reserva_id);
    std::int64_t habitacion_de(std::int64_t reserva_id);
    std::int64_t contar(const std::string& tabla, const std::string& condicion = "1");

    Operaciones ops;
    HotelService hotel;
    FinanzasService fin;

private:
    Usuario cuenta(const std::string& usuario, const std::string& nombre, const std::string& rol);

    std::chrono::system_clock::time_point instante_;
    std::optional<Usuario> admin_;
};

} // namespace quendal::pruebas
