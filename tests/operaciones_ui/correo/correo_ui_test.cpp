// The operations screens that send mail, against a real relay on 127.0.0.1
// and the credential store (run inside scripts/ctest-con-llavero.sh).
#include "soporte/recepcion_prueba.h"

#include "correo_hotel/correo_hotel.h"
#include "correo_hotel/credenciales_smtp.h"
#include "correo_hotel/soporte_correo.h"
#include "operaciones/configuracion.h"
#include "operaciones/operaciones.h"
#include "operaciones_ui/operaciones_ui.h"
#include "rutas/rutas.h"
#include "soporte/lector_pdf.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstdlib>
#include <fstream>

namespace {

using namespace quendal;
using pruebas::ModoServidor;
using pruebas::Mostrado;
using pruebas::ServidorSmtpPrueba;
namespace fs = std::filesystem;

// The same password is given to the test relay and written to the credential store, so
// authentication succeeds only when both agree.
constexpr const char* CONTRASENA = "clave-de-prueba-1";

std::string texto(const QJsonValue& v) {
    return v.toString().toStdString();
}

// While it lives, temporary files go to `carpeta` (TMPDIR).
class TemporalesEn {
public:
    // Remembers any earlier TMPDIR so the destructor can restore it or unset it when there was
    // none. setenv's last argument 1 overwrites an existing value.
    explicit TemporalesEn(const fs::path& carpeta) {
        if (const char* t = std::getenv("TMPDIR"))
            previo_ = t;
        setenv("TMPDIR", carpeta.c_str(), 1);
    }
    ~TemporalesEn() {
        if (previo_)
            setenv("TMPDIR", previo_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> previo_;
};

class CorreoUI : public pruebas::Recepcion {
protected:
    void SetUp() override {
        Recepcion::SetUp();
        // The process id plus a per-process counter give each test its own SMTP user, so
        // credential entries from different tests or runs do not mix.
        static int cuenta = 0;
        usuario_ = "ui-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                   std::to_string(++cuenta) + "@hotel.test";
        temporales_ = fs::path(carpeta_.ruta()) / "tmp";
        fs::create_directories(temporales_);
    }
    void TearDown() override {
        // Removes the password saved under this test's user before the base teardown runs.
        borrar_contrasena_smtp(usuario_);
        Recepcion::TearDown();
    }
    // The installation's relay on 127.0.0.1:`puerto`, with the test CA.
    void instalar(int puerto) {
        // Rewrites correo.ini for every call, so a later instalar points the installation at a
        // different port.
        std::ofstream(BASE_DIR() / "correo.ini", std::ios::binary)
            << "host=127.0.0.1\npuerto=" << puerto << "\nusuario=" << usuario_
            << "\nremitente=informes@hotel.test\nseguridad=STARTTLS\ncertificados_ca="
            << pruebas::certificados_prueba().ca.string() << "\n";
    }
    static void escribir(QWidget* w, const char* campo, const QString& t) {
        auto* e = w->findChild<QLineEdit*>(campo);
        // The ASSERT stops only this helper when the field is missing; the message names the
        // field.
        ASSERT_NE(e, nullptr) << campo;
        e->setText(t);
    }
    // Opens a shift for `u` and closes it through the page; returns its id.
    std::int64_t turno_cerrado_en_pantalla(Quendal& v, const Usuario& u) {
        ops_.abrir_turno("Ana", u.id);
        finanzas_.registrar_movimiento("INGRESO", "Varios", "Venta", 10000, "Efectivo");
        v.mostrar_turnos();
        // The confirmation is pre-answered yes, then the close dialog's accept button ends the
        // shift and triggers the report.
        pulsar(v.area(), "cerrarTurnoButton");
        dialogos_.responder(Respuesta::si);
        pulsar(ventana("cerrarTurnoDialogo"), "accionButton");
        EXPECT_EQ(ventana("cerrarTurnoDialogo"), nullptr);
        // The closed shift is taken as the first entry ops_.turnos() lists.
        return ops_.turnos().front().id;
    }
    static QString email_de_la_fila(Quendal& v) {
        auto* t = v.area()->findChild<QTreeWidget*>("turnosTree");
        // Column 5 holds the email-sent time; with no rows an empty string is returned.
        return t && t->topLevelItemCount() > 0 ? t->topLevelItem(0)->text(5) : QString();
    }

    std::string usuario_;
    fs::path temporales_;
    Operaciones ops_;
};

TEST_F(CorreoUI, los_destinatarios_se_guardan_y_el_cierre_del_turno_llega_con_su_pdf) {
    ServidorSmtpPrueba relevo(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(relevo.puerto());
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    finanzas_.abrir_caja(0);
    Quendal v(duenio_);
    v.mostrar_correo_hotel();
    EXPECT_EQ(v.area()->findChild<QLabel*>("remitenteLabel")->text(),
              "Remitente: informes@hotel.test");
    escribir(v.area(), "destinatariosLineEdit", "dueno@hotel.test; caja@hotel.test");
    pulsar(v.area(), "guardarDestinatariosButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Correo",
                                      "Destinatarios guardados. El próximo cierre intentará "
                                      "enviarse automáticamente."}}));
    // The list is stored comma-separated with the spaces around "; " removed.
    EXPECT_EQ(config_leer("smtp_destinatarios"), "dueno@hotel.test,caja@hotel.test");
    v.mostrar_correo_hotel(); // shown again, the field holds what was stored
    EXPECT_EQ(v.area()->findChild<QLineEdit*>("destinatariosLineEdit")->text(),
              "dueno@hotel.test,caja@hotel.test");

