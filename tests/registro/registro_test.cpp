// The guest register: data of holders and companions, required fields at
// check-in, the registration card, the travellers' register and the search
// by document.
#include "arranque/arranque.h"
#include "database/database.h"
#include "hotel_service/hotel_prueba.h"
#include "registro/ficha_registro.h"
#include "registro/paises.h"
#include "registro/registro.h"
#include "registro/registro_pasajeros.h"
#include "rutas/rutas.h"
#include "seguridad/permisos.h"
#include "seguridad/usuarios.h"
#include "soporte/lector_pdf.h"
#include "tickets/documento_pdf.h"
#include "utils/texto.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quendal::pruebas {

namespace {

// Builds a holder or companion from name, surname and document number, then attaches the register
// data.
DatosHuesped persona(std::string nombre, std::string apellido, std::string dni,
                     DatosRegistro registro) {
    DatosHuesped d{std::move(nombre), std::move(apellido), std::move(dni)};
    d.registro = std::move(registro);
    return d;
}

// Gives a complete record for a DNI holder who lives in Argentina, with province, locality, birth
// date, sex, address and trip origin and destination filled in.
DatosRegistro de_cordoba() {
    return {"DNI",           "AR",      "AR",   "AR", "Córdoba", "Villa María", "1980-02-01", "F",
            "San Martín 12", "Rosario", "Salta"};
}

// Gives a passport record with its province and locality left empty, as the rules below require
// for anyone living outside Argentina. Its sex value is "X".
DatosRegistro de_montevideo() {
    return {"Pasaporte",  "UY", "UY",       "UY",         "",       "",
            "2001-12-24", "X",  "Rambla 5", "Montevideo", "Mendoza"};
}

class Registro : public HotelPrueba {
protected:
    // Creates the owner as an administrator and an employee created by that owner. Each is held as
    // an optional Usuario so tests can pass either of them, or no user at all, to
    // permission-checked calls.
    void SetUp() override {
        HotelPrueba::SetUp();
        const auto id = crear_usuario("dueno", "Dueño", "clave del dueño 1234", ROL_ADMIN);
        dueno_ = Usuario{id, "dueno", "Dueño", std::string(ROL_ADMIN)};
        const auto e = crear_usuario("ana", "Ana", "clave de ana 12345", ROL_EMPLEADO, dueno_);
        empleada_ = Usuario{e, "ana", "Ana", std::string(ROL_EMPLEADO)};
    }

    std::vector<HuespedReserva> personas(std::int64_t reserva_id) const {
        return hotel.huespedes_de_reserva(reserva_id);
    }

    std::optional<Usuario> dueno_, empleada_;
};

} // namespace

TEST_F(Registro, los_datos_del_titular_y_de_los_acompanantes_se_guardan_y_se_leen) {
    const auto h = habitacion("101");
    const auto r = reservar(
        h, dia(0), dia(2), 0, persona("Lucía", "Pérez", "30111222", de_cordoba()),
        {persona("Tomás", "Silva", "AB123456", de_montevideo()), DatosHuesped{"Sin", "Datos"}});
    const auto p = personas(r);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(hotel.datos_registro(p[0].id), de_cordoba());
    // Only p[0] is relied on to be the holder. Companions are matched by surname, so their order
    // does not matter.
    std::map<std::string, DatosRegistro> por_apellido;
    for (const auto& x : p)
        por_apellido[x.apellido] = hotel.datos_registro(x.id);
    EXPECT_EQ(por_apellido["Silva"], de_montevideo());
    EXPECT_EQ(por_apellido["Datos"], DatosRegistro{});
    // What was not given is stored as null, as on an older row.
    EXPECT_EQ(bloque_lectura([&](ClosingConnection& con) {
                  return con
                      .consultar_uno("SELECT count(*) AS n FROM huespedes WHERE"
                                     " nacionalidad IS NULL AND apellido = 'Datos'")
                      ->entero("n");
              }),
              1);
    // Codes typed in small letters are stored in capitals; texts trimmed.
    DatosRegistro cambio = de_montevideo();
    cambio.nacionalidad = " br ";
    cambio.domicilio = "  Av. Brasil 1 ";
    // The optional third argument replaces the document number, and it is trimmed like the other
    // texts: "  P998 " is stored as "P998".
    hotel.guardar_datos_registro(p[0].id, cambio, std::string("  P998 "));
    DatosRegistro esperado = de_montevideo();
    esperado.nacionalidad = "BR";
    esperado.domicilio = "Av. Brasil 1";
    EXPECT_EQ(hotel.datos_registro(p[0].id), esperado);
    EXPECT_EQ(personas(r)[0].dni, "P998");
}

