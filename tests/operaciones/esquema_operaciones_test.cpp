#include "arranque/arranque.h"
#include "base_operaciones.h"
#include "database/database.h"
#include "finanzas/esquema_finanzas.h"
#include "operaciones/configuracion.h"
#include "operaciones/esquema_operaciones.h"
#include "operaciones/operaciones.h"
#include "rutas/rutas.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quendal;
using namespace quendal::pruebas;

namespace {

// One column as SQLite reports it. `defecto` is the default's SQL text, so a text default appears
// with its quotes, as in "''". Columns without a default are expected as an empty string.
struct Columna {
    std::string nombre, tipo;
    int notnull;
    std::string defecto;
    bool operator==(const Columna&) const = default;
};

// Lets gtest print a column in failure messages.
void PrintTo(const Columna& c, std::ostream* os) {
    *os << c.nombre << " " << c.tipo << " notnull=" << c.notnull << " default=" << c.defecto;
}

// Lists the table's columns in declaration order. An INTEGER PRIMARY KEY reports notnull 0 here,
// which is why every `id` is expected with 0.
std::vector<Columna> columnas(const std::string& tabla) {
    return bloque_lectura([&](ClosingConnection& c) {
        std::vector<Columna> r;
        for (const auto& f : c.consultar("SELECT * FROM pragma_table_info(?)", {tabla}))
            r.push_back({f.texto("name"), f.texto("type"), static_cast<int>(f.entero("notnull")),
                         f.texto("dflt_value")});
        return r;
    });
}

// Foreign keys as "column>table" strings sorted by the local column. "from" and "table" are quoted
// because both are SQL keywords.
std::vector<std::string> referencias(const std::string& tabla) {
    return bloque_lectura([&](ClosingConnection& c) {
        std::vector<std::string> r;
        for (const auto& f : c.consultar("SELECT \"from\" AS desde, \"table\" AS tabla FROM "
                                         "pragma_foreign_key_list(?) ORDER BY \"from\"",
                                         {tabla}))
            r.push_back(f.texto("desde") + ">" + f.texto("tabla"));
        return r;
    });
}

using EsquemaOperaciones = BaseOperaciones;
using V = std::vector<Columna>;
using S = std::vector<std::string>;

TEST_F(EsquemaOperaciones, las_tablas_tienen_las_columnas_y_referencias_previstas) {
    // The full expected layout of each table; any added, renamed, retyped or reordered column
    // breaks this comparison.
    EXPECT_EQ(columnas("turnos"), (V{{"id", "INTEGER", 0, ""},
                                     {"caja_id", "INTEGER", 1, ""},
                                     {"responsable", "TEXT", 1, ""},
                                     {"inicio", "TEXT", 1, ""},
                                     {"fin", "TEXT", 0, ""},
                                     {"novedades", "TEXT", 1, "''"},
                                     {"estado", "TEXT", 1, "'ABIERTO'"},
                                     {"pdf_path", "TEXT", 0, ""},
                                     {"email_enviado", "TEXT", 0, ""},
                                     {"usuario_id", "INTEGER", 0, ""}}));
    EXPECT_EQ(referencias("turnos"), (S{"caja_id>cajas"}));
    EXPECT_EQ(columnas("novedades_turno"), (V{{"id", "INTEGER", 0, ""},
                                              {"turno_id", "INTEGER", 1, ""},
                                              {"creado_en", "TEXT", 1, ""},
                                              {"habitacion_id", "INTEGER", 0, ""},
                                              {"categoria", "TEXT", 1, ""},
                                              {"detalle", "TEXT", 1, ""}}));
    EXPECT_EQ(referencias("novedades_turno"), (S{"habitacion_id>habitaciones", "turno_id>turnos"}));
    EXPECT_EQ(columnas("cambios_habitacion"), (V{{"id", "INTEGER", 0, ""},
                                                 {"reserva_id", "INTEGER", 1, ""},
                                                 {"habitacion_anterior_id", "INTEGER", 1, ""},
                                                 {"habitacion_nueva_id", "INTEGER", 1, ""},
                                                 {"fecha_hora", "TEXT", 1, ""},
                                                 {"motivo", "TEXT", 1, ""}}));
    EXPECT_EQ(referencias("cambios_habitacion"),
              (S{"habitacion_anterior_id>habitaciones", "habitacion_nueva_id>habitaciones",
                 "reserva_id>reservas"}));
    EXPECT_EQ(columnas("solicitudes_factura"), (V{{"id", "INTEGER", 0, ""},
                                                  {"reserva_id", "INTEGER", 1, ""},
                                                  {"receptor", "TEXT", 1, ""},
                                                  {"documento", "TEXT", 1, ""},
                                                  {"domicilio", "TEXT", 1, "''"},
                                                  {"email", "TEXT", 1, "''"},
                                                  {"tipo_solicitado", "TEXT", 1, "''"},
                                                  {"importe_centavos", "INTEGER", 1, ""},
                                                  {"fecha", "TEXT", 1, ""},
                                                  {"estado", "TEXT", 1, "'PENDIENTE'"},
                                                  {"comprobante_externo", "TEXT", 1, "''"},
                                                  {"observaciones", "TEXT", 1, "''"},
                                                  {"condicion_iva_receptor", "INTEGER", 0, ""},
                                                  {"doc_tipo", "TEXT", 1, "''"},
                                                  {"periodo_desde", "TEXT", 1, "''"},
                                                  {"periodo_hasta", "TEXT", 1, "''"},
                                                  {"vencimiento_pago", "TEXT", 1, "''"},
                                                  {"condicion_iva_emisor", "TEXT", 1, "''"},
                                                  {"letra", "TEXT", 1, "''"},
                                                  {"neto_centavos", "INTEGER", 0, ""},
                                                  {"iva_centavos", "INTEGER", 0, ""},
                                                  {"comprobante_letra", "TEXT", 1, "''"},
                                                  {"comprobante_punto_venta", "INTEGER", 0, ""},
                                                  {"comprobante_numero", "INTEGER", 0, ""},
                                                  {"cae", "TEXT", 1, "''"},
                                                  {"cae_vencimiento", "TEXT", 1, "''"},
                                                  {"registrada_en", "TEXT", 1, "''"},
                                                  {"anulada_en", "TEXT", 1, "''"},
                                                  {"motivo_anulacion", "TEXT", 1, "''"},
                                                  {"anulada_por", "TEXT", 1, "''"}}));
    EXPECT_EQ(referencias("solicitudes_factura"), (S{"reserva_id>reservas"}));
    EXPECT_EQ(columnas("configuracion_operativa"),
              (V{{"clave", "TEXT", 0, ""}, {"valor", "TEXT", 1, ""}}));
    EXPECT_EQ(columnas("cargos_extra"), (V{{"id", "INTEGER", 0, ""},
                                           {"reserva_id", "INTEGER", 1, ""},
                                           {"descripcion", "TEXT", 1, ""},
                                           {"importe_centavos", "INTEGER", 1, ""},
                                           {"creado_en", "TEXT", 1, ""},
                                           {"eliminado_en", "TEXT", 0, ""},
                                           {"origen", "TEXT", 1, "''"}}));
    EXPECT_EQ(referencias("cargos_extra"), (S{"reserva_id>reservas"}));
    EXPECT_EQ(columnas("auditoria_movil"), (V{{"id", "INTEGER", 0, ""},
                                              {"fecha_hora", "TEXT", 1, ""},
                                              {"accion", "TEXT", 1, ""},
                                              {"reserva_id", "INTEGER", 0, ""},
                                              {"detalle", "TEXT", 1, ""}}));
    // The audit table has no foreign keys, so audit rows can name a booking id that does not
    // exist.
    EXPECT_TRUE(referencias("auditoria_movil").empty());
    const auto mov = columnas("movimientos_caja");
    // `turno_id` is added to an existing table, so it is expected as the last column.
    EXPECT_EQ(mov.back(), (Columna{"turno_id", "INTEGER", 0, ""}));
}

TEST_F(EsquemaOperaciones, las_reglas_de_la_base_rechazan_valores_fuera_de_dominio) {
    const auto hab = habitacion("101");
    const auto res = reserva(hab, "2026-03-10", "2026-03-12");
    // Runs one statement inside `bloque` and reports whether it was refused with
    // `ErrorIntegridad`; any other error propagates and fails the test.
    auto rechaza = [&](const std::string& sql, Parametros p) {
        return bloque([&](ClosingConnection& c) {
            try {
                c.ejecutar(sql, p);
            } catch (const ErrorIntegridad&) {
                return true;
            }
            return false;
        });
    };
    // Charges must be positive: 0 is refused and 1 accepted.
    EXPECT_TRUE(rechaza("INSERT INTO cargos_extra (reserva_id, descripcion, importe_centavos, "
                        "creado_en) VALUES (?, 'x', 0, 'a')",
                        {res}));
    EXPECT_FALSE(rechaza("INSERT INTO cargos_extra (reserva_id, descripcion, importe_centavos, "
                         "creado_en) VALUES (?, 'x', 1, 'a')",
                         {res}));
    // Requests allow a zero amount but not a negative one, and only known states: 'ANULADA' is
    // accepted, 'OTRO' is not.
    EXPECT_TRUE(rechaza("INSERT INTO solicitudes_factura (reserva_id, receptor, documento, "
                        "importe_centavos, fecha) VALUES (?, 'a', 'b', -1, 'f')",
                        {res}));
    EXPECT_TRUE(rechaza("INSERT INTO solicitudes_factura (reserva_id, receptor, documento, "
                        "importe_centavos, fecha, estado) VALUES (?, 'a', 'b', 0, 'f', 'OTRO')",
                        {res}));
    EXPECT_FALSE(rechaza("INSERT INTO solicitudes_factura (reserva_id, receptor, documento, "
                         "importe_centavos, fecha, estado) VALUES (?, 'a', 'b', 0, 'f', 'ANULADA')",
                         {res}));
    // A room change pointing at a room id that does not exist is refused by the foreign key.
    EXPECT_TRUE(rechaza("INSERT INTO cambios_habitacion (reserva_id, habitacion_anterior_id, "
                        "habitacion_nueva_id, fecha_hora, motivo) VALUES (?, ?, 999, 'f', 'm')",
                        {res, hab}));
}

TEST_F(EsquemaOperaciones, la_base_misma_rechaza_un_segundo_turno_abierto) {
    auto c = connect();
    const auto caja = c->insertar("INSERT INTO cajas (fecha, apertura_en, fondo_inicial_centavos) "
                                  "VALUES ('2026-03-10', '2026-03-10 08:00:00', 0)");
    const char* turno = "INSERT INTO turnos (caja_id, responsable, inicio, estado) "
                        "VALUES (?, 'Ana', '2026-03-10 09:00:00', ?)";
    // Any number of closed shifts may share a cash box.
    for (int i = 0; i < 3; ++i)
        c->insertar(turno, {caja, "CERRADO"});
    c->insertar(turno, {caja, "ABIERTO"});
    // A second ABIERTO shift is refused, and so is a state the table does not allow.
    EXPECT_THROW(c->insertar(turno, {caja, "ABIERTO"}), ErrorIntegridad);
    EXPECT_THROW(c->insertar(turno, {caja, "PAUSADO"}), ErrorIntegridad);
    EXPECT_EQ(
        c->consultar_uno("SELECT COUNT(*) AS n FROM turnos WHERE estado = 'ABIERTO'")->entero("n"),
        1);
    // The one-open-shift rule lives in the database as a unique index, checked by its SQL text.
    const auto indice =
        c->consultar_uno("SELECT sql FROM sqlite_master WHERE name = 'turno_unico_abierto'");
    ASSERT_TRUE(indice);
    EXPECT_NE(indice->texto("sql").find("UNIQUE"), std::string::npos);
}

TEST_F(EsquemaOperaciones, repetir_el_paso_no_cambia_nada_ni_copia_la_base) {
    // The copies are counted first, so the second run can be shown to add none.
    const auto copias_antes = copias();
    const auto hab = habitacion("101");
    config_guardar({{"smtp_puerto", 587}});
    // Snapshot of every schema object's name and SQL, to compare before and after the second run.
    const auto esquema = [] {
        return bloque_lectura([](ClosingConnection& c) {
            std::string r;
            for (const auto& f : c.consultar("SELECT name, sql FROM sqlite_master ORDER BY name"))
                r += f.texto("name") + ":" + f.texto("sql") + "\n";
            return r;
        });
    };
    const auto antes = esquema();
    // Moves the clock, so any copy made by the second run would get a new timestamp instead of
    // matching an old one.
    avanzar(5);
    init_operaciones_db();
    EXPECT_EQ(esquema(), antes);
    EXPECT_EQ(copias(), copias_antes);
    // The second run keeps saved settings and existing rows.
    EXPECT_EQ(config_leer("smtp_puerto"), "587");
    EXPECT_EQ(contar("habitaciones", "id = " + std::to_string(hab)), 1);
}

// A database of an installation older than the operations tables.
class BaseAntigua : public ::testing::Test {
protected:
    // Starts from a fresh program folder and creates only the base and finance tables, so the
    // operations tables are missing, as in an older installation.
    void SetUp() override {
        restablecer_reloj();
        preparar_programa(carpeta_.ruta());
        // Every reading of the clock is one second later, so each copy has a
        // name of its own.
        fijar_reloj([this] { return instante_local("2026-03-10") + std::chrono::seconds{tic_++}; });
        init_db();
        init_finance_db();
    }
    // Restores the real clock, so the ticking clock does not leak into later tests.
    void TearDown() override { restablecer_reloj(); }
    // Lists the backup folder sorted by path; tests take `back()` as the newest copy, which relies
    // on copy names sorting in order of creation.
    std::vector<std::filesystem::path> copias() const {
        std::vector<std::filesystem::path> r;
        for (const auto& e : std::filesystem::directory_iterator(BACKUP_DIR()))
            r.push_back(e.path());
        std::sort(r.begin(), r.end());
        return r;
    }
    CarpetaTemporal carpeta_;
    int tic_ = 0;
};

// Opens the given database file on its own connection, so a backup copy can be inspected.
bool tiene_tabla(const std::filesystem::path& archivo, const std::string& tabla) {
    ClosingConnection c(archivo);
    return c.tabla_existe(tabla);
}

// Tests that the database is backed up once, just before the operations tables are first created.
TEST_F(BaseAntigua, sin_tablas_de_operaciones_se_copia_la_base_una_vez_antes_de_crearlas) {
    const auto previas = copias();
    init_operaciones_db();
    const auto despues = copias();
    ASSERT_EQ(despues.size(), previas.size() + 1);
    // The copy still has `cajas` but no `turnos`, so it shows the file as it was before the step.
    const auto nueva = despues.back();
    EXPECT_FALSE(tiene_tabla(nueva, "turnos"));
    EXPECT_TRUE(tiene_tabla(nueva, "cajas"));
    auto c = connect();
    for (const char* t : {"turnos", "novedades_turno", "cambios_habitacion", "solicitudes_factura",
                          "configuracion_operativa", "cargos_extra", "auditoria_movil"})
        EXPECT_TRUE(c->tabla_existe(t)) << t;
    EXPECT_TRUE(c->columna_existe("movimientos_caja", "turno_id"));
    EXPECT_TRUE(c->columna_existe("turnos", "usuario_id"));
    // Closes the connection before the step runs again.
    c.reset();

    init_operaciones_db();
    // The second run finds everything in place and makes no copy.
    EXPECT_EQ(copias(), despues);
}

std::string esquema_completo() {
    return bloque_lectura([](ClosingConnection& c) {
        std::string r;
        for (const auto& f : c.consultar("SELECT type, name, sql FROM sqlite_master ORDER BY name"))
            r += f.texto("type") + " " + f.texto("name") + ": " + f.texto("sql") + "\n";
        return r;
    });
}

TEST_F(BaseAntigua, el_arranque_completa_todo_con_una_copia_por_paso_y_repetirlo_no_cambia_nada) {
    // Adds a stay with a 5000 total and no payments, so the last step has a stay that owes money
    // to list.
    bloque([](ClosingConnection& c) {
        c.ejecutar_script("INSERT INTO habitaciones (numero, piso) VALUES ('101', '1');"
                          "INSERT INTO huespedes (nombre, apellido) VALUES ('Ana', 'Gómez');"
                          "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                          "fecha_entrada, fecha_salida, total_centavos) "
                          "VALUES (1, 1, 'x', '2026-03-10', '2026-03-12', 5000);");
    });
    const auto previas = copias();
    preparar_tablas();
    const auto despues = copias();
    // One copy before each step that changes the file: the operations
    // tables, the rates, the user tables, the end of day, the closed ranges,
    // the kept list of stays that owe something.
    ASSERT_EQ(despues.size(), previas.size() + 6);
    // Copies sort oldest first, so the last six are the ones just made, in the order of the steps.
    const auto antes_de_operaciones = despues[despues.size() - 6];
    const auto antes_de_tarifas = despues[despues.size() - 5];
    const auto antes_de_usuarios = despues[despues.size() - 4];
    const auto antes_del_cierre_dia = despues[despues.size() - 3];
    const auto antes_de_los_cierres = despues[despues.size() - 2];
    const auto antes_de_los_saldos = despues.back();
    // Each copy has the tables of the steps before it and lacks the table of its own step.
    EXPECT_FALSE(tiene_tabla(antes_de_operaciones, "turnos"));
    EXPECT_FALSE(tiene_tabla(antes_de_operaciones, "usuarios_login"));
    EXPECT_TRUE(tiene_tabla(antes_de_tarifas, "turnos"));
    EXPECT_FALSE(tiene_tabla(antes_de_tarifas, "tarifas"));
    EXPECT_TRUE(tiene_tabla(antes_de_usuarios, "turnos"));
    EXPECT_TRUE(tiene_tabla(antes_de_usuarios, "tarifas"));
    EXPECT_FALSE(tiene_tabla(antes_de_usuarios, "usuarios_login"));
    EXPECT_TRUE(tiene_tabla(antes_del_cierre_dia, "usuarios_login"));
    EXPECT_FALSE(tiene_tabla(antes_del_cierre_dia, "auditoria_no_show"));
    EXPECT_TRUE(tiene_tabla(antes_de_los_cierres, "auditoria_no_show"));
    EXPECT_FALSE(tiene_tabla(antes_de_los_cierres, "cierres_hotel"));
    EXPECT_TRUE(tiene_tabla(antes_de_los_saldos, "cierres_hotel"));
    EXPECT_FALSE(tiene_tabla(antes_de_los_saldos, "saldos_pendientes"));
    // The stay of the old file owes its whole total: it is on the kept list.
    EXPECT_EQ(connect()->consultar_uno("SELECT count(*) AS n FROM saldos_pendientes")->entero("n"),
              1);

