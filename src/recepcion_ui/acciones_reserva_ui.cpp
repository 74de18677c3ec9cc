// The desk's operations on one reservation: its view, the check-in with the
// collection of the balance, the check-out with the offer of a revision, the
// cancellation with a refund, and the internal stay ticket.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "hotel_service/hotel_service.h"
#include "operaciones/operaciones.h"
#include "piezas_ui/bloques_dialogo.h"
#include "piezas_ui/campos_finanzas.h"
#include "piezas_ui/piezas_finanzas.h"
#include "recepcion_ui/ficha_registro_ui.h"
#include "recepcion_ui/registro_checkin_ui.h"
#include "registro/registro.h"
#include "tickets/ticket.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <exception>

namespace quendal {

namespace {

#ifdef _WIN32
// Decides in _abrir_ticket whether the saved path is shown even after the ticket opened
// successfully.
constexpr bool EN_WINDOWS = true;
#else
constexpr bool EN_WINDOWS = false;
#endif

// Text for a field of the detail: "-" when the field is empty, otherwise its conversion by q.
QString o_guion(const std::string& s) {
    return s.empty() ? QStringLiteral("-") : q(s);
}

// Choices for the payment-method combos, in the order of FinanzasService::METODOS.
QStringList metodos() {
    QStringList r;
    for (const auto& m : FinanzasService::METODOS)
        r << q(m);
    return r;
}

// Closes a window handed in by the caller, when it still exists.
void cerrar_ventana(const QPointer<QWidget>& ventana) {
    // A QPointer turns null once its widget is destroyed, so a window already closed meanwhile is
    // skipped.
    if (!ventana)
        return;
    // ToplevelSeguro windows are ended through destroy(); any other widget gets an ordinary
    // close().
    if (auto* t = qobject_cast<ToplevelSeguro*>(ventana.data()))
        t->destroy();
    else
        ventana->close();
}

// Runs a dialog's action; a failure shows the error box titled `titulo`
// over `win`, which stays open.
template <class F> void con_error(QWidget* win, const QString& titulo, F&& accion) {
    // Only std::exception is caught and shown; anything else escapes to the caller.
    try {
        accion();
    } catch (const std::exception& e) {
        dialogos().error(win, titulo, mensaje_error(e));
    }
}

} // namespace

// The label "Importe a cobrar ahora ($)" and an amount entry holding `importe`.
QLineEdit* _campo_financiero_checkin(QWidget* parent, const QString& importe) {
    return _campo(parent, QStringLiteral("Importe a cobrar ahora ($)"), importe, {}, true);
}

// Check-in goes in stages: permission, an open shift and a given id; then a reservation still in
// RESERVADA; then the register's missing data; only then the collection dialog. Every early return
// happens before anything is changed.
void RecepcionUI::_accion_checkin(std::optional<std::int64_t> reserva_id, QWidget* ventana,
                                  std::function<void()> volver) {
    if (!v_._autorizar("checkin") || !v_._turno_disponible() || !reserva_id)
        return;
    const std::int64_t id = *reserva_id;
    // A reservation that cannot be found ends the action silently, with no message.
    const auto r = HotelService().obtener_reserva(id);
    if (!r)
        return;
    if (r->estado != estado_reserva::RESERVADA) {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Check-in"),
                               QStringLiteral("La reserva no está pendiente de check-in."));
        return;
    }
    // The register's required data first; the check-in goes on once it is in.
    if (const auto faltan = faltantes_registro(id); !faltan.empty()) {
        // Held as a QPointer because the caller's window may close while the register dialog is
        // open; the retry starts the whole check-in again, checks included, and gets null in that
        // case.
        QPointer<QWidget> despues(ventana);
        dialogo_registro_checkin(v_, id, faltan,
                                 [this, id, despues] { _accion_checkin(id, despues.data()); });
        return;
    }
    // The balance is read once, when the dialog opens; the button's checks use this saldo, not one
    // read at confirmation time.
    const BalanceReserva cuenta = FinanzasService().balance_reserva(id);
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Check-in y cobro"), 570, 620);
    d.win->setObjectName("checkinDialogo");
    texto_pagina(d.cuerpo,
                 QStringLiteral("Habitación ") + q(r->habitacion) + QStringLiteral(" · ") +
                     q(r->nombre + " " + r->apellido),
                 20);
    texto_pagina(d.cuerpo,
                 QStringLiteral("Total: ") + plata(cuenta.total) +
                     QStringLiteral("  |  Señas y pagos: ") + plata(cuenta.pagado),
                 16);
    texto_pagina(d.cuerpo, QStringLiteral("SALDO A COBRAR AL INGRESAR: ") + plata(cuenta.saldo), 19)
        ->setObjectName("saldoLabel");
    // A zero total leaves nothing to collect; the hint points to where an amount can be set first.
    if (cuenta.total == 0)
        texto_pagina(d.cuerpo,
                     QStringLiteral("La reserva no tiene importe cargado. Podés establecerlo desde "
                                    "Reservas > Cobros / saldos antes del check-in."),
                     13)
            ->setObjectName("sinImporteLabel");
    // Without the cobros permission the first amount starts at 0 instead of the balance; the
    // button checks the permission again in case amounts are typed anyway.
    const bool cobra = v_._puede("cobros");
    QLineEdit* primero = _campo_financiero_checkin(
        d.cuerpo, cobra ? q(importe_editable(cuenta.saldo)) : QStringLiteral("0"));
    primero->setObjectName("importeLineEdit");
    QComboBox* metodo = _combo(d.cuerpo, QStringLiteral("Método de cobro"), metodos());
    metodo->setObjectName("metodoComboBox");
    // Second amount for a mixed payment, starting at 0; its method is preset to Transferencia
    // below.
    QLineEdit* segundo =
        _campo(d.cuerpo, QStringLiteral("Segundo importe ($) — opcional, para pago mixto"),
               QStringLiteral("0"), {}, true);
    segundo->setObjectName("importe2LineEdit");
    QComboBox* metodo2 = _combo(d.cuerpo, QStringLiteral("Método del segundo importe"), metodos());
    metodo2->setObjectName("metodo2ComboBox");
    metodo2->setCurrentText(QStringLiteral("Transferencia"));
    auto* autorizar =
        new QCheckBox(QStringLiteral("Autorizar check-in con saldo pendiente"), d.cuerpo);
    autorizar->setObjectName("autorizarCheckBox");
    columna(d.cuerpo)->addWidget(autorizar);
    auto* ficha =
        new QCheckBox(QStringLiteral("Imprimir la ficha de registro para la firma"), d.cuerpo);
    ficha->setObjectName("fichaCheckBox");
    // Starts checked or not from ficha_al_ingresar(); the box is read only once the check-in
    // succeeds.
    ficha->setChecked(ficha_al_ingresar());
    columna(d.cuerpo)->addWidget(ficha);
    columna(d.cuerpo)->addStretch(1);

