#pragma once
// The hotel's front-desk rules: rooms, guests, reservations and availability,
// check-in and check-out, the state of each room today, revision records,
// out-of-service periods and the stay history.
//
// Stateless: every operation opens its own connection and runs as one block
// of work. Operations that check and then write take the write lock first.
#include "database/conexion.h"
#include "hotel_service/calendario.h"
#include "hotel_service/estado_habitacion.h"
#include "hotel_service/habitacion.h"
#include "hotel_service/huesped.h"
#include "hotel_service/reserva.h"
#include "hotel_service/revision.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

class HotelService {
public:
    // The reservation states that hold a room.
    static constexpr std::array<std::string_view, 2> ESTADOS_BLOQUEANTES{estado_reserva::RESERVADA,
                                                                         estado_reserva::CHECK_IN};

    // --- Rooms -------------------------------------------------------------
    // Active rooms matching the term, by floor number, floor text, room number.
    std::vector<Habitacion> listar_habitaciones(std::string_view termino = "") const;
    std::optional<Habitacion> obtener_habitacion(std::int64_t habitacion_id) const;
    bool habitacion_ocupada(std::int64_t habitacion_id) const;
    bool habitacion_con_reserva_activa(std::int64_t habitacion_id) const;
    // Creates a room when no id is given, else changes that room.
    void guardar_habitacion(const std::string& numero, const std::string& piso,
                            const std::optional<std::string>& tipo, const std::string& capacidad,
                            const std::string& observaciones = "",
                            std::optional<std::int64_t> habitacion_id = std::nullopt) const;
    void guardar_habitacion(const std::string& numero, const std::string& piso,
                            const std::optional<std::string>& tipo, std::int64_t capacidad,
                            const std::string& observaciones = "",
                            std::optional<std::int64_t> habitacion_id = std::nullopt) const;
    // Whether any reservation, in any state, ever used the room: removing it
    // then deactivates it and keeps its history; otherwise removing deletes it.
    bool habitacion_con_historial(std::int64_t habitacion_id) const;
    // Deactivates a room that ever had a reservation, else deletes it.
    void eliminar_habitacion(std::int64_t habitacion_id) const;

    // --- Guests ------------------------------------------------------------
    std::int64_t crear_huesped(const std::string& nombre, const std::string& apellido,
                               const std::string& dni = "", const std::string& celular = "",
                               const std::string& email = "",
                               const std::string& observaciones = "") const;
    void actualizar_huesped(std::int64_t huesped_id, const std::string& nombre,
                            const std::string& apellido, const std::string& dni = "",
                            const std::string& celular = "", const std::string& email = "",
                            const std::string& observaciones = "") const;
    // The register's data of a guest; ErrorValidacion "Huésped inexistente.".
    DatosRegistro datos_registro(std::int64_t huesped_id) const;
    // Replaces a guest's register data (checked as registro.h
    // normalizar_registro says), and the document number when `dni` is given:
    // what the check-in dialog fills in for a person.
    void guardar_datos_registro(std::int64_t huesped_id, const DatosRegistro& datos,
                                std::optional<std::string> dni = std::nullopt) const;
    // Guests in the hotel or about to come, grouped by stay (at most 500).
    // A term "<document type> <number>" ("Pasaporte AB123", "dni 30111222")
    // also finds the persons with that type whose number contains it.
    std::vector<HuespedBuscado> buscar_huespedes(std::string_view termino = "") const;

    // --- Availability and reservations --------------------------------------
    // `entrada` defaults to today and `salida` to `entrada`; both ends count.
    bool esta_fuera_servicio(std::int64_t habitacion_id,
                             const std::optional<std::string>& entrada = std::nullopt,
                             const std::optional<std::string>& salida = std::nullopt) const;
    bool esta_pendiente_revision(std::int64_t habitacion_id) const;
    bool hay_superposicion(std::int64_t habitacion_id, const std::string& fecha_entrada,
                           const std::string& fecha_salida,
                           std::optional<std::int64_t> excluir_reserva_id = std::nullopt) const;
    std::vector<Habitacion>
    habitaciones_disponibles(const std::string& fecha_entrada, const std::string& fecha_salida,
                             std::int64_t cantidad_personas = 1,
                             std::optional<std::int64_t> excluir_reserva_id = std::nullopt) const;
    // Books the stay with new guest rows and takes the deposit, all or nothing.
    // `cotizacion`: the rate table's quote shown when booking, kept beside the
    // agreed total for reference.
    std::int64_t crear_reserva(std::int64_t habitacion_id, const DatosHuesped& titular,
                               const std::string& fecha_entrada, const std::string& fecha_salida,
                               std::int64_t cantidad_personas,
                               const std::string& observaciones = "",
                               const std::vector<DatosHuesped>& acompanantes = {},
                               std::int64_t total_centavos = 0, std::int64_t sena_centavos = 0,
                               const std::string& metodo_sena = "Efectivo",
                               const std::optional<CotizacionAcordada>& cotizacion = {}) const;
    // `cotizacion`, when given, replaces the quote kept with the reservation
    // (the new room, dates or persons quoted again); else it stays as it is.
    void actualizar_reserva(std::int64_t reserva_id, std::int64_t habitacion_id,
                            const std::string& fecha_entrada, const std::string& fecha_salida,
                            std::int64_t cantidad_personas, const std::string& observaciones,
                            const std::optional<CotizacionAcordada>& cotizacion = {}) const;
    // Latest arrival first (at most 500); closed stays only when asked.
    std::vector<ReservaListada> listar_reservas(bool incluir_cerradas = false,
                                                std::string_view termino = "") const;
    std::optional<ReservaDetalle> obtener_reserva(std::int64_t reserva_id) const;
    // The holder first, then by surname and first name.
    std::vector<HuespedReserva> huespedes_de_reserva(std::int64_t reserva_id) const;
    // Cancels a booking without refund; payments stay recorded.
    void cancelar_reserva(std::int64_t reserva_id) const;
    // RESERVADA becomes NO-SHOW; anything else is left as it is. No date,
    // permission or audit: the desk and the day's checklist use
    // cierre_dia/cierre_dia.h marcar_no_show.
    void marcar_no_show(std::int64_t reserva_id) const;
    // Joins the caller's block: RESERVADA becomes NO-SHOW; true when it did.
    static bool _marcar_no_show_tx(ClosingConnection& con, std::int64_t reserva_id);