TEST_F(Registro, un_dato_fuera_de_su_lista_se_rechaza_nombrando_a_la_persona) {
    const auto h = habitacion("101");
    struct Caso {
        DatosRegistro d;
        std::string mensaje;
    };
    // con copies the valid record and applies one change, so each case breaks exactly one rule.
    auto con = [](auto cambiar) {
        DatosRegistro d = de_cordoba();
        cambiar(d);
        return d;
    };
    const Caso casos[] = {
        {con([](DatosRegistro& d) { d.tipo_documento = "Libreta"; }),
         "El tipo de documento de Tomás Silva debe ser DNI, Pasaporte, Cédula MERCOSUR u Otro."},
        {con([](DatosRegistro& d) { d.sexo = "Z"; }), "El sexo de Tomás Silva debe ser F, M o X."},
        {con([](DatosRegistro& d) { d.nacionalidad = "ZZ"; }),
         "El país indicado en «Nacionalidad» de Tomás Silva no está en la lista de países."},
        {con([](DatosRegistro& d) { d.pais_residencia = "UY"; }),
         "La provincia y la localidad de residencia de Tomás Silva sólo corresponden a quien "
         "reside en la Argentina."},
        {con([](DatosRegistro& d) { d.provincia_residencia = "Cordoba"; }),
         "La provincia de residencia de Tomás Silva no es una de las 24 jurisdicciones de la "
         "Argentina."},
        {con([](DatosRegistro& d) { d.fecha_nacimiento = "1980-02-30"; }),
         "La fecha de nacimiento de Tomás Silva no es válida."},
        {con([](DatosRegistro& d) { d.fecha_nacimiento = "2026-03-11"; }),
         "La fecha de nacimiento de Tomás Silva no puede ser posterior a hoy."},
    };
    // The future birth date case depends on the fixture's today being 10/03/2026, as the
    // registration card test shows for dia(0).
    for (const auto& c : casos) {
        EXPECT_EQ(mensaje_de([&] {
                      // The holder is valid and the companion is not, so every message names the
                      // companion. Each rejection must come from the validation and not from the
                      // room being taken.
                      reservar(h, dia(0), dia(1), 0, {"Ana", "García"},
                               {persona("Tomás", "Silva", "1", c.d)});
                  }),
                  c.mensaje);
    }
    // The whole booking was refused each time: no guest, no stay.
    EXPECT_EQ(contar("reservas"), 0);
    // Nothing was stored, so a bad companion rejects the whole booking, holder included.
    EXPECT_EQ(contar("huespedes"), 0);
}

TEST_F(Registro, el_checkin_rechaza_un_dato_obligatorio_faltante_nombrando_persona_y_dato) {
    // The fields are given in one order and returned in another, so the stored list keeps the
    // program's own field order and not the order given.
    fijar_campos_obligatorios({"fecha_nacimiento", "nacionalidad", "dni"});
    EXPECT_EQ(campos_obligatorios(),
              (std::vector<std::string>{"dni", "nacionalidad", "fecha_nacimiento"}));
    const auto h = habitacion("101");
    DatosRegistro sin_nacimiento = de_cordoba();
    sin_nacimiento.fecha_nacimiento = "";
    DatosRegistro sin_nacionalidad = de_montevideo();
    sin_nacionalidad.nacionalidad = "";
    const auto r =
        reservar(h, dia(0), dia(2), 0, persona("Lucía", "Pérez", "30111222", sin_nacimiento),
                 {persona("Tomás", "Silva", "", sin_nacionalidad)});
    // There is one entry per person who lacks something, holder first, and each person's fields
    // come in that same fixed order. The companion lacks both the empty document number and the
    // empty nationality.
    const auto faltan = faltantes_registro(r);
    ASSERT_EQ(faltan.size(), 2u);
    EXPECT_EQ(faltan[0].persona, "Lucía Pérez");
    EXPECT_TRUE(faltan[0].es_titular);
    EXPECT_EQ(faltan[0].campos, std::vector<std::string>{"fecha_nacimiento"});
    EXPECT_EQ(faltan[1].persona, "Tomás Silva");
    EXPECT_EQ(faltan[1].campos, (std::vector<std::string>{"dni", "nacionalidad"}));
    // The message joins the people with "; " and replaces each field key with its Spanish label.
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(r); }),
              "Faltan datos obligatorios del registro: Lucía Pérez: Fecha de nacimiento; "
              "Tomás Silva: Número de documento, Nacionalidad.");
    // A refused check-in leaves the booking in RESERVADA.
    EXPECT_EQ(estado(r), "RESERVADA");

    // Filled in at the desk, the check-in goes through.
    const auto p = personas(r);
    hotel.guardar_datos_registro(p[0].id, de_cordoba());
    // The companion's document number was empty, so it is passed again here with the register
    // data.
    hotel.guardar_datos_registro(p[1].id, de_montevideo(), std::string("AB123456"));
    EXPECT_TRUE(faltantes_registro(r).empty());
    hotel.checkin(r);
    EXPECT_EQ(estado(r), "CHECK-IN");
}

