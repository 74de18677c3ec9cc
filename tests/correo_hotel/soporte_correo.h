#pragma once
// Test support for mail: a private CA with server certificates, a real SMTP
// relay on 127.0.0.1 (tests/correo_hotel/servidor_smtp.py) and a fixture with
// a fresh program folder, an installation file and a stored password.
#include "soporte/archivo.h"
#include "soporte/base_temporal.h"

#include <QJsonObject>
#include <QProcess>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quendal::pruebas {

// A test CA and, signed by it, a certificate for 127.0.0.1/localhost and one
// for another host name. Generated once per test program with the openssl CLI.
struct CertificadosPrueba {
    std::filesystem::path ca;
    std::filesystem::path servidor, servidor_clave;
    std::filesystem::path otro_nombre, otro_nombre_clave;
};
const CertificadosPrueba& certificados_prueba();

enum class ModoServidor { starttls, ssl, plano };

// One relay process; killed (and waited for) when the object goes.
class ServidorSmtpPrueba {
public:
    ServidorSmtpPrueba(ModoServidor modo, const std::string& usuario, const std::string& contrasena,
                       bool otro_nombre = false);
    ~ServidorSmtpPrueba();
    ServidorSmtpPrueba(const ServidorSmtpPrueba&) = delete;
    ServidorSmtpPrueba& operator=(const ServidorSmtpPrueba&) = delete;

    int puerto() const { return puerto_; }
    // What a reader sees of each message received, in arrival order.
    std::vector<QJsonObject> mensajes() const;
    // Commands per session: "EHLO", "STARTTLS", "AUTH", "MAIL", "DATA", "QUIT"
    // and "FIN" when the connection closed. Sessions without any command (the
    // relay's own start-up probe) are left out.
    std::vector<std::vector<std::string>> sesiones() const;

private:
    CarpetaTemporal salida_;
    std::unique_ptr<QProcess> proceso_;
    int puerto_ = 0;
};

// Fixture: fresh program folder, Qt ready, a login of its own for the
// credential store (removed at the end).
class CorreoPrueba : public BaseTemporal {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes BASE_DIR()/correo.ini for a relay on 127.0.0.1.
    void instalar(int puerto, const std::string& seguridad, bool con_ca = true);
    // A file with PDF-like binary content in the program folder.
    std::filesystem::path pdf_prueba(const std::string& nombre = "informe.pdf");

    std::string usuario_;
    static constexpr const char* CONTRASENA = "clave-de-prueba-1";
    static constexpr const char* REMITENTE = "informes@hotel.test";
};

} // namespace quendal::pruebas