    auto c = connect();
    for (const char* t : {"turnos", "novedades_turno", "cambios_habitacion", "solicitudes_factura",
                          "configuracion_operativa", "cargos_extra", "auditoria_movil",
                          "usuarios_login", "auditoria_accesos", "permisos_usuario"})
        EXPECT_TRUE(c->tabla_existe(t)) << t;
    EXPECT_TRUE(c->columna_existe("movimientos_caja", "turno_id"));
    EXPECT_TRUE(c->columna_existe("turnos", "usuario_id"));
    // The old stay's total is untouched by all the steps.
    EXPECT_EQ(c->consultar_uno("SELECT total_centavos FROM reservas")->entero("total_centavos"),
              5000);
    c.reset();

    const auto esquema = esquema_completo();
    // A second full start must leave the schema identical and make no copy.
    preparar_tablas();
    EXPECT_EQ(esquema_completo(), esquema);
    EXPECT_EQ(copias(), despues);
}

TEST_F(BaseAntigua, turnos_sin_usuario_y_movimientos_sin_turno_ganan_las_columnas_vacias) {
    bloque([](ClosingConnection& c) {
        // An older `turnos` table without `usuario_id`, with one closed shift and one cash
        // movement already stored.
        c.ejecutar_script(R"SQL(
CREATE TABLE turnos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    caja_id INTEGER NOT NULL REFERENCES cajas(id),
    responsable TEXT NOT NULL,
    inicio TEXT NOT NULL,
    fin TEXT,
    novedades TEXT NOT NULL DEFAULT '',
    estado TEXT NOT NULL DEFAULT 'ABIERTO' CHECK (estado IN ('ABIERTO', 'CERRADO')),
    pdf_path TEXT,
    email_enviado TEXT
);
INSERT INTO cajas (fecha, apertura_en, fondo_inicial_centavos) VALUES ('2026-03-09', 'x', 0);
INSERT INTO turnos (caja_id, responsable, inicio, estado) VALUES (1, 'Ana', 'x', 'CERRADO');
INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, metodo,
    importe_centavos) VALUES (1, 'x', 'INGRESO', 'c', 'd', 'Efectivo', 100);
)SQL");
    });
    const auto previas = copias();
    init_operaciones_db();
    // This step adds nullable columns and the missing tables without making a copy.
    EXPECT_EQ(copias(), previas);
    auto c = connect();
    // Existing rows get NULL in the new columns.
    EXPECT_TRUE(c->consultar_uno("SELECT usuario_id FROM turnos")->es_nulo("usuario_id"));
    EXPECT_TRUE(c->consultar_uno("SELECT turno_id FROM movimientos_caja")->es_nulo("turno_id"));
    EXPECT_TRUE(c->tabla_existe("cargos_extra"));
}

