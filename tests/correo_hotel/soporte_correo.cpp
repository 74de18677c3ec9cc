/*
 * Supports the mail tests with three pieces. A private CA and two server certificates are made
 * once per test program with the openssl command. A Python SMTP relay runs as a child process; it
 * reports its port on standard output, writes each received message as a numbered JSON file and
 * logs session events to a file, which mensajes and sesiones read back. The CorreoPrueba fixture
 * gives each test its own login, writes correo.ini pointing at the relay and creates a binary
 * attachment.
 */
#include "soporte_correo.h"

#include "correo_hotel/aplicacion_qt.h"
#include "correo_hotel/credenciales_smtp.h"
#include "rutas/rutas.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

namespace quendal::pruebas {

namespace fs = std::filesystem;

namespace {

// Merged channels put openssl's diagnostics into readAll, so the exception text says why the
// command failed. A run longer than 30 seconds, a crash or a nonzero exit all throw.
void ejecutar(const QStringList& argumentos, const fs::path& carpeta) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(carpeta.string()));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("openssl", argumentos);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("openssl: " + p.readAll().toStdString());
}

void escribir(const fs::path& ruta, const std::string& texto) {
    std::ofstream(ruta, std::ios::binary) << texto;
}

// A key pair and a certificate signed by the test CA for `nombres`.
void certificado(const fs::path& carpeta, const std::string& base, const std::string& nombres) {
    // Creates an EC P-256 key with no passphrase and a signing request. The subject name is
    // irrelevant because clients check the subjectAltName written next.
    ejecutar({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", QString::fromStdString(base + ".key"), "-out",
              QString::fromStdString(base + ".csr"), "-subj", "/CN=relevo de prueba"},
             carpeta);
    escribir(carpeta / (base + ".ext"), "subjectAltName=" + nombres +
                                            "\nbasicConstraints=CA:FALSE\n"
                                            "keyUsage=digitalSignature,keyEncipherment\n"
                                            "extendedKeyUsage=serverAuth\n");
    // Signs with ca.pem and ca.key from the same folder, so the CA must already exist.
    // -CAcreateserial creates the serial file on first use.
    ejecutar({"x509", "-req", "-in", QString::fromStdString(base + ".csr"), "-CA", "ca.pem",
              "-CAkey", "ca.key", "-CAcreateserial", "-days", "2", "-out",
              QString::fromStdString(base + ".pem"), "-extfile",
              QString::fromStdString(base + ".ext")},
             carpeta);
}

CertificadosPrueba generar(const fs::path& carpeta) {
    ejecutar({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
              "/CN=CA de prueba Quendal", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
              "keyUsage=critical,keyCertSign,cRLSign"},
             carpeta);
    certificado(carpeta, "servidor", "IP:127.0.0.1,DNS:localhost");
    certificado(carpeta, "otro", "DNS:otro-relevo.invalid");
    // The order follows the fields of CertificadosPrueba: the CA first, then the certificate and
    // key of each server.
    return {carpeta / "ca.pem", carpeta / "servidor.pem", carpeta / "servidor.key",
            carpeta / "otro.pem", carpeta / "otro.key"};
}

const char* nombre_modo(ModoServidor modo) {
    switch (modo) {
    case ModoServidor::starttls:
        return "starttls";
    case ModoServidor::ssl:
        return "ssl";
    case ModoServidor::plano:
        break;
    }
    return "plano";
}

} // namespace

const CertificadosPrueba& certificados_prueba() {
    // Function-local statics build the folder and the certificates on the first call only. The
    // folder is declared first, so it is destroyed after the certificates whose paths point into
    // it.
    static CarpetaTemporal carpeta;
    static const CertificadosPrueba certificados = generar(carpeta.ruta());
    return certificados;
}

ServidorSmtpPrueba::ServidorSmtpPrueba(ModoServidor modo, const std::string& usuario,
                                       const std::string& contrasena, bool otro_nombre) {
    const auto& c = certificados_prueba();
    // The build gives the script's absolute path: __FILE__ may be relative
    // to the build folder (a compiler cache rewrites paths).
#ifdef QUENDAL_SERVIDOR_SMTP_PRUEBA
    fs::path script = QUENDAL_SERVIDOR_SMTP_PRUEBA;
#else
    fs::path script = fs::path(__FILE__).parent_path() / "servidor_smtp.py";
#endif
    QStringList argumentos{
        QString::fromStdString(script.string()),
        "--modo",
        nombre_modo(modo),
        "--certificado",
        QString::fromStdString((otro_nombre ? c.otro_nombre : c.servidor).string()),
        "--clave",
        QString::fromStdString((otro_nombre ? c.otro_nombre_clave : c.servidor_clave).string()),
        "--usuario",
        QString::fromStdString(usuario),
        "--contrasena",
        QString::fromStdString(contrasena),
        "--salida",
        QString::fromStdString(salida_.ruta().string())};
    proceso_ = std::make_unique<QProcess>();
    // Separate channels keep standard output for the LISTO line and standard error for the message
    // thrown on failure.
    proceso_->setProcessChannelMode(QProcess::SeparateChannels);
    proceso_->start("/usr/bin/python3", argumentos);
    // Bounded wait for "LISTO <port>".
    auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string leido;
    while (std::chrono::steady_clock::now() < limite) {
        proceso_->waitForReadyRead(200);
        leido += proceso_->readAllStandardOutput().toStdString();
        auto pos = leido.find("LISTO ");
        // Waiting for the newline stops a partly read number from being parsed. For example, if
        // only "LISTO 41" of "LISTO 41235" has arrived, stoi would return 41.
        if (pos != std::string::npos && leido.find('\n', pos) != std::string::npos) {
            puerto_ = std::stoi(leido.substr(pos + 6));
            return;
        }
        if (proceso_->state() == QProcess::NotRunning)
            break;
    }
    std::string error = proceso_->readAllStandardError().toStdString();
    // Throwing from a constructor skips the destructor, so the process has to be killed here.
    proceso_->kill();
    proceso_->waitForFinished(5000);
    throw std::runtime_error("el relevo SMTP de prueba no arrancó: " + error);
}

