// Invoice requests the accountant can issue from: the hotel's tax data, the
// recipient's condition and document, the issued voucher, voiding, export.
#include "base_operaciones.h"
#include "operaciones/datos_fiscales.h"
#include "operaciones/exportar_facturas.h"
#include "rutas/rutas.h"
#include "soporte/archivo.h"
#include "soporte/lector_pdf.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quendal;
using namespace quendal::pruebas;

namespace {

// Runs f and returns the message of the first exception of type Error it throws, or "(aceptado)"
// if f returns normally; an exception of any other type escapes and fails the test, so each check
// also pins the error class.
template <class Error> std::string mensaje(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(aceptado)";
}

// Each test starts from the base fixture's state plus one room; the helpers build the fiscal
// setup, a finished stay and a valid request that single cases then change.
class FacturasContador : public BaseOperaciones {
protected:
    void SetUp() override {
        BaseOperaciones::SetUp();
        // Room 101 is created fresh for each test, so reservations in different tests never share
        // state.
        hab_ = habitacion("101");
    }
    // The hotel as the owner configures it.
    void hotel_fiscal(CondicionEmisor condicion, std::int64_t umbral = 100000000) {
        // Point of sale 3 and the default threshold of 100000000 centavos are fixed here; the CSV
        // and PDF tests expect "3" and "0003" from this value.
        guardar_datos_fiscales(administrador(),
                               {"Hotel Orvessa SRL", "30-71234567-1", condicion, 3, umbral});
    }
    // A finished stay of Juan Pérez (DNI 12.345.678) from the 8th to the 10th.
    std::int64_t estadia_terminada(std::int64_t total) {
        // The guest's DNI is given with dots so the draft test can check that it comes back as
        // digits only.
        const auto id =
            hotel.crear_reserva(hab_, DatosHuesped("Juan", "Pérez", "12.345.678", "", "juan@x.com"),
                                "2026-03-08", "2026-03-10", 1, "", {}, total);
        hotel.checkin(id, 0, "Efectivo", true);
        // Checking in and then out leaves the reservation finished, which is the case the draft
        // test needs.
        hotel.checkout(id);
        return id;
    }
    // A request for a Responsable Inscripto receptor identified by a valid CUIT; on its own it
    // passes validation, so a case that changes one field triggers only the rule for that field.
    SolicitudNueva pedido(std::int64_t reserva_id) {
        SolicitudNueva s;
        s.reserva_id = reserva_id;
        s.receptor = "Acme SA";
        s.condicion_iva = IVA_RESPONSABLE_INSCRIPTO;
        s.doc_tipo = "CUIT";
        s.documento = "30-71234567-1";
        s.domicilio = "Calle 1";
        return s;
    }
    std::int64_t hab_ = 0;
};

TEST_F(FacturasContador, los_datos_fiscales_los_guarda_solo_el_dueno_y_se_revisan) {
    // Before anything is saved, the reader returns empty or zero values and monotributista as the
    // condition.
    const DatosFiscalesHotel vacios = datos_fiscales_hotel();
    EXPECT_EQ(vacios.razon_social, "");
    EXPECT_EQ(vacios.condicion, CondicionEmisor::monotributista);
    EXPECT_EQ(vacios.punto_venta, 0);
    EXPECT_EQ(vacios.umbral_consumidor_final_centavos, 0);

    const DatosFiscalesHotel buenos{" Hotel Orvessa SRL ", "30-71234567-1",
                                    CondicionEmisor::responsable_inscripto, 3, 1000000000};
    // An employee and a missing user get the same permission error.
    EXPECT_EQ(mensaje<ErrorPermiso>([&] { guardar_datos_fiscales(empleado("ana"), buenos); }),
              "Esta función es exclusiva de un administrador activo.");
    EXPECT_EQ(mensaje<ErrorPermiso>([&] { guardar_datos_fiscales(std::nullopt, buenos); }),
              "Esta función es exclusiva de un administrador activo.");
    struct Caso {
        std::function<void(DatosFiscalesHotel&)> cambio;
        const char* mensaje;
    } casos[] = {
        {[](auto& d) { d.razon_social = "  "; }, "Indique la razón social del hotel."},
        {[](auto& d) { d.cuit = "30-71234567-2"; },
         "El CUIT 30-71234567-2 no es válido: según la regla del módulo 11 su dígito "
         "verificador es 1, no 2. Revise el número."},
        {[](auto& d) { d.punto_venta = 0; }, "El punto de venta debe ser un número de 1 a 99999."},
        {[](auto& d) { d.umbral_consumidor_final_centavos = -1; },
         "El monto a partir del cual se identifica al consumidor final no puede ser negativo."},
    };
    // Each case copies the valid data and breaks one field, so the expected message belongs to
    // that field alone.
    for (const auto& c : casos) {
        DatosFiscalesHotel d = buenos;
        c.cambio(d);
        EXPECT_EQ(mensaje<ErrorValidacion>([&] { guardar_datos_fiscales(administrador(), d); }),
                  c.mensaje);
    }
    // None of the rejected saves wrote a key starting with fiscal_, so validation runs before
    // anything is written.
    EXPECT_EQ(contar("configuracion_operativa", "clave LIKE 'fiscal_%'"), 0);

    guardar_datos_fiscales(administrador(), buenos);
    const DatosFiscalesHotel leidos = datos_fiscales_hotel();
    // Spaces around the business name are trimmed, and the CUIT is stored without dashes.
    EXPECT_EQ(leidos.razon_social, "Hotel Orvessa SRL");
    EXPECT_EQ(leidos.cuit, "30712345671");
    EXPECT_EQ(leidos.condicion, CondicionEmisor::responsable_inscripto);
    EXPECT_EQ(leidos.punto_venta, 3);
    EXPECT_EQ(leidos.umbral_consumidor_final_centavos, 1000000000);
    // The condition is stored under its own key as the text name of the enum value.
    EXPECT_EQ(config_leer(CLAVE_FISCAL_CONDICION_IVA), "RESPONSABLE_INSCRIPTO");
    // For a Responsable Inscripto hotel, a consumidor final receptor gets B, and the code 6 is
    // expected to give A.
    EXPECT_EQ(letra_factura_hotel(IVA_CONSUMIDOR_FINAL), 'B');
    EXPECT_EQ(letra_factura_hotel(6), 'A');
}

TEST_F(FacturasContador, el_borrador_de_una_estadia_terminada_trae_al_titular_y_sus_fechas) {
    hotel_fiscal(CondicionEmisor::monotributista);
    const auto res = estadia_terminada(250000);
    // The draft takes the holder's name, email and DNI (dots removed) from the reservation,
    // assumes a consumidor final, and uses the stay's dates as the period and today as the payment
    // due date.
    const BorradorSolicitud b = ops.borrador_solicitud(res);
    EXPECT_EQ(b.datos.reserva_id, res);
    EXPECT_EQ(b.datos.receptor, "Juan Pérez");
    EXPECT_EQ(b.datos.doc_tipo, "DNI");
    EXPECT_EQ(b.datos.documento, "12345678");
    EXPECT_EQ(b.datos.email, "juan@x.com");
    EXPECT_EQ(b.datos.condicion_iva, IVA_CONSUMIDOR_FINAL);
    EXPECT_EQ(b.datos.periodo_desde, "2026-03-08");
    EXPECT_EQ(b.datos.periodo_hasta, "2026-03-10");
    EXPECT_EQ(b.datos.vencimiento_pago, HOY);
    EXPECT_EQ(b.total_centavos, 250000);
    // A monotributista hotel issues C, so the whole 250000 total goes in the first member of the
    // split and the second is zero.
    EXPECT_EQ(b.letra, 'C');
    EXPECT_EQ(b.division, (DivisionIva{250000, 0}));

    // Saved as drafted (with the address), it carries the same data.
    SolicitudNueva datos = b.datos;
    // Only the address is added to the draft before it is saved.
    datos.domicilio = "Calle 2";
    const auto id = ops.solicitar_factura(datos);
    const auto s = ops.solicitud_factura(id).value();
    EXPECT_EQ(s.receptor, "Juan Pérez");
    EXPECT_EQ(s.documento, "12345678");
    EXPECT_EQ(s.periodo_desde, "2026-03-08");
    EXPECT_EQ(s.periodo_hasta, "2026-03-10");
    EXPECT_EQ(s.tipo_solicitado, "Factura C");
    EXPECT_EQ(s.letra, "C");

    // An id with no reservation is rejected with the same message as a cancelled one.
    EXPECT_EQ(mensaje<ErrorValidacion>([&] { ops.borrador_solicitud(9999); }),
              "Reserva inexistente o cancelada.");
}

TEST_F(FacturasContador, la_solicitud_guarda_condicion_documento_periodo_letra_e_importes) {
    hotel_fiscal(CondicionEmisor::responsable_inscripto);
    // The reservation runs 10 to 13 March in CHECK-IN state with a total of 1000000 centavos.
    const auto res = reserva(hab_, "2026-03-10", "2026-03-13", "CHECK-IN", 1, 1000000);
    SolicitudNueva p = pedido(res);
    // The saved period keeps this edited end date and does not reset it to the reservation's last
    // day.
    p.periodo_hasta = "2026-03-12"; // edited
    p.email = " a@acme.com ";
    const auto id = ops.solicitar_factura(p);
    const auto s = ops.solicitud_factura(id).value();
    EXPECT_EQ(s.condicion_iva_receptor, IVA_RESPONSABLE_INSCRIPTO);
    EXPECT_EQ(s.doc_tipo, "CUIT");
    // The CUIT from pedido is saved with its dashes removed.
    EXPECT_EQ(s.documento, "30712345671");
    EXPECT_EQ(s.email, "a@acme.com");
    EXPECT_EQ(s.periodo_desde, "2026-03-10");
    EXPECT_EQ(s.periodo_hasta, "2026-03-12");
    EXPECT_EQ(s.vencimiento_pago, HOY);
    EXPECT_EQ(s.condicion_iva_emisor, "RESPONSABLE_INSCRIPTO");
    EXPECT_EQ(s.letra, "A");
    EXPECT_EQ(s.tipo_solicitado, "Factura A");
    EXPECT_EQ(s.importe_centavos, 1000000);
    // The total includes 21 % VAT: 1000000 / 1.21 = 826446.28, which rounds to a net of 826446,
    // and the VAT is the rest, 1000000 − 826446 = 173554.
    EXPECT_EQ(s.neto_centavos, 826446); // 8264,46 for 10000,00 with 21 % included
    EXPECT_EQ(s.iva_centavos, 173554);
    EXPECT_EQ(s.estado, "PENDIENTE");

    // A consumidor final of the same hotel gets a B with the same split.
    SolicitudNueva cf = pedido(res);
    cf.condicion_iva = IVA_CONSUMIDOR_FINAL;
    cf.doc_tipo = "DNI";
    cf.documento = "1234567";
    const auto b = ops.solicitud_factura(ops.solicitar_factura(cf)).value();
    EXPECT_EQ(b.letra, "B");
    // Net plus VAT adds back exactly to the total, with no centavo lost to rounding.
    EXPECT_EQ(b.neto_centavos.value() + b.iva_centavos.value(), 1000000);
}

TEST_F(FacturasContador, una_solicitud_mal_formada_se_rechaza_sin_guardar_nada) {
    // The threshold of 100000 centavos is the $ 1.000,00 shown in the consumidor final message.
    hotel_fiscal(CondicionEmisor::monotributista, 100000);
    // This total is one centavo above the threshold, so an unnamed consumidor final on this
    // reservation must be rejected.
    const auto res = reserva(hab_, "2026-03-10", "2026-03-12", "RESERVADA", 1, 100001);
    // This total is exactly at the threshold, for the accepted case at the end of the test.
    const auto barata =
        reserva(habitacion("102"), "2026-03-10", "2026-03-12", "RESERVADA", 1, 100000);
    const auto cancelada = reserva(hab_, "2026-03-20", "2026-03-22", "CANCELADA");
    struct Caso {
        std::function<void(SolicitudNueva&)> cambio;
        std::string mensaje;
    } casos[] = {
        {[](auto& s) { s.receptor = " "; }, "Indique destinatario y CUIT/DNI de facturación."},
        {[](auto& s) { s.documento = ""; }, "Indique destinatario y CUIT/DNI de facturación."},
        {[&](auto& s) { s.reserva_id = cancelada; }, "Reserva inexistente o cancelada."},
        {[](auto& s) { s.periodo_desde = "10/03/2026"; },
         "Indique las fechas del período facturado."},
        {[](auto& s) {
             s.periodo_desde = "2026-03-12";
             s.periodo_hasta = "2026-03-11";
         },
         "El período facturado termina antes de empezar."},
        {[](auto& s) { s.vencimiento_pago = "2026-13-01"; },
         "Indique la fecha de vencimiento del pago."},
        {[](auto& s) { s.documento = "30-71234567-9"; },
         "El CUIT 30-71234567-9 no es válido: según la regla del módulo 11 su dígito "
         "verificador es 1, no 9. Revise el número."},
        {[](auto& s) {
             s.doc_tipo = "DNI";
             s.documento = "12345678";
         },
         "Un receptor Responsable Inscripto debe identificarse con su CUIT."},
        {[](auto& s) {
             s.condicion_iva = IVA_CONSUMIDOR_FINAL;
             s.doc_tipo = "Sin identificar";
             s.documento = "";
         },
         "Un consumidor final por más de $ 1.000,00 debe identificarse con nombre, documento y "
         "domicilio."},
    };
    // Each case starts from a valid request and changes only what it tests.
    for (const auto& c : casos) {
        SolicitudNueva s = pedido(res);
        c.cambio(s);
        EXPECT_EQ(mensaje<ErrorValidacion>([&] { ops.solicitar_factura(s); }), c.mensaje);
    }
    // No rejected case left a row in solicitudes_factura.
    EXPECT_EQ(contar("solicitudes_factura"), 0);

    // At the threshold an unnamed consumidor final is accepted, numbered 0.
    SolicitudNueva s = pedido(barata);
    s.condicion_iva = IVA_CONSUMIDOR_FINAL;
    s.receptor = "Consumidor final";
    s.doc_tipo = "Sin identificar";
    s.documento = "";
    const auto id = ops.solicitar_factura(s);
    // At exactly the threshold the request is accepted because the rule applies only to amounts
    // above it, and the empty document is stored as "0".
    EXPECT_EQ(ops.solicitud_factura(id)->documento, "0");
}

TEST_F(FacturasContador, registrar_el_comprobante_guarda_tipo_punto_numero_cae_y_vencimiento) {
    hotel_fiscal(CondicionEmisor::monotributista);
    const auto res = reserva(hab_, "2026-03-10", "2026-03-12", "CHECK-IN", 1, 50000);
    SolicitudNueva p = pedido(res);
    // The hotel is monotributista, so the request is for a C whatever receptor condition is given.
    p.condicion_iva = 6;
    const auto id = ops.solicitar_factura(p);
    // Two identical requests, so the second can later be used to register the voucher already
    // registered on the first.
    const auto otra = ops.solicitar_factura(p);
    const auto registrar = [&](std::int64_t sol, ComprobanteEmitido c) {
        return mensaje<ErrorValidacion>([&] { ops.registrar_factura_emitida(sol, c); });
    };
    // The CAE has only 13 digits here, one short.
    EXPECT_EQ(registrar(id, {"C", 3, 1234, "7412345678901", "2026-03-20"}),
              "El CAE debe tener exactamente 14 dígitos.");
    // The voucher letter must match the letter of the request.
    EXPECT_EQ(registrar(id, {"B", 3, 1234, "74123456789012", "2026-03-20"}),
              "La solicitud es de factura C: registre el comprobante C emitido.");
    // An unknown id is reported as not pending, not as missing.
    EXPECT_EQ(registrar(9999, {"C", 3, 1234, "74123456789012", "2026-03-20"}),
              "Sólo se pueden registrar solicitudes pendientes.");
    // A lowercase letter and a CAE with spaces around it are accepted; they are stored as "C" and
    // without spaces.
    EXPECT_EQ(registrar(id, {"c", 3, 1234, " 74123456789012 ", "2026-03-20"}), "(aceptado)");
    // After a successful registration the request is no longer pending, so a second registration
    // is refused.
    EXPECT_EQ(registrar(id, {"C", 3, 1235, "74123456789013", "2026-03-20"}),
              "Sólo se pueden registrar solicitudes pendientes.");
    // The same letter, point of sale and number are rejected on another request, and the message
    // names the first; the voucher is printed as a 4-digit point of sale and an 8-digit number.
    EXPECT_EQ(registrar(otra, {"C", 3, 1234, "74123456789013", "2026-03-20"}),
              "El comprobante C 0003-00001234 ya está registrado en la solicitud N° " +
                  std::to_string(id) + ".");

    const auto lista = ops.solicitudes_factura();
    ASSERT_EQ(lista.size(), 2u);
    // The request created first is expected at index 1 of the list.
    const auto& s = lista[1];
    ASSERT_EQ(s.id, id);
    EXPECT_EQ(s.estado, "EMITIDA_EXTERNAMENTE");
    EXPECT_EQ(s.comprobante_externo, "C 0003-00001234");
    EXPECT_EQ(s.comprobante_letra, "C");
    EXPECT_EQ(s.comprobante_punto_venta, 3);
    EXPECT_EQ(s.comprobante_numero, 1234);
    EXPECT_EQ(s.cae, "74123456789012");
    EXPECT_EQ(s.cae_vencimiento, "2026-03-20");
    // The registration time comes from the fixture's clock, the same one that gives the voiding
    // time below.
    EXPECT_EQ(s.registrada_en, "2026-03-10 10:00:00");
    // Only the second request is still pending.
    EXPECT_EQ(ops.solicitudes_pendientes().size(), 1u);
}

TEST_F(FacturasContador, anular_pide_permiso_y_motivo_y_queda_auditado) {
    hotel_fiscal(CondicionEmisor::monotributista);
    const auto res = reserva(hab_, "2026-03-10", "2026-03-12", "CHECK-IN", 1, 50000);
    const auto id = ops.solicitar_factura(pedido(res));
    const Usuario ana = empleado("ana"); // no facturacion_gestionar by default
    EXPECT_EQ(mensaje<ErrorPermiso>([&] { ops.anular_solicitud_factura(id, "Error", ana); }),
              "Tu usuario no tiene permiso para: Administrar solicitudes y comprobantes de ARCA");
    EXPECT_EQ(
        mensaje<ErrorValidacion>([&] { ops.anular_solicitud_factura(id, "  ", administrador()); }),
        "Indique el motivo de la anulación.");
    // The two refused voidings left the request pending.
    EXPECT_EQ(ops.solicitud_factura(id)->estado, "PENDIENTE");

    // The reason is saved trimmed, and the user name of administrador() is recorded as "dueno".
    ops.anular_solicitud_factura(id, " Pidió otra razón social ", administrador());
    const auto s = ops.solicitud_factura(id).value();
    EXPECT_EQ(s.estado, "ANULADA");
    EXPECT_EQ(s.motivo_anulacion, "Pidió otra razón social");
    EXPECT_EQ(s.anulada_por, "dueno");
    EXPECT_EQ(s.anulada_en, "2026-03-10 10:00:00");
    // Exactly one audit row is written, tied to the reservation, with the request id, the user and
    // the trimmed reason.
    EXPECT_EQ(contar("auditoria_movil",
                     "accion = 'ANULAR_SOLICITUD_FACTURA' AND reserva_id = " + std::to_string(res) +
                         " AND detalle = 'Solicitud " + std::to_string(id) +
                         " anulada por dueno: Pidió otra razón social'"),
              1);
    // A voided request is neither voided again nor registered.
    EXPECT_EQ(mensaje<ErrorValidacion>(
                  [&] { ops.anular_solicitud_factura(id, "Otra vez", administrador()); }),
              "Sólo se pueden anular solicitudes pendientes.");
    // The free-text registration path also refuses a voided request.
    EXPECT_EQ(mensaje<ErrorValidacion>([&] { ops.registrar_factura_externa(id, "C 1-1"); }),
              "Sólo se pueden registrar solicitudes pendientes.");
    EXPECT_TRUE(ops.solicitudes_pendientes().empty());
}

TEST_F(FacturasContador, el_csv_para_el_contador_vuelve_igual_por_el_lector_de_python) {
    hotel_fiscal(CondicionEmisor::responsable_inscripto);
    const auto res = reserva(hab_, "2026-03-10", "2026-03-12", "CHECK-IN", 1, 12345);
    SolicitudNueva p = pedido(res);
    // A receptor starting with '=' and remarks starting with '-' must come out with a leading
    // apostrophe so a spreadsheet shows them as text; the address has a semicolon, a line break
    // and quotes that must come back unchanged.
    p.receptor = "=HIPERVINCULO(\"x\";\"y\")";
    p.domicilio = "Av. Siempre Viva 742; piso 2\nDepto \"B\"";
    p.observaciones = "-menos";
    const auto a = ops.solicitar_factura(p);
    // Moving the clock one day forward gives the second request the date 11/03/2026.
    avanzar(86400);
    SolicitudNueva cf = pedido(res);
    cf.condicion_iva = IVA_CONSUMIDOR_FINAL;
    cf.doc_tipo = "DNI";
    cf.documento = "12.345.678";
    cf.receptor = "Martín Ñandú";
    const auto b = ops.solicitar_factura(cf);
    // Registering b leaves only a pending.
    ops.registrar_factura_emitida(b, {"B", 3, 7, "74123456789012", "2026-03-21"});

    const auto pendientes = ops.solicitudes_pendientes();
    ASSERT_EQ(pendientes.size(), 1u);
    // Periods filter by request date: 11 to 31 March holds only b, while 10 to 11 holds both, so
    // both ends are inclusive.
    const auto del_periodo = ops.solicitudes_del_periodo("2026-03-11", "2026-03-31");
    ASSERT_EQ(del_periodo.size(), 1u);
    EXPECT_EQ(del_periodo[0].id, b);
    EXPECT_EQ(ops.solicitudes_del_periodo("2026-03-10", "2026-03-11").size(), 2u);

    const auto ruta = carpeta_.ruta() / "solicitudes.csv";
    exportar_solicitudes_csv(ruta, ops.solicitudes_del_periodo("2026-03-01", "2026-03-31"));
    const auto filas = filas_leidas_por_python(ruta);
    // One header row plus the two requests.
    ASSERT_EQ(filas.size(), 3u);
    // What the Python reader sees must equal the rows the exporter builds in memory.
    EXPECT_EQ(filas, filas_csv_solicitudes(ops.solicitudes_del_periodo("2026-03-01", "2026-03-31"),
                                           datos_fiscales_hotel()));
    const auto& h = filas[0];
    // Columns are found by header text, so the checks do not depend on column order; a missing
    // header is reported by name.
    const auto columna = [&](const std::string& nombre) {
        const auto it = std::find(h.begin(), h.end(), nombre);
        EXPECT_NE(it, h.end()) << nombre;
        return static_cast<std::size_t>(it - h.begin());
    };
    const auto& fa = filas[1];
    EXPECT_EQ(fa[columna("Solicitud N°")], std::to_string(a));
    EXPECT_EQ(fa[columna("Apellido y nombre / Razón social")], "'=HIPERVINCULO(\"x\";\"y\")");
    // The address keeps its semicolon, line break and quotes inside one field.
    EXPECT_EQ(fa[columna("Domicilio")], "Av. Siempre Viva 742; piso 2\nDepto \"B\"");
    EXPECT_EQ(fa[columna("Observaciones")], "'-menos");
    EXPECT_EQ(fa[columna("Tipo de comprobante")], "Factura A");
    EXPECT_EQ(fa[columna("Código de comprobante")], "1");
    EXPECT_EQ(fa[columna("Punto de venta")], "3");
    EXPECT_EQ(fa[columna("CUIT del emisor")], "30712345671");
    EXPECT_EQ(fa[columna("Concepto")], "Servicios");
    // Dates are written day/month/year.
    EXPECT_EQ(fa[columna("Período desde")], "10/03/2026");
    EXPECT_EQ(fa[columna("Período hasta")], "12/03/2026");
    EXPECT_EQ(fa[columna("Condición frente al IVA del receptor")], "Responsable Inscripto");
    EXPECT_EQ(fa[columna("Código de condición frente al IVA")], "1");
    EXPECT_EQ(fa[columna("Código de tipo de documento")], "80");
    EXPECT_EQ(fa[columna("Número de documento")], "30712345671");
    // 12345 / 1.21 = 10202.48 rounds to a net of 10202, shown as 102,02, and 12345 − 10202 = 2143
    // is shown as 21,43, with a decimal comma.
    EXPECT_EQ(fa[columna("Importe neto gravado ($)")], "102,02");
    EXPECT_EQ(fa[columna("IVA 21 % ($)")], "21,43");
    EXPECT_EQ(fa[columna("Importe total ($)")], "123,45");
    EXPECT_EQ(fa[columna("Estado")], "Pendiente");
    const auto& fb = filas[2];
    EXPECT_EQ(fb[columna("Apellido y nombre / Razón social")], "Martín Ñandú");
    EXPECT_EQ(fb[columna("Tipo de documento")], "DNI");
    EXPECT_EQ(fb[columna("Código de tipo de documento")], "96");
    EXPECT_EQ(fb[columna("Número de documento")], "12345678");
    EXPECT_EQ(fb[columna("Comprobante emitido")], "B 0003-00000007");
    EXPECT_EQ(fb[columna("CAE")], "74123456789012");
    EXPECT_EQ(fb[columna("Vencimiento del CAE")], "21/03/2026");
    EXPECT_EQ(fb[columna("Fecha de solicitud")], "11/03/2026");
    // Every row has as many fields as the header, so the embedded line break did not split a row.
    for (const auto& f : filas)
        EXPECT_EQ(f.size(), h.size());
}

TEST_F(FacturasContador, el_pdf_de_una_solicitud_ocupa_una_pagina_sin_cortar_textos) {
    hotel_fiscal(CondicionEmisor::responsable_inscripto);
    const auto res = reserva(hab_, "2026-03-10", "2026-03-12", "CHECK-IN", 1, 12345);
    SolicitudNueva p = pedido(res);
    // The long business name and address must wrap inside the page.
    p.receptor = "Compañía Hotelera y de Servicios Turísticos del Litoral Argentino Sociedad "
                 "Anónima Comercial, Industrial, Financiera e Inmobiliaria";
    p.domicilio = "Avenida Presidente Figueroa Alcorta 3000, piso 14, oficina B, Ciudad Autónoma "
                  "de Buenos Aires";
    p.observaciones = "Enviar por correo al contador";
    const auto id = ops.solicitar_factura(p);
    ops.registrar_factura_emitida(id, {"A", 3, 1234, "74123456789012", "2026-03-20"});
    const auto ruta = crear_pdf_solicitud_factura(id);
    // The PDF is written to the facturas folder under CIERRES_DIR().
    EXPECT_EQ(ruta.parent_path(), CIERRES_DIR() / "facturas");
    const PdfLeido pdf = leer_pdf(ruta);
    ASSERT_EQ(pdf.paginas.size(), 1u);
    for (const LineaLeida& l : pdf.lineas) {
        // Each text line must sit within 44 points of both side margins, with 0.5 of tolerance,
        // and no baseline may be below 40, so nothing is cut off or spills past the page.
        EXPECT_GE(l.x, 44 - 0.5) << l.texto;
        EXPECT_LE(l.x + l.ancho, pdf.paginas[0].ancho - 44 + 0.5) << l.texto;
        EXPECT_GE(l.base, 40) << l.texto;
    }
    EXPECT_TRUE(pdf.contiene("SOLICITUD DE FACTURA N° " + std::to_string(id)));
    // The text between the two labels, joined back together, must equal the full name, so wrapping
    // loses no words.
    EXPECT_EQ(unidas(pdf.tramo("Apellido y nombre", "Condición frente")),
              "Apellido y nombre / Razón social: " + p.receptor);
    EXPECT_TRUE(pdf.contiene("Tipo: Factura A (código 1)"));
    // The PDF shows the CUIT with dashes even though it is stored as digits only.
    EXPECT_TRUE(pdf.contiene("Documento: CUIT (código 80) 30-71234567-1"));
    EXPECT_TRUE(pdf.contiene("Importe neto gravado: $ 102,02"));
    EXPECT_TRUE(pdf.contiene("IVA 21 %: $ 21,43"));
    EXPECT_TRUE(pdf.contiene("Importe total: $ 123,45"));
    EXPECT_TRUE(pdf.contiene("Comprobante: A 0003-00001234"));
    EXPECT_TRUE(pdf.contiene("CAE: 74123456789012"));
    EXPECT_TRUE(pdf.contiene("Vencimiento del CAE: 20/03/2026"));
    // Asking for a PDF of an unknown request raises a validation error and not a file error.
    EXPECT_EQ(mensaje<ErrorValidacion>([&] { crear_pdf_solicitud_factura(9999); }),
              "Solicitud de factura inexistente.");
}

} // namespace
