/*
 * Asks for a login and, when no user exists yet, turns into a form that creates the owner's
 * administrator account with a name and a repeated password. The button and the Enter key both run
 * one attempt. Any error is shown in a dialog and the window stays open, while a success stores
 * the user and closes the window. `solicitar_usuario` shows the window inside a local event loop
 * that `al_cerrar` ends, and returns the stored user. While a background copy runs, the window
 * grows to show a note, and the copy starts only after the window's first paint.
 */
#include "inicio_sesion/ventana_inicio_sesion.h"

#include "piezas_ui/aviso_copia.h"
#include "piezas_ui/campos_operaciones.h"
#include "seguridad/usuarios.h"
#include "utils/errores.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace quendal {

namespace {

// Converts to UTF-8 so that accented input reaches the account functions as UTF-8 bytes.
std::string texto(const QLineEdit* e) {
    return e->text().toUtf8().toStdString();
}

} // namespace

// `primer_uso_` is fixed once here. A user created elsewhere while the window is open does not
// switch it back to plain login.
VentanaInicioSesion::VentanaInicioSesion(QWidget* parent)
    : QWidget(parent, Qt::Window), primer_uso_(!hay_usuarios()) {
    setWindowTitle(QStringLiteral("Quendal - Iniciar sesión"));
    setFixedSize(460, 460);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(30, 24, 30, 24);
    raiz->setSpacing(14);
    raiz->addStretch(1);

    auto* titulo = new QLabel(primer_uso_ ? QStringLiteral("Crear cuenta del dueño")
                                          : QStringLiteral("Ingresar a Quendal"),
                              this);
    titulo->setObjectName("tituloLabel");
    titulo->setFont(fuente(23, true));
    titulo->setAlignment(Qt::AlignCenter);
    raiz->addWidget(titulo);

    auto* marco = new QFrame(this);
    marco->setObjectName("cuerpoFrame");
    marco->setStyleSheet(
        "QFrame#cuerpoFrame { background-color: #2b2b2b; border: 1px solid #3a3a3a;"
        " border-radius: 10px; }");
    // `cuerpo_` must be set before any `campo` call, because `campo` builds each entry inside it.
    cuerpo_ = marco;
    auto* columna_cuerpo = new QVBoxLayout(marco);
    columna_cuerpo->setContentsMargins(20, 10, 20, 20);
    columna_cuerpo->setSpacing(2);
    // The owner's name field and the repeated password field are only created on first use.
    // `intentar` reads them only under `primer_uso_`.
    if (primer_uso_)
        nombre_ = campo("Nombre del dueño", "nombreLineEdit", false);
    usuario_campo_ = campo("Usuario", "usuarioLineEdit", false);
    clave_ = campo("Contraseña", "claveLineEdit", true);
    if (primer_uso_)
        repetir_ = campo("Repetir contraseña", "repetirLineEdit", true);
    raiz->addWidget(marco);

    auto* boton = new QPushButton(
        primer_uso_ ? QStringLiteral("Crear administrador") : QStringLiteral("Ingresar"), this);
    boton->setObjectName("ingresarButton");
    boton->setFixedHeight(38);
    boton->setFont(fuente(14, true));
    boton->setStyleSheet(estilo_boton(COLOR_BOTON, COLOR_BOTON_HOVER, 8));
    boton->setCursor(Qt::PointingHandCursor);
    // Clicking and Enter (see `keyPressEvent`) both go through `ingresar`, so they fail in the
    // same way.
    connect(boton, &QPushButton::clicked, this, [this] { ingresar(); });
    raiz->addWidget(boton);

    // While the day's copy runs: the desk may log in meanwhile.
    nota_copia_ = new QLabel(QStringLiteral("Haciendo la copia de seguridad del día. Podés "
                                            "ingresar mientras tanto."),
                             this);
    nota_copia_->setObjectName("copiaDiariaLabel");
    nota_copia_->setWordWrap(true);
    nota_copia_->setAlignment(Qt::AlignCenter);
    nota_copia_->setFont(fuente(11));
    nota_copia_->setStyleSheet("color: #b8b8b8;");
    nota_copia_->hide();
    raiz->addWidget(nota_copia_);
    raiz->addStretch(1);

    // The cursor starts in the first field: the owner's name on the first use.
    (nombre_ ? nombre_ : usuario_campo_)->setFocus();
}

