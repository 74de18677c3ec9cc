#include "piezas_ui/aviso_copia.h"

#include "ventanas_seguras/dialogos.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

#include <exception>

namespace quendal {

namespace {

void avisar(const ResultadoCopia& r, QWidget* padre) {
    if (r.avisos.empty())
        return;
    QStringList textos;
    for (const std::string& a : r.avisos)
        textos << QString::fromStdString(a);
    dialogos().error(padre, QStringLiteral("Copia de seguridad"), textos.join("\n\n"));
}

} // namespace

ResultadoCopia copia_automatica_avisando(MotivoCopia motivo, QWidget* padre) {
    ResultadoCopia r = copia_automatica(motivo);
    avisar(r, padre);
    return r;
}

HiloAvisado::~HiloAvisado() {
    if (hilo_.joinable())
        hilo_.join();
}

void HiloAvisado::iniciar(std::function<void()> trabajo, std::function<void()> fin) {
    if (hilo_.joinable())
        hilo_.join(); // ended already: its end was handled
    fin_ = std::move(fin);
    const unsigned vuelta = ++vuelta_;
    hilo_ = std::thread([this, vuelta, trabajo = std::move(trabajo)] {
        trabajo();
        // A later work's end is not this one's to handle.
        QMetaObject::invokeMethod(
            &receptor_,
            [this, vuelta] {
                if (vuelta == vuelta_)
                    terminar();
            },
            Qt::QueuedConnection);
    });
}

void HiloAvisado::terminar() {
    if (!fin_)
        return; // already handled (the queued call after terminar())
    if (hilo_.joinable())
        hilo_.join();
    std::exchange(fin_, {})();
}

void CopiaEnSegundoPlano::iniciar() {
    if (iniciada_)
        return;
    iniciada_ = true;
    hilo_.iniciar(
        [this] {
            try {
                del_hilo_ = copia_automatica(motivo_);
            } catch (const std::exception& e) {
                // copia_automatica reports its failures; this is only a guard.
                del_hilo_.avisos.push_back(std::string("No se pudo hacer la copia automática de "
                                                       "la base. ") +
                                           e.what());
            }
        },
        [this] { informar(); });
}

void CopiaEnSegundoPlano::al_terminar(QObject* contexto, std::function<void()> f) {
    if (resultado_) {
        f();
        return;
    }
    esperan_.emplace_back(contexto, std::move(f));
    // A context that goes first is forgotten.
    QObject::connect(contexto, &QObject::destroyed, &receptor_, [this, contexto] {
        std::erase_if(esperan_, [contexto](const auto& e) { return e.first == contexto; });
    });
}

void CopiaEnSegundoPlano::esperar() {
    if (resultado_)
        return;
    iniciar(); // a window closed before its first paint: the copy is still made
    hilo_.terminar();
}

void CopiaEnSegundoPlano::informar() {
    resultado_ = del_hilo_;
    // The notes go before the box, so that it is not shown over a stale note.
    for (auto& [contexto, f] : std::exchange(esperan_, {}))
        f();
    avisar(*resultado_, QApplication::activeWindow());
}

} // namespace quendal
