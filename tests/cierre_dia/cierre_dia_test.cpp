/*
 * Tests the end-of-day checklist (lista_cierre_dia), marking no-shows alone or in bulk, marking
 * items as reviewed, and the daily report PDF, whether printed on request or written when the cash
 * box is closed. The fixture moves a fixed clock from 08/03 to 10/03/2026 so that each booking,
 * check-in and check-out happens on its own day. Every test starts at 23:30 on the 10th, with one
 * pending item in each of five checklist items and none for invoices or the copy. Tests then
 * resolve items, move the clock or add data, and read the list or the PDF back.
 */
#include "cierre_dia/cierre_dia.h"
#include "copias/copias.h"
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "operaciones/operaciones.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "soporte/lector_pdf.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace quendal::pruebas {
namespace {

namespace fs = std::filesystem;

// A hotel on 10/03/2026 with the five things a night clerk must settle: an
// arrival that did not come (with a deposit), a departure still in the
// house, a stay that left today owing money, an open shift and a room
// pending revision; a checked copy taken this morning.
class CierreDia : public BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        // Users are inserted directly. Beto has permisos_configurados set and holds only
        // reservas_ver, so he lacks the no-show and review permissions. Ana has it unset, so she
        // gets an employee's defaults, which the tests rely on to let her mark no-shows.
        bloque([](ClosingConnection& c) {
            c.ejecutar_script(
                "INSERT INTO usuarios_login (usuario, nombre, rol, salt, hash_clave, creado_en,"
                " permisos_configurados) VALUES"
                " ('dueno', 'Dueño', 'ADMIN', x'00', x'00', '2026-01-01T09:00:00', 0),"
                " ('ana', 'Ana', 'EMPLEADO', x'00', x'00', '2026-01-01T09:00:00', 0),"
                " ('beto', 'Beto', 'EMPLEADO', x'00', x'00', '2026-01-01T09:00:00', 1);"
                "INSERT INTO permisos_usuario (usuario_id, codigo) VALUES (3, 'reservas_ver');");
        });
        fijar_hoy("2026-03-08");
        h101_ = habitacion("101");
        h102_ = habitacion("102");
        h103_ = habitacion("103");
        h104_ = habitacion("104");
        // The stay in 102 runs from the 8th to the 10th and is checked in on the 8th. By the 10th
        // it is a departure still in the house.
        salida_ = reservar(h102_, "2026-03-08", "2026-03-10", 0, {"Bruno", "Díaz"});
        hotel_.checkin(salida_);
        fijar_hoy("2026-03-09");
        // The stay in 103 totals 50000 cents and is checked in on the 9th with 0 paid. It is
        // checked out on the 10th, so it appears as a stay that left today owing $ 500,00.
        con_saldo_ = reservar(h103_, "2026-03-09", "2026-03-11", 50000, {"Carla", "Sosa"});
        hotel_.checkin(con_saldo_, 0, "Efectivo", true);
        // The clock stands at 09:00 on the 10th while the box and the shift are opened and the
        // copy is taken. The copy test below counts its 24 hours from this time.
        fijar_hoy("2026-03-10", "09:00:00");
        finanzas_.abrir_caja(std::int64_t{0});
        operaciones_.abrir_turno("Ana", 2);
        // This arrival is due today, totals 90000 cents and carries a 30000 deposit. It is never
        // checked in, so at closing time it is an overdue arrival.
        vencida_ = hotel_.crear_reserva(h101_, {"Diego", "Paz"}, "2026-03-10", "2026-03-12", 1, "",
                                        {}, 90000, 30000);
        hotel_.checkout(con_saldo_);
        hotel_.poner_pendiente_revision(h104_, "Cambiar colchón");
        // If the morning copy does not verify, SetUp fails, and no test runs with an open copy
        // item.
        ASSERT_TRUE(copia_automatica(MotivoCopia::diaria).verificada);
        fijar_hoy("2026-03-10", "23:30:00");
    }

    // Turns "YYYY-MM-DD" and "HH:MM:SS" into a fixed clock in local time. For "2026-03-10" the tm
    // fields get year 126 and month 2 after subtracting 1900 and 1. tm_isdst = -1 lets mktime
    // decide whether summer time applies.
    void fijar_hoy(const std::string& fecha, const std::string& hora = "10:00:00") {
        std::tm t{};
        std::sscanf(fecha.c_str(), "%d-%d-%d", &t.tm_year, &t.tm_mon, &t.tm_mday);
        std::sscanf(hora.c_str(), "%d:%d:%d", &t.tm_hour, &t.tm_min, &t.tm_sec);
        t.tm_year -= 1900;
        t.tm_mon -= 1;
        t.tm_isdst = -1;
        const auto instante = std::chrono::system_clock::from_time_t(std::mktime(&t));
        fijar_reloj([instante] { return instante; });
    }
    void TearDown() override {
        restablecer_reloj();
        BaseTemporal::TearDown();
    }
    // Each room is a double for 2 on floor 1. Its id is read back by number because
    // guardar_habitacion's result is not used.
    std::int64_t habitacion(const std::string& numero) {
        hotel_.guardar_habitacion(numero, "1", "Doble", std::int64_t{2});
        return bloque_lectura([&](ClosingConnection& c) {
            return c.consultar_uno("SELECT id FROM habitaciones WHERE numero = ?", {numero})
                ->entero("id");
        });
    }
    // Books one person with no extras for the given total. The bookings made through this helper
    // carry no deposit.
    std::int64_t reservar(std::int64_t hab, const std::string& entrada, const std::string& salida,
                          std::int64_t total, const DatosHuesped& titular) {
        return hotel_.crear_reserva(hab, titular, entrada, salida, 1, "", {}, total);
    }
    // Each item mapped to its count. This lets one comparison check all seven items at once.
    std::map<ItemCierre, std::int64_t> cantidades() const {
        std::map<ItemCierre, std::int64_t> r;
        for (const ItemLista& i : lista_cierre_dia().items)
            r[i.item] = i.cantidad;
        return r;
    }
    std::string estado(std::int64_t id) const { return hotel_.obtener_reserva(id)->estado; }

    const Usuario dueno_{1, "dueno", "Dueño", ROL_ADMIN};
    const Usuario ana_{2, "ana", "Ana", ROL_EMPLEADO};
    const Usuario beto_{3, "beto", "Beto", ROL_EMPLEADO};
    HotelService hotel_;
    FinanzasService finanzas_;
    Operaciones operaciones_;
    std::int64_t h101_ = 0, h102_ = 0, h103_ = 0, h104_ = 0;
    std::int64_t vencida_ = 0, salida_ = 0, con_saldo_ = 0;
};