ServidorSmtpPrueba::~ServidorSmtpPrueba() {
    proceso_->closeWriteChannel(); // the relay stops when its input closes
    if (!proceso_->waitForFinished(5000)) {
        proceso_->kill();
        proceso_->waitForFinished(5000);
    }
}

std::vector<QJsonObject> ServidorSmtpPrueba::mensajes() const {
    std::vector<QJsonObject> r;
    // Files are numbered from 1 in arrival order, and the scan stops at the first missing number.
    for (int n = 1;; ++n) {
        fs::path ruta = salida_.ruta() / ("mensaje_" + std::to_string(n) + ".json");
        if (!fs::exists(ruta))
            return r;
        std::string texto = leer_bytes(ruta);
        // A file that is not valid JSON yields an empty object.
        r.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(texto)).object());
    }
}

namespace {

std::vector<std::vector<std::string>> leer_sesiones(const fs::path& registro) {
    std::map<int, std::vector<std::string>> por_sesion;
    std::ifstream f(registro);
    int sesion = 0;
    std::string evento;
    // Each log line holds a session number and an event word. The map groups lines by session and
    // returns the groups in increasing session-number order.
    while (f >> sesion >> evento)
        por_sesion[sesion].push_back(evento);
    std::vector<std::vector<std::string>> r;
    for (auto& [numero, eventos] : por_sesion)
        if (eventos.size() > 1 || eventos.front() != "FIN")
            r.push_back(eventos);
    return r;
}

} // namespace

std::vector<std::vector<std::string>> ServidorSmtpPrueba::sesiones() const {
    // The relay notes a closed connection a moment after the client is done:
    // wait (bounded) until every session has ended.
    auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        auto r = leer_sesiones(salida_.ruta() / "eventos.log");
        bool terminadas =
            std::all_of(r.begin(), r.end(), [](const auto& s) { return s.back() == "FIN"; });
        if (terminadas || std::chrono::steady_clock::now() > limite)
            return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CorreoPrueba::SetUp() {
    BaseTemporal::SetUp();
    asegurar_aplicacion_qt();
    // The process id and a counter make the login unique across tests and across test programs
    // running at the same time, so stored passwords never mix.
    static std::atomic<int> cuenta{0};
    usuario_ = "prueba-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
               std::to_string(++cuenta) + "@hotel.test";
}

void CorreoPrueba::TearDown() {
    borrar_contrasena_smtp(usuario_);
    BaseTemporal::TearDown();
}

void CorreoPrueba::instalar(int puerto, const std::string& seguridad, bool con_ca) {
    std::ofstream f(BASE_DIR() / "correo.ini", std::ios::binary);
    f << "host=127.0.0.1\npuerto=" << puerto << "\nusuario=" << usuario_
      << "\nremitente=" << REMITENTE << "\nseguridad=" << seguridad << "\n";
    // Without this line, correo.ini names no CA file. The failure tests use this to present a
    // certificate the client does not trust.
    if (con_ca)
        f << "certificados_ca=" << certificados_prueba().ca.string() << "\n";
}

fs::path CorreoPrueba::pdf_prueba(const std::string& nombre) {
    std::string datos = "%PDF-1.4\n";
    // Forty rounds of every byte value give 10240 bytes, including NUL, CR and LF. With the 9-byte
    // header, the 5-byte dot line and the 6-byte trailer, the file has 10260 bytes. The dot line
    // between CRLFs is the SMTP end-of-data sequence, so sending this file checks that the
    // attachment encoding protects it.
    for (int vuelta = 0; vuelta < 40; ++vuelta)
        for (int b = 0; b < 256; ++b)
            datos += static_cast<char>(b);
    datos += "\r\n.\r\n%%EOF\n";
    fs::path ruta = BASE_DIR() / nombre;
    std::ofstream(ruta, std::ios::binary) << datos;
    return ruta;
}

} // namespace quendal::pruebas
