// Every typed search ignores case and accents and keeps its "contains"
// meaning, for short terms (answered by a scan) and long ones (answered by
// the guests' trigram index) alike.
#include "hotel_prueba.h"

#include "arranque/arranque.h"
#include "database/database.h"
#include "database/textos_busqueda.h"
#include "hotel_service/plan_busqueda.h"
#include "rutas/rutas.h"
#include "seguridad/usuarios.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace quendal::pruebas {
namespace {

using Ids = std::vector<std::int64_t>;

// Projects each row to an id, sorts and removes duplicates, so lists compare as sets;
// buscar_huespedes yields one row per guest, so García, whose companion also matches "", would
// otherwise appear twice.
template <class Filas, class Campo> Ids ordenados(const Filas& filas, Campo campo) {
    Ids r;
    for (const auto& f : filas)
        r.push_back(campo(f));
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

// The fold of the older program: ASCII and the Latin letters up to U+017F
// lower-cased and without accents, every other letter as it was.
std::string plegado_antiguo(std::string_view t) {
    // Walks `t` one UTF-8 character at a time, deciding per character whether to fold it, drop it
    // or copy it.
    std::string r;
    for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        // The lead byte gives the character's length in UTF-8: below 0x80 one byte, below 0xE0
        // two, below 0xF0 three, otherwise four.
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        const std::string_view c = t.substr(i, n);
        // ASCII and two-byte characters with lead 0xC3 to 0xC5 (U+00C0 to U+017F) are folded with
        // the current `plegar`.
        const bool latina = n == 1 || (n == 2 && b >= 0xC3 && b <= 0xC5);
        const bool marca = n == 2 && (b == 0xCC || (b == 0xCD && i + 1 < t.size() &&
                                                    static_cast<unsigned char>(t[i + 1]) < 0xB0));
        if (latina)
            r += plegar(c);
        else if (!marca)
            r += c;
        i += n;
    }
    return r;
}

// Deleter for the unique_ptr so the connection is closed when OtraHerramienta goes away.
struct CierreSqlite {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Another SQLite tool on the hotel's file: the plain C API, with no function
// of the program's.
class OtraHerramienta {
public:
    // Opens the hotel's database file read-write with the bare SQLite API; no function of the
    // program is registered on this connection, so any SQL calling one fails here.
    OtraHerramienta() {
        sqlite3* crudo = nullptr;
        sqlite3_open_v2(ruta_utf8(DB_PATH()).c_str(), &crudo, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(crudo);
    }
    // Runs `sql`; the error's text, or "" when it succeeds.
    std::string ejecutar(const std::string& sql) {
        char* error = nullptr;
        // Runs every statement of `sql`; the message from sqlite3_exec is preferred, and the
        // generic text for the code is used when none is given.
        const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error);
        std::string r = rc == SQLITE_OK ? "" : (error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        return r;
    }
    // The first column of every row of `sql`.
    std::vector<std::string> columna(const std::string& sql) {
        std::vector<std::string> r;
        sqlite3_stmt* s = nullptr;
        // A failed prepare leaves `s` null, so the loop does not run and the result is empty.
        sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(s, 0);
            r.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(s);
        return r;
    }
    // Takes one row of `tabla` out and writes it back as it was (its DELETE and
    // INSERT triggers run), then sets every column of every row to itself (its
    // UPDATE triggers run). The error's text, or "".
    std::string reescribir(const std::string& tabla) {
        const auto columnas = columna("SELECT name FROM pragma_table_info('" + tabla + "')");
        std::string lista, iguales, mismas;
        for (std::size_t i = 0; i < columnas.size(); ++i) {
            const std::string c = "\"" + columnas[i] + "\"";
            lista += (i ? ", " : "") + c;
            // IS instead of = so that columns holding NULL still match the saved row.
            iguales += std::string(i ? " AND " : "") + c + " IS (SELECT " + c + " FROM fila)";
            mismas += std::string(i ? ", " : "") + c + " = " + c;
        }
        const std::string t = "\"" + tabla + "\"";
        // One transaction: a copy of one row goes into a temporary table, rows equal to it are
        // deleted and the copy inserted back, then every column is set to itself, which also fires
        // the triggers declared as UPDATE OF some column, since every column is listed.
        return ejecutar("BEGIN; CREATE TEMP TABLE fila AS SELECT " + lista + " FROM " + t +
                        " LIMIT 1; DELETE FROM " + t + " WHERE " + iguales + "; INSERT INTO " + t +
                        " (" + lista + ") SELECT " + lista + " FROM fila; DROP TABLE fila;" +
                        " UPDATE " + t + " SET " + mismas + "; COMMIT;");
    }

private:
    std::unique_ptr<sqlite3, CierreSqlite> db_;
};

class BusquedaPlegada : public HotelPrueba {
protected:
    // Rooms and the three reservations made in SetUp.
    std::int64_t h101 = 0, h102 = 0, h201 = 0;
    std::int64_t garcia = 0, perez = 0, vazquez = 0;
    void SetUp() override {
        HotelPrueba::SetUp();
        h101 = habitacion("101");
        h102 = habitacion("102");
        h201 = habitacion("201", "2");
        // Room 201 gets a type and notes with accents and capitals, which the room search test
        // finds through "unica" and "mar".
        hotel.guardar_habitacion("201", "2", std::string("Suite Única"), 2, "Vista al MAR", h201);
        fijar_hoy("2026-03-01");
        garcia = reservar(h101, "2026-03-01", "2026-03-04", 0,
                          {"María", "García", "30111222", "11-4000-1234", "maria@correo.com"},
                          {{"Iván", "Núñez", "28999888"}});
        // PÉREZ is stored in capitals so that searches must fold case to find it.
        perez = reservar(h102, "2026-03-02", "2026-03-05", 0, {"Juan", "PÉREZ"});
        vazquez = reservar(h201, "2026-03-01", "2026-03-02", 0, {"Lucía", "Vázquez"});
        hotel.cancelar_reserva(vazquez); // closed: only in the history and the full list
    }
    // The list of reservations for term `t`; `cerradas` adds the closed ones.
    Ids reservas(const std::string& t, bool cerradas) const {
        return ordenados(hotel.listar_reservas(cerradas, t), [](const auto& r) { return r.id; });
    }
    Ids historial(const std::string& t) const {
        return ordenados(hotel.historial(t), [](const auto& r) { return r.id; });
    }
    Ids huespedes(const std::string& t) const {
        return ordenados(hotel.buscar_huespedes(t), [](const auto& g) { return g.reserva_id; });
    }
};

TEST_F(BusquedaPlegada, ignora_mayusculas_y_acentos_en_cada_lista) {
    const auto g = garcia, p = perez, v = vazquez;
    struct Caso {
        std::string termino;
        Ids vivas, todas, cerradas, en_el_hotel;
    };
    // Per term: the list without closed stays, the list with them, the history, and the guest
    // search. "ñ" folds to "n" and finds Juan; "10" matches rooms 101 and 102; "ez" finds Núñez,
    // García's companion, in the guest search.
    const Caso casos[] = {
        {"garcia", {g}, {g}, {}, {g}},
        {"GARCÍA", {g}, {g}, {}, {g}},
        {"  García ", {g}, {g}, {}, {g}},
        {"perez", {p}, {p}, {}, {p}},
        {"Pérez", {p}, {p}, {}, {p}},
        {"vazquez", {}, {v}, {v}, {}},
        {"VÁZQ", {}, {v}, {v}, {}},
        // A companion counts in the guest search only.
        {"nuñez", {}, {}, {}, {g}},
        {"NUNEZ", {}, {}, {}, {g}},
        {"28999", {}, {}, {}, {g}},
        {"30111", {g}, {g}, {}, {g}},
        {"4000-12", {g}, {g}, {}, {g}},
        // The e-mail counts in the history and the guest search, not in the list.
        {"maria@", {}, {}, {}, {g}},
        // Three letters, two and one.
        {"mar", {g}, {g}, {}, {g}},
        {"ez", {p}, {p, v}, {v}, {g, p}},
        {"q", {}, {v}, {v}, {}},
        {"ñ", {p}, {p}, {}, {g, p}},
        {"10", {g, p}, {g, p}, {}, {g, p}},
        {"201", {}, {v}, {v}, {}},
        {"xyz", {}, {}, {}, {}},
        {"ía\"", {}, {}, {}, {}}, // a quote is searched as typed, never an error
        // Percent sign and underscore stay wildcards.
        {"g_rcía", {g}, {g}, {}, {g}},
        {"p%z", {p}, {p}, {}, {p}},
        {"v%z", {}, {v}, {v}, {g}}, // Iván Núñez, a companion
        {"", {g, p}, {g, p, v}, {v}, {g, p}},
    };
    // Every term is checked against the four searches.
    for (const auto& c : casos) {
        EXPECT_EQ(reservas(c.termino, false), c.vivas) << c.termino;
        EXPECT_EQ(reservas(c.termino, true), c.todas) << c.termino;
        EXPECT_EQ(historial(c.termino), c.cerradas) << c.termino;
        EXPECT_EQ(huespedes(c.termino), c.en_el_hotel) << c.termino;
    }
}

TEST_F(BusquedaPlegada, un_cambio_del_huesped_se_refleja_en_la_busqueda) {
    const auto titular = hotel.obtener_reserva(perez)->titular_id;
    // PÉREZ becomes Ibáñez with a new document, so the old surname must stop matching and the new
    // one, folded or not, must match.
    hotel.actualizar_huesped(titular, "Juan", "Ibáñez", "40222333");
    for (const std::string t : {"perez", "pe"}) {
        EXPECT_EQ(reservas(t, true), Ids{}) << t;
        EXPECT_EQ(huespedes(t), Ids{}) << t;
    }
    for (const std::string t : {"IBANEZ", "ibá", "ib", "40222"}) {
        EXPECT_EQ(reservas(t, true), Ids{perez}) << t;
        EXPECT_EQ(huespedes(t), Ids{perez}) << t;
    }
}

// The search rows are derived data: after every kind of change they hold
// exactly what writing them anew from the stored rows gives.
TEST_F(BusquedaPlegada, las_filas_de_busqueda_siguen_cada_cambio) {
    // Read with a writable block because the FTS integrity check is issued as an INSERT, which
    // fails if an index does not match its content.
    const auto derivadas = [] {
        return bloque([](ClosingConnection& c) {
            std::vector<std::string> r;
            // Each key read back as its day and reservation id.
            for (const auto& f :
                 c.consultar("SELECT *, date(clave_lista / 4294967296 + 0.5) AS dia_lista,"
                             " clave_lista % 4294967296 AS id_lista,"
                             " date(clave_historial / 4294967296 + 0.5) AS dia_historial,"
                             " clave_historial % 4294967296 AS id_historial"
                             " FROM reservas_busqueda ORDER BY id"))
                r.push_back(f.texto("id") + "|" + f.texto("entrada") + "|" + f.texto("cierre") +
                            "|" + f.texto("cerrada") + "|" + f.texto("numero") + "|" +
                            f.texto("habitacion") + "|" + f.texto("personas") + "|" +
                            f.texto("email") + "|" + f.texto("dia_lista") + "|" +
                            f.texto("id_lista") + "|" + f.texto("dia_historial") + "|" +
                            f.texto("id_historial"));
            // The indexes hold one entry per row (the history only closed
            // ones), and are whole.
            for (const char* fts : {"reservas_lista_fts", "reservas_historial_fts"}) {
                c.ejecutar(std::string("INSERT INTO ") + fts + " (" + fts +
                           ") VALUES ('integrity-check')");
                for (const auto& f :
                     c.consultar(std::string("SELECT rowid % 4294967296 AS id FROM ") + fts +
                                 " ORDER BY 1"))
                    r.push_back(std::string(fts) + " " + f.texto("id"));
            }
            for (const auto& f : c.consultar("SELECT * FROM huespedes_busqueda ORDER BY id"))
                r.push_back(f.texto("id") + "|" + f.texto("personas") + "|" + f.texto("email"));
            return r;
        });
    };
    // Recomputes the search rows from the stored reservations, rooms and guests with `plegar`, in
    // the same layout as `derivadas`.
    const auto de_nuevo = [] {
        return bloque_lectura([](ClosingConnection& c) {
            std::vector<std::string> r;
            for (const auto& f : c.consultar(
                     "SELECT r.id, r.fecha_entrada, COALESCE(NULLIF(r.checkout_real, ''),"
                     " r.fecha_salida) AS cierre, r.estado IN ('FINALIZADA', 'CANCELADA',"
                     " 'NO-SHOW') AS cerrada, h.numero, t.nombre, t.apellido, t.dni, t.celular,"
                     " t.email FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id"
                     " JOIN huespedes t ON t.id = r.titular_id ORDER BY r.id")) {
                // The expected layout: each folded field followed by the 0x1f separator and the
                // whole text closed by two, the room number kept raw and folded, and the keys' day
                // taken from the entry date and from the first ten characters of the close.
                const std::string sep(1, '\x1f');
                const std::string personas =
                    plegar(f.texto("nombre")) + sep + plegar(f.texto("apellido")) + sep +
                    plegar(f.texto("dni")) + sep + plegar(f.texto("celular")) + sep + sep;
                r.push_back(f.texto("id") + "|" + f.texto("fecha_entrada") + "|" +
                            f.texto("cierre") + "|" + f.texto("cerrada") + "|" + f.texto("numero") +
                            "|" + plegar(f.texto("numero")) + sep + sep + "|" + personas + "|" +
                            plegar(f.texto("email")) + sep + sep + "|" + f.texto("fecha_entrada") +
                            "|" + f.texto("id") + "|" + f.texto("cierre").substr(0, 10) + "|" +
                            f.texto("id"));
            }
            // The list index should hold every reservation; the history only those in a closed
            // state.
            for (const char* fts : {"reservas_lista_fts", "reservas_historial_fts"})
                for (const auto& f :
                     c.consultar(std::string("SELECT id FROM reservas") +
                                 (std::string(fts) == "reservas_historial_fts"
                                      ? " WHERE estado IN ('FINALIZADA', 'CANCELADA', 'NO-SHOW')"
                                      : "") +
                                 " ORDER BY id"))
                    r.push_back(std::string(fts) + " " + f.texto("id"));
            for (const auto& f : c.consultar("SELECT * FROM huespedes ORDER BY id")) {
                const std::string sep(1, '\x1f');
                r.push_back(f.texto("id") + "|" + plegar(f.texto("nombre")) + sep +
                            plegar(f.texto("apellido")) + sep + plegar(f.texto("dni")) + sep +
                            plegar(f.texto("celular")) + sep + sep + "|" +
                            plegar(f.texto("email")) + sep + sep);
            }
            return r;
        });
    };
    // The rows must already match before any change.
    ASSERT_EQ(derivadas(), de_nuevo());
    const auto titular = hotel.obtener_reserva(perez)->titular_id;
    // The changes run in order and build on one another; after each the derived rows must again
    // equal the recomputed ones.
    const std::vector<std::pair<std::string, std::function<void()>>> cambios = {
        {"fechas y habitación",
         [&] { hotel.actualizar_reserva(perez, h201, "2026-03-03", "2026-03-06", 1, ""); }},
        {"ingreso", [&] { hotel.checkin(garcia); }},
        {"salida",
         [&] {
             // The state and the checkout are written with bare SQL, so the derived rows must
             // follow writes that skip the service.
             forzar_estado(garcia, "FINALIZADA");
             bloque([&](ClosingConnection& c) {
                 c.ejecutar("UPDATE reservas SET checkout_real = '2026-03-01 18:00:00'"
                            " WHERE id = ?",
                            {garcia});
             });
         }},
        {"no-show",
         [&] {
             // Perez is forced back to RESERVADA before being marked as a no-show.
             forzar_estado(perez, "RESERVADA");
             hotel.marcar_no_show(perez);
         }},
        {"titular",
         [&] { hotel.actualizar_huesped(titular, "Juanjo", "Peña", "9", "11-22", "JP@Mail.com"); }},
        {"otro titular",
         [&] {
             bloque([&](ClosingConnection& c) {
                 // Vazquez now points at Perez's titular, so its search row must take that guest's
                 // texts.
                 c.ejecutar("UPDATE reservas SET titular_id = ? WHERE id = ?", {titular, vazquez});
             });
         }},
        {"número de habitación",
         [&] { hotel.guardar_habitacion("2-Á", "2", std::nullopt, 2, "", h201); }},
        {"borrado",
         [&] {
             bloque([&](ClosingConnection& c) {
                 // The deleted reservation must leave no search row and no index entry.
                 c.ejecutar("DELETE FROM reservas WHERE id = ?", {vazquez});
             });
         }},
    };
    for (const auto& [nombre, cambio] : cambios) {
        cambio();
        EXPECT_EQ(derivadas(), de_nuevo()) << nombre;
    }
    // Perez was moved to room 201, renamed "2-Á" above, so "2-a" finds it; "pena" finds the
    // titular renamed Peña.
    EXPECT_EQ(reservas("2-a", true), Ids{perez});
    EXPECT_EQ(reservas("pena", true), Ids{perez});
}

TEST_F(BusquedaPlegada, habitaciones_y_proveedores_tambien_se_pliegan) {
    const auto numeros = [this](const std::string& t) {
        std::vector<std::string> r;
        for (const auto& h : hotel.listar_habitaciones(t))
            r.push_back(h.numero);
        return r;
    };
    using N = std::vector<std::string>;
    EXPECT_EQ(numeros("mar"), N{"201"});
    EXPECT_EQ(numeros("unica"), N{"201"});
    EXPECT_EQ(numeros("SUITE ÚNICA"), N{"201"});
    // "0" is in every number; "2" only in 102 and 201.
    EXPECT_EQ(numeros("0"), (N{"101", "102", "201"}));
    EXPECT_EQ(numeros("2"), (N{"102", "201"}));

    // Supplier names, categories, phones and e-mails all take part in the supplier search.
    finanzas.agregar_proveedor("Panadería Muñoz", "Alimentos", "11-5555", "pan@muñoz.com");
    finanzas.agregar_proveedor("Lavadero ÁGUILA", "Lavandería");
    const auto proveedores = [this](const std::string& t) {
        N r;
        for (const auto& p : finanzas.proveedores(t))
            r.push_back(p.nombre);
        return r;
    };
    EXPECT_EQ(proveedores("munoz"), N{"Panadería Muñoz"});
    EXPECT_EQ(proveedores("aguila"), N{"Lavadero ÁGUILA"});
    EXPECT_EQ(proveedores("LAVANDERIA"), N{"Lavadero ÁGUILA"});
    // The expected order lists Lavadero before Panadería although Panadería was added first.
    EXPECT_EQ(proveedores("a"), (N{"Lavadero ÁGUILA", "Panadería Muñoz"}));
    EXPECT_EQ(proveedores("5555"), N{"Panadería Muñoz"});
}

// Every script's capitals and every Latin letter's marks, stored or typed
// precomposed or decomposed, fold the same on every list.
TEST_F(BusquedaPlegada, cada_escritura_y_cada_letra_latina_en_cada_lista) {
    // Titulars in Cyrillic, with Romanian and Vietnamese letters beyond U+017F and a Latin letter
    // with caron, on dates that do not clash with SetUp's stays.
    const auto olga = reservar(h101, "2026-03-10", "2026-03-12", 0, {"ОЛЬГА", "ИВАНОВА"});
    const auto oleg = reservar(h102, "2026-03-10", "2026-03-12", 0, {"Олег", "ПЕТРОВ"});
    const auto stefan = reservar(h201, "2026-03-10", "2026-03-12", 0, {"Ion", "Ștefănescu"});
    const auto nguyen = reservar(h101, "2026-03-20", "2026-03-22", 0, {"Thị", "Nguyễn"});
    const auto tepes = reservar(h102, "2026-03-20", "2026-03-22", 0, {"Vlad", "Țepeș"});
    const auto alvarez = reservar(h201, "2026-03-20", "2026-03-22", 0, {"Eva", "Ǎlvarez"});
    // Stored decomposed: u and a combining diaeresis.
    const auto muller =
        reservar(h101, "2026-03-25", "2026-03-27", 0, {"Ju\u0308rgen", "Mu\u0308ller"});
    // Oleg and Țepeș are cancelled, so they appear only in the lists with closed stays and in the
    // history.
    hotel.cancelar_reserva(oleg);
    hotel.cancelar_reserva(tepes);
    struct Caso {
        std::string termino;
        Ids vivas, todas, cerradas, en_el_hotel;
    };
    // "ол" and "о" match both ОЛЬГА and Олег, but Олег only where closed stays are included.
    const Caso casos[] = {
        {"ольга", {olga}, {olga}, {}, {olga}},
        {"ОЛЬГА", {olga}, {olga}, {}, {olga}},
        {"Иванова", {olga}, {olga}, {}, {olga}},
        {"ол", {olga}, {olga, oleg}, {oleg}, {olga}}, // two letters of another script
        {"о", {olga}, {olga, oleg}, {oleg}, {olga}},
        {"олег", {}, {oleg}, {oleg}, {}},
        {"петров", {}, {oleg}, {oleg}, {}},
        {"stefanescu", {stefan}, {stefan}, {}, {stefan}},
        {"ȘTEFĂNESCU", {stefan}, {stefan}, {}, {stefan}},
        {"S\u0326tefa\u0306nescu", {stefan}, {stefan}, {}, {stefan}}, // typed decomposed
        {"nguyen", {nguyen}, {nguyen}, {}, {nguyen}},
        {"Nguye\u0302\u0303n", {nguyen}, {nguyen}, {}, {nguyen}},
        {"NGUYỄN", {nguyen}, {nguyen}, {}, {nguyen}},
        {"thi", {nguyen}, {nguyen}, {}, {nguyen}},
        {"tepes", {}, {tepes}, {tepes}, {}},
        {"ȚEPEȘ", {}, {tepes}, {tepes}, {}},
        {"alvarez", {alvarez}, {alvarez}, {}, {alvarez}},
        {"Ǎlvarez", {alvarez}, {alvarez}, {}, {alvarez}},
        {"müller", {muller}, {muller}, {}, {muller}}, // typed precomposed
        {"MULLER", {muller}, {muller}, {}, {muller}},
        {"jürg", {muller}, {muller}, {}, {muller}},
    };
    // Each term is checked against the four searches as in the first test.
    for (const auto& c : casos) {
        EXPECT_EQ(reservas(c.termino, false), c.vivas) << c.termino;
        EXPECT_EQ(reservas(c.termino, true), c.todas) << c.termino;
        EXPECT_EQ(historial(c.termino), c.cerradas) << c.termino;
        EXPECT_EQ(huespedes(c.termino), c.en_el_hotel) << c.termino;
    }
}

// What a term may hold that no field holds: thousands of characters, a NUL
// byte, tabs, line breaks and other control characters. Every search answers
// as for the term without them, and never with SQLite's English.
TEST_F(BusquedaPlegada, un_termino_largo_o_con_controles_se_busca_limpio) {
    // A supplier named García gives the supplier search something the cleaned terms can find.
    finanzas.agregar_proveedor("Panadería García", "Alimentos");
    std::string euros;
    // 17000 euro signs of three bytes each, far beyond the longest term kept.
    for (int i = 0; i < 17000; ++i)
        euros += "€";
    std::string cien_euros;
    // The expected cleaned term: the long one cut to LARGO_MAXIMO_BUSQUEDA characters.
    for (std::size_t i = 0; i < LARGO_MAXIMO_BUSQUEDA; ++i)
        cien_euros += "€";
    struct Caso {
        std::string termino, limpio;
    };
    // "García" is six characters, so LARGO_MAXIMO_BUSQUEDA − 6 euro signs remain, taken as three
    // bytes each; the NUL literal needs its length, 8 bytes since "í" takes two; literals are
    // split after "\x1f" so the next hex digit is not read into the escape.
    const Caso casos[] = {
        {euros, cien_euros},
        {"García" + euros, "García" + cien_euros.substr(0, (LARGO_MAXIMO_BUSQUEDA - 6) * 3)},
        {std::string("Gar\0cía", 8), "García"},
        {std::string("\0", 1), ""},
        {"Gar\tcía\n", "García"},
        {"\r\nGAR\x1f"
         "CÍA\x7f",
         "García"},
        {"gar\u0085c\u009fía", "García"}, // C1 controls
        {"10\x1f\x1f", "10"},
        {"ab\x1f"
         "10",
         "ab10"},
    };
    // Six searches, each giving its results as strings so lists of different kinds compare alike.
    const std::vector<
        std::pair<std::string, std::function<std::vector<std::string>(const std::string&)>>>
        busquedas = {
            {"reservas vivas",
             [this](const std::string& t) {
                 std::vector<std::string> r;
                 for (const auto& x : hotel.listar_reservas(false, t))
                     r.push_back(std::to_string(x.id));
                 return r;
             }},
            {"reservas con cerradas",
             [this](const std::string& t) {
                 std::vector<std::string> r;
                 for (const auto& x : hotel.listar_reservas(true, t))
                     r.push_back(std::to_string(x.id));
                 return r;
             }},
            {"historial",
             [this](const std::string& t) {
                 std::vector<std::string> r;
                 for (const auto& x : hotel.historial(t))
                     r.push_back(std::to_string(x.id));
                 return r;
             }},
            {"huéspedes",
             [this](const std::string& t) {
                 std::vector<std::string> r;
                 for (const auto& x : hotel.buscar_huespedes(t))
                     r.push_back(std::to_string(x.id) + "/" + std::to_string(x.reserva_id));
                 return r;
             }},
            {"habitaciones",
             [this](const std::string& t) {
                 std::vector<std::string> r;
                 for (const auto& x : hotel.listar_habitaciones(t))
                     r.push_back(x.numero);
                 return r;
             }},
            {"proveedores",
             [this](const std::string& t) {
                 std::vector<std::string> r;
                 for (const auto& x : finanzas.proveedores(t))
                     r.push_back(x.nombre);
                 return r;
             }},
        };
    // Each search answers the raw term exactly as the cleaned one; an exception is recorded as a
    // failure with its message instead of ending the loop.
    for (const auto& [nombre, buscar] : busquedas)
        for (const auto& c : casos) {
            SCOPED_TRACE(nombre + ": " + c.limpio.substr(0, 20));
            try {
                EXPECT_EQ(buscar(c.termino), buscar(c.limpio));
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    // The cleaned terms do find what they name.
    EXPECT_EQ(reservas(std::string("Gar\0cía", 8), false), Ids{garcia});
    EXPECT_EQ(historial("\tVÁZQ\n"), Ids{vazquez});
}

// The file stays a plain SQLite database: another tool writes every table
// (and alters one), and the program finds what it wrote, folded.
TEST_F(BusquedaPlegada, otra_herramienta_escribe_cada_tabla_y_la_busqueda_lo_encuentra) {
    // These calls give rows to the tables that have triggers, as the check below requires.
    finanzas.agregar_proveedor("Panadería Muñoz", "Alimentos");
    abrir_caja();
    // The total becomes 30000 centavos and 10000 is paid, leaving the 20000 checked at the end.
    finanzas.actualizar_total(perez, "300");
    finanzas.registrar_pago_reserva(perez, std::int64_t{10000}, "Efectivo", "Seña");
    crear_usuario("duenio", "Dueña", "clave-segura-1", ROL_ADMIN);
    hotel.poner_fuera_servicio(habitacion("9"), "2030-01-10", "", "Pintura");
    const auto nuevo_titular = hotel.obtener_reserva(perez)->titular_id;

    OtraHerramienta otra;
    // Ordinary tables only: SQLite's own, virtual tables and tables named after a virtual table
    // plus "_" are left out; ESCAPE makes the underscore literal.
    const auto tablas = otra.columna(
        "SELECT t.name FROM sqlite_master t WHERE t.type = 'table'"
        " AND t.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND t.sql NOT LIKE 'CREATE VIRTUAL%'"
        " AND NOT EXISTS (SELECT 1 FROM sqlite_master v WHERE v.sql LIKE 'CREATE VIRTUAL%'"
        " AND t.name LIKE v.name || '\\_%' ESCAPE '\\') ORDER BY t.name");
    // More than 20 tables are expected, so an empty list cannot pass the loop below.
    ASSERT_GT(tablas.size(), 20u);
    // Each table with triggers has rows, so that its triggers run below.
    for (const auto& t :
         otra.columna("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'trigger'"))
        EXPECT_NE(otra.columna("SELECT count(*) FROM \"" + t + "\""), std::vector<std::string>{"0"})
            << t;
    // An empty string means the rewrite of that table ran without an error.
    for (const auto& t : tablas)
        EXPECT_EQ(otra.reescribir(t), "") << t;
    // Bare SQL writes a room, a guest with a reservation and its link, renames Perez's titular and
    // room 201, touches suppliers, adds a column and renames one back and forth; an empty result
    // means no statement failed.
    EXPECT_EQ(
        otra.ejecutar(
            "INSERT INTO habitaciones (numero, piso, tipo) VALUES ('Ñandú', '3', 'SUITE ÁRTICA');"
            "INSERT INTO huespedes (nombre, apellido, dni) VALUES ('ОЛЬГА', 'Ștefănescu', '77');"
            "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada,"
            " fecha_salida) VALUES ((SELECT id FROM habitaciones WHERE numero = 'Ñandú'),"
            " (SELECT max(id) FROM huespedes), '2026-03-01', '2026-03-20', '2026-03-22');"
            "INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
            " VALUES ((SELECT max(id) FROM reservas), (SELECT max(id) FROM huespedes), 1);"
            "UPDATE huespedes SET apellido = 'NGUYỄN' WHERE id = " +
            std::to_string(nuevo_titular) +
            ";"
            "UPDATE habitaciones SET numero = '2-Ö', observaciones = 'Vista al Río'"
            " WHERE id = " +
            std::to_string(h201) +
            ";"
            "INSERT INTO proveedores (nombre, rubro) VALUES ('Lavadero ȚEPEȘ', 'Lavandería');"
            "UPDATE proveedores SET rubro = 'HORNO ÚNICO' WHERE nombre = 'Panadería Muñoz';"
            "ALTER TABLE huespedes ADD COLUMN apodo TEXT;"
            "ALTER TABLE habitaciones RENAME COLUMN observaciones TO notas;"
            "ALTER TABLE habitaciones RENAME COLUMN notas TO observaciones;"),
        "");
    // The reservation inserted above has the largest id.
    const std::int64_t nueva = std::stoll(otra.columna("SELECT max(id) FROM reservas").at(0));

    // Every text written by the other tool is found folded: Perez now under NGUYỄN and no longer
    // under PÉREZ, and Vazquez, cancelled in room 201, under "2-o" in the history.
    const auto encontrado = [&] {
        EXPECT_EQ(reservas("ольга", false), Ids{nueva});
        EXPECT_EQ(reservas("STEFANESCU", true), Ids{nueva});
        EXPECT_EQ(huespedes("ольга"), Ids{nueva});
        EXPECT_EQ(reservas("nandu", false), Ids{nueva});
        EXPECT_EQ(reservas("nguyen", false), Ids{perez});
        EXPECT_EQ(reservas("perez", true), Ids{});
        EXPECT_EQ(historial("2-o"), Ids{vazquez});
        std::vector<std::string> numeros;
        for (const auto& h : hotel.listar_habitaciones("artica"))
            numeros.push_back(h.numero);
        for (const auto& h : hotel.listar_habitaciones("rio"))
            numeros.push_back(h.numero);
        EXPECT_EQ(numeros, (std::vector<std::string>{"Ñandú", "2-Ö"}));
        std::vector<std::string> proveedores;
        for (const auto& p : finanzas.proveedores("tepes"))
            proveedores.push_back(p.nombre);
        for (const auto& p : finanzas.proveedores("horno unico"))
            proveedores.push_back(p.nombre);
        EXPECT_EQ(proveedores, (std::vector<std::string>{"Lavadero ȚEPEȘ", "Panadería Muñoz"}));
    };
    // Checked once right after the foreign writes, and again after a start below.
    encontrado();
    // No pending marks remain once the searches have run.
    EXPECT_EQ(contar("busqueda_pendiente"), 0);
    // The stays that owe something follow the rewritten stays and payments.
    const auto con_saldo = finanzas.reservas_con_saldo();
    // Only Perez owes: 30000 − 10000 = 20000.
    ASSERT_EQ(con_saldo.size(), 1u);
    EXPECT_EQ(con_saldo[0].id, perez);
    EXPECT_EQ(con_saldo[0].saldo, 20000);
    // The next start keeps it, and no trigger, view or index calls a function
    // of the program's.
    preparar_tablas();
    // After a start the same searches still find what the other tool wrote.
    encontrado();
    EXPECT_EQ(otra.columna("SELECT name FROM sqlite_master WHERE sql LIKE '%plegar(%'"),
              std::vector<std::string>{});
}

// The older layouts a database may come with: from before the search texts
// existed; from the first version of them (the guests' texts only, not ended
// by two separators, and no reservations' search rows); and from the version
// whose triggers and view folded with the older program's own SQL function
// (and its older fold), with no rooms' or suppliers' search texts.
enum class Anterior { sin_textos, primera_version, plegar_en_triggers };

// The guests' triggers and the reservations' view of that last version.
constexpr const char* ESQUEMA_PLEGAR_EN_TRIGGERS = R"SQL(
CREATE TRIGGER huespedes_busqueda_alta AFTER INSERT ON huespedes BEGIN
    INSERT INTO huespedes_busqueda (id, personas, email)
    VALUES (new.id, plegar(new.nombre, new.apellido, new.dni, new.celular) || char(31, 31),
            plegar(new.email) || char(31, 31));
END;
CREATE TRIGGER huespedes_busqueda_cambio
AFTER UPDATE OF nombre, apellido, dni, celular, email ON huespedes BEGIN
    UPDATE huespedes_busqueda
    SET personas = plegar(new.nombre, new.apellido, new.dni, new.celular) || char(31, 31),
        email = plegar(new.email) || char(31, 31)
    WHERE id = new.id;
END;
CREATE TRIGGER huespedes_busqueda_baja AFTER DELETE ON huespedes BEGIN
    DELETE FROM huespedes_busqueda WHERE id = old.id;
END;
CREATE VIEW reservas_busqueda_origen (id, entrada, cierre, cerrada, numero, habitacion,
    personas, email, clave_lista, clave_historial) AS
SELECT r.id, r.fecha_entrada, COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida),
    r.estado IN ('FINALIZADA', 'CANCELADA', 'NO-SHOW'), COALESCE(h.numero, ''),
    plegar(h.numero) || char(31, 31), COALESCE(b.personas, ''), COALESCE(b.email, ''),
    COALESCE(CAST(julianday(substr(r.fecha_entrada, 1, 10)) AS INTEGER), 0) * 4294967296 + r.id,
    COALESCE(CAST(julianday(substr(COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida), 1, 10))
        AS INTEGER), 0) * 4294967296 + r.id
FROM reservas r LEFT JOIN habitaciones h ON h.id = r.habitacion_id
LEFT JOIN huespedes_busqueda b ON b.id = r.titular_id;
)SQL";

// An older database: what the older program did not have is removed, and
// rows are written as it wrote them.
class BaseAnterior : public HotelPrueba, public ::testing::WithParamInterface<Anterior> {
protected:
    // Builds an older database: removes what the chosen layout lacks, writes six guests with
    // finalized stays, their texts folded by `plegado_antiguo`, and then that layout's own
    // triggers.
    void SetUp() override {
        HotelPrueba::SetUp();
        const Anterior anterior = GetParam();
        bloque([&](ClosingConnection& c) {
            // Every layout except plegar_en_triggers loses all search tables, views, indexes and
            // triggers, plus the newer texts.
            if (anterior != Anterior::plegar_en_triggers)
                c.ejecutar_script(
                    "DROP TRIGGER reservas_busqueda_alta; DROP TRIGGER reservas_busqueda_cambio;"
                    "DROP TRIGGER reservas_busqueda_baja; DROP TRIGGER reservas_busqueda_titular;"
                    "DROP TRIGGER reservas_busqueda_habitacion; DROP TABLE reservas_busqueda;"
                    "DROP VIEW reservas_busqueda_origen;"
                    "DROP TABLE reservas_lista_vocab; DROP TABLE reservas_historial_vocab;"
                    "DROP TABLE reservas_lista_fts; DROP TABLE reservas_historial_fts;"
                    "DROP TRIGGER huespedes_busqueda_alta; DROP TRIGGER huespedes_busqueda_cambio;"
                    "DROP TRIGGER huespedes_busqueda_baja; DROP TABLE huespedes_busqueda;" +
                    sin_textos_nuevos());
            // The first version had the guests' texts only, indexed by a trigram FTS5 table kept
            // in step by its triggers.
            if (anterior == Anterior::primera_version)
                c.ejecutar_script(R"SQL(
CREATE TABLE huespedes_busqueda (
    id INTEGER PRIMARY KEY,
    personas TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT ''
);
CREATE VIRTUAL TABLE huespedes_fts USING fts5(
    personas, email, content='huespedes_busqueda', content_rowid='id', tokenize='trigram');
CREATE TRIGGER huespedes_fts_alta AFTER INSERT ON huespedes_busqueda BEGIN
    INSERT INTO huespedes_fts (rowid, personas, email) VALUES (new.id, new.personas, new.email);
END;
CREATE TRIGGER huespedes_fts_cambio AFTER UPDATE ON huespedes_busqueda BEGIN
    INSERT INTO huespedes_fts (huespedes_fts, rowid, personas, email)
    VALUES ('delete', old.id, old.personas, old.email);
    INSERT INTO huespedes_fts (rowid, personas, email) VALUES (new.id, new.personas, new.email);
END;
CREATE TRIGGER huespedes_fts_baja AFTER DELETE ON huespedes_busqueda BEGIN
    INSERT INTO huespedes_fts (huespedes_fts, rowid, personas, email)
    VALUES ('delete', old.id, old.personas, old.email);
END;
)SQL");
            // Every stay uses room '7', so the term "7" finds all six.
            const auto h = c.insertar("INSERT INTO habitaciones (numero, piso) VALUES ('7', '1')");
            const char* personas[][4] = {{"Ana", "Gómez", "111", "ana@correo.com"},
                                         {"Beto", "Gomez", "222", ""},
                                         {"Carla", "Sosa", "333", "carla@correo.zq"},
                                         {"Dario", "Gomeza", "444", ""},
                                         {"Eva", "Rodríguez", "555", ""},
                                         {"ОЛЬГА", "Ștefănescu", "666", ""}};
            // The entry days run from 2025-01-01 to 2025-01-06; the single-digit day fits the
            // "2025-01-0" prefix, and each stay leaves the next day.
            int dia = 1;
            std::vector<std::pair<std::int64_t, const char* const*>> escritas;
            for (const auto& p : personas) {
                const auto t = c.insertar(
                    "INSERT INTO huespedes (nombre, apellido, dni, email)"
                    " VALUES (?, ?, ?, ?)",
                    {std::string(p[0]), std::string(p[1]), std::string(p[2]), std::string(p[3])});
                escritas.emplace_back(t, p);
                const std::string entrada = "2025-01-0" + std::to_string(dia++);
                const auto r = c.insertar(
                    "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada,"
                    " fecha_salida, estado) VALUES (?, ?, ?, ?, ?, 'FINALIZADA')",
                    {h, t, entrada, entrada, sumar_dias(entrada, 1)});
                c.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                           " VALUES (?, ?, 1)",
                           {r, t});
                ids_.push_back(r);
            }
            // The guests' texts as the older program's triggers wrote them,
            // with its fold (those triggers are created after the rows: no
            // connection here has the function they call).
            if (anterior == Anterior::plegar_en_triggers)
                plegar_pendientes(c); // the rooms' and reservations' rows
            const std::string sep(1, '\x1f');
            // The first version's texts do not end with two separators; the others do.
            const std::string fin = anterior == Anterior::primera_version ? "" : sep + sep;
            // The upsert overwrites any row that triggers still in place may have written for the
            // guest, so the stored text is the older fold.
            if (anterior != Anterior::sin_textos)
                for (const auto& [t, p] : escritas)
                    c.ejecutar("INSERT INTO huespedes_busqueda (id, personas, email)"
                               " VALUES (?, ?, ?) ON CONFLICT (id) DO UPDATE"
                               " SET personas = excluded.personas, email = excluded.email",
                               {t,
                                plegado_antiguo(p[0]) + sep + plegado_antiguo(p[1]) + sep +
                                    plegado_antiguo(p[2]) + sep + fin,
                                plegado_antiguo(p[3]) + fin});
            // The current guests' triggers and view give way to the ones that call `plegar`, and
            // the newer texts are dropped.
            if (anterior == Anterior::plegar_en_triggers)
                c.ejecutar_script("DROP TRIGGER reservas_busqueda_habitacion_plegada;"
                                  "DROP TRIGGER huespedes_busqueda_alta;"
                                  "DROP TRIGGER huespedes_busqueda_cambio;"
                                  "DROP TRIGGER huespedes_busqueda_baja;"
                                  "DROP VIEW reservas_busqueda_origen;" +
                                  sin_textos_nuevos() + ESQUEMA_PLEGAR_EN_TRIGGERS);
            if (anterior == Anterior::primera_version)
                c.ejecutar_script(R"SQL(
CREATE TRIGGER huespedes_busqueda_alta AFTER INSERT ON huespedes BEGIN
    INSERT INTO huespedes_busqueda (id, personas, email)
    VALUES (new.id, plegar(new.nombre, new.apellido, new.dni, new.celular), plegar(new.email));
END;
CREATE TRIGGER huespedes_busqueda_cambio
AFTER UPDATE OF nombre, apellido, dni, celular, email ON huespedes BEGIN
    UPDATE huespedes_busqueda
    SET personas = plegar(new.nombre, new.apellido, new.dni, new.celular),
        email = plegar(new.email)
    WHERE id = new.id;
END;
CREATE TRIGGER huespedes_busqueda_baja AFTER DELETE ON huespedes BEGIN
    DELETE FROM huespedes_busqueda WHERE id = old.id;
END;
)SQL");
        });
    }
    // Drops what the older versions did not have: the rooms' and suppliers'
    // texts, the marks and the fold's record.
    static std::string sin_textos_nuevos() {
        std::string r;
        for (const std::string b : {"habitaciones_busqueda", "proveedores_busqueda"})
            r += "DROP TRIGGER " + b + "_alta; DROP TRIGGER " + b + "_cambio; DROP TRIGGER " + b +
                 "_baja; DROP TABLE " + b + ";";
        return r + "DROP TABLE busqueda_pendiente; DROP TABLE busqueda_plegado;";
    }
    // The list with closed stays and the history for `t`; every stay here is finalized, so both
    // should agree.
    Ids reservas_de(const std::string& t) const {
        return ordenados(hotel.listar_reservas(true, t), [](const auto& r) { return r.id; });
    }
    Ids historial_de(const std::string& t) const {
        return ordenados(hotel.historial(t), [](const auto& r) { return r.id; });
    }
    // Ana Gómez, Beto Gomez, Carla Sosa, Dario Gomeza, Eva Rodríguez, ОЛЬГА Ștefănescu
    Ids ids_;
    // The older list's own query: LIKE on the stored columns.
    static Ids antes(const std::string& termino) {
        // The older query: LIKE on the raw columns, which in SQLite folds case only for ASCII
        // letters and keeps accents, so "Gom" finds Gomez and Gomeza but not Gómez.
        return bloque_lectura([&](ClosingConnection& c) {
            Ids r;
            for (const auto& f :
                 c.consultar("SELECT r.id FROM reservas r JOIN huespedes t ON t.id = r.titular_id"
                             " JOIN habitaciones h ON h.id = r.habitacion_id WHERE t.nombre LIKE ?1"
                             " OR t.apellido LIKE ?1 OR t.dni LIKE ?1 OR t.celular LIKE ?1"
                             " OR h.numero LIKE ?1 ORDER BY r.id",
                             {"%" + termino + "%"}))
                r.push_back(f.entero("id"));
            return r;
        });
    }
};

TEST_P(BaseAnterior, al_iniciar_gana_lo_que_le_falta_y_encuentra_las_mismas_filas) {
    // What the older search found, and what it missed only for an accent.
    struct Caso {
        std::string termino;
        Ids ademas;
    };
    // Each term's extra stays are those the older LIKE missed only for an accent or another
    // script: "a" also finds Ștefănescu, whose "ă" folds to "a".
    const Caso casos[] = {
        {"Gom", {ids_[0]}},
        {"gomez", {ids_[0]}},
        {"Go", {ids_[0]}},
        {"Sosa", {}},
        {"a", {ids_[5]}},
        {"22", {}},
        {"7", {}},
        {"", {}},
        {"rio", {}},
        {"rodriguez", {ids_[4]}},
        // What the older fold missed: other scripts' capitals and Latin
        // letters beyond U+017F, folded again at the upgrade.
        {"ольга", {ids_[5]}},
        {"stefanescu", {ids_[5]}},
    };
    // The older query's answers, taken before the upgrade.
    std::vector<Ids> previas;
    for (const auto& c : casos)
        previas.push_back(antes(c.termino));
    // "Gom" found Beto Gomez and Dario Gomeza before the upgrade.
    EXPECT_EQ(previas[0], (Ids{ids_[1], ids_[3]}));
    // No copy exists yet, so the count below shows the upgrade took exactly one.
    ASSERT_TRUE(copias().empty());
    if (GetParam() != Anterior::sin_textos) {
        // The fault of those layouts: no other tool can write a guest.
        OtraHerramienta otra;
        // The update fires the triggers that call `plegar`, which this connection does not have.
        EXPECT_EQ(otra.ejecutar("UPDATE huespedes SET nombre = nombre"),
                  "no such function: plegar");
    }

    preparar_tablas(); // what start-up runs

    ASSERT_EQ(copias().size(), 1u) << "a copy before the change";
    {
        // The copy keeps the older layout: reservation search rows only in the last layout, guest
        // texts in all but the first.
        ClosingConnection copia(copias().front());
        EXPECT_EQ(copia.tabla_existe("reservas_busqueda"),
                  GetParam() == Anterior::plegar_en_triggers);
        EXPECT_EQ(copia.tabla_existe("huespedes_busqueda"), GetParam() != Anterior::sin_textos);
    }
    // Six guests and six reservations, each with its search row.
    EXPECT_EQ(contar("huespedes_busqueda"), 6);
    EXPECT_EQ(contar("reservas_busqueda"), 6);
    bloque_lectura([](ClosingConnection& c) {
        EXPECT_FALSE(c.tabla_existe("huespedes_fts")) << "the first version's index is gone";
    });
    // The expected stays are the older answer plus the extra ones, sorted; the list and the
    // history must both give them.
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        Ids esperadas = previas[i];
        esperadas.insert(esperadas.end(), casos[i].ademas.begin(), casos[i].ademas.end());
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(reservas_de(casos[i].termino), esperadas) << casos[i].termino;
        EXPECT_EQ(historial_de(casos[i].termino), esperadas) << casos[i].termino;
    }
    // The last letters of a text (the older texts ended there) are found.
    EXPECT_EQ(historial_de("zq"), Ids{ids_[2]});
    EXPECT_EQ(historial_de("q"), Ids{ids_[2]});
    // "55" is found only in Eva's document 555.
    EXPECT_EQ(reservas_de("55"), Ids{ids_[4]});

