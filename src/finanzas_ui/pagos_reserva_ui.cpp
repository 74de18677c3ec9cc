// The payments window of one stay: its account, the change of its total, a
// further payment through today's box, and its extra charges.
#include "finanzas_ui/finanzas_ui.h"

#include "campos_numericos/entrada_importe.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "operaciones/operaciones.h"
#include "piezas_ui/campos_finanzas.h"
#include "piezas_ui/piezas_finanzas.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace quendal {

namespace {

// A row appended to `padre`'s column whose widgets share all of its width.
QHBoxLayout* fila_ancha(QWidget* padre) {
    // Zero margins and a 10-pixel spacing. The caller uses the returned layout's parentWidget, the
    // row widget, as owner for the widgets it adds.
    auto* w = new QWidget(padre);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    columna(padre)->addWidget(w);
    return l;
}

} // namespace

// Returns false without building anything when obtener_reserva finds no reservation. Otherwise it
// reads the account, payments and charges once, builds the window and returns true. The figures
// shown are a snapshot, so every action reopens the window to show fresh ones.
bool FinanzasUI::ventana_pagos_reserva(std::int64_t reserva_id, QWidget* padre,
                                       std::function<void()> al_cerrar) {
    const std::optional<ReservaDetalle> reserva = HotelService().obtener_reserva(reserva_id);
    if (!reserva)
        return false;
    const FinanzasService fin;
    const BalanceReserva cuenta = fin.balance_reserva(reserva_id);
    const std::vector<PagoReserva> pagos = fin.pagos_reserva(reserva_id);
    const std::vector<CargoExtra> cargos = Operaciones().listar_cargos(reserva_id);

    // The window is 730 by 660 and opens over padre.
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Cobros de reserva"), 730, 660, padre);
    d.win->setObjectName("pagosReservaDialogo");
    ToplevelSeguro* win = d.win;
    QWidget* cuerpo = d.cuerpo;
    texto(cuerpo,
          QStringLiteral("Habitación %1 · %2 %3")
              .arg(q(reserva->habitacion), q(reserva->nombre), q(reserva->apellido)),
          20, true, "reservaEncabezadoLabel");
    texto(cuerpo,
          QStringLiteral("Total: %1   |   Pagado neto: %2\nSALDO PENDIENTE: %3")
              .arg(plata(cuenta.total), plata(cuenta.pagado), plata(cuenta.saldo)),
          18, false, "cuentaLabel");

    // Opens the window again over the same parent, through the same gates;
    // when it cannot, the window counts as closed.
    QPointer<QWidget> padre_vivo = padre;
    // con_padre records whether a parent was given at all. With no parent from the start, a null
    // padre_vivo is expected and must not stop the window from reopening.
    const bool con_padre = padre != nullptr;
    // When a parent was given but has since been destroyed, the QPointer reads null and nothing
    // reopens. When the nav_ call returns false, for example because the reservation is gone,
    // nothing reopens either. In both cases al_cerrar runs, so the caller still learns that the
    // window is gone.
    auto reabrir = [this, reserva_id, padre_vivo, con_padre, al_cerrar] {
        const bool abierta = !(con_padre && padre_vivo.isNull()) &&
                             nav_.ventana_pagos_reserva(reserva_id, padre_vivo.data(), al_cerrar);
        if (!abierta && al_cerrar)
            al_cerrar();
    };
    // The user's close: the footer button, the title bar and Escape.
    const auto cerrar = [win, al_cerrar] {
        win->destroy();
        if (al_cerrar)
            al_cerrar();
    };
    // Every user close goes through cerrar, so al_cerrar runs there. A reopen after an action does
    // not go through cerrar.
    win->al_pedir_cierre(cerrar);

    const std::string& estado = cuenta.estado;
    // Only these three states allow actions. Any other state shows the account, the charges and
    // the movements, with no editing or payment controls.
    const bool operable = estado == "RESERVADA" || estado == "CHECK-IN" || estado == "FINALIZADA";
    // The total can change only before FINALIZADA and only with tarifas.
    if (operable && estado != "FINALIZADA" && v_._puede("tarifas")) {
        columna(cuerpo)->addSpacing(8);
        texto(cuerpo, QStringLiteral("Actualizar total de estadía"), 13);
        auto* f = fila(cuerpo);
        EntradaImporte* total = entrada_importe(f, {}, QStringLiteral("Nuevo total ($)"));
        total->setObjectName("nuevoTotalLineEdit");
        total->setMinimumHeight(34);
        en_fila(f, total);
        // Stretch factor 1 gives the entry all the width the fixed 105-pixel button leaves free.
        static_cast<QHBoxLayout*>(f->layout())->setStretchFactor(total, 1);
        auto* actualizar = boton(f, OpcionesBoton("Actualizar").ancho(105).alto(36),
                                 "actualizarTotalButton", [this, win, total, reserva_id, reabrir] {
                                     // The typed total reaches actualizar_total as raw text.
                                     // reabrir is the follow-up, so the window is rebuilt with the
                                     // new figures.
                                     v_._finance_guardar(
                                         win,
                                         [&] {
                                             FinanzasService().actualizar_total(
                                                 reserva_id, total->text().toStdString());
                                         },
                                         reabrir);
                                 });
        en_fila(f, actualizar);
        // Enter in the field clicks the button, so both paths run the same save.
        QObject::connect(total, &QLineEdit::returnPressed, actualizar,
                         [actualizar] { actualizar->click(); });
    }
    // The payment section appears only while something is owed. A saldo of 0 or less hides it even
    // for users with cobros. A FINALIZADA stay can still be paid.
    if (operable && cuenta.saldo > 0 && v_._puede("cobros")) {
        columna(cuerpo)->addSpacing(8);
        // The field starts with the whole saldo in editable form and is selected below. Accepting
        // as is pays the full balance; typing replaces it.
        QLineEdit* importe = _campo(cuerpo, QStringLiteral("Nuevo cobro ($)"),
                                    q(importe_editable(cuenta.saldo)), {}, true);
        importe->setObjectName("cobroLineEdit");
        QComboBox* metodo = _combo(cuerpo, QStringLiteral("Método de pago"), metodos_pago());
        metodo->setObjectName("metodoComboBox");
        auto* registrar =
            boton(cuerpo, OpcionesBoton("REGISTRAR COBRO").alto(45).ancho(400).fuente(14, true),
                  "registrarCobroButton", [this, win, importe, metodo, reserva_id, reabrir] {
                      v_._finance_guardar(
                          win,
                          [&] {
                              // Every payment made here is recorded with the fixed concept "Cobro
                              // de saldo". That concept then shows in the movement list when the
                              // window reopens.
                              FinanzasService().registrar_pago_reserva(
                                  reserva_id, importe->text().toStdString(),
                                  metodo->currentText().toStdString(), "Cobro de saldo");
                          },
                          reabrir);
                  });
        a_todo_lo_ancho(registrar);
        columna(cuerpo)->addSpacing(4);
        columna(cuerpo)->addWidget(registrar);
        QObject::connect(importe, &QLineEdit::returnPressed, registrar,
                         [registrar] { registrar->click(); });
        importe->setFocus();
        importe->selectAll();
        win->set_accion_principal(registrar); // Enter registers the payment, never closes
    }

    // Extra charges: those of the phone panel and of the desk, each with its origin.
    const bool edita_cargos =
        (estado == "RESERVADA" || estado == "CHECK-IN") && v_._puede("tarifas");
    // edita_cargos uses the same gate as the total update: RESERVADA or CHECK-IN, plus tarifas. A
    // FINALIZADA stay lists its charges read-only.
    columna(cuerpo)->addSpacing(10);
    texto(cuerpo, QStringLiteral("CARGOS ADICIONALES"), 17, true);
    if (cargos.empty()) {
        texto(cuerpo, QStringLiteral("Sin cargos adicionales."), 13, false, "sinCargosLabel");
    } else {
        auto* lista = new QFrame(cuerpo);
        lista->setObjectName("cargosFrame");
        lista->setStyleSheet(
            "QFrame#cargosFrame { background-color: #262626; border-radius: 8px; }");
        columna(lista)->setContentsMargins(12, 8, 12, 8);
        for (const auto& c : cargos) {
            // Each charge gets its own row. The label has stretch 1 and wraps, so long
            // descriptions grow downward while the Quitar button keeps its fixed width.
            QHBoxLayout* f = fila_ancha(lista);
            auto* l =
                new QLabel(QStringLiteral("%1   %2   ·   %3   ·   %4")
                               .arg(q(momento_desde_db(c.creado_en)), plata(c.importe_centavos),
                                    origen_visible(c.origen), q(c.descripcion)),
                           f->parentWidget());
            l->setObjectName("cargoLabel");
            l->setFont(fuente(13));
            l->setWordWrap(true);
            f->addWidget(l, 1);
            // Without editing rights the row holds only the label.
            if (!edita_cargos)
                continue;
            // The id and the question are copied into the button's handler, because c refers to a
            // loop element that is gone once the window is built.
            const std::int64_t cargo_id = c.id;
            const QString pregunta =
                QStringLiteral("¿Quitar el cargo \"%1\" de %2?\n\nEl total de la estadía baja "
                               "en ese importe.")
                    .arg(q(c.descripcion), plata(c.importe_centavos));
            f->addWidget(
                boton(f->parentWidget(), OpcionesBoton("Quitar").ancho(90).alto(32),
                      "quitarCargoButton", [this, win, cargo_id, pregunta, reabrir] {
                          // Lowering what the guest owes: Enter answers no.
                          if (!dialogos().preguntar_si_no(win, QStringLiteral("Quitar cargo"),
                                                          pregunta, Respuesta::no))
                              return;
                          // The removal is recorded with ORIGEN_ESCRITORIO whatever the charge's
                          // own origin was. reabrir then shows the new total.
                          v_._finance_guardar(
                              win, [&] { Operaciones().quitar_cargo(cargo_id, ORIGEN_ESCRITORIO); },
                              reabrir);
                      }));
        }
        columna(cuerpo)->addWidget(lista);
    }
    // The concept field takes 3 parts of the row's width, the amount field 2 parts, and the button
    // its fixed 140 pixels.
    if (edita_cargos) {
        QHBoxLayout* f = fila_ancha(cuerpo);
        QWidget* dueno = f->parentWidget();
        auto* concepto = new QLineEdit(dueno);
        concepto->setObjectName("cargoConceptoLineEdit");
        concepto->setPlaceholderText(QStringLiteral("Concepto (ej.: frigobar)"));
        concepto->setMinimumHeight(34);
        f->addWidget(concepto, 3);
        EntradaImporte* importe_cargo = entrada_importe(dueno, {}, QStringLiteral("Importe ($)"));
        importe_cargo->setObjectName("cargoImporteLineEdit");
        importe_cargo->setMinimumHeight(34);
        f->addWidget(importe_cargo, 2);
        auto* agregar =
            boton(dueno, OpcionesBoton("Agregar cargo").ancho(140).alto(36), "agregarCargoButton",
                  [this, win, concepto, importe_cargo, reserva_id, reabrir] {
                      v_._finance_guardar(
                          win,
                          [&] {
                              Operaciones().agregar_cargo(
                                  reserva_id, concepto->text().toStdString(),
                                  importe_cargo->text().toStdString(), ORIGEN_ESCRITORIO);
                          },
                          reabrir);
                  });
        f->addWidget(agregar);
        // EntradaImporte is cast up to QLineEdit so both fields fit in one list. Enter in either
        // field clicks Agregar cargo.
        for (QLineEdit* e :
             {static_cast<QLineEdit*>(concepto), static_cast<QLineEdit*>(importe_cargo)})
            QObject::connect(e, &QLineEdit::returnPressed, agregar,
                             [agregar] { agregar->click(); });
    }

    columna(cuerpo)->addSpacing(10);
    texto(cuerpo, QStringLiteral("MOVIMIENTOS DE ESTA RESERVA"), 17, true);
    if (pagos.empty()) {
        texto(cuerpo, QStringLiteral("Todavía no hay pagos registrados."), 13, false,
              "sinPagosLabel");
    } else {
        auto* lista = new QFrame(cuerpo);
        lista->setObjectName("pagosFrame");
        lista->setStyleSheet(
            "QFrame#pagosFrame { background-color: #262626; border-radius: 8px; }");
        columna(lista)->setContentsMargins(12, 8, 12, 8);
        for (const auto& p : pagos) {
            // DEVOLUCION rows get a minus sign and every other tipo a plus. The amount itself
            // prints as stored.
            const QString signo =
                p.tipo == "DEVOLUCION" ? QStringLiteral("\u2212") : QStringLiteral("+");
            texto(lista,
                  QStringLiteral("%1   %2%3   ·   %4   ·   %5")
                      .arg(q(momento_desde_db(p.fecha_hora)), signo, plata(p.importe_centavos),
                           q(p.metodo), q(p.concepto)),
                  13, false, "pagoLabel");
        }
        columna(cuerpo)->addWidget(lista);
    }
    columna(cuerpo)->addStretch(1);

    // The footer button runs the same cerrar as the title bar and Escape, so every way of closing
    // runs al_cerrar the same way.
    v_._finance_button(d.pie, QStringLiteral("Cerrar"), cerrar)->setObjectName("cerrarButton");
    return true;
}

} // namespace quendal
