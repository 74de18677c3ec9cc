/*
 * Drives the running panel over HTTP as a logged-in phone user and checks pages and actions
 * against the database. ReservasPanel logs in and reads the csrf token once in SetUp; accion puts
 * that token first in every POST, and other helpers seed rooms, guests and stays straight in SQL,
 * change states, read totals and read auditoria_movil. Tests cover the list and detail pages, HTML
 * escaping, the day-closing counts, 404 for stays not listed, audited changes answered with 303,
 * rejections answered with 400 that change nothing, and 500 pages that hide internal details.
 */
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "operaciones/operaciones.h"
#include "panel_en_marcha.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

namespace quendal {
namespace {

using pruebas::formulario;

// One row of auditoria_movil; the defaulted == lets whole vectors of rows be compared in one
// check.
struct Auditoria {
    std::string accion;
    std::int64_t reserva_id;
    std::string detalle;
    bool operator==(const Auditoria&) const = default;
};

// gtest calls this to print rows readably in failure messages.
void PrintTo(const Auditoria& a, std::ostream* os) {
    *os << a.accion << " #" << a.reserva_id << " " << a.detalle;
}

class ReservasPanel : public pruebas::PanelEnMarcha {
protected:
    // Login must come first, since the csrf token is read from a page served to that session.
    void SetUp() override {
        PanelEnMarcha::SetUp();
        token_ = iniciar_sesion();
        csrf_ = csrf_de(token_);
    }

    // Inserts a room, a titular and a stay in one block and returns the stay id; total is in cents
    // and exit is entry plus three days by SQLite's date(), so 2026-05-10 leaves 2026-05-13.
    std::int64_t reserva(const std::string& habitacion, const std::string& estado,
                         const std::string& entrada, std::int64_t total,
                         const std::string& nombre = "Ana", const std::string& apellido = "Gómez") {
        return bloque([&](ClosingConnection& c) {
            const auto hab = c.insertar("INSERT INTO habitaciones (numero, piso, capacidad) "
                                        "VALUES (?, '1', 4)",
                                        {habitacion});
            const auto titular = c.insertar(
                "INSERT INTO huespedes (nombre, apellido) VALUES (?, ?)", {nombre, apellido});
            return c.insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                              "fecha_entrada, fecha_salida, estado, total_centavos) "
                              "VALUES (?, ?, '2026-04-01 10:00:00', ?, date(?, '+3 days'), ?, ?)",
                              {hab, titular, entrada, entrada, estado, total});
        });
    }

    // Sets the state in plain SQL, outside the services and without an audit row.
    void cambiar_estado(std::int64_t id, const std::string& estado) {
        bloque([&](ClosingConnection& c) {
            c.ejecutar("UPDATE reservas SET estado = ? WHERE id = ?", {estado, id});
        });
    }

    // Precondition: id names an existing stay, since the row is read without a check.
    std::int64_t total(std::int64_t id) {
        return bloque_lectura([&](ClosingConnection& c) {
            return c.consultar_uno("SELECT total_centavos FROM reservas WHERE id = ?", {id})
                ->entero("total_centavos");
        });
    }

    // Rows come in insertion order, so tests can check the sequence of actions.
    std::vector<Auditoria> auditoria() {
        std::vector<Auditoria> r;
        bloque_lectura([&](ClosingConnection& c) {
            for (const auto& f :
                 c.consultar("SELECT accion, reserva_id, detalle FROM auditoria_movil ORDER BY id"))
                r.push_back({f.texto("accion"), f.entero("reserva_id"), f.texto("detalle")});
        });
        return r;
    }

    // campos is taken by value, so the csrf field can be placed first without touching the
    // caller's list.
    pruebas::RespuestaHttp accion(const std::string& ruta,
                                  std::vector<std::pair<std::string, std::string>> campos) {
        campos.insert(campos.begin(), {"csrf", csrf_});
        return cliente().post(ruta, formulario(campos), token_);
    }

