/*
 * Maps one result row of a hotel query to one service record by reading named columns. Nullable
 * columns go through the _o_nulo readers. A derived record first fills its base part with the base
 * reader, assigned through a base reference, then reads its own columns. A query feeding a derived
 * reader must therefore select the base columns as well.
 */
#include "hotel_service/lectura_filas.h"

#include "registro/lectura_registro.h"

namespace quendal::filas_hotel {

Habitacion habitacion(const Fila& f) {
    return Habitacion{f.entero("id"),     f.texto("numero"),       f.texto("piso"),
                      f.texto("tipo"),    f.entero("capacidad"),   f.real("precio"),
                      f.entero("activa"), f.texto("observaciones")};
}

Huesped huesped(const Fila& f) {
    return Huesped{f.entero("id"),           f.texto("nombre"),   f.texto("apellido"),
                   f.texto("dni"),           f.texto("celular"),  f.texto("email"),
                   f.texto("observaciones"), f.texto("creado_en")};
}

HuespedReserva huesped_reserva(const Fila& f) {
    HuespedReserva r;
    // Fills the Huesped part through a base reference, so es_titular keeps its default until the
    // next line sets it.
    static_cast<Huesped&>(r) = huesped(f);
    r.es_titular = f.entero("es_titular");
    return r;
}

HuespedBuscado huesped_buscado(const Fila& f) {
    HuespedBuscado r;
    static_cast<Huesped&>(r) = huesped(f);
    r.reserva_id = f.entero("reserva_id");
    r.estado_reserva = f.texto("estado_reserva");
    r.fecha_entrada = f.texto("fecha_entrada");
    r.numero_habitacion = f.texto("numero_habitacion");
    r.piso_habitacion = f.texto("piso_habitacion");
    r.es_titular = f.entero("es_titular");
    r.prioridad = f.entero("prioridad");
    r.habitacion_actual = f.texto_o_nulo("habitacion_actual");
    r.proxima_llegada = f.texto_o_nulo("proxima_llegada");
    r.proxima_habitacion = f.texto_o_nulo("proxima_habitacion");
    // Reads the register columns from the same row, which SQL_HUESPEDES_ELEGIDOS provides through
    // g.*.
    r.registro = leer_datos_registro(f);
    return r;
}

Reserva reserva(const Fila& f) {
    return Reserva{f.entero("id"),
                   f.entero("habitacion_id"),
                   f.entero("titular_id"),
                   f.texto("fecha_reserva"),
                   f.texto("fecha_entrada"),
                   f.texto("fecha_salida"),
                   f.entero("cantidad_personas"),
                   f.texto("estado"),
                   f.texto_o_nulo("checkin_real"),
                   f.texto_o_nulo("checkout_real"),
                   f.texto("observaciones"),
                   f.entero_o_nulo("total_centavos").value_or(0)};
}

ReservaListada reserva_listada(const Fila& f) {
    ReservaListada r;
    static_cast<Reserva&>(r) = reserva(f);
    r.habitacion = f.texto("habitacion");
    r.piso = f.texto("piso");
    r.nombre = f.texto("nombre");
    r.apellido = f.texto("apellido");
    r.dni = f.texto("dni");
    r.celular = f.texto("celular");
    return r;
}

ReservaHistorial reserva_historial(const Fila& f) {
    ReservaHistorial r;
    // Builds on reserva_listada, which itself builds on reserva, so this row needs all three
    // records' columns.
    static_cast<ReservaListada&>(r) = reserva_listada(f);
    r.email = f.texto("email");
    return r;
}

ReservaDetalle reserva_detalle(const Fila& f) {
    ReservaDetalle r;
    static_cast<Reserva&>(r) = reserva(f);
    r.habitacion = f.texto("habitacion");
    r.piso = f.texto("piso");
    r.capacidad = f.entero("capacidad");
    r.tipo = f.texto("tipo");
    r.nombre = f.texto("nombre");
    r.apellido = f.texto("apellido");
    r.dni = f.texto("dni");
    r.celular = f.texto("celular");
    r.email = f.texto("email");
    return r;
}

ProximaReserva proxima_reserva(const Fila& f) {
    // The last field is always set to 0 here, not read from the row.
    return ProximaReserva{f.entero("id"),
                          f.texto("fecha_entrada"),
                          f.texto("fecha_salida"),
                          f.entero("cantidad_personas"),
                          f.texto("nombre"),
                          f.texto("apellido"),
                          0};
}

ReservaPendiente reserva_pendiente(const Fila& f) {
    return ReservaPendiente{f.entero("id"),          f.texto("fecha_entrada"),
                            f.texto("fecha_salida"), f.entero("cantidad_personas"),
                            f.texto("estado"),       f.texto("nombre"),
                            f.texto("apellido"),     f.texto("celular")};
}

LlegadaPendienteRevision llegada_pendiente(const Fila& f) {
    return LlegadaPendienteRevision{f.entero("id"), f.texto("numero"), f.texto("nombre"),
                                    f.texto("apellido")};
}

RegistroPendiente registro_pendiente(const Fila& f) {
    return RegistroPendiente{f.entero("id"),       f.entero("habitacion_id"),
                             f.texto("motivo"),    f.texto("observaciones"),
                             f.texto("creado_en"), f.texto("origen")};
}

PendienteListado pendiente_listado(const Fila& f) {
    PendienteListado r;
    static_cast<RegistroPendiente&>(r) = registro_pendiente(f);
    r.numero = f.texto("numero");
    r.piso = f.texto("piso");
    return r;
}

FueraServicio fuera_servicio(const Fila& f) {
    return FueraServicio{f.entero("id"),         f.entero("habitacion_id"),
                         f.texto("fecha_desde"), f.texto_o_nulo("fecha_hasta"),
                         f.texto("motivo"),      f.texto("observaciones"),
                         f.entero("activo"),     f.texto("creado_en"),
                         f.texto("numero"),      f.texto("piso")};
}

} // namespace quendal::filas_hotel
