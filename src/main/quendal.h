#pragma once
// The main window: the sidebar built from the user's permissions, one page
// at a time in the content area, the screens and their gates (Paginas), and
// the exit negotiated with the day's cash box.
#include "main/paginas.h"
#include "ventana/servicios_ventana.h"

#include <QMainWindow>

class QFrame;
class QLabel;
class QScrollArea;

namespace quendal {

class CopiaEnSegundoPlano;

class Quendal : public QMainWindow, public ServiciosVentana, public Paginas {
    Q_OBJECT
public:
    // Shows the first page the user may see and, 450 ms later, reminds of
    // earlier open cash boxes.
    explicit Quendal(const Usuario& usuario, QWidget* parent = nullptr);
    ~Quendal() override;

    QWidget* ventana() override { return this; }
    QWidget* area() const override { return area_; }
    void set_titulo(const QString& texto) override;
    QString titulo() const override;
    void limpiar_area() override;

    // While `copia` is under way, the note "copiaDiariaLabel" at the foot of
    // the sidebar says so (the day's copy goes on after the login).
    void acompanar_copia(CopiaEnSegundoPlano& copia);

    // Shows the window, maximised when the screen cannot hold it at its full
    // 1400 by 840.
    void mostrar_ventana();
    void _recordar_cajas_pendientes();
    // The close request: asks about today's open box when the user may close
    // it, then stops the phone panel and destroys the window.
    void _solicitar_salida();
    // Ends the program: stops the phone panel's server if it runs (ignoring
    // failures) and closes the window without asking anything.
    void destruir() override;
    bool destruida() const { return destruida_; }
    // "Cerrar sesión": asks about today's open box as the close request does,
    // then closes the window without stopping the phone panel.
    void cerrar_sesion();
    // Whether the window was closed by a log-out (not by leaving the program).
    bool sesion_cerrada() const { return sesion_cerrada_; }

protected:
    void closeEvent(QCloseEvent* evento) override;
    // Enter presses the focused button, as Space does.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void construir_sidebar();
    void construir_contenido();
    void mostrar_primera_pagina();
    template <class F> void proteger(F&& accion);
    // The exit question about today's open box; `terminar` runs when the user
    // leaves (at once, or once the box is closed).
    void _preguntar_por_la_caja(const std::function<void()>& terminar);
    // Closes the window for a log-out, without asking anything.
    void _terminar_sesion();

    QFrame* sidebar_ = nullptr;
    QFrame* contenido_ = nullptr;
    QLabel* titulo_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* area_ = nullptr;
    bool destruida_ = false;
    // A sidebar entry is opening its page: nothing of the old page is running,
    // so the old page's widgets are deleted at once.
    bool desde_la_barra_ = false;
    bool sesion_cerrada_ = false;
};

} // namespace quendal