    // The next start changes nothing and takes no copy.
    preparar_tablas();
    // The second start takes no further copy.
    EXPECT_EQ(copias().size(), 1u);
    EXPECT_EQ(contar("huespedes_busqueda"), 6);
    EXPECT_EQ(contar("reservas_busqueda"), 6);
    // Guests written from now on are found as well, to their last letter.
    const auto nueva = reservar(habitacion("8"), "2026-03-10", "2026-03-12", 0,
                                {"Íñigo", "Gómez", "", "", "inigo@correo.kw"});
    hotel.cancelar_reserva(nueva);
    // "inigo gomez" spans the name and the surname, which a separator splits, so it finds nothing.
    EXPECT_EQ(reservas_de("inigo gomez").size(), 0u) << "two fields never join";
    EXPECT_EQ(reservas_de("iñigo"), Ids{nueva});
    // "kw", the last two letters of the e-mail, is found in the history.
    EXPECT_EQ(historial_de("kw"), Ids{nueva});

    // Nothing left calls the older program's function: another tool writes
    // the upgraded file, and what it wrote is found.
    OtraHerramienta otra;
    EXPECT_EQ(otra.columna("SELECT name FROM sqlite_master WHERE sql LIKE '%plegar(%'"),
              std::vector<std::string>{});
    // After the upgrade bare SQL can rename a guest and a room and alter a table without failing.
    EXPECT_EQ(otra.ejecutar("UPDATE huespedes SET apellido = 'ИВАНОВА' WHERE dni = '111';"
                            "UPDATE habitaciones SET numero = 'Ñ7' WHERE numero = '7';"
                            "ALTER TABLE reservas ADD COLUMN nota TEXT;"),
              "");
    // The guest with document 111 is Ana, the titular of the first stay.
    EXPECT_EQ(historial_de("иванова"), Ids{ids_[0]});
    // All six stays use the room renamed Ñ7.
    EXPECT_EQ(historial_de("n7").size(), 6u);
}