    pruebas::RespuestaHttp pagina(std::int64_t id) {
        return cliente().get("/reserva?id=" + std::to_string(id), token_);
    }

    std::string token_;
    std::string csrf_;
};

// Returns the position for ordering checks; a missing fragment fails the test and returns npos,
// which is greater than any found position.
std::size_t posicion(const std::string& texto, const std::string& parte) {
    const auto p = texto.find(parte);
    EXPECT_NE(p, std::string::npos) << "falta: " << parte;
    return p;
}

// Three stays: one agreed below the stored quote, one equal to it, and one with no quote; only the
// first shows the quoted total and its detail.
TEST_F(ReservasPanel, la_pagina_muestra_el_total_acordado_y_el_cotizado_cuando_difiere) {
    const auto con_descuento = reserva("101", "RESERVADA", "2026-05-10", 17000000);
    const auto como_cotizada = reserva("102", "RESERVADA", "2026-05-10", 18500000);
    const auto sin_cotizacion = reserva("103", "CHECK-IN", "2026-05-10", 900000);
    // What the booking kept of the rate table's quote (tarifas/tarifas.h).
    const std::string detalle =
        "2 noches × $ 65.000,00 <Temporada alta> + 1 noche × $ 55.000,00 Fin de semana";
    // Both quoted stays get the same quote of 18500000 cents and the same detail text.
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE reservas SET total_cotizado_centavos = 18500000, "
                   "detalle_cotizacion = ? WHERE id IN (?, ?)",
                   {detalle, con_descuento, como_cotizada});
    });

    const std::string descuento = pagina(con_descuento).cuerpo;
    // 17000000 cents shows as 170.000,00, with '.' for thousands and ',' for decimals; the balance
    // equals the total since nothing was paid, and the '<' and '>' of the detail come out escaped.
    posicion(descuento, "<p>Saldo: $ 170.000,00</p><p>Total acordado: $ 170.000,00<br>Total "
                        "según tarifas: $ 185.000,00<br><small>2 noches × $ 65.000,00 "
                        "&lt;Temporada alta&gt; + 1 noche × $ 55.000,00 Fin de "
                        "semana</small></p>");

    // When the agreed total equals the quote, or there is no quote, the quote line is left out.
    for (const auto id : {como_cotizada, sin_cotizacion}) {
        const std::string html = pagina(id).cuerpo;
        posicion(html, "<p>Total acordado: ");
        EXPECT_EQ(html.find("Total según tarifas"), std::string::npos) << id;
    }
    posicion(pagina(como_cotizada).cuerpo, "<p>Total acordado: $ 185.000,00</p>");
    posicion(pagina(sin_cotizacion).cuerpo, "<p>Total acordado: $ 9.000,00</p>");

    // Changing the agreed total from the phone shows the quote beside it.
    ASSERT_EQ(accion("/total", {{"id", std::to_string(como_cotizada)}, {"total", "180000"}}).status,
              303);
    // The typed 180000 becomes 18000000 cents, no longer equal to the 18500000 quote, so the quote
    // line now appears.
    posicion(pagina(como_cotizada).cuerpo,
             "<p>Total acordado: $ 180.000,00<br>Total según tarifas: $ 185.000,00<br>");
}

