/*
 * Drives enviar_pdf end to end against the relay process from the support fixture, then reads back
 * what the relay stored and logged. Each test writes correo.ini with instalar, stores the password
 * and sets the recipients before sending, because the send reads all three. Successful sends are
 * checked field by field in both security modes. A failure of the SMTP client must surface as
 * ErrorSmtp carrying the libcurl code. A refusal made before connecting must carry its exact
 * message and leave the relay with no session.
 */
#include "correo_hotel/cliente_smtp.h"
#include "correo_hotel/correo_hotel.h"
#include "correo_hotel/credenciales_smtp.h"
#include "operaciones/configuracion.h"
#include "rutas/rutas.h"
#include "soporte_correo.h"
#include "utils/errores.h"

#include <QJsonArray>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <optional>

namespace quendal {
namespace {

namespace fs = std::filesystem;
using pruebas::ModoServidor;
using pruebas::ServidorSmtpPrueba;

using Eventos = std::vector<std::string>;

// QJsonValue::toString gives an empty string for a missing or non-string value, so an absent field
// compares as "" and does not throw.
std::string texto(const QJsonValue& v) {
    return v.toString().toStdString();
}

// Flattens a JSON array of strings. A missing key yields an empty vector, because toArray returns
// an empty array for anything that is not an array.
std::vector<std::string> textos(const QJsonValue& v) {
    std::vector<std::string> r;
    for (const auto& e : v.toArray())
        r.push_back(e.toString().toStdString());
    return r;
}

// One security mode: the word written to correo.ini, the relay mode that must match it, and the
// exact command sequence that one sending session is expected to log.
struct CasoModo {
    const char* seguridad;
    ModoServidor modo;
    Eventos sesion;
};

// Lets gtest name the case by its security word in failure messages, instead of printing the
// struct's raw bytes.
void PrintTo(const CasoModo& c, std::ostream* os) {
    *os << c.seguridad;
}

class EnvioPorModo : public pruebas::CorreoPrueba,
                     public ::testing::WithParamInterface<CasoModo> {};

TEST_P(EnvioPorModo, el_mensaje_llega_con_asunto_texto_destinatarios_y_adjunto_exactos) {
    ServidorSmtpPrueba servidor(GetParam().modo, usuario_, CONTRASENA);
    instalar(servidor.puerto(), GetParam().seguridad);
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    // Recipients are configured with a semicolon and a space between them. The checks below show
    // that the To header joins them with a bare comma, while the envelope gets one RCPT per
    // address.
    configurar_destinatarios("dueno@hotel.test; socio@otro.test");
    fs::path pdf = pdf_prueba("turno_7_2026-03-10.pdf");
    // A non-ASCII subject checks that the header encoding round-trips to exactly the same text.
    const std::string asunto = "Informe de turno - José Pérez Ñandú Añañá Güemes - 2026-03-10";
    // The body holds a line made of a single dot, which is the SMTP end-of-data marker. It only
    // arrives intact if the client escapes it inside DATA.
    const std::string cuerpo = "Turno: 7\nResponsable: José Pérez\n.\n\nSe adjunta el informe.";

    EXPECT_TRUE(enviar_pdf(asunto, cuerpo, pdf));
    // A second send on the same settings shows that each call opens its own session, and the final
    // check expects two identical sessions.
    EXPECT_TRUE(enviar_pdf("Cierre de caja hotel - 2026-03-10", "Adjunto cierre PDF.", pdf));

    auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 2u);
    const QJsonObject& m = mensajes[0];
    EXPECT_EQ(texto(m["asunto"]), asunto);
    // The To header arrives as one string, so textos yields a single element that holds both
    // addresses.
    EXPECT_EQ(textos(m["cabeceras"].toObject()["to"]),
              std::vector<std::string>{"dueno@hotel.test,socio@otro.test"});
    EXPECT_EQ(textos(m["cabeceras"].toObject()["from"]), std::vector<std::string>{REMITENTE});
    // The envelope sender must equal the From header; both come from the remitente line of
    // correo.ini.
    EXPECT_EQ(texto(m["mail_from"]), REMITENTE);
    EXPECT_EQ(textos(m["rcpt_tos"]),
              (std::vector<std::string>{"dueno@hotel.test", "socio@otro.test"}));
    EXPECT_EQ(texto(m["tipo"]), "multipart/mixed");
    QJsonArray partes = m["partes"].toArray();
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(texto(partes[0].toObject()["tipo"]), "text/plain");
    EXPECT_EQ(texto(partes[0].toObject()["texto"]), cuerpo);
    EXPECT_EQ(texto(partes[1].toObject()["tipo"]), "application/pdf");
    EXPECT_EQ(texto(partes[1].toObject()["nombre"]), "turno_7_2026-03-10.pdf");
    // The relay saves the attachment to a file. Comparing raw bytes catches any loss in encoding,
    // including the NUL bytes and the dot line that pdf_prueba puts in the file.
    EXPECT_EQ(pruebas::leer_bytes(texto(partes[1].toObject()["archivo"])),
              pruebas::leer_bytes(pdf));
    EXPECT_EQ(texto(mensajes[1]["asunto"]), "Cierre de caja hotel - 2026-03-10");

