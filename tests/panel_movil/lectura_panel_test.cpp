// The panel's own reads give what the services give, hold no lock between
// pages, and wait for the desk's writes like every connection of the program.
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "operaciones/operaciones.h"
#include "panel_movil/lectura_panel.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <future>
#include <thread>

namespace quendal {
namespace {

// A listed stay as one line, every field shown.
std::string linea(const ReservaMovil& r) {
    return std::to_string(r.id) + "|" + r.estado + "|" + r.fecha_entrada + "|" + r.fecha_salida +
           "|" + std::to_string(r.total_centavos) + "|" + r.habitacion + "|" + r.nombre + "|" +
           r.apellido;
}

std::vector<std::string> lineas(const std::vector<ReservaMovil>& reservas) {
    std::vector<std::string> r;
    for (const auto& x : reservas)
        r.push_back(linea(x));
    return r;
}

class LecturaPanelTest : public pruebas::BaseTemporal {
protected:
    // `vivas` live stays (every third one checked in, entry dates repeating so
    // the id breaks ties), plus finished and cancelled ones, payments and
    // charges.
    void poblar(int vivas) {
        bloque([&](ClosingConnection& c) {
            for (int i = 0; i < vivas + 6; ++i) {
                const auto hab = c.insertar(
                    "INSERT INTO habitaciones (numero, piso, capacidad) VALUES (?, '2', 2)",
                    {"H" + std::to_string(i)});
                const auto titular =
                    c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES (?, 'Ñandú <b>')",
                               {"Nombre" + std::to_string(i % 7)});
                const char* estado = i >= vivas   ? (i % 2 ? "FINALIZADA" : "CANCELADA")
                                     : i % 3 == 0 ? "CHECK-IN"
                                                  : "RESERVADA";
                ids_.push_back(c.insertar(
                    "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                    "fecha_entrada, fecha_salida, estado, total_centavos) VALUES (?, ?, "
                    "'2026-01-01 10:00:00', date('2026-05-01', ?), date('2026-05-04', ?), ?, ?)",
                    {hab, titular, "+" + std::to_string(i % 11) + " days",
                     "+" + std::to_string(i % 11) + " days", estado, 500000 + i * 101}));
            }
        });
    }

    // Another connection takes the write lock at once (no busy wait): it can
    // only when the panel's connection holds no read lock.
    static bool escritura_libre() {
        ClosingConnection otra(DB_PATH());
        sqlite3_busy_timeout(otra.nativo(), 0);
        try {
            otra.ejecutar_script("BEGIN EXCLUSIVE");
        } catch (const ErrorBaseDatos&) {
            return false;
        }
        otra.rollback();
        return true;
    }

    std::vector<std::int64_t> ids_;
};

TEST_F(LecturaPanelTest, la_lista_y_cada_reserva_coinciden_con_los_servicios) {
    poblar(205);
    const std::int64_t viva = ids_[4];
    FinanzasService().abrir_caja(Importe(0));
    FinanzasService().registrar_pago_reserva(viva, Importe("1200"), "Efectivo", "Seña");
    Operaciones().agregar_cargo(viva, "Minibar", Importe("35,50"), "LOCAL");
    const auto cargo = Operaciones().agregar_cargo(viva, "Lavandería", Importe("12"), "LOCAL");
    Operaciones().quitar_cargo(cargo, "LOCAL");

    LecturaPanel lector(DB_PATH());
    const auto comparar = [&](std::size_t listadas) {
        const auto lista = lector.reservas_movil();
        const auto esperada = Operaciones().reservas_movil();
        ASSERT_EQ(lista.size(), listadas);
        EXPECT_EQ(lineas(lista), lineas(esperada));

        // Every stay of the file: found exactly when listed, with the
        // services' balance and charges; an id of no stay is not found either.
        std::vector<std::int64_t> todos = ids_;
        todos.push_back(ids_.back() + 1000);
        for (const std::int64_t id : todos) {
            const auto listada = std::find_if(esperada.begin(), esperada.end(),
                                              [&](const ReservaMovil& r) { return r.id == id; });
            const auto pagina = lector.reserva(id);
            ASSERT_EQ(pagina.has_value(), listada != esperada.end()) << id;
            if (!pagina)
                continue;
            EXPECT_EQ(linea(pagina->reserva), linea(*listada));
            const BalanceReserva balance = FinanzasService().balance_reserva(id);
            EXPECT_EQ(pagina->balance.total, balance.total) << id;
            EXPECT_EQ(pagina->balance.pagado, balance.pagado) << id;
            EXPECT_EQ(pagina->balance.saldo, balance.saldo) << id;
            const auto cargos = Operaciones().listar_cargos(id);
            ASSERT_EQ(pagina->cargos.size(), cargos.size()) << id;
            for (std::size_t i = 0; i < cargos.size(); ++i) {
                EXPECT_EQ(pagina->cargos[i].id, cargos[i].id);
                EXPECT_EQ(pagina->cargos[i].descripcion, cargos[i].descripcion);
                EXPECT_EQ(pagina->cargos[i].importe_centavos, cargos[i].importe_centavos);
            }
        }
    };
    // 205 live stays: the last five in the list's order are not listed.
    comparar(200);
    // Six cancelled: 199 live stays, every one listed.
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE reservas SET estado = 'CANCELADA' WHERE id IN (?, ?, ?, ?, ?, ?)",
                   {ids_[1], ids_[2], ids_[5], ids_[7], ids_[8], ids_[10]});
    });
    comparar(199);
    const auto con_cargo = lector.reserva(viva);
    ASSERT_TRUE(con_cargo);
    EXPECT_EQ(con_cargo->cargos.size(), 1u);
    EXPECT_EQ(con_cargo->balance.pagado, 120000);
}