// Finished and cancelled stays are left out; checked-in stays come first, then reserved ones by
// entry date, so 102 (CHECK-IN) comes before <105> (05-01), which comes before 101 (05-10).
TEST_F(ReservasPanel, la_lista_muestra_las_estadias_vivas_con_las_alojadas_primero) {
    const auto tarde = reserva("101", "RESERVADA", "2026-05-10", 150000);
    const auto alojada = reserva("102", "CHECK-IN", "2026-05-12", 90000, "Luis", "Pérez");
    reserva("103", "FINALIZADA", "2026-05-01", 10000, "Fin", "Alizada");
    reserva("104", "CANCELADA", "2026-05-01", 10000, "Can", "Celada");
    const auto temprana =
        reserva("<105>", "RESERVADA", "2026-05-01", 123456, "<i>Eva</i>", "O'Neil");

    const auto r = cliente().get("/", token_);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.titulo(), "Reservas");
    const std::string& html = r.cuerpo;
    posicion(html, "<div class=\"flex\"><a href=\"/\">Actualizar reservas</a>"
                   "<a href=\"/salir\">Salir</a></div>");
    const auto p1 = posicion(html, "<b>Habitación 102</b> — CHECK-IN");
    const auto p2 = posicion(html, "<b>Habitación &lt;105&gt;</b> — RESERVADA");
    const auto p3 = posicion(html, "<b>Habitación 101</b> — RESERVADA");
    EXPECT_LT(p1, p2);
    EXPECT_LT(p2, p3);
    // 90000 cents shows as 900,00, and the dates run from entry to entry plus three days.
    posicion(html, "<p>Luis Pérez<br>2026-05-12 a 2026-05-15<br>Importe: $ 900,00</p>"
                   "<a href=\"/reserva?id=" +
                       std::to_string(alojada) + "\">Ver y gestionar</a>");
    // Guest name, apostrophe and room number are all escaped, and 123456 cents shows as 1.234,56.
    posicion(html, "<p>&lt;i&gt;Eva&lt;/i&gt; O&#x27;Neil<br>2026-05-01 a 2026-05-04<br>"
                   "Importe: $ 1.234,56</p><a href=\"/reserva?id=" +
                       std::to_string(temprana));
    posicion(html, "Importe: $ 1.500,00</p><a href=\"/reserva?id=" + std::to_string(tarde));
    // The raw tag never appears, and neither do the closed stays' guests.
    EXPECT_EQ(html.find("<i>Eva"), std::string::npos);
    EXPECT_EQ(html.find("Alizada"), std::string::npos);
    EXPECT_EQ(html.find("Celada"), std::string::npos);
}

// Dates are taken relative to today so the counts hold on any day: the stay due yesterday counts
// as a pending arrival, and the one checked in three days ago leaves today, so it counts as a
// pending departure.
TEST_F(ReservasPanel, la_primera_pagina_muestra_los_conteos_del_cierre_del_dia) {
    const std::string hoy = hoy_db();
    const auto vencida = reserva("201", "RESERVADA", sumar_dias(hoy, -1), 0, "Ana", "Vencida");
    reserva("202", "CHECK-IN", sumar_dias(hoy, -3), 0); // leaves today
    const auto r = cliente().get("/", token_);
    EXPECT_EQ(r.status, 200);
    const std::string& html = r.cuerpo;
    const auto seccion = posicion(html, "<section><b>Cierre del día</b>");
    posicion(html, "<br><span class=\"error\">Llegadas de hoy y anteriores sin check-in: 1 — "
                   "Pendiente</span>");
    posicion(html, "<br><span class=\"error\">Salidas de hoy y anteriores sin check-out: 1 — "
                   "Pendiente</span>");
    posicion(html, "<br><span class=\"good\">Facturas pedidas sin emitir de estadías "
                   "terminadas: 0 — Listo</span>");
    posicion(html, "<br><span class=\"error\">Copia de seguridad de las últimas 24 horas: 1 — "
                   "Pendiente</span>");
    // The closing section must come before the list of stays.
    EXPECT_LT(seccion, posicion(html, "<b>Habitación 202</b>")) << "the counts come first";
    EXPECT_EQ(html.find("MARCAR"), std::string::npos) << "read-only";
    // Refreshed at every request.
    cambiar_estado(vencida, "NO-SHOW");
    posicion(cliente().get("/", token_).cuerpo,
             "<span class=\"good\">Llegadas de hoy y anteriores sin check-in: 0 — Listo</span>");
}