TEST_F(BaseAntigua, los_cargos_de_antes_ganan_su_origen_desde_la_auditoria_tras_una_copia) {
    // Creates the current tables first, so the script below only has to replace the charges table.
    init_operaciones_db();
    // The charges table as older files have it, with its rows and their audit.
    bloque([](ClosingConnection& c) {
        // Rebuilds `cargos_extra` without `origen`. The audit rows are designed so that only an
        // add action with the same time, booking and detail text ("Frigobar 1500 centavos")
        // matches a charge.
        c.ejecutar_script(R"SQL(
DROP TABLE cargos_extra;
CREATE TABLE cargos_extra (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    reserva_id INTEGER NOT NULL REFERENCES reservas(id),
    descripcion TEXT NOT NULL,
    importe_centavos INTEGER NOT NULL CHECK (importe_centavos > 0),
    creado_en TEXT NOT NULL,
    eliminado_en TEXT
);
INSERT INTO habitaciones (numero, piso) VALUES ('101', '1');
INSERT INTO huespedes (nombre, apellido) VALUES ('Ana', 'Gómez');
INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada, fecha_salida,
    estado, total_centavos) VALUES (1, 1, 'x', '2026-03-10', '2026-03-12', 'CHECK-IN', 13500);
INSERT INTO cargos_extra (reserva_id, descripcion, importe_centavos, creado_en, eliminado_en)
VALUES (1, 'Frigobar', 1500, '2026-03-10 10:00:00', NULL),
       (1, 'Cochera', 2000, '2026-03-10 11:00:00', NULL),
       (1, 'Sin rastro', 700, '2026-03-10 12:00:00', '2026-03-10 12:30:00');
INSERT INTO auditoria_movil (fecha_hora, accion, reserva_id, detalle)
VALUES ('2026-03-10 10:00:00', 'AGREGAR_CARGO_MOVIL', 1, 'Frigobar 1500 centavos'),
       ('2026-03-10 11:00:00', 'CAMBIO_TOTAL_MOVIL', 1, 'Cochera 2000 centavos'),
       ('2026-03-10 11:00:00', 'AGREGAR_CARGO_LOCAL', 1, 'Cochera 2000 centavos'),
       ('2026-03-10 12:00:00', 'AGREGAR_CARGO_MOVIL', 1, 'Otra cosa 700 centavos');
)SQL");
    });
    const auto previas = copias();
    init_operaciones_db();
    const auto despues = copias();
    ASSERT_EQ(despues.size(), previas.size() + 1);
    {
        ClosingConnection copia(despues.back());
        // The copy was taken before the change, so it still lacks `origen`.
        EXPECT_FALSE(copia.columna_existe("cargos_extra", "origen")); // taken before the change
    }
    const auto origenes = bloque_lectura([](ClosingConnection& c) {
        std::vector<std::string> r;
        for (const auto& f : c.consultar("SELECT descripcion, origen, eliminado_en FROM "
                                         "cargos_extra ORDER BY id"))
            r.push_back(f.texto("descripcion") + ":" + f.texto("origen") + ":" +
                        f.texto_o_nulo("eliminado_en").value_or("-"));
        return r;
    });
    // Frigobar matches the MOVIL add. For Cochera, the CAMBIO_TOTAL row at the same time is
    // ignored and the LOCAL add is used. "Sin rastro" has no matching audit detail and is left
    // with an empty origin.
    EXPECT_EQ(origenes, (std::vector<std::string>{"Frigobar:MOVIL:-", "Cochera:LOCAL:-",
                                                  "Sin rastro::2026-03-10 12:30:00"}));
    // Only the two active charges are listed, and they keep the recovered origin.
    const auto listados = Operaciones().listar_cargos(1);
    ASSERT_EQ(listados.size(), 2u);
    EXPECT_EQ(listados[0].origen, "MOVIL");

    // Once is enough: a second start copies nothing and changes nothing.
    const auto esquema = esquema_completo();
    init_operaciones_db();
    EXPECT_EQ(copias(), despues);
    EXPECT_EQ(esquema_completo(), esquema);
}