    dialogos_.olvidar();
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Quendal va(ana);
    const auto id = turno_cerrado_en_pantalla(va, ana);
    const std::string ruta = *ops_.turno(id)->pdf_path;
    // The three notices are the close confirmation, one of kind "aplicacion" carrying the saved
    // PDF path, and the success notice.
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"si_no", "Cerrar turno", "¿Finalizar este turno y generar su informe?"},
                  {"aplicacion", "", ruta},
                  // the mail went out, and the desk is told so
                  {"informacion", "Turno finalizado",
                   "Se guardó el PDF y el informe del turno se envió por email."}}));
    const auto mensajes = relevo.mensajes();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(texto(mensajes[0]["asunto"]), "Informe de turno - Ana - 2024-06-20");
    // Both stored recipients are in the envelope.
    EXPECT_EQ(mensajes[0]["rcpt_tos"].toArray().size(), 2);
    const QJsonArray partes = mensajes[0]["partes"].toArray();
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(texto(partes[1].toObject()["tipo"]), "application/pdf");
    EXPECT_EQ(texto(partes[1].toObject()["nombre"]), fs::path(ruta).filename().string());
    // The attachment's bytes equal the PDF saved on disk.
    EXPECT_EQ(pruebas::leer_bytes(texto(partes[1].toObject()["archivo"])),
              pruebas::leer_bytes(ruta));
    EXPECT_EQ(ops_.turno(id)->email_enviado, "2024-06-20 12:00:00");
    // Ana's list is empty after closing, so the helper returns an empty string rather than a time.
    EXPECT_EQ(email_de_la_fila(va), ""); // her list no longer holds the closed shift
    v.mostrar_turnos();
    EXPECT_EQ(email_de_la_fila(v), "20/06/2024 12:00:00");
}

TEST_F(CorreoUI, un_correo_fallido_no_impide_el_cierre_y_se_reintenta_desde_la_tabla) {
    int puerto_cerrado = 0;
    {
        ServidorSmtpPrueba ido(ModoServidor::starttls, usuario_, CONTRASENA);
        puerto_cerrado = ido.puerto();
    }
    instalar(puerto_cerrado);
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    configurar_destinatarios("dueno@hotel.test");
    finanzas_.abrir_caja(0);
    Quendal v(duenio_);
    const auto id = turno_cerrado_en_pantalla(v, duenio_);
    EXPECT_EQ(ops_.turno(id)->estado, "CERRADO");
    const std::string ruta = *ops_.turno(id)->pdf_path;
    EXPECT_TRUE(fs::exists(ruta));
    // The third notice is the warning; the first two belong to closing and saving.
    ASSERT_EQ(dialogos_.mostrados().size(), 3u);
    const Mostrado& aviso = dialogos_.mostrados()[2];
    EXPECT_EQ(aviso.tipo, "advertencia");
    EXPECT_EQ(aviso.titulo, "Correo pendiente");
    const std::string inicio =
        "El turno fue cerrado y el PDF se guardó:\n" + ruta + "\n\nNo se pudo enviar el email: ";
    EXPECT_EQ(aviso.texto.substr(0, inicio.size()), inicio) << aviso.texto;
    // The text must be longer than the fixed start plus the fixed ending, so some error detail
    // sits between them.
    EXPECT_GT(aviso.texto.size(),
              inicio.size() + std::string("\nPodés reintentarlo desde Turnos.").size());
    EXPECT_TRUE(aviso.texto.ends_with("\nPodés reintentarlo desde Turnos.")) << aviso.texto;
    // The row shows "-" while the report is unsent.
    EXPECT_EQ(email_de_la_fila(v), "-");
    EXPECT_FALSE(ops_.turno(id)->email_enviado);

    // Once the relay answers, the row's button sends it again.
    ServidorSmtpPrueba relevo(ModoServidor::starttls, usuario_, CONTRASENA);
    // The configuration now points at a live relay, and the row's button retries the same shift.
    instalar(relevo.puerto());
    dialogos_.olvidar();
    auto* t = v.area()->findChild<QTreeWidget*>("turnosTree");
    t->setCurrentItem(t->topLevelItem(0));
    pulsar(v.area(), "enviarEmailButton");
    EXPECT_EQ(
        dialogos_.mostrados(),
        (std::vector<Mostrado>{{"informacion", "Correo", "El informe fue enviado por email."}}));
    EXPECT_EQ(relevo.mensajes().size(), 1u);
    EXPECT_EQ(email_de_la_fila(v), "20/06/2024 12:00:00");
}

