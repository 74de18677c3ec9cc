// Charges, totals and payments of the same stays from several threads at once,
// as the phone panel and the desk do.
#include "base_operaciones.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace quendal;
using namespace quendal::pruebas;

namespace {

// Number of stays the threads spread their work over, chosen by index modulo this value.
constexpr int ESTADIAS = 3;
// Total of each stay before any charge; the first test checks that each final total is this plus
// its active charges.
constexpr std::int64_t TOTAL_INICIAL = 20000;

class Concurrencia : public BaseOperaciones {
protected:
    // Opens a cash box with a zero fund before any thread runs. It then creates rooms "100", "101"
    // and "102", each with a CHECK-IN stay from 2026-03-09 to 2026-03-12 at `TOTAL_INICIAL`.
    void SetUp() override {
        BaseOperaciones::SetUp();
        fin.abrir_caja(std::int64_t{0});
        for (int i = 0; i < ESTADIAS; ++i)
            estadias_.push_back(reserva(habitacion("10" + std::to_string(i)), "2026-03-09",
                                        "2026-03-12", "CHECK-IN", 1, TOTAL_INICIAL));
    }

    // Runs `operacion`; a refusal is part of the game, anything else is kept
    // as a failure of the run.
    template <class F> bool intentar(F&& operacion) {
        // Returns true on success and false on a validation refusal, which is not recorded.
        // Database errors (tagged "bloqueo" when `es_bloqueo` says so) and any other
        // `std::exception` are recorded and also return false.
        try {
            operacion();
            return true;
        } catch (const ErrorValidacion&) {
            return false;
        } catch (const ErrorBaseDatos& e) {
            anotar(std::string(e.es_bloqueo() ? "bloqueo: " : "base: ") + e.what());
        } catch (const std::exception& e) {
            anotar(std::string("otro: ") + e.what());
        }
        return false;
    }

    // Called from several threads at once, so the failure list is only touched under `mutex_`.
    void anotar(const std::string& falla) {
        std::lock_guard<std::mutex> l(mutex_);
        fallas_.push_back(falla);
    }

    // Each thread adds charges to every stay in turn and removes every second
    // one it added.
    void hilo_de_cargos(int n, int vueltas) {
        std::vector<std::int64_t> propios;
        for (int i = 0; i < vueltas; ++i) {
            // Starting at `n` staggers the threads, so different threads hit the same stay in the
            // same round.
            const auto res = estadias_[static_cast<std::size_t>((n + i) % ESTADIAS)];
            std::int64_t id = 0;
            if (intentar(
                    [&] { id = ops.agregar_cargo(res, "Consumo", 1000 + 250 * n, "MOVIL"); })) {
                ++agregados_;
                propios.push_back(id);
            }
            if (i % 2 == 1 && !propios.empty()) {
                if (intentar([&] { ops.quitar_cargo(propios.front(), "MOVIL"); }))
                    ++quitados_;
                // The oldest id is dropped even when the removal was refused, so a charge is never
                // tried twice.
                propios.erase(propios.begin());
            }
        }
    }

    void hilo_de_cobros(int vueltas) {
        // Each payment thread uses its own `FinanzasService`; every call records 2500 in cash on
        // the next stay in turn.
        FinanzasService finanzas;
        for (int i = 0; i < vueltas; ++i) {
            const auto res = estadias_[static_cast<std::size_t>(i % ESTADIAS)];
            intentar([&] { finanzas.registrar_pago_reserva(res, std::int64_t{2500}, "Efectivo"); });
        }
    }

    void hilo_de_totales(int vueltas) {
        for (int i = 0; i < vueltas; ++i) {
            const auto res = estadias_[static_cast<std::size_t>(i % ESTADIAS)];
            // Alternately far below any floor and comfortably above it.
            const std::int64_t nuevo = i % 2 == 0 ? 1000 : 30000 + 100 * i;
            if (intentar([&] { ops.actualizar_total_auditado(res, nuevo, "MOVIL"); }))
                ++totales_;
        }
    }

