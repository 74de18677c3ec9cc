/*
 * Checks `email_turno`, which sends a closed shift's report, with the clock pinned to chosen
 * moments of 2026-03-10. Shifts are opened at 08:00 and marked closed at 16:00 straight in the
 * database. Each successful send must record the pinned moment in `email_enviado`, overwriting any
 * earlier one. A failed send, whether from a wrong password or a missing configuration, must leave
 * that field as it was and deliver nothing. An open or missing shift must be refused before
 * connecting.
 */
#include "correo_hotel/cliente_smtp.h"
#include "correo_hotel/correo_hotel.h"
#include "correo_hotel/credenciales_smtp.h"
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "operaciones/operaciones.h"
#include "soporte_correo.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <ctime>

namespace quendal {
namespace {

namespace fs = std::filesystem;
using pruebas::ModoServidor;
using pruebas::ServidorSmtpPrueba;

std::string texto(const QJsonValue& v) {
    return v.toString().toStdString();
}

// Exact refusal message for a shift that is not closed.
constexpr const char* SOLO_CERRADO = "Sólo puede generarse el PDF de un turno cerrado.";

// The local moment of 2026-03-10 at `hora`:`minuto`.
std::chrono::system_clock::time_point a_las(int hora, int minuto) {
    // `tm_mon` counts from 0, so 2 is March; `tm_isdst = -1` lets mktime decide whether daylight
    // time applies on that date.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 10;
    t.tm_hour = hora;
    t.tm_min = minuto;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

class EmailTurno : public pruebas::CorreoPrueba {
protected:
    // Pins the clock to 08:00 before anything runs and opens the day's box with a zero fund before
    // any shift exists.
    void SetUp() override {
        CorreoPrueba::SetUp();
        ir_a(8, 0);
        FinanzasService().abrir_caja(std::int64_t{0});
    }
    static void ir_a(int hora, int minuto) {
        auto instante = a_las(hora, minuto);
        fijar_reloj([instante] { return instante; });
    }
    // A shift opened at 08:00 and closed at 16:00.
    std::int64_t turno_cerrado(const std::string& responsable) {
        std::int64_t id = ops.abrir_turno(responsable);
        bloque([&](ClosingConnection& con) {
            con.ejecutar("UPDATE turnos SET estado = 'CERRADO', fin = ? WHERE id = ?",
                         {std::string("2026-03-10 16:00:00"), id});
        });
        return id;
    }
    // Writes `valor` straight into `email_enviado`; nullopt stands for a shift never sent before.
    void fijar_email_enviado(std::int64_t id, std::optional<std::string> valor) {
        bloque([&](ClosingConnection& con) {
            con.ejecutar("UPDATE turnos SET email_enviado = ? WHERE id = ?", {valor, id});
        });
    }
    void preparar_envio(int puerto, const std::string& seguridad = "STARTTLS") {
        instalar(puerto, seguridad);
        guardar_contrasena_smtp(usuario_, CONTRASENA);
        configurar_destinatarios("dueno@hotel.test");
    }
    Operaciones ops;
};

// The times recorded follow the pinned clock as "YYYY-MM-DD HH:MM:SS": 16:05 after the first send,
// then 18:30 after the resend. Both messages reach the server, and the attached file name matches
// the shift's `pdf_path` on disk.
TEST_F(EmailTurno, envia_el_informe_y_anota_la_hora_de_cada_envio_exitoso) {
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    preparar_envio(servidor.puerto());
    std::int64_t id = turno_cerrado("José Pérez");

    ir_a(16, 5);
    email_turno(id);
    EXPECT_EQ(ops.turno(id)->email_enviado, "2026-03-10 16:05:00");
    ir_a(18, 30);
    email_turno(id); // a resend overwrites the time
    EXPECT_EQ(ops.turno(id)->email_enviado, "2026-03-10 18:30:00");

    auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(texto(mensajes[0]["asunto"]), "Informe de turno - José Pérez - 2026-03-10");
    QJsonArray partes = mensajes[0]["partes"].toArray();
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(texto(partes[0].toObject()["texto"]),
              "Turno: " + std::to_string(id) +
                  "\nResponsable: José Pérez\nInicio: 2026-03-10 08:00:00\n"
                  "Fin: 2026-03-10 16:00:00\n\nSe adjunta el informe del turno.");
    std::string nombre = "turno_" + std::to_string(id) + "_2026-03-10.pdf";
    EXPECT_EQ(texto(partes[1].toObject()["nombre"]), nombre);
    fs::path informe = *ops.turno(id)->pdf_path;
    EXPECT_EQ(informe.filename(), nombre);
    EXPECT_EQ(pruebas::leer_bytes(texto(partes[1].toObject()["archivo"])),
              pruebas::leer_bytes(informe));
}

// One failing send; `clave` is the password stored before the attempt, and `configurado` says
// whether recipients were set up.
struct CasoFallido {
    const char* nombre;
    bool configurado;
    const char* clave;                   // stored password
    std::optional<std::string> anterior; // email_enviado before the attempt
};

void PrintTo(const CasoFallido& c, std::ostream* os) {
    *os << c.nombre;
}

class EmailTurnoFallido : public EmailTurno, public ::testing::WithParamInterface<CasoFallido> {};

// A wrong password must surface as ErrorSmtp and a missing recipient setup as ErrorValidacion. In
// both cases `email_enviado` keeps the value it had before and the server receives no message.
TEST_P(EmailTurnoFallido, un_envio_fallido_deja_email_enviado_como_estaba) {
    const auto& caso = GetParam();
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(servidor.puerto(), "STARTTLS");
    guardar_contrasena_smtp(usuario_, caso.clave);
    if (caso.configurado)
        configurar_destinatarios("dueno@hotel.test");
    std::int64_t id = turno_cerrado("Ana");
    fijar_email_enviado(id, caso.anterior);

    ir_a(17, 0);
    if (caso.configurado)
        EXPECT_THROW(email_turno(id), ErrorSmtp);
    else
        EXPECT_THROW(email_turno(id), ErrorValidacion);
    EXPECT_EQ(ops.turno(id)->email_enviado, caso.anterior);
    EXPECT_TRUE(servidor.mensajes().empty());
}

INSTANTIATE_TEST_SUITE_P(Casos, EmailTurnoFallido,
                         ::testing::Values(CasoFallido{"contrasena_incorrecta_sin_envio_previo",
                                                       true, "otra", std::nullopt},
                                           CasoFallido{"contrasena_incorrecta_tras_un_envio", true,
                                                       "otra", "2026-03-10 16:05:00"},
                                           CasoFallido{"sin_configurar_tras_un_envio", false,
                                                       "clave-de-prueba-1", "2026-03-10 16:05:00"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Both the open shift and an id 100 past it give the same message. Neither leaves a send time, and
// the server sees no session.
TEST_F(EmailTurno, un_turno_abierto_o_inexistente_se_rechaza_sin_conectarse) {
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    preparar_envio(servidor.puerto());
    std::int64_t abierto = ops.abrir_turno("Ana");
    for (std::int64_t id : {abierto, abierto + 100}) {
        try {
            email_turno(id);
            ADD_FAILURE() << "aceptó el turno " << id;
        } catch (const ErrorValidacion& e) {
            EXPECT_STREQ(e.what(), SOLO_CERRADO);
        }
    }
    EXPECT_EQ(ops.turno(abierto)->email_enviado, std::nullopt);
    EXPECT_TRUE(servidor.sesiones().empty());
}

} // namespace
} // namespace quendal
