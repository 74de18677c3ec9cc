#pragma once
// Fixture for the hotel service: a fresh database, a clock fixed on a known
// day, and short ways to make rooms, stays and cash boxes.
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace quendal {

// Readable failures for the service's records.
void PrintTo(const Habitacion& h, std::ostream* os);
void PrintTo(const Huesped& h, std::ostream* os);
void PrintTo(const EstadoHabitacion& e, std::ostream* os);
void PrintTo(const ResumenHoy& r, std::ostream* os);
void PrintTo(const ProximaReserva& p, std::ostream* os);
void PrintTo(const ReservaPendiente& p, std::ostream* os);
void PrintTo(const LlegadaPendienteRevision& l, std::ostream* os);

} // namespace quendal

namespace quendal::pruebas {

class HotelPrueba : public BaseTemporal {
protected:
    void SetUp() override;

    // Moves the clock to that stored date (and local time of day).
    void fijar_hoy(const std::string& fecha, const std::string& hora = "10:00:00");
    // Today plus `dias`, in stored form.
    std::string dia(int dias) const;

    // Creates an active room and returns its id.
    std::int64_t habitacion(const std::string& numero, const std::string& piso = "1",
                            std::int64_t capacidad = 4);
    // Books a stay through the service; the holder is Ana García unless given.
    std::int64_t reservar(std::int64_t habitacion_id, const std::string& entrada,
                          const std::string& salida, std::int64_t total_centavos = 0,
                          const DatosHuesped& titular = {"Ana", "García"},
                          const std::vector<DatosHuesped>& acompanantes = {});
    // Books a stay and checks it in today (arrival today unless given).
    std::int64_t alojar(std::int64_t habitacion_id, const std::string& salida,
                        const DatosHuesped& titular = {"Ana", "García"});
    void abrir_caja();

    std::string estado(std::int64_t reserva_id) const;
    std::int64_t contar(const std::string& tabla) const;
    // Writes a state directly, for stays whose history is not the point.
    void forzar_estado(std::int64_t reserva_id, const std::string& estado);

    HotelService hotel;
    FinanzasService finanzas;
};

// Runs `accion` and returns the message of the ErrorValidacion it raises, or
// "(sin error)" when it raises none.
template <class F> std::string mensaje_de(F&& accion) {
    try {
        accion();
    } catch (const ErrorValidacion& e) {
        return e.what();
    }
    return "(sin error)";
}

} // namespace quendal::pruebas