using Cantidades = std::map<ItemCierre, std::int64_t>;

TEST_F(CierreDia, la_lista_muestra_exactamente_los_cinco_pendientes_del_dia) {
    const ListaCierreDia lista = lista_cierre_dia();
    EXPECT_EQ(lista.fecha, "2026-03-10");
    EXPECT_EQ(cantidades(), (Cantidades{{ItemCierre::llegadas_vencidas, 1},
                                        {ItemCierre::salidas_pendientes, 1},
                                        {ItemCierre::saldos, 1},
                                        {ItemCierre::turnos_cajas, 1},
                                        {ItemCierre::habitaciones, 1},
                                        {ItemCierre::facturas, 0},
                                        {ItemCierre::copia, 0}}));
    EXPECT_EQ(lista.item(ItemCierre::llegadas_vencidas).filas[0].reserva_id, vencida_);
    EXPECT_EQ(lista.item(ItemCierre::salidas_pendientes).filas[0].reserva_id, salida_);
    const FilaCierre& saldo = lista.item(ItemCierre::saldos).filas[0];
    EXPECT_EQ(saldo.reserva_id, con_saldo_);
    EXPECT_EQ(saldo.saldo_centavos, 50000);
    EXPECT_EQ(saldo.texto, "Hab. 103 · Carla Sosa · salió hoy · saldo $ 500,00");
    EXPECT_EQ(lista.item(ItemCierre::habitaciones).filas[0].habitacion_id, h104_);
    EXPECT_TRUE(lista.item(ItemCierre::turnos_cajas).filas[0].turno_id.has_value());
    // An item is listo exactly when its count is 0, and abierto otherwise. No item here has been
    // reviewed.
    for (const ItemLista& i : lista.items)
        EXPECT_EQ(i.estado, i.cantidad == 0 ? EstadoItem::listo : EstadoItem::abierto) << i.titulo;
    EXPECT_FALSE(lista.sin_pendientes());
}