TEST_F(BaseAntigua, las_solicitudes_de_antes_ganan_sus_columnas_tras_una_copia_y_siguen_sirviendo) {
    init_operaciones_db();
    // The requests table as older files have it, with a pending and an issued request.
    bloque([](ClosingConnection& c) {
        // Rebuilds `solicitudes_factura` with the older columns only, holding a pending request
        // (09:00) and an issued one (09:30).
        c.ejecutar_script(R"SQL(
DROP TABLE solicitudes_factura;
CREATE TABLE solicitudes_factura (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    reserva_id INTEGER NOT NULL REFERENCES reservas(id),
    receptor TEXT NOT NULL,
    documento TEXT NOT NULL,
    domicilio TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    tipo_solicitado TEXT NOT NULL DEFAULT '',
    importe_centavos INTEGER NOT NULL CHECK (importe_centavos >= 0),
    fecha TEXT NOT NULL,
    estado TEXT NOT NULL DEFAULT 'PENDIENTE'
        CHECK (estado IN ('PENDIENTE', 'EMITIDA_EXTERNAMENTE', 'ANULADA')),
    comprobante_externo TEXT NOT NULL DEFAULT '',
    observaciones TEXT NOT NULL DEFAULT ''
);
INSERT INTO habitaciones (numero, piso) VALUES ('101', '1');
INSERT INTO huespedes (nombre, apellido) VALUES ('Ana', 'Gómez');
INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada, fecha_salida,
    estado, total_centavos) VALUES (1, 1, 'x', '2026-03-01', '2026-03-04', 'FINALIZADA', 9000);
INSERT INTO solicitudes_factura (reserva_id, receptor, documento, tipo_solicitado,
    importe_centavos, fecha, estado, comprobante_externo)
VALUES (1, 'Ana Gómez', '20-1', 'C (monotributo)', 9000, '2026-03-04 09:00:00', 'PENDIENTE', ''),
       (1, 'Acme', '30-2', 'C (monotributo)', 9000, '2026-03-04 09:30:00',
        'EMITIDA_EXTERNAMENTE', 'C 00001-00000001');
)SQL");
    });
    const auto previas = copias();
    init_operaciones_db();
    const auto despues = copias();
    ASSERT_EQ(despues.size(), previas.size() + 1);
    {
        ClosingConnection copia(despues.back());
        EXPECT_FALSE(copia.columna_existe("solicitudes_factura", "cae")); // before the change
        EXPECT_EQ(copia.consultar_uno("SELECT COUNT(*) AS n FROM solicitudes_factura")->entero("n"),
                  2);
    }
    Operaciones ops;
    auto lista = ops.solicitudes_factura();
    ASSERT_EQ(lista.size(), 2u);
    // `lista[1]` is the older pending request, so the listing puts the later row first.
    EXPECT_EQ(lista[1].receptor, "Ana Gómez");
    // The new period columns of old rows are filled from the stay's entry and exit dates.
    EXPECT_EQ(lista[1].periodo_desde, "2026-03-01"); // taken from the stay
    EXPECT_EQ(lista[1].periodo_hasta, "2026-03-04");
    EXPECT_EQ(lista[1].letra, "");
    EXPECT_EQ(lista[1].condicion_iva_receptor, std::nullopt);
    EXPECT_EQ(lista[1].neto_centavos, std::nullopt);
    EXPECT_EQ(lista[0].comprobante_externo, "C 00001-00000001");
    // The old pending request is registered with the voucher's details (any
    // letter: it has none of its own).
    ops.registrar_factura_emitida(lista[1].id, {"C", 1, 2, "74123456789012", "2026-03-14"});
    lista = ops.solicitudes_factura();
    EXPECT_EQ(lista[1].estado, "EMITIDA_EXTERNAMENTE");
    EXPECT_EQ(lista[1].comprobante_externo, "C 0001-00000002");
    EXPECT_EQ(lista[1].cae, "74123456789012");

    // Once is enough: a second start copies nothing and changes nothing.
    const auto esquema = esquema_completo();
    init_operaciones_db();
    EXPECT_EQ(copias(), despues);
    EXPECT_EQ(esquema_completo(), esquema);
}

