#pragma once
// Automatic database copies made from the desktop, reported at once.
#include "copias/copias.h"

#include <QObject>

#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class QWidget;

namespace quendal {

// Makes an automatic copy (the first start of the day, or after a cash box
// closing) and shows at once, over `padre`, anything the user must know:
// a copy that failed or did not pass its check, a missing second folder.
ResultadoCopia copia_automatica_avisando(MotivoCopia motivo, QWidget* padre = nullptr);

// One piece of work on a worker thread whose end is handled on the window's
// thread: `trabajo` runs on the thread and touches no widget (it opens its
// own SQLite connections); `fin` runs on the window's thread once it ends,
// from the event loop or from terminar(), whichever comes first, once.
class HiloAvisado {
public:
    HiloAvisado() = default;
    // Waits for a thread still running; `fin` is not run then.
    ~HiloAvisado();
    HiloAvisado(const HiloAvisado&) = delete;
    HiloAvisado& operator=(const HiloAvisado&) = delete;

    // Starts the work; the previous one, if any, must have ended (terminar).
    void iniciar(std::function<void()> trabajo, std::function<void()> fin);
    // Started and its end not handled yet.
    bool en_curso() const { return static_cast<bool>(fin_); }
    // Waits for the thread and runs `fin` now, if it has not run yet.
    void terminar();

private:
    std::thread hilo_;
    std::function<void()> fin_;
    unsigned vuelta_ = 0; // which work the queued end belongs to
    QObject receptor_;    // receives the end on the window's thread
};

// The same copy made on a worker thread, so that the window that starts it
// keeps answering: the thread only copies and checks the file (with its own
// SQLite connections) and never touches a widget. Its result is reported on
// the window's thread as copia_automatica_avisando does, over the active
// window, once it ends (or when `esperar` is called first).
class CopiaEnSegundoPlano {
public:
    explicit CopiaEnSegundoPlano(MotivoCopia motivo) : motivo_(motivo) {}
    // Waits for a copy still running (never leaves a copy half written).
    ~CopiaEnSegundoPlano() = default;
    CopiaEnSegundoPlano(const CopiaEnSegundoPlano&) = delete;
    CopiaEnSegundoPlano& operator=(const CopiaEnSegundoPlano&) = delete;

    // Starts the copy once; later calls do nothing.
    void iniciar();
    bool iniciada() const { return iniciada_; }
    // Started and not yet reported.
    bool en_curso() const { return iniciada_ && !resultado_; }
    // Runs `f` on the window's thread once the copy is reported (at once when
    // it already was); `contexto` going first cancels it.
    void al_terminar(QObject* contexto, std::function<void()> f);
    // Makes sure the copy is made: starts it when it was not, waits for it
    // and reports it now if it was not reported yet.
    void esperar();
    const std::optional<ResultadoCopia>& resultado() const { return resultado_; }

private:
    void informar();

    MotivoCopia motivo_;
    bool iniciada_ = false;
    ResultadoCopia del_hilo_; // written by the thread before it ends
    std::optional<ResultadoCopia> resultado_;
    std::vector<std::pair<QObject*, std::function<void()>>> esperan_;
    QObject receptor_; // forgets the notes of contexts that go first
    HiloAvisado hilo_; // last: goes first, once the thread ended
};

} // namespace quendal