// Runs the upgrade test once per older layout, named after it.
INSTANTIATE_TEST_SUITE_P(Bases, BaseAnterior,
                         ::testing::Values(Anterior::sin_textos, Anterior::primera_version,
                                           Anterior::plegar_en_triggers),
                         [](const auto& info) {
                             // The suffix names the layout in the test's name.
                             switch (info.param) {
                             case Anterior::sin_textos:
                                 return "sin_textos";
                             case Anterior::primera_version:
                                 return "primera_version";
                             default:
                                 return "plegar_en_triggers";
                             }
                         });

// A hotel with more matches than the guests' index is read for: every list is
// compared with the same search done row by row in C++, for terms answered
// by the ordered scan and terms answered from the matching guests.
class BusquedaEnUnHotelGrande : public HotelPrueba {
protected:
    // A copy of each stay kept in C++, from which the expected lists are computed.
    struct Estadia {
        std::int64_t id;
        std::string entrada, cierre, numero, estado;
        std::vector<std::string> titular; // name, surname, document, phone
        std::string email;
    };
    // Enough stays that both lists reach their limits: 4000 rows for a list of 500, and 3200
    // closed ones for a history of 1000.
    static constexpr int ESTADIAS = 4000;
    std::vector<Estadia> estadias_;

    void SetUp() override {
        HotelPrueba::SetUp();
        const char* nombres[] = {"Ana", "Juan", "María", "Hernán", "Lucía", "Iván", "Zoe"};
        const char* apellidos[] = {"Gómez", "Núñez", "PÉREZ",   "Sosa",  "Ibáñez", "Ruiz",
                                   "Díaz",  "Acuña", "Herrera", "López", "Vázquez"};
        const char* estados[] = {"FINALIZADA", "FINALIZADA", "FINALIZADA", "FINALIZADA",
                                 "FINALIZADA", "FINALIZADA", "CANCELADA",  "NO-SHOW",
                                 "RESERVADA",  "CHECK-IN"};
        bloque([&](ClosingConnection& c) {
            std::vector<std::pair<std::int64_t, std::string>> habitaciones;
            // Rooms 101 to 119 and "Suite", written straight into the table.
            for (int n = 101; n <= 120; ++n) {
                const std::string numero = n == 120 ? "Suite" : std::to_string(n);
                habitaciones.emplace_back(
                    c.insertar("INSERT INTO habitaciones (numero, piso) VALUES (?, '1')", {numero}),
                    numero);
            }
            for (int i = 0; i < ESTADIAS; ++i) {
                Estadia e;
                // Name cycles through 7, surname changes every 7 stays across 11; document and
                // phone differ for every stay.
                e.titular = {nombres[i % 7], apellidos[(i / 7) % 11], std::to_string(30000000 + i),
                             "11-" + std::to_string(4000 + i)};
                // Every fourth stay has no e-mail.
                e.email = i % 4 == 0 ? "" : "h" + std::to_string(i) + "@correo.com";
                if (i == 1234)
                    e.email = "uno@correo.zq"; // two letters only at the end of a text
                // The only titular field holding an "x", so the term "x" finds this stay alone.
                if (i == 2345)
                    e.titular[3] = "15-qx";
                // Twenty stays arrive on each day.
                e.entrada = sumar_dias("2016-01-01", i / 20);
                const std::string salida = sumar_dias(e.entrada, 2);
                // Every third stay has a real checkout at 10:00 on its exit day, which then
                // becomes its close.
                const std::optional<std::string> checkout =
                    i % 3 == 0 ? std::optional<std::string>(salida + " 10:00:00") : std::nullopt;
                e.cierre = checkout.value_or(salida);
                // Of every ten stays, six FINALIZADA, one CANCELADA and one NO-SHOW are closed,
                // one RESERVADA and one CHECK-IN are not.
                e.estado = estados[i % 10];
                // The twenty stays of a day get twenty different rooms, so ordering by room breaks
                // every tie.
                const auto& [habitacion_id, numero] = habitaciones[i % 20];
                e.numero = numero;
                const auto titular =
                    c.insertar("INSERT INTO huespedes (nombre, apellido, dni, celular, email)"
                               " VALUES (?, ?, ?, ?, ?)",
                               {e.titular[0], e.titular[1], e.titular[2], e.titular[3], e.email});
                e.id = c.insertar(
                    "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada,"
                    " fecha_salida, estado, checkout_real) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {habitacion_id, titular, e.entrada, e.entrada, salida, e.estado,
                     checkout ? Valor(*checkout) : Valor()});
                c.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                           " VALUES (?, ?, 1)",
                           {e.id, titular});
                // The companions' surname is Xavier, so the term "x" would show them if companions
                // counted.
                if (i % 5 == 0) { // a companion, who never counts in these lists
                    const auto acompanante = c.insertar(
                        "INSERT INTO huespedes (nombre, apellido, dni) VALUES ('Compañero', ?, ?)",
                        {std::string("Xavier"), std::to_string(50000000 + i)});
                    c.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                               " VALUES (?, ?, 0)",
                               {e.id, acompanante});
                }
                estadias_.push_back(std::move(e));
            }
        });
    }

    // `termino` must already be folded; only the text is folded here.
    static bool contiene(const std::string& texto, const std::string& termino) {
        return plegar(texto).find(termino) != std::string::npos;
    }
    // Each field is matched on its own, so a term never spans two fields; the e-mail counts only
    // for the history.
    bool coincide(const Estadia& e, const std::string& t, bool con_email) const {
        for (const auto& campo : e.titular)
            if (contiene(campo, t))
                return true;
        return contiene(e.numero, t) || (con_email && contiene(e.email, t));
    }
    // The list: latest arrival first, then room number; at most 500.
    Ids lista_esperada(const std::string& termino) const {
        // The term is passed through recortar and plegar before matching the stays.
        const std::string t = plegar(recortar(termino));
        std::vector<const Estadia*> r;
        for (const auto& e : estadias_)
            if (coincide(e, t, false))
                r.push_back(&e);
        // Latest arrival first, then room number as text, which puts "Suite" after the numbers.
        std::sort(r.begin(), r.end(), [](const Estadia* a, const Estadia* b) {
            return a->entrada != b->entrada ? a->entrada > b->entrada : a->numero < b->numero;
        });
        Ids ids;
        for (std::size_t i = 0; i < r.size() && i < 500; ++i)
            ids.push_back(r[i]->id);
        return ids;
    }
    // The history: closed stays, latest close first; at most 1000.
    Ids historial_esperado(const std::string& termino) const {
        const std::string t = plegar(recortar(termino));
        std::vector<const Estadia*> r;
        for (const auto& e : estadias_)
            if ((e.estado == "FINALIZADA" || e.estado == "CANCELADA" || e.estado == "NO-SHOW") &&
                coincide(e, t, true))
                r.push_back(&e);
        // The close compares as text, so a checkout at 10:00 sorts after the plain exit date of
        // the same day; ties go to the higher id.
        std::sort(r.begin(), r.end(), [](const Estadia* a, const Estadia* b) {
            return a->cierre != b->cierre ? a->cierre > b->cierre : a->id > b->id;
        });
        Ids ids;
        for (std::size_t i = 0; i < r.size() && i < 1000; ++i)
            ids.push_back(r[i]->id);
        return ids;
    }
    // Whether the list for `termino` is answered by buscar_en_orden from the index, read for up to
    // 500 rows.
    static bool por_indice(const std::string& termino) {
        return bloque_lectura([&](ClosingConnection& c) {
            return buscar_en_orden(c, termino, INDICE_LISTA, 500).has_value();
        });
    }
};

