// Out-of-service periods from the rooms page and the calendar: putting a
// room out of service with a reason and its days, and ending its period.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "hotel_service/hotel_service.h"
#include "piezas_ui/campos_operaciones.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/selector_fecha.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <exception>

namespace quendal {

namespace {

// Converts the service's std::string values to QString, reading them as UTF-8 as
// QString::fromStdString does.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// "del 01/07/2024 al 05/07/2024" or "desde el 01/07/2024, sin fecha de fin".
QString dias_periodo(const FueraServicio& f) {
    // A missing end date and an empty end date both count as open-ended, so the "del … al …" form
    // needs fecha_hasta to hold non-empty text.
    if (f.fecha_hasta && !f.fecha_hasta->empty())
        return QStringLiteral("del %1 al %2")
            .arg(q(desde_db(f.fecha_desde)), q(desde_db(*f.fecha_hasta)));
    return QStringLiteral("desde el %1, sin fecha de fin").arg(q(desde_db(f.fecha_desde)));
}

} // namespace

// Opens a modal form for one room; on confirm the work runs inside _finance_guardar, which also
// receives volver. primer_dia only preselects the first day, for example the day clicked in the
// calendar.
void RecepcionUI::_dialog_fuera_servicio(std::int64_t habitacion_id,
                                         std::optional<Fecha> primer_dia,
                                         const std::function<void()>& volver) {
    // Without the revision_editar permission, or if the room no longer exists, no dialog opens and
    // nothing changes.
    if (!v_._autorizar("revision_editar"))
        return;
    const auto hab = HotelService().obtener_habitacion(habitacion_id);
    if (!hab)
        return;
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Fuera de servicio"), 600, 560);
    d.win->setObjectName("fueraServicioDialogo");
    v_._finance_texto(
          d.cuerpo, QStringLiteral("Habitación %1 · Piso %2").arg(q(hab->numero), q(hab->piso)), 16)
        ->setObjectName("habitacionLabel");
    QLineEdit* motivo = entrada(d.cuerpo, QStringLiteral("Motivo"));
    motivo->setObjectName("motivoLineEdit");
    motivo->setPlaceholderText(QStringLiteral("Ej.: pintura, reparación, obra..."));
    // A suggested first day that is today or earlier falls back to today. Yesterday becomes today,
    // while a day five days ahead is kept.
    const Fecha hoy_fecha = hoy();
    auto* desde =
        new SelectorFecha(d.cuerpo, QStringLiteral("Primer día"),
                          primer_dia && *primer_dia > hoy_fecha ? *primer_dia : hoy_fecha);
    desde->setObjectName("desdeSelectorFecha");
    columna(d.cuerpo)->addWidget(desde);
    // The last day starts with no date, so the period stays open-ended unless one is picked.
    auto* hasta =
        new SelectorFecha(d.cuerpo, QStringLiteral("Último día (opcional)"), std::nullopt, true);
    hasta->setObjectName("hastaSelectorFecha");
    columna(d.cuerpo)->addWidget(hasta);
    QLineEdit* observaciones = entrada(d.cuerpo, QStringLiteral("Observaciones (opcional)"));
    observaciones->setObjectName("observacionesLineEdit");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Mientras dure, la habitación no se ofrece para reservar. "
                                     "Sin último día queda fuera de servicio hasta que se "
                                     "termine el período."),
                      13);
    columna(d.cuerpo)->addStretch(1);

    // The pointer is copied out of d so the button's closure captures only the window and not the
    // whole dialog struct.
    ToplevelSeguro* win = d.win;
    v_._finance_button(d.pie, QStringLiteral("Poner fuera de servicio"), [=, this] {
        v_._finance_guardar(
            win,
            [=] {
                // An unset first day falls back to today. An unset last day becomes an empty
                // string, and that empty string is what poner_fuera_servicio receives for an
                // open-ended period.
                const std::string primero = desde->get_db().value_or(hoy_db());
                const std::string ultimo = hasta->get_db().value_or("");
                // Days already past stay as they were in the figures.
                if (primero < hoy_db())
                    throw ErrorValidacion("El primer día no puede ser anterior a hoy.");
                // A last day equal to the first day passes, so a one-day period is allowed.
                if (!ultimo.empty() && ultimo < primero)
                    throw ErrorValidacion("El último día no puede ser anterior al primero.");
                // Both validation throws above and any throw from here happen inside the callback
                // given to _finance_guardar, before the service is called or instead of it.
                HotelService().poner_fuera_servicio(habitacion_id, primero, ultimo,
                                                    motivo->text().toStdString(),
                                                    observaciones->text().toStdString());
            },
            volver);
    });
    // Enter in the reason field moves focus to the notes field. The connection uses observaciones
    // as its context, so it ends when that field is destroyed.
    QObject::connect(motivo, &QLineEdit::returnPressed, observaciones,
                     [observaciones] { observaciones->setFocus(); });
    motivo->setFocus();
}

// Lists the room's out-of-service periods, asks for confirmation, re-enables the room and then
// calls volver. Each early exit skips volver.
void RecepcionUI::_accion_terminar_fuera_servicio(std::int64_t habitacion_id,
                                                  const std::function<void()>& volver) {
    if (!v_._autorizar("revision_editar"))
        return;
    // One service object serves the lookup, the listing and the final habilitar_habitacion call.
    const HotelService hotel;
    const auto hab = hotel.obtener_habitacion(habitacion_id);
    if (!hab)
        return;
    QStringList periodos;
    // listar_fuera_servicio returns periods for every room, so they are filtered here. A room with
    // several periods gets one bullet line for each.
    for (const FueraServicio& f : hotel.listar_fuera_servicio())
        if (f.habitacion_id == habitacion_id)
            periodos << QStringLiteral("• %1: %2").arg(dias_periodo(f), q(f.motivo));
    // With no matching period, the user only sees a notice. habilitar_habitacion is never called.
    if (periodos.isEmpty()) {
        dialogos().informacion(v_.ventana(), QStringLiteral("Fuera de servicio"),
                               QStringLiteral("La habitación %1 no tiene un período fuera de "
                                              "servicio vigente.")
                                   .arg(q(hab->numero)));
        return;
    }
    // Answering no leaves everything unchanged.
    if (!dialogos().preguntar_si_no(
            v_.ventana(), QStringLiteral("Terminar fuera de servicio"),
            QStringLiteral("¿Terminar el fuera de servicio de la habitación %1?\n\n%2\n\nVuelve a "
                           "ofrecerse desde hoy; los días que ya estuvo fuera de servicio quedan "
                           "registrados.")
                .arg(q(hab->numero), periodos.join(QLatin1Char('\n')))))
        return;
    // If re-enabling fails, the error is shown and volver is skipped, so the caller's view is not
    // refreshed.
    try {
        hotel.habilitar_habitacion(habitacion_id);
    } catch (const std::exception& e) {
        dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
        return;
    }
    // volver may be an empty std::function, so it is called only when it is set.
    if (volver)
        volver();
}

} // namespace quendal
