#pragma once
// A secondary window that cancels its own pending timers when it closes.
#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QTimer;

namespace quendal {

// Every secondary window of the desktop (forms, detail windows, dialogs, the
// calendar) is one of these: kept above the window that holds `master`,
// with timers that never outlive it. The keyboard works the same in all of
// them: once the building code returns, the cursor is in the first field
// (unless the code put it in another field); Tab and Shift+Tab follow the
// reading order (rows top to bottom, each left to right); Enter presses the
// focused button, or else runs the window's main action when the focused
// field has no Enter of its own; in a multi-line note Tab leaves, Ctrl+Tab
// writes a tab, Shift+Enter a new line and Enter runs the main action; Escape
// and the title-bar button ask "¿Descartar los datos cargados?" (default No)
// when a field differs from what the window opened with.
class ToplevelSeguro : public QWidget {
    Q_OBJECT
public:
    explicit ToplevelSeguro(QWidget* master, const QString& titulo = {});
    ~ToplevelSeguro() override;

    // Schedules `accion` after `ms` milliseconds and returns the timer's id.
    // While the window is not closing the id is recorded, so that destroy()
    // cancels it; a timer without an action is not recorded.
    int after(int ms, std::function<void()> accion = {});
    // Forgets and cancels a timer of this window (unknown ids are ignored).
    void after_cancel(int id);
    // Closes the window: cancels every recorded timer and deletes the window
    // once control returns to the event loop. A second call does nothing.
    void destroy();

    // The close request handler, run by the title-bar button and by Escape
    // (when the widget with the focus leaves the key unused); by default
    // destroy().
    void al_pedir_cierre(std::function<void()> manejador);
    const std::function<void()>& cierre() const { return manejador_cierre_; }

    bool cerrando() const { return cerrando_; }
    std::size_t timers_registrados() const { return timers_.size(); }

    // The button Enter presses (the form's save, the dialog's action).
    void set_accion_principal(QAbstractButton* boton);
    QAbstractButton* accion_principal() const { return accion_principal_; }
    // True when a field differs from what the window showed once built, or
    // the code reported a change that no field shows (marcar_cambio).
    bool datos_cargados() const;
    // A change held outside the fields (a chosen card, an added companion).
    void marcar_cambio() { cambio_marcado_ = true; }
    // The fields as they are now become the window's starting point.
    void marcar_sin_cambios();
    // The widgets Tab visits, in reading order.
    std::vector<QWidget*> orden_de_lectura() const;
    // Asks before throwing typed data away; true when the window may close.
    bool confirmar_descarte();
    // A close request that does not ask about typed data (the end of the
    // session); close() asks, as the title-bar button does.
    void cerrar_sin_preguntar();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool focusNextPrevChild(bool siguiente) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void preparar_teclado();
    void enfocar(QWidget* w, Qt::FocusReason razon);
    // Runs the main action when it can be pressed; true when it ran.
    bool pulsar_accion_principal();

    std::map<int, QTimer*> timers_;
    bool cerrando_ = false;
    std::function<void()> manejador_cierre_;
    QPointer<QAbstractButton> accion_principal_;
    bool preparada_ = false;
    bool cambio_marcado_ = false;
    bool instantanea_ = false;
    bool sin_preguntar_ = false;
    QHash<const QWidget*, QString> valores_iniciales_;
};

// Enter on a push button of `ventana` that holds the focus presses it, as
// Space does; true when such a button held the focus.
bool pulsar_boton_con_foco(QWidget* ventana);

// True while `ventana` exists and is not closing.
bool sigue_abierta(const QWidget* ventana);

} // namespace quendal
