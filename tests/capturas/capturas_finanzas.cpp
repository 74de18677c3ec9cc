// Saves pictures of the finance screens (the cash page with movements, the
// opening, movement and closing dialogs, the payments window with its charges,
// the check-out question about a balance, suppliers, purchases, pending
// accounts and closings) as PNG files in the folder given as the only
// argument. Run it under a real X server (xvfb-run).
#include "arranque/arranque.h"
#include "finanzas/finanzas_service.h"
#include "finanzas_ui/finanzas_ui.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "operaciones/operaciones.h"
#include "recepcion_ui/recepcion_ui.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "utils/fechas.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <chrono>
#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;
using quendal::capturas::ventana;

// Today becomes the given day at `hora`.
void fijar_dia(int a, unsigned m, unsigned d, int hora = 12, int minuto = 0) {
    using namespace std::chrono;
    const auto t = system_clock::time_point(sys_days{quendal::Fecha{year{a}, month{m}, day{d}}} +
                                            hours{hora} + minutes{minuto});
    quendal::fijar_reloj([t] { return t; });
}

std::int64_t habitacion(const std::string& numero) {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, "1", std::string("Doble"), 3);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

bool dialogo(const char* nombre, const QString& carpeta, const char* archivo) {
    auto* d = ventana(nombre);
    if (d == nullptr) {
        std::cerr << "no se abrió " << nombre << std::endl;
        return false;
    }
    const bool ok = guardar(*d, carpeta, archivo);
    d->destroy();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const quendal::HotelService hotel;
    const quendal::FinanzasService fin;

    // Last month's boxes, closed, for the closings page.
    for (unsigned d : {27u, 28u, 29u, 30u, 31u}) {
        fijar_dia(2024, 5, d, 8);
        fin.abrir_caja("20000");
        fijar_dia(2024, 5, d, 11, 15);
        fin.registrar_movimiento("INGRESO", "Alojamiento", "Estadía",
                                 std::to_string(40000 + d * 1000), "Efectivo");
        fijar_dia(2024, 5, d, 17, 40);
        fin.registrar_movimiento("EGRESO", "Servicios", "Lavandería", "8500", "Transferencia");
        fijar_dia(2024, 5, d, 23, 50);
        fin.cerrar_caja(std::to_string(20000 + 40000 + d * 1000 - (d == 30u ? 5 : 0)));
    }
    fin.agregar_proveedor("Lavadero del Sur", "Lavandería", "341 555-0101", "pedidos@lavadero.test",
                          "Retira martes y viernes");
    fin.agregar_proveedor("Distribuidora Norte", "Limpieza", "341 555-0199", "ventas@norte.test");
    fin.agregar_proveedor("Gas Rosario", "Servicios", "0800 555 4270", "");

    // Today: the box opened in the morning, a day of work.
    fijar_dia(2024, 6, 20, 7, 55);
    fin.abrir_caja("15000");
    const auto h101 = habitacion("101");
    const auto h102 = habitacion("102");
    const auto h103 = habitacion("103");
    fijar_dia(2024, 6, 20, 9, 10);
    const auto r1 =
        hotel.crear_reserva(h101, quendal::DatosHuesped("Ana", "Pérez"), "2024-06-20", "2024-06-23",
                            2, "", {}, 18000000, 4500000, "Transferencia");
    fijar_dia(2024, 6, 20, 10, 30);
    hotel.crear_reserva(h102, quendal::DatosHuesped("Bruno", "Díaz"), "2024-06-22", "2024-06-25", 1,
                        "", {}, 9600000, 2000000);
    hotel.crear_reserva(h103, quendal::DatosHuesped("Carla", "Gómez"), "2024-06-24", "2024-06-26",
                        3, "", {}, 7400000);
    fijar_dia(2024, 6, 20, 12, 5);
    fin.registrar_movimiento("INGRESO", "Desayunos", "Desayunos de pasantes", "6800", "Efectivo");
    fijar_dia(2024, 6, 20, 14, 20);
    fin.registrar_pago_reserva(r1, "60000", "Tarjeta", "Cobro de saldo");
    fijar_dia(2024, 6, 20, 16, 45);
    fin.registrar_movimiento("EGRESO", "Servicios", "Reparación de la caldera", "12500",
                             "Efectivo");
    // Suppliers by name: Distribuidora Norte, Gas Rosario, Lavadero del Sur.
    fin.registrar_compra(fin.proveedores()[2].id, "Sábanas y toallas", "185000", "", "18000",
                         "Efectivo");
    fin.registrar_compra(fin.proveedores()[1].id, "Garrafas", "42000");
    fin.registrar_compra(fin.proveedores()[0].id, "Lavandina y detergente", "23800", "", "23800",
                         "Transferencia");
    fijar_dia(2024, 6, 20, 23, 52);

    bool ok = true;
    quendal::Quendal v(duenio);
    v.mostrar_caja();
    ok &= guardar(v, carpeta, "caja_diaria.png");
    v._dialog_movimiento("EGRESO");
    ok &= dialogo("movimientoDialogo", carpeta, "dialogo_movimiento_caja.png");
    // The closing dialog itself (the day's checklist it follows has its own pictures).
    v.finanzas_ui()._dialog_cerrar_caja(std::nullopt, {});
    // Five pesos short: the difference shows as the count is typed.
    if (auto* d = ventana("cerrarCajaDialogo")) {
        auto* contado = d->findChild<QLineEdit*>("contadoLineEdit");
        contado->selectAll();
        QTest::keyClicks(contado, "11295");
    }
    ok &= dialogo("cerrarCajaDialogo", carpeta, "dialogo_cierre_caja.png");
    // Two extra charges: one from the phone panel, one from the desk.
    fijar_dia(2024, 6, 20, 21, 10);
    quendal::Operaciones().agregar_cargo(r1, "Frigobar", "7500", "MOVIL");
    fijar_dia(2024, 6, 20, 22, 30);
    quendal::Operaciones().agregar_cargo(r1, "Lavandería", "4200", quendal::ORIGEN_ESCRITORIO);
    fijar_dia(2024, 6, 20, 23, 52);
    v.ventana_pagos_reserva(r1);
    ok &= dialogo("pagosReservaDialogo", carpeta, "pagos_reserva.png");

    // The check-out question of a stay that still owes, in the toolkit's own box.
    hotel.checkin(r1, 0, "Efectivo", true);
    {
        quendal::DialogosQt reales;
        quendal::fijar_dialogos(&reales);
        bool capturada = false;
        QTimer espera;
        espera.setInterval(20);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            espera.stop();
            capturada = guardar(*box, carpeta, "dialogo_checkout_saldo.png");
            box->reject(); // "No": the guest stays
        });
        espera.start();
        v.recepcion_ui()._accion_checkout(r1);
        quendal::fijar_dialogos(nullptr);
        ok &= capturada;
    }
    v.mostrar_proveedores();
    ok &= guardar(v, carpeta, "proveedores.png");
    v.mostrar_compras();
    ok &= guardar(v, carpeta, "compras.png");
    v.finanzas_ui()._dialog_compra();
    ok &= dialogo("compraDialogo", carpeta, "dialogo_compra.png");
    v.mostrar_pendientes_financieros();
    ok &= guardar(v, carpeta, "cuentas_pendientes.png");
    v.mostrar_cierres_financieros();
    ok &= guardar(v, carpeta, "cierres.png");

    // An employee inside her own shift.
    const quendal::Usuario ana = quendal::pruebas::crear_empleado(duenio, "ana");
    quendal::Operaciones().abrir_turno("Ana Torres", ana.id);
    fin.registrar_movimiento("INGRESO", "Cochera", "Cochera habitación 102", "5000", "Efectivo");
    {
        quendal::Quendal ve(ana);
        ve.mostrar_caja();
        ok &= guardar(ve, carpeta, "caja_mi_turno.png");
        ve.destruir();
    }
    v.destruir();
    return ok ? 0 : 1;
}
