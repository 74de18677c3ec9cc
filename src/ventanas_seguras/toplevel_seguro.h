#pragma once
// A secondary window that cancels its own pending timers when it closes.
#include <QWidget>

#include <functional>
#include <map>

class QTimer;

namespace quendal {

// Every secondary window of the desktop (forms, detail windows, dialogs, the
// calendar) is one of these: kept above the window that holds `master`,
// with timers that never outlive it.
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

protected:
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    std::map<int, QTimer*> timers_;
    bool cerrando_ = false;
    std::function<void()> manejador_cierre_;
};

// True while `ventana` exists and is not closing.
bool sigue_abierta(const QWidget* ventana);

} // namespace quendal