QLineEdit* VentanaInicioSesion::campo(const QString& etiqueta, const QString& nombre, bool clave) {
    QLineEdit* e = entrada(cuerpo_, etiqueta, {}, clave);
    e->setObjectName(nombre);
    return e;
}

// Catches every `std::exception` from the attempt and shows it as a dialog, leaving the window
// open for another try.
void VentanaInicioSesion::ingresar() {
    try {
        intentar();
    } catch (const std::exception& e) {
        dialogos().error(this, QStringLiteral("Acceso"), mensaje_error(e));
    }
}

// On first use, the passwords are compared before anything is created. The new administrator is
// then logged in through the ordinary `autenticar` call with the same credentials. If
// `crear_usuario` throws, no login is attempted.
void VentanaInicioSesion::intentar() {
    if (primer_uso_) {
        if (clave_->text() != repetir_->text())
            throw ErrorValidacion("Las contraseñas no coinciden.");
        crear_usuario(texto(usuario_campo_), texto(nombre_), texto(clave_), ROL_ADMIN,
                      std::nullopt);
    }
    std::optional<Usuario> u = autenticar(texto(usuario_campo_), texto(clave_));
    if (!u) {
        // `fallidos_` only grows. From the fifth failed attempt on, the message changes to ask the
        // user to close the window.
        ++fallidos_;
        throw ErrorValidacion(fallidos_ >= 5
                                  ? "Demasiados intentos. Cierre la ventana y vuelva a intentarlo."
                                  : "Usuario o contraseña incorrectos.");
    }
    // The user is stored before `close()`, because closing emits `al_cerrar`, which ends the loop
    // in `solicitar_usuario` that then reads `usuario()`.
    usuario_ = std::move(u);
    close();
}

void VentanaInicioSesion::keyPressEvent(QKeyEvent* evento) {
    // The entries let Enter through to the window.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        ingresar();
        return;
    }
    QWidget::keyPressEvent(evento);
}

// `cerrada_` is set before the signal, so `solicitar_usuario` can skip `exec` for a window that
// closed before the loop started.
void VentanaInicioSesion::closeEvent(QCloseEvent* evento) {
    cerrada_ = true;
    QWidget::closeEvent(evento);
    emit al_cerrar();
}

// Does nothing when the copy already has a result. The note's height is measured for the width
// minus the layout's 30-pixel left and right margins. The finishing callback hides the note and
// restores the saved height. A copy not yet started is kept until the first paint.
void VentanaInicioSesion::acompanar_copia(CopiaEnSegundoPlano& copia) {
    if (copia.resultado())
        return;
    // The window grows by the note's height: the form keeps all its room.
    const int alto = height();
    const int extra = nota_copia_->heightForWidth(width() - 60) + layout()->spacing();
    setFixedSize(width(), alto + extra);
    nota_copia_->show();
    copia.al_terminar(nota_copia_, [this, alto] {
        nota_copia_->hide();
        setFixedSize(width(), alto);
    });
    if (!copia.iniciada())
        copia_pendiente_ = &copia;
}

// `std::exchange` clears the pointer, so only the first paint schedules the copy. The zero-delay
// timer runs it after this paint event has returned.
void VentanaInicioSesion::paintEvent(QPaintEvent* evento) {
    QWidget::paintEvent(evento);
    // Once the window is on screen the copy starts: it never delays it.
    if (CopiaEnSegundoPlano* copia = std::exchange(copia_pendiente_, nullptr))
        QTimer::singleShot(0, this, [copia] { copia->iniciar(); });
}

// The window and loop live on the stack, so the returned user is copied out before both are
// destroyed. The result has no value when the window closes without a login.
std::optional<Usuario> solicitar_usuario(CopiaEnSegundoPlano* copia) {
    VentanaInicioSesion ventana;
    QEventLoop bucle;
    QObject::connect(&ventana, &VentanaInicioSesion::al_cerrar, &bucle, &QEventLoop::quit);
    ventana.show();
    ventana.raise();
    ventana.activateWindow();
    if (copia)
        ventana.acompanar_copia(*copia);
    if (!ventana.cerrada())
        bucle.exec();
    return ventana.usuario();
}

} // namespace quendal