TEST_F(LecturaPanelTest, ninguna_lectura_deja_la_base_tomada) {
    poblar(3);
    LecturaPanel lector(DB_PATH());
    const auto dibujo = [](const std::vector<ReservaMovil>& r) { return std::to_string(r.size()); };
    const struct {
        const char* caso;
        std::function<void()> leer;
    } casos[] = {
        {"lista", [&] { lector.reservas_movil(); }},
        {"lista dibujada", [&] { lector.lista(dibujo); }},
        {"lista dibujada sin cambios", [&] { lector.lista(dibujo); }},
        {"reserva listada", [&] { lector.reserva(ids_[0]); }},
        {"reserva cerrada", [&] { lector.reserva(ids_[3]); }},
        {"reserva inexistente", [&] { lector.reserva(999999); }},
    };
    for (const auto& c : casos) {
        c.leer();
        EXPECT_TRUE(escritura_libre()) << c.caso;
    }
    // A read that fails (a table gone) leaves nothing open either.
    bloque([](ClosingConnection& c) { c.ejecutar("ALTER TABLE cargos_extra RENAME TO otra"); });
    EXPECT_THROW(lector.reserva(ids_[0]), ErrorBaseDatos);
    EXPECT_TRUE(escritura_libre());
}

TEST_F(LecturaPanelTest, la_lista_dibujada_se_renueva_solo_cuando_otra_conexion_confirma) {
    poblar(2);
    LecturaPanel lector(DB_PATH());
    int dibujos = 0;
    const auto dibujo = [&](const std::vector<ReservaMovil>& r) {
        ++dibujos;
        return std::to_string(r.front().total_centavos);
    };
    EXPECT_EQ(lector.lista(dibujo), "500000");
    EXPECT_EQ(lector.lista(dibujo), "500000");
    EXPECT_EQ(dibujos, 1);
    Operaciones().actualizar_total_auditado(ids_[0], Importe("6000"), "LOCAL");
    EXPECT_EQ(lector.lista(dibujo), "600000");
    EXPECT_EQ(dibujos, 2);
    // A write that is rolled back changes nothing shown.
    {
        auto otra = connect();
        otra->begin_immediate();
        otra->ejecutar("UPDATE reservas SET total_centavos = 1 WHERE id = ?", {ids_[0]});
        otra->rollback();
    }
    EXPECT_EQ(lector.lista(dibujo), "600000");
}

TEST_F(LecturaPanelTest, la_conexion_tiene_los_ajustes_del_sistema_y_espera_a_la_escritura) {
    poblar(1);
    LecturaPanel lector(DB_PATH());
    const auto pragma = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(lector.nativo(), sql, -1, &s, nullptr);
        sqlite3_step(s);
        const auto v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    };
    EXPECT_EQ(pragma("PRAGMA foreign_keys"), 1);
    EXPECT_EQ(pragma("PRAGMA busy_timeout"), ClosingConnection::ESPERA_BLOQUEO_MS);

    // The desk holds the file for a moment: the page waits instead of failing.
    auto escritorio = connect();
    escritorio->ejecutar_script("BEGIN EXCLUSIVE");
    auto pagina = std::async(std::launch::async, [&] { return lector.reserva(ids_[0]); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    escritorio->ejecutar("UPDATE reservas SET total_centavos = 777 WHERE id = ?", {ids_[0]});
    escritorio->commit();
    const auto leida = pagina.get();
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->reserva.total_centavos, 777);
}

} // namespace
} // namespace quendal