// The page must show only this stay's charges; the other stay's charge must not appear.
TEST_F(ReservasPanel, la_pagina_de_una_reserva_muestra_saldo_total_formularios_y_cargos) {
    const auto id = reserva("101", "CHECK-IN", "2026-05-10", 150050);
    const auto otra = reserva("102", "RESERVADA", "2026-05-10", 1000);
    FinanzasService().abrir_caja(Importe(0));
    FinanzasService().registrar_pago_reserva(id, Importe("300"), "Efectivo");
    const auto primero = Operaciones().agregar_cargo(id, "Frigobar", Importe("20"));
    const auto segundo = Operaciones().agregar_cargo(id, "Lavandería", Importe("5,5"));
    Operaciones().agregar_cargo(otra, "Ajeno", Importe("1"));

    const auto r = pagina(id);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.titulo(), "Reserva");
    const std::string& html = r.cuerpo;
    const std::string oculto_id =
        "<input type=\"hidden\" name=\"id\" value=\"" + std::to_string(id) + "\">";
    const std::string oculto_csrf = "<input type=\"hidden\" name=\"csrf\" value=\"" + csrf_ + "\">";
    // The balance adds the charges to the stored total, 1500,50 + 20 + 5,50 = 1526,00, less 300
    // paid, giving 1226,00.
    const auto volver = posicion(html, "<p><a href=\"/\">← Volver</a></p>");
    const auto cabeza = posicion(html, "<h3>Hab. 101 — Ana Gómez</h3><p>Saldo: $ 1.226,00</p>");
    // 1500,50 + 20 + 5,50 = 1526,00 total; 300 paid.
    const auto total =
        posicion(html, "<form method=\"post\" action=\"/total\">" + oculto_csrf + oculto_id);
    // The total is prefilled with comma decimals and no thousands separator, the form the amount
    // reader takes back unchanged.
    posicion(html, "<label for=\"total\">Nuevo total ($)</label><input id=\"total\" name=\"total\" "
                   "required value=\"1526,00\"><button type=\"submit\">Actualizar importe "
                   "total</button>");
    const auto agregar = posicion(html, "<h3>Agregar consumo o cargo</h3><form method=\"post\" "
                                        "action=\"/agregar\">" +
                                            oculto_csrf + oculto_id);
    posicion(html, "<label for=\"descripcion\">Concepto</label><input id=\"descripcion\" "
                   "name=\"descripcion\" required maxlength=\"120\"><label for=\"importe\">Importe "
                   "($)</label><input id=\"importe\" name=\"importe\" required><button "
                   "type=\"submit\">Agregar cargo</button>");
    const auto cargos = posicion(html, "<h3>Cargos actuales</h3>");
    const auto c1 = posicion(
        html, "<section>Frigobar · $ 20,00<form method=\"post\" "
              "action=\"/quitar\">" +
                  oculto_csrf + oculto_id + "<input type=\"hidden\" name=\"cargo\" value=\"" +
                  std::to_string(primero) + "\"><button type=\"submit\">Quitar cargo</button>");
    const auto c2 = posicion(html, "<section>Lavandería · $ 5,50<form method=\"post\" "
                                   "action=\"/quitar\">" +
                                       oculto_csrf + oculto_id +
                                       "<input type=\"hidden\" name=\"cargo\" value=\"" +
                                       std::to_string(segundo) + "\">");
    // The sections must run back link, header, total form, add form, charges heading, then charges
    // in creation order.
    EXPECT_LT(volver, cabeza);
    EXPECT_LT(cabeza, total);
    EXPECT_LT(total, agregar);
    EXPECT_LT(agregar, cargos);
    EXPECT_LT(cargos, c1);
    EXPECT_LT(c1, c2);
    EXPECT_EQ(html.find("Ajeno"), std::string::npos);
}

