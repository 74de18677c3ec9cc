// Every screen that shows a stored date or moment shows it day/month/year.
#include "soporte/recepcion_prueba.h"

#include "database/database.h"
#include "finanzas_ui/finanzas_ui.h"
#include "operaciones/operaciones.h"
#include "operaciones_ui/operaciones_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <functional>

namespace {

using namespace quendal;
using pruebas::procesar_eventos;

class FechasEnPantalla : public pruebas::Recepcion {
protected:
    // Returns a label's text, or a "(sin …)" marker when the window or label is missing, so a
    // failed comparison shows what was absent instead of crashing.
    static QString etiqueta(QWidget* w, const char* nombre) {
        auto* l = w ? w->findChild<QLabel*>(nombre) : nullptr;
        return l ? l->text() : QStringLiteral("(sin %1)").arg(nombre);
    }
    // With a null name, the first tree in w is used; a missing tree or row gives a marker text
    // instead of an out-of-range access.
    static QString celda(QWidget* w, const char* nombre, int fila, int columna) {
        auto* t = w ? (nombre ? w->findChild<QTreeWidget*>(nombre) : w->findChild<QTreeWidget*>())
                    : nullptr;
        if (!t || fila >= t->topLevelItemCount())
            return QStringLiteral("(sin fila %1)").arg(fila);
        return t->topLevelItem(fila)->text(columna);
    }
    // The detail text of a window, or a marker when the window or its text box is missing.
    static QString texto_largo(QWidget* w) {
        auto* t = w ? w->findChild<QPlainTextEdit*>("detalleTextEdit") : nullptr;
        return t ? t->toPlainText() : QStringLiteral("(sin texto)");
    }
    // The line of `texto` that begins with `inicio`.
    static QString linea(const QString& texto, const QString& inicio) {
        // Returns the first matching line only.
        for (const QString& l : texto.split('\n'))
            if (l.startsWith(inicio))
                return l;
        return QStringLiteral("(sin línea %1)").arg(inicio);
    }
};

// Creates one record of each kind stamped with the current moment: an open box, Ana's shift with a
// note, Carla's stay checked in with a payment, a room change and an invoice request, a purchase,
// a room waiting for revision, and Dario's stay checked in and out. Then each case opens one
// screen and reads one date text.
TEST_F(FechasEnPantalla, cada_pantalla_muestra_las_fechas_dia_mes_anio) {
    // Today is 20/06/2024 at noon: every moment below is 2024-06-20 12:00:00.
    const auto h101 = habitacion("101");
    const auto h102 = habitacion("102");
    const auto h103 = habitacion("103");
    finanzas_.abrir_caja(0);
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Operaciones ops;
    const auto turno = ops.abrir_turno("Ana Gómez", ana.id);
    ops.agregar_novedad("Recepción", "Se entregó la llave", std::nullopt, ana);
    const auto carla = reservar(h101, 0, 2, "Carla Gómez", 100000);
    hotel_.checkin(carla, 0, "Efectivo", true);
    finanzas_.registrar_pago_reserva(carla, std::int64_t{40000}, "Efectivo", "Cobro de saldo");
    ops.cambiar_habitacion(carla, h102, "Ruido");
    ops.solicitar_factura(carla, "Carla Gómez", "27111222");
    finanzas_.registrar_compra(std::nullopt, "Sábanas", std::int64_t{5000});
    hotel_.poner_pendiente_revision(h101, "Limpieza profunda");
    const auto dario = reservar(h103, 0, 1, "Dario Luna");
    hotel_.checkin(dario);
    hotel_.checkout(dario);

    Quendal v(duenio_);
    // A second main window for the employee Ana, whose box screen shows her own open shift.
    Quendal va(ana);
    struct Caso {
        const char* pantalla;
        std::function<QString()> leer;
        const char* esperado;
    };
    // Looks a top-level window up by object name.
    const auto ventana_sola = [](const char* nombre) { return ventana(nombre); };
    // The cases run in order and some reuse a window left open by the one before, so they must not
    // be reordered.
    const std::vector<Caso> abiertos{
        {"caja diaria, encabezado",
         [&] {
             v.mostrar_caja();
             return etiqueta(v.area(), "cajaEncabezadoLabel");
         },
         "Caja 20/06/2024  ·  ABIERTA"},
        {"caja de mi turno, encabezado",
         [&] {
             va.mostrar_caja();
             return etiqueta(va.area(), "turnoEncabezadoLabel");
         },
         "Turno en curso: Ana Gómez · 20/06/2024 12:00:00"},
        {"cierres e informes, fecha de la caja",
         [&] {
             v.mostrar_cierres_financieros();
             return celda(v.area(), "cajasTree", 0, 0);
         },
         "20/06/2024"},
        {"compras, fecha",
         [&] {
             v.mostrar_compras();
             return celda(v.area(), "comprasTree", 0, 0);
         },
         "20/06/2024 12:00"},
        {"cobros de la reserva, movimiento",
         [&] {
             // The dialog is destroyed after reading so a later lookup by name does not find it.
             // Only the first 19 characters are compared, which is exactly "dd/mm/yyyy hh:mm:ss".
             v.ventana_pagos_reserva(carla);
             QWidget* d = ventana_sola("pagosReservaDialogo");
             const QString t = d ? d->findChildren<QLabel*>("pagoLabel").value(0)->text() : "";
             if (d)
                 static_cast<ToplevelSeguro*>(d)->destroy();
             return t.left(19);
         },
         "20/06/2024 12:00:00"},
        {"solicitar factura, reserva",
         [&] {
             v.operaciones_ui()._dialog_solicitud_factura();
             QWidget* d = ventana_sola("solicitudFacturaDialogo");
             const QString t = d ? d->findChild<QComboBox*>("reservaComboBox")->itemText(0) : "";
             if (d)
                 static_cast<ToplevelSeguro*>(d)->destroy();
             return t;
         },
         "Hab. 102 · Carla Gómez · 20/06/2024"},
        {"solicitudes de factura, fecha",
         [&] {
             v.mostrar_facturacion();
             return celda(v.area(), "solicitudesTree", 0, 0);
         },
         "20/06/2024 12:00:00"},
        {"cambiar habitación, historial",
         [&] {
             v.operaciones_ui()._dialog_cambiar_habitacion(carla);
             QWidget* d = ventana_sola("cambiarHabitacionDialogo");
             const QString t = celda(d, "cambiosTree", 0, 0);
             if (d)
                 static_cast<ToplevelSeguro*>(d)->destroy();
             return t;
         },
         "20/06/2024 12:00:00"},
        {"detalle de reserva, check-in real",
         [&] {
             v.recepcion_ui().ver_reserva(carla);
             return linea(texto_largo(ventana_sola("detalleReservaVentana")), "Check-in real");
         },
         "Check-in real: 20/06/2024 12:00:00"},
        {"detalle de reserva, cambio de habitación",
         [&] { return linea(texto_largo(ventana_sola("detalleReservaVentana")), "20/06"); },
         "20/06/2024 12:00:00: Hab. 101 → Hab. 102"},
        {"habitaciones pendientes de revisión, desde",
         [&] {
             v.mostrar_fuera_servicio();
             // The screen's only tree is taken by passing no name; column 3 holds the "since"
             // moment.
             return celda(v.area(), nullptr, 0, 3);
         },
         "20/06/2024 12:00:00"},
        {"detalle de la habitación en revisión, desde",
         [&] {
             v.recepcion_ui().detalle_habitacion(h101);
             return linea(texto_largo(ventana_sola("detalleHabitacionVentana")), "Desde");
         },
         "Desde: 20/06/2024 12:00:00"},
        {"historial, check-out real",
         [&] {
             v.mostrar_historial();
             // Finds Dario's row by the guest name in column 1; column 6 holds the actual
             // check-out.
             auto* t = v.area()->findChild<QTreeWidget*>();
             for (int i = 0; t && i < t->topLevelItemCount(); ++i)
                 if (t->topLevelItem(i)->text(1) == "Dario Luna")
                     return t->topLevelItem(i)->text(6);
             return QStringLiteral("(sin Dario)");
         },
         "20/06/2024 12:00:00"},
        {"turnos, turno abierto",
         [&] {
             v.mostrar_turnos();
             return etiqueta(v.area(), "estadoTurnoLabel");
         },
         "TURNO ABIERTO: Ana Gómez · 20/06/2024 12:00:00"},
        {"detalle del turno, inicio",
         [&] {
             v.operaciones_ui().ver_turno(turno);
             return linea(etiqueta(ventana_sola("resumenTurnoVentana"), "resumenLabel"), "Inicio");
         },
         "Inicio: 20/06/2024 12:00:00 · Cierre: -"},
        {"detalle del turno, movimiento",
         [&] { return celda(ventana_sola("resumenTurnoVentana"), "movimientosTree", 0, 0); },
         "20/06/2024 12:00:00"},
        {"detalle del turno, novedad",
         [&] { return celda(ventana_sola("resumenTurnoVentana"), "novedadesTree", 0, 0); },
         "20/06/2024 12:00:00"},
    };
    // After each case, pending events are processed so screens and windows replaced by the next
    // case settle first.
    for (const Caso& c : abiertos) {
        SCOPED_TRACE(c.pantalla);
        EXPECT_EQ(c.leer().toStdString(), c.esperado);
        procesar_eventos();
    }

    // The closed shift: its start, end and mail moments in the table.
    ops.cerrar_turno("", ana);
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE turnos SET email_enviado = ? WHERE id = ?",
                     {std::string("2024-06-20 12:30:05"), turno});
    });
    v.mostrar_turnos();
    QStringList fila;
    for (int c = 0; c < 6; ++c)
        fila << celda(v.area(), "turnosTree", 0, c);
    // Columns in order: date, person, start, end, state, mail sent.
    EXPECT_EQ(fila, (QStringList{"20/06/2024", "Ana Gómez", "20/06/2024 12:00:00",
                                 "20/06/2024 12:00:00", "CERRADO", "20/06/2024 12:30:05"}));
}

} // namespace