TEST_F(Registro, residencia_argentina_sin_provincia_se_rechaza_si_la_provincia_es_obligatoria) {
    fijar_campos_obligatorios({"pais_residencia", "provincia_residencia"});
    const auto h = habitacion("101");
    const auto h2 = habitacion("102");
    DatosRegistro sin_provincia = de_cordoba();
    // The guest lives in Argentina, so the province is required and its absence blocks check-in.
    sin_provincia.provincia_residencia = "";
    const auto r = reservar(h, dia(0), dia(1), 0, persona("Lucía", "Pérez", "1", sin_provincia));
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(r); }),
              "Faltan datos obligatorios del registro: Lucía Pérez: Provincia de residencia.");
    // A resident of another country has no province to give.
    const auto r2 =
        reservar(h2, dia(0), dia(1), 0, persona("Tomás", "Silva", "1", de_montevideo()));
    // mensaje_de gives this text when the call throws nothing, so the check-in went through.
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(r2); }), "(sin error)");
    // With no residence at all both are missing.
    const auto h3 = habitacion("103");
    // With no register data at all, the country is missing. The province counts as missing too,
    // even though no country says it applies.
    const auto r3 = reservar(h3, dia(0), dia(1), 0, {"Sin", "Residencia"});
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(r3); }),
              "Faltan datos obligatorios del registro: Sin Residencia: País de residencia, "
              "Provincia de residencia.");
    // An unknown field name is rejected instead of being stored.
    EXPECT_THROW(fijar_campos_obligatorios({"color_de_ojos"}), ErrorValidacion);
}

TEST_F(Registro, sin_datos_obligatorios_elegidos_el_checkin_sigue_como_antes) {
    const auto r = reservar(habitacion("101"), dia(0), dia(1), 0, {"Ana", "García"});
    EXPECT_TRUE(faltantes_registro(r).empty());
    hotel.checkin(r);
    EXPECT_EQ(estado(r), "CHECK-IN");
}

