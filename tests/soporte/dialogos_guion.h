#pragma once
// Test support: a scripted Dialogos that records every box and answers
// questions and file choices from queues.
#include "ventanas_seguras/dialogos.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class QWidget;

namespace quendal {
// Found by argument lookup, so failures print the answer's name.
void PrintTo(Respuesta r, std::ostream* os);
} // namespace quendal

namespace quendal::pruebas {

struct Mostrado {
    std::string tipo; // "informacion", "advertencia", "error", "si_no", "si_no_cancelar",
                      // "con_opcion", "abrir", "guardar", "aplicacion"
    std::string titulo;
    std::string texto;
    QWidget* padre = nullptr;
    // Questions only: the button Enter would press, and the third button's text.
    std::optional<Respuesta> predeterminada = std::nullopt;
    std::string opcion = {};

    bool operator==(const Mostrado& o) const {
        return tipo == o.tipo && titulo == o.titulo && texto == o.texto;
    }
};
void PrintTo(const Mostrado& m, std::ostream* os);

// Installed while it lives. A question without a scripted answer fails the
// test and answers "cancelar" (or "no").
class DialogosGuion : public Dialogos {
public:
    DialogosGuion();
    ~DialogosGuion() override;
    DialogosGuion(const DialogosGuion&) = delete;
    DialogosGuion& operator=(const DialogosGuion&) = delete;

    void responder(Respuesta r) { respuestas_.push_back(r); }
    void elegir_archivo(const QString& ruta) { archivos_.push_back(ruta); }
    // Whether opening a file with its application fails from now on.
    void apertura_falla(bool falla) { apertura_falla_ = falla; }
    // Runs while a box is "shown", e.g. to check what the screen looks like then.
    void al_mostrar(std::function<void(const Mostrado&)> f) { al_mostrar_ = std::move(f); }

    const std::vector<Mostrado>& mostrados() const { return mostrados_; }
    std::vector<Mostrado> de_tipo(const std::string& tipo) const;
    void olvidar() { mostrados_.clear(); }
    std::size_t respuestas_pendientes() const { return respuestas_.size(); }

    void informacion(QWidget* padre, const QString& titulo, const QString& texto) override;
    void advertencia(QWidget* padre, const QString& titulo, const QString& texto) override;
    void error(QWidget* padre, const QString& titulo, const QString& texto) override;
    using Dialogos::preguntar_si_no;
    using Dialogos::preguntar_si_no_cancelar;
    bool preguntar_si_no(QWidget* padre, const QString& titulo, const QString& texto,
                         Respuesta predeterminada) override;
    Respuesta preguntar_si_no_cancelar(QWidget* padre, const QString& titulo, const QString& texto,
                                       Respuesta predeterminada) override;
    // Answers from the queue; a scripted "cancelar" is closing the box (no).
    Respuesta preguntar_con_opcion(QWidget* padre, const QString& titulo, const QString& texto,
                                   const QString& otra, Respuesta predeterminada) override;
    QString archivo_para_abrir(QWidget* padre, const QString& titulo, const QString& carpeta,
                               const QString& filtro) override;
    QString archivo_para_guardar(QWidget* padre, const QString& titulo, const QString& sugerido,
                                 const QString& filtro) override;
    bool abrir_con_aplicacion(const QString& ruta) override;

private:
    void anotar(const char* tipo, QWidget* padre, const QString& titulo, const QString& texto,
                std::optional<Respuesta> predeterminada = std::nullopt, const QString& opcion = {});
    Respuesta siguiente();

    std::vector<Mostrado> mostrados_;
    std::deque<Respuesta> respuestas_;
    std::deque<QString> archivos_;
    std::function<void(const Mostrado&)> al_mostrar_;
    bool apertura_falla_ = false;
};

// Processes events until `condicion` holds or `ms` milliseconds have passed;
// returns whether it holds.
bool esperar_hasta(const std::function<bool()>& condicion, int ms = 3000);
// Processes events for `ms` milliseconds.
void procesar_eventos(int ms = 0);

} // namespace quendal::pruebas