// Round trip: 1234550 cents prefills as 12345,50, and posting that text unchanged must leave the
// total at 1234550.
TEST_F(ReservasPanel, el_total_prellenado_lo_acepta_el_lector_de_importes_sin_cambios) {
    const auto id = reserva("101", "RESERVADA", "2026-05-10", 1234550);
    const std::string html = pagina(id).cuerpo;
    const std::string marca = "name=\"total\" required value=\"";
    const auto inicio = posicion(html, marca) + marca.size();
    const std::string prellenado = html.substr(inicio, html.find('"', inicio) - inicio);
    EXPECT_EQ(prellenado, "12345,50");
    const auto r = accion("/total", {{"id", std::to_string(id)}, {"total", prellenado}});
    EXPECT_EQ(r.status, 303) << r.cuerpo;
    EXPECT_EQ(total(id), 1234550);
}

TEST_F(ReservasPanel, una_reserva_que_no_esta_en_la_lista_da_404) {
    const auto finalizada = reserva("101", "FINALIZADA", "2026-05-10", 1000);
    const auto cancelada = reserva("102", "CANCELADA", "2026-05-10", 1000);
    const auto viva = reserva("103", "RESERVADA", "2026-05-10", 1000);
    // Missing, empty, non-numeric, negative, decimal or suffixed ids, an unknown id, closed stays
    // and a wrong parameter name all get the same 404 page and message.
    for (const std::string& ruta :
         {std::string("/reserva"), std::string("/reserva?id="), std::string("/reserva?id=abc"),
          std::string("/reserva?id=-1"), std::string("/reserva?id=1.0"),
          std::string("/reserva?id=") + std::to_string(viva) + "x",
          std::string("/reserva?id=99999"), "/reserva?id=" + std::to_string(finalizada),
          "/reserva?id=" + std::to_string(cancelada),
          std::string("/reserva?otro=") + std::to_string(viva)}) {
        const auto r = cliente().get(ruta, token_);
        EXPECT_EQ(r.status, 404) << ruta;
        EXPECT_EQ(r.titulo(), "Error") << ruta;
        EXPECT_NE(r.cuerpo.find("<section class=\"error\">Reserva inexistente.</section>"),
                  std::string::npos)
            << ruta;
    }
    // The live stay still opens, so the 404s above do not come from a broken session.
    EXPECT_EQ(pagina(viva).status, 200);
}

TEST_F(ReservasPanel, cambiar_el_total_queda_auditado_como_movil_y_vuelve_a_la_reserva) {
    const auto id = reserva("101", "RESERVADA", "2026-05-10", 150000);
    // '2000,5' reads as 2000.50, that is 200050 cents; the audit row records both amounts in cents
    // and the redirect goes back to the stay's page.
    const auto r = accion("/total", {{"id", std::to_string(id)}, {"total", "2000,5"}});
    EXPECT_EQ(r.status, 303) << r.cuerpo;
    EXPECT_EQ(r.cabecera("Location"), "/reserva?id=" + std::to_string(id));
    EXPECT_EQ(total(id), 200050);
    EXPECT_EQ(auditoria(),
              (std::vector<Auditoria>{
                  {"CAMBIO_TOTAL_MOVIL", id, "Importe anterior 150000 / nuevo 200050 centavos"}}));
    EXPECT_NE(pagina(id).cuerpo.find("Saldo: $ 2.000,50"), std::string::npos);
}