    // Copies for the button's lambda, which runs after this function returns: the widget pointers
    // belong to the dialog, and cerrar_despues tracks the caller's window.
    ToplevelSeguro* win = d.win;
    QPointer<QWidget> cerrar_despues(ventana);
    const std::int64_t saldo = cuenta.saldo;
    v_._finance_button(d.pie, QStringLiteral("Registrar cobro y check-in"), [=, this] {
        con_error(win, QStringLiteral("Check-in"), [&] {
            // Both amounts are in cents, parsed only when the button is pressed.
            const std::int64_t uno = centavos(primero->text().toStdString());
            const std::int64_t dos = centavos(segundo->text().toStdString());
            // Any positive amount needs cobros, whatever the field held when the dialog opened.
            if ((uno > 0 || dos > 0) && !v_._puede("cobros"))
                throw ErrorPermiso(
                    "Este usuario puede registrar el ingreso, pero no cobrar dinero.");
            const std::int64_t cobros = sumar_centavos(uno, dos);
            if (cobros > saldo)
                throw ErrorValidacion("La suma de los importes no puede superar el saldo.");
            // Example: with saldo 50000, amounts 30000 and 20000 sum to 50000 and leave resto 0,
            // so no authorization is needed; amounts 30000 and 0 leave 20000, which requires the
            // checkbox; 30000 and 25000 exceed the saldo and are refused.
            const std::int64_t resto = saldo - cobros;
            if (resto > 0 && !autorizar->isChecked())
                throw ErrorValidacion(
                    "Debe cobrar el saldo completo o autorizar el ingreso con deuda.");
            const QString pregunta =
                QStringLiteral("Primer cobro: %1 (%2)\nSegundo cobro: %3 (%4)\nSaldo que "
                               "quedaría pendiente: %5\n\n¿Confirmar check-in?")
                    .arg(plata(uno), metodo->currentText(), plata(dos), metodo2->currentText(),
                         plata(resto));
            // Declining returns without any change and leaves the dialog open for edits.
            if (!dialogos().preguntar_si_no(win, QStringLiteral("Confirmar ingreso"), pregunta))
                return;
            // Both amounts, both methods and the authorization go to the service in one call; a
            // throw there keeps the dialog open through con_error.
            HotelService().checkin(id, uno, metodo->currentText().toStdString(),
                                   autorizar->isChecked(), dos,
                                   metodo2->currentText().toStdString());
            // Read before destroy(), after which the checkbox is gone with the dialog.
            const bool imprimir = ficha->isChecked();
            win->destroy();
            // Then the caller's window, if still open, and the return path: volver when given,
            // otherwise the map.
            cerrar_ventana(cerrar_despues);
            if (volver)
                volver();
            else
                nav_.mostrar_mapa();
            // The register sheet opens last, over the main window, since the dialog no longer
            // exists.
            if (imprimir)
                abrir_ficha_registro(v_.ventana(), id);
        });
    });
}