    // One connection per message, each closed with QUIT.
    EXPECT_EQ(servidor.sesiones(), (std::vector<Eventos>{GetParam().sesion, GetParam().sesion}));
}

// Instances are named after the security word. The STARTTLS session logs a second EHLO because the
// client must greet the server again after the TLS upgrade.
INSTANTIATE_TEST_SUITE_P(
    Modos, EnvioPorModo,
    ::testing::Values(
        CasoModo{"STARTTLS",
                 ModoServidor::starttls,
                 {"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "DATA", "QUIT", "FIN"}},
        CasoModo{"SSL", ModoServidor::ssl, {"EHLO", "AUTH", "MAIL", "DATA", "QUIT", "FIN"}}),
    [](const auto& info) { return std::string(info.param.seguridad); });

using Envio = pruebas::CorreoPrueba;

// CR and LF inside the subject must not start new header lines. No Bcc or X-Falsa header may
// appear, the injected address gets no RCPT, and the injected text stays inside the subject.
TEST_F(Envio, un_asunto_con_saltos_de_linea_no_agrega_cabeceras_ni_destinatarios) {
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(servidor.puerto(), "STARTTLS");
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    configurar_destinatarios("dueno@hotel.test");

    enviar_pdf("Turno\r\nBcc: intruso@otro.test\nX-Falsa: 1", "texto", pdf_prueba());

    auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 1u);
    QJsonObject cabeceras = mensajes[0]["cabeceras"].toObject();
    EXPECT_FALSE(cabeceras.contains("bcc"));
    EXPECT_FALSE(cabeceras.contains("x-falsa"));
    EXPECT_EQ(textos(mensajes[0]["rcpt_tos"]), std::vector<std::string>{"dueno@hotel.test"});
    // Finding the address inside the subject shows that the text after the line breaks was kept in
    // the subject rather than dropped.
    EXPECT_NE(texto(mensajes[0]["asunto"]).find("intruso@otro.test"), std::string::npos);
}

// Failures of the SMTP client reach the caller with the client's own error.
struct CasoFalla {
    // Used as the instance name, so it must stay a valid gtest identifier.
    const char* nombre;
    ModoServidor modo;
    bool otro_nombre; // the relay's certificate names another host
    const char* seguridad;
    bool con_ca; // the installation trusts the test CA
    // The password placed in the credential store. The relay expects CONTRASENA, so any other
    // value makes AUTH fail.
    const char* clave_guardada;
    CURLcode codigo;
    const char* destinatarios = "dueno@hotel.test";
    // Set only when the refusal happens inside the mail transaction, after authentication. In that
    // case the whole session, including QUIT, is compared.
    bool cierre_con_quit = false;
};

void PrintTo(const CasoFalla& c, std::ostream* os) {
    *os << c.nombre;
}

class FallaDelCliente : public pruebas::CorreoPrueba,
                        public ::testing::WithParamInterface<CasoFalla> {};

TEST_P(FallaDelCliente, se_informa_con_el_error_del_cliente_y_nada_se_entrega) {
    const auto& caso = GetParam();
    ServidorSmtpPrueba servidor(caso.modo, usuario_, CONTRASENA, caso.otro_nombre);
    instalar(servidor.puerto(), caso.seguridad, caso.con_ca);
    guardar_contrasena_smtp(usuario_, caso.clave_guardada);
    configurar_destinatarios(caso.destinatarios);
    // Any return from enviar_pdf, true or false, fails the test: a client failure must throw.
    try {
        enviar_pdf("Asunto", "texto", pdf_prueba());
        FAIL() << "el envío no falló";
    } catch (const ErrorSmtp& e) {
        EXPECT_EQ(e.codigo(), caso.codigo) << e.what();
        EXPECT_NE(std::string(e.what()), "");
    }
    // A failure at any stage, even the recipient refusal at the end, must leave no stored message.
    EXPECT_TRUE(servidor.mensajes().empty());
    // The client always closes its connection; a refusal inside the mail
    // transaction is followed by QUIT.
    auto sesiones = servidor.sesiones();
    // At most one session is expected. A connection that fails before any command logs only FIN,
    // and the support code drops such sessions.
    ASSERT_LE(sesiones.size(), 1u);
    for (const auto& sesion : sesiones) {
        EXPECT_EQ(sesion.back(), "FIN");
        // No session may reach DATA, so no part of the message was ever transmitted.
        EXPECT_EQ(std::count(sesion.begin(), sesion.end(), "DATA"), 0);
        if (caso.cierre_con_quit) {
            EXPECT_EQ(sesion, (Eventos{"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "QUIT", "FIN"}));
        }
    }
}

// Each way the relay or the installation can disagree with the client maps to one libcurl code. A
// plain relay with STARTTLS demanded gives USE_SSL_FAILED. A CA that is not configured, or a
// certificate for another name, gives PEER_FAILED_VERIFICATION. Implicit TLS against a STARTTLS
// listener fails in the handshake.
INSTANTIATE_TEST_SUITE_P(
    Casos, FallaDelCliente,
    ::testing::Values(CasoFalla{"contrasena_incorrecta", ModoServidor::starttls, false, "STARTTLS",
                                true, "otra-clave", CURLE_LOGIN_DENIED},
                      CasoFalla{"contrasena_incorrecta_tls_implicito", ModoServidor::ssl, false,
                                "SSL", true, "otra-clave", CURLE_LOGIN_DENIED},
                      CasoFalla{"servidor_sin_starttls", ModoServidor::plano, false, "STARTTLS",
                                true, "clave-de-prueba-1", CURLE_USE_SSL_FAILED},
                      CasoFalla{"certificado_no_confiable", ModoServidor::starttls, false,
                                "STARTTLS", false, "clave-de-prueba-1",
                                CURLE_PEER_FAILED_VERIFICATION},
                      CasoFalla{"certificado_no_confiable_tls_implicito", ModoServidor::ssl, false,
                                "SSL", false, "clave-de-prueba-1", CURLE_PEER_FAILED_VERIFICATION},
                      CasoFalla{"certificado_de_otro_host", ModoServidor::starttls, true,
                                "STARTTLS", true, "clave-de-prueba-1",
                                CURLE_PEER_FAILED_VERIFICATION},
                      CasoFalla{"tls_implicito_contra_puerto_starttls", ModoServidor::starttls,
                                false, "SSL", true, "clave-de-prueba-1", CURLE_SSL_CONNECT_ERROR},
                      // Every address must be accepted: one refused means nobody receives it.
                      CasoFalla{"destinatario_rechazado", ModoServidor::starttls, false, "STARTTLS",
                                true, "clave-de-prueba-1", CURLE_SEND_ERROR,
                                "dueno@hotel.test,otro@rechazado.test", true}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Envio, sin_servidor_escuchando_falla_la_conexion) {
    // The relay is started only to obtain a port and is destroyed at the end of the block, so
    // nothing is listening there when the send runs.
    int puerto = 0;
    {
        ServidorSmtpPrueba apagado(ModoServidor::starttls, usuario_, CONTRASENA);
        puerto = apagado.puerto();
    }
    instalar(puerto, "STARTTLS");
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    configurar_destinatarios("dueno@hotel.test");
    try {
        enviar_pdf("Asunto", "texto", pdf_prueba());
        FAIL() << "el envío no falló";
    } catch (const ErrorSmtp& e) {
        EXPECT_EQ(e.codigo(), CURLE_COULDNT_CONNECT) << e.what();
    }
}

// Refusals that come before any connection, in their order.
enum class Adjunto { existe, falta, carpeta };
enum class Tipo { validacion, archivo };

// One setting that must be refused before any connection is made. The instantiation list also
// fixes which refusal wins when several apply.
struct CasoRechazo {
    const char* nombre;
    std::optional<const char*> destinatarios; // nothing: never configured
    const char* habilitado;                   // written after configuring
    bool con_clave;
    const char* seguridad;
    Adjunto adjunto;
    Tipo tipo;
    const char* mensaje; // "{ruta}" stands for the path passed
};

constexpr const char* NO_CONFIGURADO = "El envío por email todavía no está configurado.";
constexpr const char* SIN_CLAVE = "La contraseña SMTP no está disponible en las credenciales de "
                                  "Windows. Configurala nuevamente.";
constexpr const char* SIN_ARCHIVO = "No existe el archivo para adjuntar: {ruta}";
// The refusal names the accepted modes.
constexpr const char* SEGURIDAD_INCORRECTA =
    "Seguridad SMTP incorrecta. Los valores aceptados son STARTTLS y SSL.";

void PrintTo(const CasoRechazo& c, std::ostream* os) {
    *os << c.nombre;
}

class Rechazo : public pruebas::CorreoPrueba, public ::testing::WithParamInterface<CasoRechazo> {};

TEST_P(Rechazo, se_rechaza_con_su_mensaje_sin_conectarse) {
    const auto& caso = GetParam();
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(servidor.puerto(), caso.seguridad);
    if (caso.destinatarios) {
        configurar_destinatarios(*caso.destinatarios);
        config_guardar({{"smtp_habilitado", caso.habilitado}});
    }
    if (caso.con_clave)
        guardar_contrasena_smtp(usuario_, CONTRASENA);
    // Three kinds of attachment: a real file, a path that does not exist, and the program folder
    // itself, which is refused with the same missing-file message.
    fs::path adjunto = caso.adjunto == Adjunto::existe  ? pdf_prueba()
                       : caso.adjunto == Adjunto::falta ? BASE_DIR() / "no_existe.pdf"
                                                        : BASE_DIR();
    // For example, SIN_ARCHIVO with a missing file has its six-character {ruta} replaced by the
    // full path of no_existe.pdf.
    std::string esperado = caso.mensaje;
    if (auto pos = esperado.find("{ruta}"); pos != std::string::npos)
        esperado.replace(pos, 6, adjunto.string());
    try {
        enviar_pdf("Asunto", "texto", adjunto);
        FAIL() << "no se rechazó";
    } catch (const ErrorValidacion& e) {
        EXPECT_EQ(caso.tipo, Tipo::validacion);
        EXPECT_EQ(e.what(), esperado);
    } catch (const ErrorArchivoInexistente& e) {
        EXPECT_EQ(caso.tipo, Tipo::archivo);
        EXPECT_EQ(e.what(), esperado);
    }
    // The relay is running, so an empty session list shows that the refusal happened before the
    // client connected.
    EXPECT_TRUE(servidor.sesiones().empty());
}

// These pairs fix the order of the checks. Configuration wins over a missing password and a
// missing file. A missing password wins over a missing file. A missing file wins over a wrong
// security word, which is only reported once the file exists. The security word is compared
// case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Casos, Rechazo,
    ::testing::Values(CasoRechazo{"sin_destinatarios", std::nullopt, "", true, "STARTTLS",
                                  Adjunto::existe, Tipo::validacion, NO_CONFIGURADO},
                      CasoRechazo{"deshabilitado", "a@hotel.test", "0", true, "STARTTLS",
                                  Adjunto::existe, Tipo::validacion, NO_CONFIGURADO},
                      CasoRechazo{"sin_configurar_ni_clave_ni_archivo", std::nullopt, "", false,
                                  "STARTTLS", Adjunto::falta, Tipo::validacion, NO_CONFIGURADO},
                      CasoRechazo{"sin_clave", "a@hotel.test", "1", false, "STARTTLS",
                                  Adjunto::existe, Tipo::validacion, SIN_CLAVE},
                      CasoRechazo{"sin_clave_ni_archivo", "a@hotel.test", "1", false, "STARTTLS",
                                  Adjunto::falta, Tipo::validacion, SIN_CLAVE},
                      CasoRechazo{"sin_archivo", "a@hotel.test", "1", true, "STARTTLS",
                                  Adjunto::falta, Tipo::archivo, SIN_ARCHIVO},
                      CasoRechazo{"adjunto_carpeta", "a@hotel.test", "1", true, "STARTTLS",
                                  Adjunto::carpeta, Tipo::archivo, SIN_ARCHIVO},
                      CasoRechazo{"sin_archivo_y_seguridad_incorrecta", "a@hotel.test", "1", true,
                                  "TLS", Adjunto::falta, Tipo::archivo, SIN_ARCHIVO},
                      CasoRechazo{"seguridad_incorrecta", "a@hotel.test", "1", true, "TLS",
                                  Adjunto::existe, Tipo::validacion, SEGURIDAD_INCORRECTA},
                      CasoRechazo{"seguridad_en_minusculas", "a@hotel.test", "1", true, "starttls",
                                  Adjunto::existe, Tipo::validacion, SEGURIDAD_INCORRECTA}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
} // namespace quendal