TEST_F(ReservasPanel, agregar_y_quitar_un_cargo_con_html_lo_muestra_como_texto) {
    const auto id = reserva("101", "CHECK-IN", "2026-05-10", 100000);
    // The description is stored as typed and escaped only on output.
    const std::string descripcion = "<script>alert('x')</script> & \"co\"";
    auto r =
        accion("/agregar",
               {{"id", std::to_string(id)}, {"descripcion", descripcion}, {"importe", "150,50"}});
    EXPECT_EQ(r.status, 303) << r.cuerpo;
    EXPECT_EQ(r.cabecera("Location"), "/reserva?id=" + std::to_string(id));
    // Adding 150,50 raises the stored total from 100000 to 115050 cents; removing the charge below
    // brings it back.
    EXPECT_EQ(total(id), 115050);
    const auto cargos = Operaciones().listar_cargos(id);
    ASSERT_EQ(cargos.size(), 1u);
    EXPECT_EQ(cargos[0].descripcion, descripcion);

    const std::string html = pagina(id).cuerpo;
    EXPECT_NE(html.find("&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt; &amp; &quot;co&quot; · "
                        "$ 150,50"),
              std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);

    r = accion("/quitar", {{"id", std::to_string(id)}, {"cargo", std::to_string(cargos[0].id)}});
    EXPECT_EQ(r.status, 303) << r.cuerpo;
    EXPECT_EQ(total(id), 100000);
    EXPECT_TRUE(Operaciones().listar_cargos(id).empty());
    // Both phone actions leave an audit row, in the order they were made.
    const auto registro = auditoria();
    ASSERT_EQ(registro.size(), 2u);
    EXPECT_EQ(registro[0].accion, "AGREGAR_CARGO_MOVIL");
    EXPECT_EQ(registro[1].accion, "QUITAR_CARGO_MOVIL");
    EXPECT_EQ(pagina(id).cuerpo.find("alert"), std::string::npos);
}