TEST_F(CierreDia, resolver_cada_pendiente_lo_pone_en_verde) {
    // The bulk marking returns only the overdue arrival's id. The other four items are resolved by
    // their own actions.
    EXPECT_EQ(marcar_no_shows_vencidos(dueno_), std::vector<std::int64_t>{vencida_});
    hotel_.checkout(salida_);
    finanzas_.registrar_pago_reserva(con_saldo_, std::int64_t{50000}, "Efectivo");
    operaciones_.cerrar_turno("Sin novedades");
    hotel_.habilitar_revision(h104_);
    const ListaCierreDia lista = lista_cierre_dia();
    for (const ItemLista& i : lista.items) {
        EXPECT_EQ(i.cantidad, 0) << i.titulo;
        EXPECT_EQ(i.estado, EstadoItem::listo) << i.titulo;
    }
    EXPECT_TRUE(lista.sin_pendientes());
}

// A later stay in the same room is booked first, to show that marking overdue arrivals leaves
// stays that have not yet arrived alone.
TEST_F(CierreDia, marcar_todas_libera_las_habitaciones_y_conserva_las_senas) {
    const auto otra = hotel_.crear_reserva(h101_, {"Eva", "Luna"}, "2026-03-12", "2026-03-13", 1);
    EXPECT_EQ(marcar_no_shows_vencidos(dueno_), std::vector<std::int64_t>{vencida_});
    EXPECT_EQ(estado(vencida_), "NO-SHOW");
    EXPECT_EQ(estado(otra), "RESERVADA") << "a stay still to come is left alone";
    // The room is free for those dates again.
    EXPECT_NO_THROW(hotel_.crear_reserva(h101_, {"Fabio", "Ruiz"}, "2026-03-10", "2026-03-12", 1));
    // The deposit stays in the stay's account and in today's box.
    EXPECT_EQ(finanzas_.balance_reserva(vencida_).pagado, 30000);
    // The deposit must appear as an INGRESO for that stay among today's box movements, not only in
    // the stay's balance.
    bool en_caja = false;
    for (const Movimiento& m : finanzas_.movimientos(finanzas_.caja_hoy()->id))
        en_caja = en_caja ||
                  (m.reserva_id == vencida_ && m.importe_centavos == 30000 && m.tipo == "INGRESO");
    EXPECT_TRUE(en_caja);
    const auto auditados = auditoria_no_show("2026-03-10");
    ASSERT_EQ(auditados.size(), 1u);
    EXPECT_EQ(auditados[0].reserva_id, vencida_);
    EXPECT_EQ(auditados[0].usuario, "Dueño");
    EXPECT_EQ(auditados[0].usuario_id, 1);
    EXPECT_EQ(auditados[0].origen, "CIERRE_DIA");
    // The audit time is the fixed clock's 23:30 of the 10th, the moment SetUp left it at.
    EXPECT_EQ(auditados[0].fecha_hora, "2026-03-10 23:30:00");
    EXPECT_EQ(auditados[0].habitacion, "101");
    EXPECT_EQ(auditados[0].apellido, "Paz");
}

TEST_F(CierreDia, el_no_show_del_mostrador_se_audita_con_quien_lo_marco) {
    marcar_no_show(vencida_, ana_); // the defaults of an employee who may cancel
    EXPECT_EQ(estado(vencida_), "NO-SHOW");
    const auto auditados = auditoria_no_show();
    ASSERT_EQ(auditados.size(), 1u);
    EXPECT_EQ(auditados[0].usuario, "Ana");
    EXPECT_EQ(auditados[0].origen, "MOSTRADOR");
    EXPECT_EQ(lista_cierre_dia().item(ItemCierre::llegadas_vencidas).cantidad, 0);
}