// --- Settings store ---

using Configuracion = BaseOperaciones;

TEST_F(Configuracion, una_clave_nunca_escrita_se_lee_vacia_o_con_su_valor_por_defecto) {
    // A key never written reads as empty, or as the default the caller passes.
    EXPECT_EQ(config_leer("smtp_destinatarios"), "");
    EXPECT_EQ(config_leer("smtp_puerto", "587"), "587");
    config_guardar({{"smtp_puerto", ""}});
    // An empty value that was actually saved is returned instead of the default.
    EXPECT_EQ(config_leer("smtp_puerto", "587"), "");
}

TEST_F(Configuracion, guardar_dos_veces_deja_una_fila_con_el_ultimo_valor_y_numeros_como_texto) {
    // Numbers, `int` or `std::int64_t`, are accepted and stored as text.
    config_guardar({{"smtp_puerto", 587}, {"smtp_habilitado", "1"}});
    config_guardar({{"smtp_puerto", std::int64_t{2525}}});
    config_guardar(std::vector<ParConfig>{{"smtp_destinatarios", "a@x.com,b@y.com"}});
    EXPECT_EQ(config_leer("smtp_puerto"), "2525");
    EXPECT_EQ(config_leer("smtp_habilitado"), "1");
    EXPECT_EQ(config_leer("smtp_destinatarios"), "a@x.com,b@y.com");
    // Saving an existing key replaces its value instead of adding a row, so three keys make three
    // rows.
    EXPECT_EQ(contar("configuracion_operativa"), 3);
    EXPECT_EQ(contar("configuracion_operativa", "clave = 'smtp_puerto' AND typeof(valor) = 'text'"),
              1);
}