TEST_F(CorreoUI, la_prueba_valida_antes_de_todo_guarda_la_lista_y_manda_un_pdf_de_una_pagina) {
    ServidorSmtpPrueba relevo(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(relevo.puerto());
    Quendal v(duenio_);
    v.mostrar_correo_hotel();
    struct Caso {
        const char* nombre;
        const char* lista;
        bool con_clave;
        Mostrado visto;
        const char* guardado;
        std::size_t recibidos;
    };
    // The cases run in order against one relay. An invalid list is refused before anything is
    // stored. A missing password still stores the list but sends nothing, and only the last case
    // delivers a message.
    const Caso casos[] = {
        {"lista inválida",
         "dueno@hotel",
         true,
         {"error", "Correo de prueba", "Revise los correos. Separe varios con comas."},
         "",
         0},
        {"sin contraseña guardada",
         "dueno@hotel.test",
         false,
         {"error", "Correo de prueba",
          "La contraseña SMTP no está disponible en las credenciales de Windows. Configurala "
          "nuevamente."},
         "dueno@hotel.test",
         0},
        {"enviado",
         "dueno@hotel.test , otro@hotel.test",
         true,
         {"informacion", "Correo de prueba",
          "El servidor SMTP aceptó el correo de prueba. Revisá la bandeja de entrada y spam."},
         "dueno@hotel.test,otro@hotel.test",
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.con_clave)
            guardar_contrasena_smtp(usuario_, CONTRASENA);
        else
            borrar_contrasena_smtp(usuario_);
        dialogos_.olvidar();
        escribir(v.area(), "destinatariosLineEdit", c.lista);
        {
            const TemporalesEn aqui(temporales_);
            pulsar(v.area(), "correoPruebaButton");
        }
        EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{c.visto});
        EXPECT_EQ(config_leer("smtp_destinatarios"), c.guardado);
        EXPECT_EQ(relevo.mensajes().size(), c.recibidos);
        EXPECT_TRUE(fs::is_empty(temporales_)); // the temporary folder is gone, sent or not
    }
    // The only message the relay holds comes from the "enviado" case.
    const auto m = relevo.mensajes().at(0);
    EXPECT_EQ(texto(m["asunto"]), "Prueba de envio - Quendal");
    const QJsonArray partes = m["partes"].toArray();
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(texto(partes[0].toObject()["texto"]),
              "Si recibiste este mensaje, los cierres del hotel podran enviarse por correo.");
    EXPECT_EQ(texto(partes[1].toObject()["nombre"]), "Prueba_correo_Quendal.pdf");
    const auto pdf = pruebas::leer_pdf(texto(partes[1].toObject()["archivo"]));
    ASSERT_EQ(pdf.paginas.size(), 1u);
    // The page height is about 841.9 points, the A4 height in points.
    EXPECT_NEAR(pdf.paginas[0].alto, 841.9, 0.5);
    ASSERT_EQ(pdf.lineas.size(), 2u);
    const struct {
        const char* texto;
        double base;
    } esperadas[] = {{"Correo de prueba - Quendal", 770},
                     {"Configuracion SMTP: test de envio", 735}};
    // Both lines start at x = 60 with size 16, on baselines 770 and 735, 35 points apart.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pdf.lineas[i].texto, esperadas[i].texto);
        EXPECT_NEAR(pdf.lineas[i].x, 60, 0.5);
        EXPECT_NEAR(pdf.lineas[i].base, esperadas[i].base, 0.5);
        EXPECT_NEAR(pdf.lineas[i].tamano, 16, 0.2);
    }
}

} // namespace