// Four refusals, each with its own message: a stay that arrives on the 14th, the stay still in the
// house, the one that already left, and an id 100 past the newest, which cannot exist.
TEST_F(CierreDia, el_no_show_se_rechaza_antes_del_dia_de_llegada_o_fuera_de_reservada) {
    const auto futura = reservar(h101_, "2026-03-14", "2026-03-15", 0, {"Gala", "Ríos"});
    struct Caso {
        std::int64_t reserva;
        std::string mensaje;
    };
    const Caso casos[] = {
        {futura, "La reserva llega el 14/03/2026: sólo puede marcarse como no-show desde el día "
                 "de llegada."},
        {salida_, "Sólo puede marcarse como no-show una reserva que todavía no hizo check-in."},
        {con_saldo_, "Sólo puede marcarse como no-show una reserva que todavía no hizo check-in."},
        {futura + 100, "Reserva inexistente."},
    };
    for (const Caso& c : casos) {
        try {
            marcar_no_show(c.reserva, dueno_);
            ADD_FAILURE() << "aceptó " << c.reserva;
        } catch (const ErrorValidacion& e) {
            EXPECT_EQ(e.what(), c.mensaje);
        }
    }
    EXPECT_EQ(estado(futura), "RESERVADA");
    // No refused attempt may leave an audit row behind.
    EXPECT_TRUE(auditoria_no_show().empty());
}

TEST_F(CierreDia, sin_el_permiso_no_se_marca_ningun_no_show) {
    // Beto is refused at the counter and in bulk, and a call with no user at all is refused too.
    // Each attempt must raise the same permission error.
    for (const auto& accion : std::vector<std::function<void()>>{
             [&] { marcar_no_show(vencida_, beto_); }, [&] { marcar_no_shows_vencidos(beto_); },
             [&] { marcar_no_shows_vencidos(std::nullopt); }}) {
        try {
            accion();
            ADD_FAILURE() << "aceptó sin permiso";
        } catch (const ErrorPermiso& e) {
            EXPECT_STREQ(e.what(),
                         "Tu usuario no tiene permiso para: Marcar reservas como no-show");
        }
    }
    EXPECT_EQ(estado(vencida_), "RESERVADA");
}

// The review stores who, when and how many rooms there were at that moment (1). Adding a second
// room makes the count 2, above the reviewed 1, so the item reopens.
TEST_F(CierreDia, revisado_queda_con_quien_y_cuando_y_se_reabre_si_aparece_otro) {
    marcar_revisado(ItemCierre::habitaciones, ana_);
    ItemLista item = lista_cierre_dia().item(ItemCierre::habitaciones);
    EXPECT_EQ(item.estado, EstadoItem::revisado);
    ASSERT_TRUE(item.revision);
    EXPECT_EQ(*item.revision, (RevisionItem{"Ana", "2026-03-10 23:30:00", 1}));
    hotel_.poner_pendiente_revision(h101_, "Pérdida en el baño");
    item = lista_cierre_dia().item(ItemCierre::habitaciones);
    EXPECT_EQ(item.cantidad, 2);
    EXPECT_EQ(item.estado, EstadoItem::abierto) << "a room more than when it was reviewed";
    // The marks are the day's: tomorrow they no longer count.
    fijar_hoy("2026-03-11");
    // Review marks belong to the day they were made. On the 11th no revision is attached any more,
    // and Beto may not mark the copy item as reviewed.
    EXPECT_FALSE(lista_cierre_dia().item(ItemCierre::habitaciones).revision);
    EXPECT_THROW(marcar_revisado(ItemCierre::copia, beto_), ErrorPermiso);
}

// The copy was taken at 09:00:00 on the 10th. At 08:59:59 on the 11th it is just under 24 hours
// old and the item stays closed. At 09:00:01 it is just over, so the item opens with the copy's
// time.
TEST_F(CierreDia, una_copia_verificada_de_mas_de_24_horas_abre_el_pendiente) {
    fijar_hoy("2026-03-11", "08:59:59");
    EXPECT_EQ(lista_cierre_dia().item(ItemCierre::copia).cantidad, 0);
    fijar_hoy("2026-03-11", "09:00:01");
    const ItemLista copia = lista_cierre_dia().item(ItemCierre::copia);
    ASSERT_EQ(copia.cantidad, 1);
    EXPECT_EQ(copia.filas[0].texto, "Última copia verificada: 10/03/2026 09:00:00");
}