// Rebuilds a file in the older form and checks that preparar_tablas backs it up, adds the columns
// and keeps every row.
TEST_F(Registro, una_base_anterior_gana_las_columnas_tras_una_copia_sin_perder_filas) {
    const auto h = habitacion("101");
    reservar(h, dia(0), dia(1), 0, {"Ana", "García", "123"}, {{"Beto", "Gómez"}});
    // The file as an older release left it: huespedes without the columns.
    bloque([](ClosingConnection& con) {
        // Dropping every register column of huespedes leaves the table as an older schema had it.
        for (const char* c : COLUMNAS_REGISTRO_HUESPED)
            con.ejecutar_script(std::string("ALTER TABLE huespedes DROP COLUMN ") + c);
    });
    // Existing copies are removed so that the check below sees only a copy made by this call to
    // preparar_tablas.
    for (const auto& c : copias())
        std::filesystem::remove(c);
    preparar_tablas();
    ASSERT_FALSE(copias().empty()) << "a copy before the change";
    bloque_lectura([](ClosingConnection& con) {
        for (const char* c : COLUMNAS_REGISTRO_HUESPED)
            EXPECT_TRUE(con.columna_existe("huespedes", c)) << c;
    });
    EXPECT_EQ(contar("huespedes"), 2);
    EXPECT_EQ(contar("reserva_huespedes"), 2);
    // The fresh database holds one booking, looked up by id 1, and its holder keeps the document
    // number.
    EXPECT_EQ(personas(1)[0].dni, "123");
    // The copy still has the older form and every row.
    const std::string copia = "'" + ruta_utf8(copias().front()) + "'";
    // The sqlite3 command line reads the copy. Its output ends with a newline, and a count of 0
    // for nacionalidad shows the copy kept the older columns.
    EXPECT_EQ(salida_de("sqlite3 " + copia + " 'SELECT count(*) FROM huespedes'"), "2\n");
    EXPECT_EQ(salida_de("sqlite3 " + copia +
                        " \"SELECT count(*) FROM pragma_table_info('huespedes')"
                        " WHERE name = 'nacionalidad'\""),
              "0\n");
    // Starting again changes nothing and takes no copy.
    for (const auto& c : copias())
        std::filesystem::remove(c);
    // A second run finds the columns already there, so it must neither alter the file nor take a
    // copy.
    preparar_tablas();
    EXPECT_TRUE(copias().empty());
}

