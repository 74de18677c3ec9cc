// Every typed search ignores case and accents and keeps its "contains"
// meaning, for short terms (answered by a scan) and long ones (answered by
// the guests' trigram index) alike.
#include "hotel_prueba.h"

#include "arranque/arranque.h"
#include "database/database.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quendal::pruebas {
namespace {

using Ids = std::vector<std::int64_t>;

template <class Filas, class Campo> Ids ordenados(const Filas& filas, Campo campo) {
    Ids r;
    for (const auto& f : filas)
        r.push_back(campo(f));
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

class BusquedaPlegada : public HotelPrueba {
protected:
    std::int64_t h101 = 0, h102 = 0, h201 = 0;
    std::int64_t garcia = 0, perez = 0, vazquez = 0;
    void SetUp() override {
        HotelPrueba::SetUp();
        h101 = habitacion("101");
        h102 = habitacion("102");
        h201 = habitacion("201", "2");
        hotel.guardar_habitacion("201", "2", std::string("Suite Única"), 2, "Vista al MAR", h201);
        fijar_hoy("2026-03-01");
        garcia = reservar(h101, "2026-03-01", "2026-03-04", 0,
                          {"María", "García", "30111222", "11-4000-1234", "maria@correo.com"},
                          {{"Iván", "Núñez", "28999888"}});
        perez = reservar(h102, "2026-03-02", "2026-03-05", 0, {"Juan", "PÉREZ"});
        vazquez = reservar(h201, "2026-03-01", "2026-03-02", 0, {"Lucía", "Vázquez"});
        hotel.cancelar_reserva(vazquez); // closed: only in the history and the full list
    }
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
        {"", {g, p}, {g, p, v}, {v}, {g, p}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(reservas(c.termino, false), c.vivas) << c.termino;
        EXPECT_EQ(reservas(c.termino, true), c.todas) << c.termino;
        EXPECT_EQ(historial(c.termino), c.cerradas) << c.termino;
        EXPECT_EQ(huespedes(c.termino), c.en_el_hotel) << c.termino;
    }
}

TEST_F(BusquedaPlegada, un_cambio_del_huesped_se_refleja_en_la_busqueda) {
    const auto titular = hotel.obtener_reserva(perez)->titular_id;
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
    EXPECT_EQ(numeros("0"), (N{"101", "102", "201"}));
    EXPECT_EQ(numeros("2"), (N{"102", "201"}));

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
    EXPECT_EQ(proveedores("a"), (N{"Lavadero ÁGUILA", "Panadería Muñoz"}));
    EXPECT_EQ(proveedores("5555"), N{"Panadería Muñoz"});
}

// A database written before the search texts existed: the guests' texts,
// their index and the triggers are removed, and rows are written as the
// older program did.
class BaseSinBusqueda : public HotelPrueba {
protected:
    void SetUp() override {
        HotelPrueba::SetUp();
        bloque([this](ClosingConnection& c) {
            c.ejecutar_script(
                "DROP TRIGGER huespedes_busqueda_alta; DROP TRIGGER huespedes_busqueda_cambio;"
                "DROP TRIGGER huespedes_busqueda_baja; DROP TABLE huespedes_fts;"
                "DROP TABLE huespedes_busqueda;");
            const auto h = c.insertar("INSERT INTO habitaciones (numero, piso) VALUES ('7', '1')");
            const char* personas[][3] = {{"Ana", "Gómez", "111"},
                                         {"Beto", "Gomez", "222"},
                                         {"Carla", "Sosa", "333"},
                                         {"Dario", "Gomeza", "444"},
                                         {"Eva", "Rodríguez", "555"}};
            int dia = 1;
            for (const auto& p : personas) {
                const auto t =
                    c.insertar("INSERT INTO huespedes (nombre, apellido, dni)"
                               " VALUES (?, ?, ?)",
                               {std::string(p[0]), std::string(p[1]), std::string(p[2])});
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
        });
    }
    Ids reservas_de(const std::string& t) const {
        return ordenados(hotel.listar_reservas(true, t), [](const auto& r) { return r.id; });
    }
    Ids ids_; // Ana Gómez, Beto Gomez, Carla Sosa, Dario Gomeza, Eva Rodríguez
    // The older list's own query: LIKE on the stored columns.
    static Ids antes(const std::string& termino) {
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

TEST_F(BaseSinBusqueda, al_iniciar_gana_el_indice_y_encuentra_las_mismas_filas) {
    // What the older search found, and what it missed only for an accent.
    struct Caso {
        std::string termino;
        Ids ademas;
    };
    const Caso casos[] = {
        {"Gom", {ids_[0]}}, {"gomez", {ids_[0]}},
        {"Go", {ids_[0]}},  {"Sosa", {}},
        {"a", {}},          {"22", {}},
        {"7", {}},          {"", {}},
        {"rio", {}},        {"rodriguez", {ids_[4]}},
    };
    std::vector<Ids> previas;
    for (const auto& c : casos)
        previas.push_back(antes(c.termino));
    EXPECT_EQ(previas[0], (Ids{ids_[1], ids_[3]}));
    ASSERT_TRUE(copias().empty());

    preparar_tablas(); // what start-up runs

    ASSERT_EQ(copias().size(), 1u) << "a copy before the change";
    {
        ClosingConnection copia(copias().front());
        EXPECT_FALSE(copia.tabla_existe("huespedes_busqueda"));
    }
    EXPECT_EQ(contar("huespedes_busqueda"), 5);
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        Ids esperadas = previas[i];
        esperadas.insert(esperadas.end(), casos[i].ademas.begin(), casos[i].ademas.end());
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(reservas_de(casos[i].termino), esperadas) << casos[i].termino;
        EXPECT_EQ(ordenados(hotel.historial(casos[i].termino), [](const auto& r) { return r.id; }),
                  esperadas)
            << casos[i].termino;
    }

    // The next start changes nothing and takes no copy.
    preparar_tablas();
    EXPECT_EQ(copias().size(), 1u);
    EXPECT_EQ(contar("huespedes_busqueda"), 5);
    // Guests written from now on are found as well.
    const auto nueva = reservar(habitacion("8"), "2026-03-10", "2026-03-12", 0, {"Íñigo", "Gómez"});
    EXPECT_EQ(reservas_de("inigo gomez").size(), 0u) << "two fields never join";
    EXPECT_EQ(reservas_de("iñigo"), Ids{nueva});
}

} // namespace
} // namespace quendal::pruebas