// Only the invoice for the stay that already left counts; the one for the stay still in the house
// does not. Once the shift closes and the day passes, the 10th's box is still open and shows up as
// an old unclosed box.
TEST_F(CierreDia, facturas_pedidas_de_estadias_que_se_fueron_y_cajas_viejas_abiertas) {
    operaciones_.solicitar_factura(con_saldo_, "Sosa SRL", "30-12345678-9");
    operaciones_.solicitar_factura(salida_, "Díaz", "20-1-1"); // still in the house
    const ListaCierreDia lista = lista_cierre_dia();
    ASSERT_EQ(lista.item(ItemCierre::facturas).cantidad, 1);
    EXPECT_EQ(lista.item(ItemCierre::facturas).filas[0].reserva_id, con_saldo_);
    operaciones_.cerrar_turno("");
    fijar_hoy("2026-03-11");
    const FilaCierre caja = lista_cierre_dia().item(ItemCierre::turnos_cajas).filas.at(0);
    EXPECT_EQ(caja.texto, "Caja del 10/03/2026 sin cerrar");
}

// Every row of the checklist, every guest of the day and the figures are in
// the sheet's text.
TEST_F(CierreDia, el_parte_diario_tiene_cada_fila_de_la_lista) {
    // The report lands under a folder named by year and month, in a file named by date and time.
    // The extra booking for tomorrow fills the section of tomorrow's arrivals.
    marcar_revisado(ItemCierre::habitaciones, ana_);
    reservar(h102_, "2026-03-11", "2026-03-13", 0, {"Hugo", "Mar"});
    const fs::path ruta = imprimir_parte_diario();
    EXPECT_EQ(ruta.parent_path(), CIERRES_DIR() / "2026-03");
    EXPECT_EQ(ruta.filename(), "parte_2026-03-10_23-30-00.pdf");
    const PdfLeido pdf = leer_pdf(ruta);
    const std::string texto = unidas(pdf.lineas);
    const ListaCierreDia lista = lista_cierre_dia();
    for (const ItemLista& i : lista.items) {
        EXPECT_NE(texto.find(i.titulo + ": " + std::to_string(i.cantidad)), std::string::npos)
            << i.titulo;
        for (const FilaCierre& f : i.filas)
            EXPECT_NE(texto.find(f.texto), std::string::npos) << f.texto;
    }
    for (const char* esperado :
         {"ORVESSA - PARTE DIARIO", "Fecha: 10/03/2026", "Revisado por Ana el 10/03/2026 23:30:00",
          "Hab. 101 | Diego Paz | 1 pers. | RESERVADA", "Hab. 103 | Carla Sosa | 1 pers. | salió",
          "Hab. 102 | Bruno Díaz | 1 pers. | todavía en la casa", "LLEGADAS DE MAÑANA",
          "Hab. 102 | Hugo Mar | 1 pers. | hasta 13/03/2026", "Hab. 104 | en revisión desde",
          "Habitaciones ocupadas: 1 de 4", "Ocupación: 25,00 %", "Ingreso de la noche: $ 0,00",
          "No-shows: 0"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado;
    // Nothing passes the right margin (44 points), on any page.
    for (const LineaLeida& l : pdf.lineas)
        EXPECT_LE(l.x + l.ancho, pdf.paginas[0].ancho - 44 + 0.5) << l.texto;
}

// Closing the box, after the no-show and the shift are settled, writes the day's report itself.
// The report counts the one no-show, and the box's own closing PDF is still made.
TEST_F(CierreDia, cerrar_la_caja_escribe_el_parte_del_dia_y_deja_el_informe_de_cierre) {
    marcar_no_shows_vencidos(dueno_);
    operaciones_.cerrar_turno("");
    const auto caja = finanzas_.cerrar_caja(std::int64_t{30000});
    const fs::path parte = ruta_parte_diario("2026-03-10");
    ASSERT_TRUE(fs::is_regular_file(parte));
    const std::string texto = unidas(leer_pdf(parte).lineas);
    EXPECT_NE(texto.find("Turnos abiertos y cajas anteriores sin cerrar: 0 - Listo"),
              std::string::npos);
    EXPECT_NE(texto.find("No-shows: 1"), std::string::npos);
    EXPECT_EQ(leer_pdf(finanzas_.crear_pdf_cierre(caja)).lineas.at(0).texto,
              "ORVESSA - CIERRE DE CAJA");
}

// A close refused because a shift is still open must not leave a report file behind.
TEST_F(CierreDia, un_cierre_rechazado_no_deja_parte) {
    EXPECT_THROW(finanzas_.cerrar_caja(std::int64_t{0}), ErrorValidacion); // a shift is open
    EXPECT_FALSE(fs::exists(ruta_parte_diario("2026-03-10")));
}

} // namespace
} // namespace quendal::pruebas