TEST_F(Registro, la_ficha_de_registro_tiene_los_datos_de_cada_persona) {
    fijar_nombre_hotel("Hostería del Lago");
    fijar_reglamento_hotel("El desayuno se sirve de 7 a 10.\nLa salida es hasta las 10.");
    const auto r = reservar(habitacion("204"), dia(0), dia(3), 0,
                            persona("Lucía", "Pérez", "30111222", de_cordoba()),
                            {persona("Tomás", "Silva", "AB123456", de_montevideo())});
    const auto pdf = carpeta_.ruta() / "ficha.pdf";
    emitir_ficha_registro(r, pdf);
    const PdfLeido leido = leer_pdf(pdf);
    EXPECT_EQ(leido.paginas.size(), 1u);
    const std::string texto = unidas(leido.lineas);
    // Stored ISO dates are shown as day/month/year and country codes as Spanish names. The
    // companion's residence shows only the country, and each line of the rules appears on its own.
    for (const char* parte : {"Hostería del Lago",
                              "Habitación 204",
                              "Entrada: 10/03/2026",
                              "Salida: 13/03/2026",
                              "Titular: Pérez, Lucía",
                              "DNI 30111222 (emitido por Argentina)",
                              "Nacionalidad: Argentina",
                              "Sexo: F",
                              "Fecha de nacimiento: 01/02/1980",
                              "Residencia: Argentina, Córdoba, Villa María",
                              "Domicilio: San Martín 12",
                              "Origen del viaje: Rosario",
                              "Destino: Salta",
                              "Acompañante 1: Silva, Tomás",
                              "Pasaporte AB123456 (emitido por Uruguay)",
                              "Nacionalidad: Uruguay",
                              "Sexo: X",
                              "Fecha de nacimiento: 24/12/2001",
                              "Residencia: Uruguay",
                              "Domicilio: Rambla 5",
                              "El desayuno se sirve de 7 a 10.",
                              "La salida es hasta las 10.",
                              "Firma del titular"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
    // An unknown reservation raises the message and leaves no file behind.
    EXPECT_EQ(mensaje_de([&] { emitir_ficha_registro(999, carpeta_.ruta() / "otra.pdf"); }),
              "Reserva inexistente.");
    EXPECT_FALSE(std::filesystem::exists(carpeta_.ruta() / "otra.pdf"));
}

// The period's edges: every moment of its first and last day is in, the
// moments around them are out (the last day of a month included).
TEST_F(Registro, el_periodo_incluye_sus_dias_enteros_y_nada_mas) {
    // The five moments straddle February; 2026 is not a leap year, so the 28th is its last day.
    const std::pair<const char*, const char*> llegadas[] = {{"2026-01-31 23:59:59", "Antes"},
                                                            {"2026-02-01 00:00:00", "Primera"},
                                                            {"2026-02-14 12:00:00", "Media"},
                                                            {"2026-02-28 23:59:59", "Ultima"},
                                                            {"2026-03-01 00:00:00", "Despues"}};
    // Today is set before all the dates so the bookings are accepted. Their own dates are
    // unrelated, so only checkin_real decides who falls in the period.
    fijar_hoy("2026-01-20", "08:00:00");
    int n = 0;
    for (const auto& [momento, nombre] : llegadas) {
        const auto h = habitacion(std::to_string(101 + n++));
        const auto r = reservar(h, "2026-01-20", "2026-01-21", 0, {nombre, "Pasajero"});
        bloque([&](ClosingConnection& con) {
            // The state and the real check-in time are written directly, bypassing check-in, to
            // place each arrival at an exact second.
            con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkin_real = ? WHERE id = ?",
                         {std::string(momento), r});
        });
    }
    std::vector<std::string> nombres;
    for (const auto& f : registro_pasajeros(dueno_, "2026-02-01", "2026-02-28"))
        nombres.push_back(f.nombre);
    EXPECT_EQ(nombres, (std::vector<std::string>{"Primera", "Media", "Ultima"}));
}

TEST_F(Registro, el_registro_lista_a_quienes_ingresaron_en_el_periodo_en_orden_de_llegada) {
    const auto a = habitacion("101"), b = habitacion("102"), c = habitacion("103");
    // Arrived the day before the period: left out.
    fijar_hoy("2026-03-09", "12:00:00");
    // A check-in on the 9th falls just outside the period that begins on the 10th.
    hotel.checkin(reservar(a, dia(0), dia(1), 0, {"Antes", "Periodo"}));
    // Two stays on the 10th, the later check-in booked first.
    fijar_hoy("2026-03-10", "08:00:00");
    const auto tarde =
        reservar(b, dia(0), dia(2), 0, persona("Zoe", "Tarde", "2", de_montevideo()));
    const auto temprano =
        reservar(c, dia(0), dia(3), 0, persona("Lucía", "Pérez", "30111222", de_cordoba()),
                 {{"Beto", "Acompa"}, {"Ana", "Acompa"}});
    // The stay booked second is checked in first, so the expected order below follows check-in
    // time, not booking order.
    fijar_hoy("2026-03-10", "09:00:00");
    hotel.checkin(temprano);
    fijar_hoy("2026-03-10", "15:00:00");
    hotel.checkin(tarde);
    // Still reserved on the 11th: not in the register.
    reservar(a, "2026-03-11", "2026-03-12", 0, {"No", "Vino"});
    // Checked in on the 12th and out on the 12th.
    fijar_hoy("2026-03-12", "11:00:00");
    // Checking out on the 12th makes that day the stay's exit date.
    hotel.checkout(tarde);
    const auto ultimo = reservar(b, dia(0), dia(1), 0, {"Último", "Día"});
    // A check-in on the last day of the period still counts.
    hotel.checkin(ultimo);
    fijar_hoy("2026-03-13", "11:00:00");

    const auto filas = registro_pasajeros(dueno_, "2026-03-10", "2026-03-12");
    std::vector<std::string> nombres;
    for (const auto& f : filas)
        nombres.push_back(f.fecha_entrada + " " + f.habitacion + " " + f.nombre + " " + f.apellido);
    // Within a stay the holder comes first, then the companions in the order given.
    EXPECT_EQ(nombres,
              (std::vector<std::string>{"2026-03-10 103 Lucía Pérez", "2026-03-10 103 Beto Acompa",
                                        "2026-03-10 103 Ana Acompa", "2026-03-10 102 Zoe Tarde",
                                        "2026-03-12 102 Último Día"}));
    EXPECT_TRUE(filas[0].es_titular);
    EXPECT_FALSE(filas[1].es_titular);
    EXPECT_EQ(filas[0].fecha_salida, "2026-03-13"); // planned, still in the hotel
    EXPECT_EQ(filas[3].fecha_salida, "2026-03-12"); // the check-out's day
    EXPECT_EQ(documento_texto(filas[0]), "DNI 30111222 (Argentina)");
    EXPECT_EQ(residencia_texto(filas[0]), "Argentina, Córdoba, Villa María");
    EXPECT_EQ(residencia_texto(filas[3]), "Uruguay");

    // The employee needs the permission; the owner holds it.
    EXPECT_THROW(registro_pasajeros(empleada_, "2026-03-10", "2026-03-12"), ErrorPermiso);
    EXPECT_TRUE(tiene_permiso(dueno_, "registro_pasajeros"));
    // A period that ends before it starts is rejected.
    EXPECT_EQ(mensaje_de([&] { registro_pasajeros(dueno_, "2026-03-12", "2026-03-10"); }),
              "El período debe terminar en su primer día o después.");
    // Only ISO dates are accepted, so day/month/year input is refused.
    EXPECT_EQ(mensaje_de([&] { registro_pasajeros(dueno_, "10/03/2026", "2026-03-12"); }),
              "Las fechas del período no son válidas.");

    // There is one header row plus the five rows above.
    const FilasCsv csv = csv_registro_pasajeros(filas);
    ASSERT_EQ(csv.size(), 6u);
    EXPECT_EQ(csv[0][0], "Fecha de entrada");
    // In the CSV, dates become day/month/year, the holder flag becomes "Sí", country codes become
    // names, and the exit date is the planned one.
    EXPECT_EQ(csv[1], (std::vector<std::string>{"10/03/2026", "103", "Pérez", "Lucía", "Sí", "DNI",
                                                "30111222", "Argentina", "Argentina", "Argentina",
                                                "Córdoba", "Villa María", "01/02/1980", "F",
                                                "13/03/2026"}));
}

// Cells that start with "=", "+" or "-" get a leading apostrophe, so a spreadsheet shows them as
// text. Columns 2, 3 and 6 are the surname, name and document number.
TEST_F(Registro, el_csv_del_registro_no_ejecuta_formulas) {
    PasajeroRegistro p;
    p.fecha_entrada = "2026-03-10";
    p.fecha_salida = "2026-03-11";
    p.apellido = "=HYPERLINK(\"x\")";
    p.nombre = "+Ana";
    p.dni = "-5";
    const FilasCsv csv = csv_registro_pasajeros({p});
    EXPECT_EQ(csv[1][2], "'=HYPERLINK(\"x\")");
    EXPECT_EQ(csv[1][3], "'+Ana");
    EXPECT_EQ(csv[1][6], "'-5");
}

TEST_F(Registro, el_pdf_del_registro_lleva_hotel_periodo_y_numero_en_cada_pagina) {
    fijar_nombre_hotel("Hostería del Lago");
    std::vector<PasajeroRegistro> filas;
    // Sixty rows are enough to need at least two pages.
    for (int i = 0; i < 60; ++i) {
        PasajeroRegistro p;
        p.fecha_entrada = "2026-03-10";
        p.fecha_salida = "2026-03-12";
        p.habitacion = "101";
        p.nombre = "Persona";
        p.apellido = "Número " + std::to_string(i + 1);
        p.tipo_documento = "DNI";
        p.dni = std::to_string(30000000 + i);
        filas.push_back(p);
    }
    const auto pdf = carpeta_.ruta() / "registro.pdf";
    dibujar_registro_pasajeros(filas, "2026-03-01", "2026-03-31", pdf);
    const PdfLeido leido = leer_pdf(pdf);
    const int paginas = static_cast<int>(leido.paginas.size());
    ASSERT_GE(paginas, 2);
    // Every page repeats the hotel name and the period, and numbers itself out of the total.
    for (int n = 1; n <= paginas; ++n) {
        std::vector<std::string> de_pagina;
        for (const auto& l : leido.lineas)
            if (l.pagina == n)
                de_pagina.push_back(l.texto);
        auto hay = [&](const std::string& t) {
            return std::find(de_pagina.begin(), de_pagina.end(), t) != de_pagina.end();
        };
        EXPECT_TRUE(hay("Hostería del Lago")) << n;
        EXPECT_TRUE(hay("Período: 01/03/2026 al 31/03/2026")) << n;
        EXPECT_TRUE(hay("Página " + std::to_string(n) + " de " + std::to_string(paginas))) << n;
    }
    const std::string texto = unidas(leido.lineas);
    // All sixty rows appear as "surname, name", so none was lost at a page break.
    for (int i = 0; i < 60; ++i)
        EXPECT_NE(texto.find("Número " + std::to_string(i + 1) + ", Persona"), std::string::npos)
            << i;
    // No line starts below the foot or passes the right margin.
    for (const auto& l : leido.lineas) {
        // The limits are in PDF units: every baseline stays above the foot and every right edge
        // stays inside A4_ANCHO minus the margin.
        EXPECT_GT(l.base, 40) << l.texto;
        EXPECT_LE(l.x + l.ancho, A4_ANCHO - 39) << l.texto;
    }
}

TEST_F(Registro, la_busqueda_encuentra_por_tipo_y_numero_de_documento_y_por_pasaporte) {
    const auto h = habitacion("101");
    const auto h2 = habitacion("102");
    reservar(h, dia(0), dia(2), 0, persona("Tomás", "Silva", "AB123456", de_montevideo()));
    reservar(h2, dia(0), dia(2), 0, persona("Lucía", "Pérez", "30111222", de_cordoba()));
    auto apellidos = [&](const std::string& termino) {
        std::vector<std::string> r;
        for (const auto& g : hotel.buscar_huespedes(termino))
            r.push_back(g.apellido);
        return r;
    };
    // A document type followed by part of the number finds the guest whatever the case, and so
    // does a bare fragment of the number. A type that does not match the guest's document finds
    // nothing, even when the number would match.
    EXPECT_EQ(apellidos("Pasaporte AB123"), std::vector<std::string>{"Silva"});
    EXPECT_EQ(apellidos("pasaporte ab123456"), std::vector<std::string>{"Silva"});
    EXPECT_EQ(apellidos("ab1234"), std::vector<std::string>{"Silva"});
    EXPECT_EQ(apellidos("DNI 30111"), std::vector<std::string>{"Pérez"});
    EXPECT_TRUE(apellidos("DNI AB123").empty());
    EXPECT_TRUE(apellidos("Cédula MERCOSUR 30111").empty());
}

TEST_F(Registro, solo_el_dueno_guarda_los_ajustes_del_registro_y_se_guardan_juntos) {
    // The name has surrounding spaces, the rules text has a trailing newline, and "sexo" is given
    // twice.
    AjustesRegistro a{"  Hostería del Lago ",
                      "Desayuno de 7 a 10.\nSalida hasta las 10.\n",
                      {"sexo", "nacionalidad", "sexo"},
                      true};
    guardar_ajustes_registro(dueno_, a);
    // After saving, the texts are trimmed, the duplicate field is dropped and the fields come in
    // the program's fixed order.
    const AjustesRegistro esperado{"Hostería del Lago",
                                   "Desayuno de 7 a 10.\nSalida hasta las 10.",
                                   {"nacionalidad", "sexo"},
                                   true};
    EXPECT_EQ(ajustes_registro(), esperado);
    EXPECT_EQ(nombre_hotel(), "Hostería del Lago");
    EXPECT_TRUE(ficha_al_ingresar());
    // An employee, no one at all, or an unknown field: refused, nothing changes.
    AjustesRegistro otro{"Otro", "", {}, false};
    EXPECT_THROW(guardar_ajustes_registro(empleada_, otro), ErrorPermiso);
    EXPECT_THROW(guardar_ajustes_registro(std::nullopt, otro), ErrorPermiso);
    otro.obligatorios = {"nacionalidad", "color_de_ojos"};
    // An unknown field in the list rejects the whole save, and the stored settings stay as they
    // were.
    EXPECT_EQ(mensaje_de([&] { guardar_ajustes_registro(dueno_, otro); }),
              "Dato del registro desconocido: color_de_ojos");
    EXPECT_EQ(ajustes_registro(), esperado);
    // Never saved: no name (the documents say "Hotel"), nothing required.
    guardar_ajustes_registro(dueno_, {});
    EXPECT_EQ(ajustes_registro(), AjustesRegistro{});
    EXPECT_EQ(nombre_hotel(), "Hotel");
    EXPECT_FALSE(ficha_al_ingresar());
}

TEST_F(Registro, cada_ficha_impresa_es_un_archivo_nuevo_y_una_reserva_inexistente_no_deja_nada) {
    const auto r = reservar(habitacion("101"), dia(0), dia(2), 0,
                            persona("Lucía", "Pérez", "30111222", de_cordoba()));
    // Without a path, the card goes into a folder for the day under TICKETS_DIR(), and each call
    // makes a file with a new name.
    const auto primera = emitir_ficha_registro(r);
    const auto segunda = emitir_ficha_registro(r);
    EXPECT_NE(primera, segunda);
    for (const auto& f : {primera, segunda}) {
        EXPECT_TRUE(std::filesystem::exists(f));
        EXPECT_EQ(f.parent_path(), TICKETS_DIR() / dia(0));
        EXPECT_TRUE(
            f.filename().string().starts_with("ficha_registro_reserva_" + std::to_string(r) + "_"));
        EXPECT_TRUE(leer_pdf(f).contiene("Titular: Pérez, Lucía"));
    }
    // The whole folder is removed so the check below would catch a folder created by the failing
    // call.
    std::filesystem::remove_all(TICKETS_DIR());
    EXPECT_EQ(mensaje_de([&] { emitir_ficha_registro(999); }), "Reserva inexistente.");
    EXPECT_FALSE(std::filesystem::exists(TICKETS_DIR() / dia(0)));
}

TEST_F(Registro, la_busqueda_de_huespedes_trae_los_datos_del_registro) {
    reservar(
        habitacion("101"), dia(0), dia(2), 0, persona("Lucía", "Pérez", "30111222", de_cordoba()),
        {persona("Tomás", "Silva", "AB123456", de_montevideo()), DatosHuesped{"Sin", "Datos"}});
    std::map<std::string, DatosRegistro> por_apellido;
    // An empty term returns every guest, each with the register data stored for them.
    for (const auto& g : hotel.buscar_huespedes(""))
        por_apellido[g.apellido] = g.registro;
    EXPECT_EQ(por_apellido["Pérez"], de_cordoba());
    EXPECT_EQ(por_apellido["Silva"], de_montevideo());
    EXPECT_EQ(por_apellido["Datos"], DatosRegistro{});
}

TEST(Paises, la_lista_tiene_nombres_en_castellano_y_se_busca_sin_acentos) {
    // The list holds more than 240 countries, and a code is found whatever its case; an unknown
    // code gives an empty result.
    EXPECT_GT(paises().size(), 240u);
    EXPECT_EQ(nombre_pais("ar"), "Argentina");
    EXPECT_EQ(nombre_pais("DE"), "Alemania");
    EXPECT_EQ(nombre_pais("BR"), "Brasil");
    EXPECT_FALSE(nombre_pais("ZZ"));
    // Search ignores both case and accents, so "JAPON" finds the entry written with an accent.
    const auto japon = buscar_paises("JAPON");
    ASSERT_FALSE(japon.empty());
    EXPECT_EQ(japon.front(), (Pais{"JP", "Japón"}));
    const auto es = buscar_paises("espa");
    ASSERT_FALSE(es.empty());
    EXPECT_EQ(es.front().codigo, "ES");
    // Typed in English or as the code, it is found as well.
    EXPECT_EQ(buscar_paises("Germany").front().codigo, "DE");
    // An empty term returns the whole list.
    EXPECT_EQ(buscar_paises("").size(), paises().size());
    // The list is in Spanish alphabetical order, accents ignored.
    auto pos = [&](const std::string& c) {
        for (std::size_t i = 0; i < paises().size(); ++i)
            if (paises()[i].codigo == c)
                return i;
        return paises().size();
    };
    // The ordering checks compare names that differ only after their first letters, and Azerbaiyán
    // would sort before Austria only if its accent were not ignored.
    EXPECT_LT(pos("AT"), pos("AZ")); // Austria, Azerbaiyán
    EXPECT_LT(pos("IS"), pos("IT")); // Islandia, Italia
}

TEST(Paises, un_archivo_que_no_es_catalogo_se_rechaza) {
    CarpetaTemporal carpeta;
    const auto ruta = carpeta.ruta() / "no.mo";
    std::ofstream(ruta) << "no es un catálogo";
    // A file that is not a .mo catalogue throws ErrorValidacion instead of yielding pairs.
    EXPECT_THROW(leer_catalogo_mo(ruta), ErrorValidacion);
    // The real translation catalogue reads as English-to-Spanish pairs, which is what lets English
    // country names be searched.
    const auto pares = leer_catalogo_mo(rutas_iso_codes().traducciones);
    EXPECT_NE(std::find(pares.begin(), pares.end(),
                        std::pair<std::string, std::string>{"Germany", "Alemania"}),
              pares.end());
}

} // namespace quendal::pruebas
