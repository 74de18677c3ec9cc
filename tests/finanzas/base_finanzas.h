#pragma once
// Test support for the finance service: a fresh database, a clock set to a
// fixed moment, and rows of the hotel written directly.
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::pruebas {

// Message of the ErrorValidacion that `f` raises; a marker when it raises none.
template <class F> std::string rechazo(F&& f) {
    try {
        f();
    } catch (const ErrorValidacion& e) {
        return e.what();
    }
    return "(aceptado)";
}

inline constexpr const char* SIN_CAJA =
    "Primero debe abrir la caja del día para registrar cobros o pagos.";

class BaseFinanzas : public BaseTemporal {
protected:
    void SetUp() override;

    // Moves the clock to a local moment "YYYY-MM-DD HH:MM:SS".
    static void ir_a(const std::string& momento);

    // A stay in a new room, held by a new guest, with the given state and total.
    std::int64_t reserva(const std::string& estado = "RESERVADA", std::int64_t total = 10000,
                         const std::string& entrada = "2026-03-12",
                         const std::string& nombre = "Ana", const std::string& apellido = "Gómez");
    void cambiar_estado(std::int64_t reserva_id, const std::string& estado);

    static std::int64_t contar(const std::string& tabla);
    // Every row of the finance tables and of `reservas`, as text: equal before
    // and after a refusal means the refusal left nothing behind.
    static std::string volcado();
    // Creates shifts as the operations step does: the `turnos` table and the
    // `turno_id` column of the movements.
    static void crear_turnos();
    static std::int64_t turno(std::int64_t caja_id, const std::string& estado);

    FinanzasService fin;

private:
    int habitaciones_ = 0;
};

} // namespace quendal::pruebas