TEST_F(BusquedaEnUnHotelGrande, cada_lista_trae_las_mismas_filas_en_el_mismo_orden) {
    struct Caso {
        std::string termino;
        bool por_indice; // answered in order by the indexes (one letter: by the newest rows)
    };
    // "x" finds only the stay with phone "15-qx"; "herrera z" finds nothing, since no single field
    // holds it.
    const Caso casos[] = {
        {"", false},         {"a", true},     {"ez", true},    {"300", true},   {"30001", true},
        {"gom", true},       {"GÓMEZ", true}, {"nuñez", true}, {"acuna", true}, {"an", true},
        {"zq", true},        {"q", true},     {"qx", true},    {"x", true},     {"zz", true},
        {"1234", true},      {"11-4", true},  {"suite", true}, {"11", true},    {"correo", true},
        {"herrera z", true}, {"ía\"", true},  {"1", true},     {"0", true},     {"ж", false},
        {"Ω", false},
    };
    for (const auto& c : casos) {
        // Which path answers each term is checked as well as its results.
        EXPECT_EQ(por_indice(c.termino), c.por_indice) << c.termino;
        const auto lista = hotel.listar_reservas(true, c.termino);
        Ids ids;
        for (const auto& r : lista)
            ids.push_back(r.id);
        EXPECT_EQ(ids, lista_esperada(c.termino)) << c.termino;
        Ids historial;
        for (const auto& r : hotel.historial(c.termino))
            historial.push_back(r.id);
        EXPECT_EQ(historial, historial_esperado(c.termino)) << c.termino;
    }
}

} // namespace
} // namespace quendal::pruebas