// Check-out: a positive balance first needs explicit consent or a detour to the payments window;
// then a plain confirmation, the check-out itself and an optional revision mark for the room.
void RecepcionUI::_accion_checkout(std::optional<std::int64_t> reserva_id, QWidget* ventana,
                                   std::function<void()> volver) {
    if (!v_._autorizar("checkout") || !v_._turno_disponible() || !reserva_id)
        return;
    const std::int64_t id = *reserva_id;
    if (!HotelService().obtener_reserva(id))
        return;
    QPointer<QWidget> cerrar_despues(ventana);
    const BalanceReserva cuenta = FinanzasService().balance_reserva(id);
    if (cuenta.saldo > 0) {
        // Leaving with a debt is never Enter's answer. "Cobrar ahora" opens
        // the stay's payments window; once it closes the check-out starts
        // again from the balance as it is then.
        const QString texto = QStringLiteral("ATENCIÓN: la estadía tiene %1 sin cobrar.\n\n"
                                             "¿Autoriza el check-out dejando la deuda "
                                             "registrada?")
                                  .arg(plata(cuenta.saldo));
        // Offering "Cobrar ahora" needs both seeing balances and collecting; otherwise a plain
        // yes/no box, which also defaults to No.
        const bool puede_cobrar = v_._puede("saldos_ver") && v_._puede("cobros");
        Respuesta r = Respuesta::no;
        if (puede_cobrar)
            r = dialogos().preguntar_con_opcion(v_.ventana(), QStringLiteral("Saldo pendiente"),
                                                texto, QStringLiteral("Cobrar ahora"),
                                                Respuesta::no);
        else if (dialogos().preguntar_si_no(v_.ventana(), QStringLiteral("Saldo pendiente"), texto,
                                            Respuesta::no))
            r = Respuesta::si;
        // Respuesta::otra is the "Cobrar ahora" choice. The retry gets the caller's window through
        // its QPointer and keeps volver, so the final return path stays the same.
        if (r == Respuesta::otra) {
            nav_.ventana_pagos_reserva(id, nullptr, [this, id, cerrar_despues, volver] {
                _accion_checkout(id, cerrar_despues.data(), volver);
            });
            return;
        }
        // Any answer but si, including a dismissed box, abandons the check-out.
        if (r != Respuesta::si)
            return;
    }
    // Reached with no debt, or with the debt authorized above.
    if (!dialogos().preguntar_si_no(v_.ventana(), QStringLiteral("Check-out"),
                                    QStringLiteral("¿Confirmar la salida del huésped?")))
        return;
    con_error(v_.ventana(), QStringLiteral("Error"), [&] {
        const HotelService hotel;
        // checkout gives back the room value that poner_pendiente_revision takes.
        const std::int64_t habitacion = hotel.checkout(id);
        // The check-out is already done when this is asked; declining only skips the revision
        // mark.
        if (dialogos().preguntar_si_no(
                v_.ventana(), QStringLiteral("Pendiente de revisión"),
                QStringLiteral("Check-out realizado correctamente.\n\n¿Desea poner la habitación "
                               "en PENDIENTE DE REVISIÓN?\n\nEsto indica que necesita limpieza o "
                               "una revisión antes de volver a utilizarla.")))
            hotel.poner_pendiente_revision(
                habitacion, "Limpieza posterior al check-out",
                "Pendiente de limpieza y revisión luego de la salida del huésped.");
        // If poner_pendiente_revision throws, the error box shows and the windows stay as they
        // are, although the check-out has already been made.
        cerrar_ventana(cerrar_despues);
        if (volver)
            volver();
        else
            nav_.mostrar_mapa();
    });
}