    // --- Check-in and check-out --------------------------------------------
    void checkin(std::int64_t reserva_id, std::int64_t pago_centavos = 0,
                 const std::string& metodo_pago = "Efectivo", bool autorizar_saldo = false,
                 std::int64_t pago2_centavos = 0,
                 const std::string& metodo2 = "Transferencia") const;
    // Returns the room's id.
    std::int64_t checkout(std::int64_t reserva_id) const;

    // --- State of the day --------------------------------------------------
    EstadoHabitacion estado_habitacion_hoy(std::int64_t habitacion_id) const;
    // Every active room, in list order, with its state: the whole map in one
    // block and a few queries, with the same rules as estado_habitacion_hoy.
    std::vector<HabitacionHoy> habitaciones_hoy() const;
    ResumenHoy resumen_hoy() const;
    std::optional<ProximaReserva> proxima_reserva_habitacion(std::int64_t habitacion_id) const;
    std::vector<ReservaPendiente> reservas_pendientes_habitacion(std::int64_t habitacion_id,
                                                                 std::int64_t limite = 10) const;
    std::vector<LlegadaPendienteRevision> pendientes_revision_con_llegada_hoy() const;

    // --- Revision ----------------------------------------------------------
    void poner_pendiente_revision(std::int64_t habitacion_id,
                                  const std::string& motivo = "Pendiente de limpieza y revisión",
                                  const std::string& observaciones = "") const;
    // Closes the room's revision records and ends every active out-of-service
    // period (the days already out of service stay so).
    void habilitar_revision(std::int64_t habitacion_id) const;
    std::optional<RegistroPendiente> detalle_revision_actual(std::int64_t habitacion_id) const;
    // Active revision records and active out-of-service periods, latest first.
    std::vector<PendienteListado> listar_pendientes_revision() const;

    // --- Out of service ----------------------------------------------------
    // An empty `fecha_hasta` means no end.
    void poner_fuera_servicio(std::int64_t habitacion_id, const std::string& fecha_desde,
                              const std::string& fecha_hasta, const std::string& motivo,
                              const std::string& observaciones = "") const;
    // Ends out-of-service periods only.
    void habilitar_habitacion(std::int64_t habitacion_id) const;
    std::optional<FueraServicio> detalle_fuera_servicio_actual(std::int64_t habitacion_id) const;
    std::vector<FueraServicio> listar_fuera_servicio() const;

    // --- Occupancy calendar --------------------------------------------------
    // Every active room over `dias` days from `desde` (1 to 366), from one
    // read block: the nights of stays in RESERVADA, CHECK-IN or FINALIZADA
    // in the rooms the guests slept in, the stays that left on their arrival
    // day, the out-of-service days touching the period, and active revision
    // records.
    CalendarioOcupacion calendario_ocupacion(const std::string& desde, int dias) const;

    // --- History -----------------------------------------------------------
    // Finished, cancelled and no-show stays, latest first (at most 1000).
    std::vector<ReservaHistorial> historial(std::string_view termino = "") const;

private:
    static std::optional<Habitacion> _habitacion_tx(const ClosingConnection& con,
                                                    std::int64_t habitacion_id);
    static bool _ocupada_tx(const ClosingConnection& con, std::int64_t habitacion_id);
    static bool _con_reserva_activa_tx(const ClosingConnection& con, std::int64_t habitacion_id);
    static bool _con_historial_tx(const ClosingConnection& con, std::int64_t habitacion_id);
    static bool _fuera_servicio_tx(const ClosingConnection& con, std::int64_t habitacion_id,
                                   const std::string& entrada, const std::string& salida);
    static bool _pendiente_revision_tx(const ClosingConnection& con, std::int64_t habitacion_id);
    static bool _superposicion_tx(const ClosingConnection& con, std::int64_t habitacion_id,
                                  const std::string& fecha_entrada, const std::string& fecha_salida,
                                  std::optional<std::int64_t> excluir_reserva_id);
    static std::int64_t _insertar_huesped_tx(ClosingConnection& con, const DatosHuesped& datos);
    // Ends the room's active out-of-service periods at the moment `ahora`.
    static void _terminar_fuera_servicio_tx(ClosingConnection& con, std::int64_t habitacion_id,
                                            const std::string& ahora);
    static std::vector<Habitacion> _activas_tx(const ClosingConnection& con,
                                               const std::string& patron);
    static std::vector<HabitacionHoy> _mapa_tx(const ClosingConnection& con,
                                               const std::string& hoy);
    static EstadoHabitacion _estado_tx(const ClosingConnection& con, std::int64_t habitacion_id,
                                       const std::string& hoy);
    static std::optional<ProximaReserva>
    _proxima_tx(const ClosingConnection& con, std::int64_t habitacion_id, const std::string& hoy);
};

} // namespace quendal