TEST_F(Configuracion, los_pares_de_una_llamada_se_guardan_en_orden_todos_o_ninguno) {
    config_guardar({{"smtp_host", "viejo"}});
    // A trigger that aborts any insert of the key 'rota', to make the third pair of the next call
    // fail.
    bloque([](ClosingConnection& c) {
        c.ejecutar_script("CREATE TRIGGER rechazo BEFORE INSERT ON configuracion_operativa "
                          "WHEN NEW.clave = 'rota' BEGIN SELECT RAISE(ABORT, 'no'); END;");
    });
    EXPECT_THROW(config_guardar({{"smtp_host", "nuevo"}, {"smtp_usuario", "u"}, {"rota", "x"}}),
                 ErrorBaseDatos);
    // The failed call changed nothing: the earlier pairs of the same call were undone.
    EXPECT_EQ(config_leer("smtp_host"), "viejo");
    EXPECT_EQ(config_leer("smtp_usuario"), "");
    // The same key twice in one call: the later pair wins.
    config_guardar({{"smtp_host", "uno"}, {"smtp_host", "dos"}});
    EXPECT_EQ(config_leer("smtp_host"), "dos");
}

TEST_F(Configuracion, ahora_da_el_momento_local_con_blanco_entre_fecha_y_hora) {
    EXPECT_EQ(ahora(), "2026-03-10 10:00:00");
    // 14 h 0 min 59 s after 10:00:00 is 24:00:59, which rolls over to 00:00:59 on the next day.
    avanzar(3600 * 14 + 59);
    EXPECT_EQ(ahora(), "2026-03-11 00:00:59");
}

} // namespace