// Cancellation applies only to a reservation still in RESERVADA, checked on the balance's estado;
// the dialog lets the desk refund any part of what was received, from nothing up to all of it.
void RecepcionUI::_accion_cancelar(std::optional<std::int64_t> reserva_id,
                                   std::function<void()> volver) {
    if (!v_._autorizar("reservas_cancelar") || !v_._turno_disponible() || !reserva_id)
        return;
    const std::int64_t id = *reserva_id;
    if (!HotelService().obtener_reserva(id))
        return;
    const BalanceReserva cuenta = FinanzasService().balance_reserva(id);
    if (cuenta.estado != estado_reserva::RESERVADA) {
        dialogos().error(v_.ventana(), QStringLiteral("Cancelar"),
                         QStringLiteral("La reserva no está pendiente; no puede cancelarse."));
        return;
    }
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Cancelar reserva y seña"), 540, 620);
    d.win->setObjectName("cancelarDialogo");
    texto_pagina(d.cuerpo,
                 QStringLiteral("Dinero recibido: ") + plata(cuenta.pagado) +
                     QStringLiteral("\nAl cancelar, puede devolver todo, parte o retener la seña."),
                 17)
        ->setObjectName("recibidoLabel");
    QLineEdit* devolucion =
        _campo(d.cuerpo, QStringLiteral("Importe a DEVOLVER ($) — 0 para retener todo"),
               QStringLiteral("0"), {}, true);
    devolucion->setObjectName("devolucionLineEdit");
    QComboBox* metodo = _combo(d.cuerpo, QStringLiteral("Método de devolución"), metodos());
    metodo->setObjectName("metodoComboBox");
    texto_pagina(d.cuerpo,
                 QStringLiteral("El dinero retenido se conserva como cobro de la reserva. Las "
                                "devoluciones generan un egreso en la caja de hoy."),
                 13);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    // The amount received as of opening bounds the refund. Example: 40000 received and 15000 typed
    // gives a refund of 15000 and 25000 retained; 45000 is refused.
    const std::int64_t pagado = cuenta.pagado;
    v_._finance_button(d.pie, QStringLiteral("Confirmar cancelación"), [=, this] {
        con_error(win, QStringLiteral("Error"), [&] {
            const std::int64_t monto = centavos(devolucion->text().toStdString());
            if (monto > pagado)
                throw ErrorValidacion("La devolución supera lo recibido.");
            const QString pregunta =
                QStringLiteral("¿Cancelar la reserva?\nDevolución: %1\nRetenido: %2")
                    .arg(plata(monto), plata(pagado - monto));
            // Defaults to No, so Enter alone does not cancel the reservation.
            if (!dialogos().preguntar_si_no(win, QStringLiteral("Confirmar cancelación"), pregunta,
                                            Respuesta::no))
                return;
            // One call with the amount and the method; a throw keeps the dialog open with the
            // error shown.
            FinanzasService().cancelar_con_devolucion(id, monto,
                                                      metodo->currentText().toStdString());
            win->destroy();
            // Return path: volver when given, otherwise the reservations list.
            if (volver)
                volver();
            else
                nav_.mostrar_reservas();
        });
    });
}

// Needs only the ticket permission, not an open shift, unlike check-in, check-out and
// cancellation.
void RecepcionUI::_abrir_ticket(std::optional<std::int64_t> reserva_id) {
    if (!v_._autorizar("ticket") || !reserva_id)
        return;
    con_error(v_.ventana(), QStringLiteral("Ticket"), [&] {
        // The result of emitir_ticket becomes a UTF-8 path, used both for opening and for the
        // message.
        const QString ruta = QString::fromStdString(ruta_utf8(emitir_ticket(*reserva_id)));
        // Windows reports a failed opening; elsewhere the opener may fail
        // silently (no desktop environment), so the path is always shown.
        const bool abierto = dialogos().abrir_con_aplicacion(ruta);
        // Example: on Linux a successful opening still shows the path; on Windows only a failed
        // opening does.
        if (!abierto || !EN_WINDOWS)
            dialogos().informacion(v_.ventana(), QStringLiteral("Ticket común"),
                                   QStringLiteral("Ticket interno guardado en:\n") + ruta);
    });
}