// Each refused action answers 400 with its message, no Location header, and leaves totals, charges
// and the audit table as they were.
TEST_F(ReservasPanel, las_negativas_se_muestran_en_la_pagina_400_y_no_cambian_nada) {
    const auto id = reserva("101", "CHECK-IN", "2026-05-10", 100000);
    const auto otra = reserva("102", "RESERVADA", "2026-05-10", 50000);
    const auto cerrada = reserva("103", "CHECK-IN", "2026-05-10", 50000);
    FinanzasService().abrir_caja(Importe(0));
    FinanzasService().registrar_pago_reserva(id, Importe("400"), "Efectivo");
    const auto ajeno = Operaciones().agregar_cargo(otra, "Cena", Importe("100"));
    const auto cargo_cerrada = Operaciones().agregar_cargo(cerrada, "Bar", Importe("10"));
    // The charge is added while the stay is active and the state is changed afterwards, leaving a
    // closed stay that still holds a charge.
    cambiar_estado(cerrada, "FINALIZADA");
    // The bad-amount message is taken from the amount reader itself, so the test follows its
    // wording.
    std::string mensaje_importe;
    try {
        centavos(Importe("abc"));
    } catch (const ErrorValidacion& e) {
        mensaje_importe = e.what();
    }
    ASSERT_FALSE(mensaje_importe.empty());
    const std::string sid = std::to_string(id);

    // A missing id counts as an inactive stay and a missing cargo as a charge of another stay;
    // 399,99 is below the 400 paid, so the new total is refused, and an unknown route gets 400,
    // not 404.
    const struct {
        std::string ruta;
        std::vector<std::pair<std::string, std::string>> campos;
        std::string mensaje;
    } casos[] = {
        {"/agregar",
         {{"id", sid}, {"descripcion", "Vino"}, {"importe", "0"}},
         "Ingrese una descripción y un importe mayor a cero."},
        {"/agregar",
         {{"id", sid}, {"descripcion", "   "}, {"importe", "10"}},
         "Ingrese una descripción y un importe mayor a cero."},
        {"/agregar", {{"id", sid}, {"descripcion", "Vino"}, {"importe", "abc"}}, mensaje_importe},
        {"/agregar",
         {{"descripcion", "Vino"}, {"importe", "10"}},
         "Sólo se admiten cargos en reservas activas."},
        {"/agregar",
         {{"id", std::to_string(cerrada)}, {"descripcion", "Vino"}, {"importe", "10"}},
         "Sólo se admiten cargos en reservas activas."},
        {"/quitar",
         {{"id", sid}, {"cargo", std::to_string(ajeno)}},
         "El cargo no corresponde a esta reserva."},
        {"/quitar", {{"id", sid}}, "El cargo no corresponde a esta reserva."},
        {"/quitar",
         {{"id", std::to_string(cerrada)}, {"cargo", std::to_string(cargo_cerrada)}},
         "No puede modificar una estadía cerrada."},
        {"/quitar", {{"id", sid}, {"cargo", "uno"}}, "El campo «cargo» debe ser un número entero."},
        {"/total", {{"id", "abc"}, {"total", "10"}}, "El campo «id» debe ser un número entero."},
        {"/total", {{"id", ""}, {"total", "10"}}, "El campo «id» debe ser un número entero."},
        {"/total", {{"id", sid}, {"total", "abc"}}, mensaje_importe},
        {"/total",
         {{"id", sid}, {"total", "399,99"}},
         "El total no puede ser menor que los pagos realizados ni que los cargos activos."},
        {"/total", {{"total", "10"}}, "El importe sólo puede cambiarse en reservas activas."},
        {"/total",
         {{"id", std::to_string(cerrada)}, {"total", "10"}},
         "El importe sólo puede cambiarse en reservas activas."},
        {"/otra", {{"id", sid}}, "Acción no reconocida."},
    };
    for (const auto& c : casos) {
        const auto r = accion(c.ruta, c.campos);
        // The encoded body names the case in failure output.
        const std::string caso = c.ruta + " " + formulario(c.campos);
        EXPECT_EQ(r.status, 400) << caso;
        EXPECT_EQ(r.titulo(), "Operación rechazada") << caso;
        EXPECT_NE(r.cuerpo.find("<section class=\"error\">" + c.mensaje +
                                "</section><p><a href=\"/\">Volver</a></p>"),
                  std::string::npos)
            << caso << "\n"
            << r.cuerpo;
        EXPECT_FALSE(r.cabecera("Location").has_value()) << caso;
    }
    // otra's total rose from 50000 to 60000 cents only through the desk charge of 100 made before
    // the requests.
    EXPECT_EQ(total(id), 100000);
    EXPECT_EQ(total(otra), 60000);
    EXPECT_EQ(Operaciones().listar_cargos(otra).size(), 1u);
    EXPECT_EQ(Operaciones().listar_cargos(cerrada).size(), 1u);
    EXPECT_TRUE(Operaciones().listar_cargos(id).empty());
    EXPECT_TRUE(auditoria().size() == 2u); // the two charges added above, from the desk
}

// With cargos_extra renamed, both the charge addition and the page read fail inside the database
// layer; the 500 page must show only the generic message, with no table name or SQL error text.
TEST_F(ReservasPanel, un_fallo_interno_da_la_pagina_500_sin_detalles) {
    const auto id = reserva("101", "RESERVADA", "2026-05-10", 100000);
    bloque([](ClosingConnection& c) { c.ejecutar("ALTER TABLE cargos_extra RENAME TO roto_x"); });
    const pruebas::RespuestaHttp respuestas[] = {
        accion("/agregar",
               {{"id", std::to_string(id)}, {"descripcion", "Vino"}, {"importe", "10"}}),
        pagina(id),
    };
    for (const auto& r : respuestas) {
        EXPECT_EQ(r.status, 500);
        EXPECT_EQ(r.titulo(), "Error");
        EXPECT_NE(r.cuerpo.find("<section class=\"error\">No se pudo completar la operación."
                                "</section>"),
                  std::string::npos);
        for (const char* detalle : {"cargos_extra", "roto_x", "no such", "SQL"})
            EXPECT_EQ(r.cuerpo.find(detalle), std::string::npos) << detalle;
    }
    // The failed addition left the stored total unchanged.
    EXPECT_EQ(total(id), 100000);
}

} // namespace
} // namespace quendal
