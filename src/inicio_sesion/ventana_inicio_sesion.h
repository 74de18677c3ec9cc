#pragma once
// The login window. On a new installation it creates the owner's
// administrator account and logs it in; otherwise it authenticates.
#include "seguridad/usuario.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quendal {

class CopiaEnSegundoPlano;

class VentanaInicioSesion : public QWidget {
    Q_OBJECT
public:
    // Decides the mode once: first use when no account exists yet.
    explicit VentanaInicioSesion(QWidget* parent = nullptr);

    bool primer_uso() const { return primer_uso_; }
    int intentos_fallidos() const { return fallidos_; }
    // The record of the account that logged in, once one did.
    const std::optional<Usuario>& usuario() const { return usuario_; }
    bool cerrada() const { return cerrada_; }

    // What the button and the Enter key do. Every refusal is shown in an
    // error box titled "Acceso" over this window; the entries keep their text.
    void ingresar();

    // Starts `copia` once the window is on screen (after its first paint)
    // and shows the note "copiaDiariaLabel" until the copy is reported.
    void acompanar_copia(CopiaEnSegundoPlano& copia);

signals:
    void al_cerrar();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    QLineEdit* campo(const QString& etiqueta, const QString& nombre, bool clave);
    void intentar();

    bool primer_uso_;
    int fallidos_ = 0;
    bool cerrada_ = false;
    std::optional<Usuario> usuario_;
    QWidget* cuerpo_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* usuario_campo_ = nullptr;
    QLineEdit* clave_ = nullptr;
    QLineEdit* repetir_ = nullptr;
    QLabel* nota_copia_ = nullptr;
    CopiaEnSegundoPlano* copia_pendiente_ = nullptr; // started after the first paint
};

// Shows the login window as the program's only window until it closes and
// returns the record of the account that logged in, or nothing when it was
// closed without a login. A `copia` not yet started starts once the window
// is shown (VentanaInicioSesion::acompanar_copia).
std::optional<Usuario> solicitar_usuario(CopiaEnSegundoPlano* copia = nullptr);

} // namespace quendal