namespace {

// Builds the detail's lines; empty QString entries become blank lines once joined with '\n'.
// Guests, room changes and extra charges are each read here with one service call, beyond what the
// reservation and balance already carry.
QStringList texto_reserva(const ReservaDetalle& r, const BalanceReserva& cuenta) {
    QStringList t;
    t << QStringLiteral("Estado: ") + o_guion(r.estado)
      << QStringLiteral("Habitación: ") + o_guion(r.habitacion) + QStringLiteral(" - Piso ") +
             o_guion(r.piso)
      << QStringLiteral("Tipo: ") + o_guion(r.tipo) << QString()
      << QStringLiteral("Titular: ") + q(r.nombre + " " + r.apellido)
      << QStringLiteral("DNI: ") + o_guion(r.dni)
      << QStringLiteral("Celular: ") + o_guion(r.celular)
      << QStringLiteral("Email: ") + o_guion(r.email) << QString()
      << QStringLiteral("Check-in previsto: ") + o_guion(desde_db(r.fecha_entrada))
      << QStringLiteral("Check-out previsto: ") + o_guion(desde_db(r.fecha_salida))
      << QStringLiteral("Cantidad de personas: %1").arg(r.cantidad_personas)
      << QStringLiteral("Check-in real: ") + o_guion(momento_desde_db(r.checkin_real.value_or("")))
      << QStringLiteral("Check-out real: ") +
             o_guion(momento_desde_db(r.checkout_real.value_or("")))
      << QString() << QStringLiteral("Huéspedes:");
    for (const auto& h : HotelService().huespedes_de_reserva(r.id))
        t << QStringLiteral("• ") + q(h.nombre + " " + h.apellido) + QStringLiteral(" - DNI: ") +
                 o_guion(h.dni) +
                 (h.es_titular ? QStringLiteral(" (Titular)") : QStringLiteral(" (Acompañante)"));
    const auto cambios = Operaciones().historial_cambios(r.id);
    // The room-change section appears only when the reservation has history.
    if (!cambios.empty()) {
        t << QString() << QStringLiteral("HISTORIAL DE CAMBIOS DE HABITACIÓN");
        for (const auto& c : cambios)
            t << q(momento_desde_db(c.fecha_hora)) + QStringLiteral(": Hab. ") + q(c.anterior) +
                     QStringLiteral(" → Hab. ") + q(c.nueva)
              << QStringLiteral("Motivo: ") + o_guion(c.motivo);
    }
    t << QString() << QStringLiteral("INFORMACIÓN ECONÓMICA")
      << QStringLiteral("Total de estadía: ") + plata(cuenta.total)
      << QStringLiteral("Pagado neto: ") + plata(cuenta.pagado)
      << QStringLiteral("Saldo pendiente: ") + plata(cuenta.saldo);
    // The stay's active extra charges, already inside its total.
    const auto cargos = Operaciones().listar_cargos(r.id);
    if (cargos.empty()) {
        t << QStringLiteral("Cargos adicionales: ninguno");
    } else {
        t << QStringLiteral("Cargos adicionales (incluidos en el total):");
        for (const auto& c : cargos)
            t << QStringLiteral("• ") + q(c.descripcion) + QStringLiteral(" · ") +
                     plata(c.importe_centavos) + QStringLiteral(" · ") + origen_visible(c.origen) +
                     QStringLiteral(" · ") + q(momento_desde_db(c.creado_en));
    }
    t << QString() << QStringLiteral("Observaciones: ") + o_guion(r.observaciones);
    return t;
}

} // namespace