    struct Cuenta {
        std::int64_t total, cargos, neto;
    };
    // Reads, in one query, the stored total, the sum of active charges, and the net paid (PAGO
    // rows added, any other type subtracted), each defaulting to 0 when there are no rows.
    Cuenta cuenta(std::int64_t reserva_id) {
        return bloque_lectura([&](ClosingConnection& c) {
            const auto f =
                c.consultar_uno("SELECT r.total_centavos AS total, "
                                "(SELECT COALESCE(SUM(importe_centavos), 0) FROM cargos_extra "
                                " WHERE reserva_id = r.id AND eliminado_en IS NULL) AS cargos, "
                                "(SELECT COALESCE(SUM(CASE tipo WHEN 'PAGO' THEN importe_centavos "
                                " ELSE -importe_centavos END), 0) FROM pagos_reserva "
                                " WHERE reserva_id = r.id) AS neto FROM reservas r WHERE r.id = ?",
                                {reserva_id});
            return Cuenta{f->entero("total"), f->entero("cargos"), f->entero("neto")};
        });
    }

    std::vector<std::int64_t> estadias_;
    std::mutex mutex_;
    std::vector<std::string> fallas_;
    // Counters of successful operations, atomic because every worker thread increments them; the
    // tests compare them with audit row counts.
    std::atomic<int> agregados_{0}, quitados_{0}, totales_{0};
};

// Three charge threads of 12 rounds and one payment thread of 24 rounds, so each stay receives 8
// payments of 2500.
TEST_F(Concurrencia, cargos_y_cobros_a_la_vez_dejan_cada_total_igual_al_inicial_mas_sus_cargos) {
    std::vector<std::thread> hilos;
    for (int n = 0; n < 3; ++n)
        hilos.emplace_back([this, n] { hilo_de_cargos(n, 12); });
    hilos.emplace_back([this] { hilo_de_cobros(24); });
    for (auto& h : hilos)
        h.join();

    // Any failure other than a validation refusal, such as a lock error, fails the run and prints
    // the list.
    EXPECT_TRUE(fallas_.empty()) << ::testing::PrintToString(fallas_);
    EXPECT_GT(agregados_.load(), 0);
    EXPECT_GT(quitados_.load(), 0);
    EXPECT_GT(contar("pagos_reserva"), 0);
    for (const auto res : estadias_) {
        SCOPED_TRACE(res);
        const Cuenta c = cuenta(res);
        // Charges added and removed concurrently must leave the total equal to the start plus
        // exactly the charges still active.
        EXPECT_EQ(c.total, TOTAL_INICIAL + c.cargos);
        EXPECT_GE(c.total, c.neto);
    }
    // Each successful add and each successful removal wrote exactly one audit row, and refused
    // ones wrote none.
    EXPECT_EQ(contar("auditoria_movil", "accion = 'AGREGAR_CARGO_MOVIL'"), agregados_.load());
    EXPECT_EQ(contar("auditoria_movil", "accion = 'QUITAR_CARGO_MOVIL'"), quitados_.load());
}

TEST_F(Concurrencia, con_cambios_de_total_cada_total_queda_sobre_pagos_y_cargos_y_auditado) {
    // Money already collected on every stay, so that the low totals are always
    // refused whatever the order the threads run in.
    for (const auto res : estadias_)
        FinanzasService().registrar_pago_reserva(res, std::int64_t{2500}, "Efectivo");
    // Two charge threads, a payment thread and a total-change thread all work on the same three
    // stays.
    std::vector<std::thread> hilos;
    for (int n = 0; n < 2; ++n)
        hilos.emplace_back([this, n] { hilo_de_cargos(n, 12); });
    hilos.emplace_back([this] { hilo_de_cobros(18); });
    hilos.emplace_back([this] { hilo_de_totales(12); });
    for (auto& h : hilos)
        h.join();

    EXPECT_TRUE(fallas_.empty()) << ::testing::PrintToString(fallas_);
    EXPECT_GT(totales_.load(), 0);
    // Six of the twelve attempts ask for 1000, below the 2500 already paid, so at most six can
    // succeed.
    EXPECT_LT(totales_.load(), 12); // the low totals were refused
    for (const auto res : estadias_) {
        SCOPED_TRACE(res);
        const Cuenta c = cuenta(res);
        EXPECT_GE(c.total, c.neto);
        // Whatever the interleaving, no accepted total fell under the payments or the active
        // charges.
        EXPECT_GE(c.total, c.cargos);
    }
    EXPECT_EQ(contar("auditoria_movil", "accion = 'CAMBIO_TOTAL_MOVIL'"), totales_.load());
    EXPECT_EQ(contar("auditoria_movil", "accion = 'AGREGAR_CARGO_MOVIL'"), agregados_.load());
    EXPECT_EQ(contar("auditoria_movil", "accion = 'QUITAR_CARGO_MOVIL'"), quitados_.load());
}

} // namespace
