#pragma once
// Automatic database copies made from the desktop, reported at once.
#include "copias/copias.h"

#include <QObject>

#include <atomic>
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

// The same copy made on a worker thread, so that the window that starts it
// keeps answering: the thread only copies and checks the file (with its own
// SQLite connections) and never touches a widget. Its result is reported on
// the window's thread as copia_automatica_avisando does, over the active
// window, once it ends (or when `esperar` is called first).
class CopiaEnSegundoPlano {
public:
    explicit CopiaEnSegundoPlano(MotivoCopia motivo) : motivo_(motivo) {}
    // Waits for a copy still running (never leaves a copy half written).
    ~CopiaEnSegundoPlano();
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
    std::thread hilo_;
    ResultadoCopia del_hilo_; // written by the thread before it ends
    std::optional<ResultadoCopia> resultado_;
    std::vector<std::pair<QObject*, std::function<void()>>> esperan_;
    QObject receptor_; // receives the end on the window's thread
};

} // namespace quendal