// Read-only detail window: the reservation's text with its balance, a row of actions chosen by
// permission and state, and a footer with the register sheet, the no-show mark when it applies,
// and closing.
void RecepcionUI::ver_reserva(std::optional<std::int64_t> reserva_id) {
    if (!v_._autorizar("reservas_ver") || !reserva_id)
        return;
    const auto r = HotelService().obtener_reserva(*reserva_id);
    if (!r)
        return;
    const BalanceReserva cuenta = FinanzasService().balance_reserva(r->id);

    auto* win = new ToplevelSeguro(v_.ventana(), QStringLiteral("Detalle de reserva"));
    win->setObjectName("detalleReservaVentana");
    ajustar_ventana(win, 630, 630);
    auto* col = new QVBoxLayout(win);
    col->setContentsMargins(20, 16, 20, 16);
    auto* titulo = new QLabel(QStringLiteral("Detalle de reserva"), win);
    titulo->setFont(fuente(22, true));
    col->addWidget(titulo);
    auto* caja = new QPlainTextEdit(win);
    caja->setObjectName("detalleTextEdit");
    caja->setReadOnly(true);
    caja->setPlainText(texto_reserva(*r, cuenta).join('\n'));
    col->addWidget(caja, 1);

    auto* fila = new QHBoxLayout;
    col->addLayout(fila);
    const std::int64_t id = r->id;
    // Each button runs its action through con_error over the main window, so a failure is shown
    // there and this window stays open.
    auto boton = [&](const QString& texto, const QString& nombre, std::function<void()> accion) {
        auto* b = new BotonLegible(win, "compacto", OpcionesBoton(texto).alto(38).ancho(190));
        b->setObjectName(nombre);
        QObject::connect(b, &QPushButton::clicked, b, [this, accion = std::move(accion)] {
            con_error(v_.ventana(), QStringLiteral("Error"), accion);
        });
        fila->addWidget(b);
    };
    // Handed to the actions so that a window closed meanwhile arrives as null instead of a
    // dangling pointer.
    QPointer<ToplevelSeguro> ventana(win);
    if (v_._puede("saldos_ver"))
        boton(QStringLiteral("Ver pagos y saldos"), QStringLiteral("pagosButton"),
              [this, id, ventana] { nav_.ventana_pagos_reserva(id, ventana); });
    if (v_._puede("ticket"))
        boton(QStringLiteral("Ticket común (no fiscal)"), QStringLiteral("ticketButton"),
              [this, id] { _abrir_ticket(id); });
    // Room changes are offered only while the stay is pending or in progress.
    const bool viva =
        r->estado == estado_reserva::RESERVADA || r->estado == estado_reserva::CHECK_IN;
    if (viva && v_._puede("reservas_cambio"))
        boton(QStringLiteral("Cambiar habitación"), QStringLiteral("cambiarHabitacionButton"),
              [this, id, ventana] { nav_._dialog_cambiar_habitacion(id, ventana); });
    fila->addStretch(1);
    // Closing goes the way of the title-bar button (and of Escape).
    auto* pie = new QHBoxLayout;
    col->addLayout(pie);
    auto* ficha =
        new BotonLegible(win, "compacto",
                         OpcionesBoton(QStringLiteral("Ficha de registro"))
                             .alto(38)
                             .ancho(190)
                             .colores(QStringLiteral("#3b5f7a"), QStringLiteral("#4a7394")));
    ficha->setObjectName("fichaRegistroButton");
    // Connected with win as context, so the connection ends together with the window.
    QObject::connect(ficha, &QPushButton::clicked, win,
                     [ventana, id] { abrir_ficha_registro(ventana, id); });
    pie->addWidget(ficha);
    // A guest who did not come: from the arrival day on, beside the closing.
    if (r->estado == estado_reserva::RESERVADA && r->fecha_entrada <= hoy_db() &&
        v_._puede("reservas_no_show")) {
        auto* no_show =
            new BotonLegible(win, "compacto",
                             OpcionesBoton(QStringLiteral("MARCAR NO-SHOW"))
                                 .alto(38)
                                 .ancho(190)
                                 .colores(QStringLiteral("#8a4210"), QStringLiteral("#a0521a")));
        no_show->setObjectName("noShowButton");
        QObject::connect(no_show, &QPushButton::clicked, no_show, [this, id, ventana] {
            // _accion_no_show gets this window through the QPointer, null if it was closed
            // meanwhile.
            con_error(v_.ventana(), QStringLiteral("Error"), [&] { _accion_no_show(id, ventana); });
        });
        pie->addWidget(no_show);
    }
    pie->addStretch(1);
    auto* cerrar =
        new BotonLegible(win, "compacto",
                         OpcionesBoton(QStringLiteral("Cerrar"))
                             .alto(38)
                             .ancho(110)
                             .colores(QStringLiteral("#4b5563"), QStringLiteral("#606a78")));
    cerrar->setObjectName("cerrarButton");
    // A plain close(), the same path as the title-bar button, rather than destroy().
    QObject::connect(cerrar, &QPushButton::clicked, win, &QWidget::close);
    pie->addWidget(cerrar);
    win->show();
    // raise() brings the new window above any others already open.
    win->raise();
}

} // namespace quendal
