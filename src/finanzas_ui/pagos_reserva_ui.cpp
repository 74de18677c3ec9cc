// The payments window of one stay: its account, the change of its total and
// a further payment through today's box.
#include "finanzas_ui/finanzas_ui.h"

#include "campos_numericos/entrada_importe.h"
#include "finanzas/finanzas_service.h"
#include "finanzas_ui/campos_finanzas.h"
#include "finanzas_ui/piezas_finanzas.h"
#include "hotel_service/hotel_service.h"
#include "main/quendal.h"
#include "utils/fechas.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace quendal {

void FinanzasUI::ventana_pagos_reserva(std::int64_t reserva_id, QWidget* padre) {
    const std::optional<ReservaDetalle> reserva = HotelService().obtener_reserva(reserva_id);
    if (!reserva)
        return;
    const FinanzasService fin;
    const BalanceReserva cuenta = fin.balance_reserva(reserva_id);
    const std::vector<PagoReserva> pagos = fin.pagos_reserva(reserva_id);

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

    // Opens the window again over the same parent, through the same gates.
    QPointer<QWidget> padre_vivo = padre;
    const bool con_padre = padre != nullptr;
    auto reabrir = [this, reserva_id, padre_vivo, con_padre] {
        if (con_padre && padre_vivo.isNull())
            return;
        v_.ventana_pagos_reserva(reserva_id, padre_vivo.data());
    };

    const std::string& estado = cuenta.estado;
    const bool operable = estado == "RESERVADA" || estado == "CHECK-IN" || estado == "FINALIZADA";
    if (operable && estado != "FINALIZADA" && v_._puede("tarifas")) {
        columna(cuerpo)->addSpacing(8);
        texto(cuerpo, QStringLiteral("Actualizar total de estadía"), 13);
        auto* f = fila(cuerpo);
        EntradaImporte* total = entrada_importe(f, {}, QStringLiteral("Nuevo total ($)"));
        total->setObjectName("nuevoTotalLineEdit");
        total->setMinimumHeight(34);
        en_fila(f, total);
        static_cast<QHBoxLayout*>(f->layout())->setStretchFactor(total, 1);
        auto* actualizar = boton(f, OpcionesBoton("Actualizar").ancho(105).alto(36),
                                 "actualizarTotalButton", [this, win, total, reserva_id, reabrir] {
                                     v_._finance_guardar(
                                         win,
                                         [&] {
                                             FinanzasService().actualizar_total(
                                                 reserva_id, total->text().toStdString());
                                         },
                                         reabrir);
                                 });
        en_fila(f, actualizar);
        QObject::connect(total, &QLineEdit::returnPressed, actualizar,
                         [actualizar] { actualizar->click(); });
    }
    if (operable && cuenta.saldo > 0 && v_._puede("cobros")) {
        columna(cuerpo)->addSpacing(8);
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

    v_._finance_button(d.pie, QStringLiteral("Cerrar"), [win] {
          win->destroy();
      })->setObjectName("cerrarButton");
}

} // namespace quendal
