/*
 * Stands in for the program's message boxes and file choosers during a test. Each call is first
 * recorded by anotar as a Mostrado, then answered from a queue: questions from respuestas_, file
 * choices from archivos_. The constructor installs the object through fijar_dialogos and the
 * destructor sets it back to nullptr, so calls reach it only while it lives. esperar_hasta and
 * procesar_eventos drive the Qt event loop so that queued work runs before the test checks its
 * results.
 */
#include "soporte/dialogos_guion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace quendal {

// Lets googletest print an answer by its name instead of its number.
void PrintTo(Respuesta r, std::ostream* os) {
    switch (r) {
    case Respuesta::si:
        *os << "si";
        break;
    case Respuesta::no:
        *os << "no";
        break;
    case Respuesta::cancelar:
        *os << "cancelar";
        break;
    case Respuesta::otra:
        *os << "otra";
        break;
    }
}

} // namespace quendal

namespace quendal::pruebas {

// Prints, for example, si_no "Salir": "¿Seguro?" (predeterminada no); only questions carry the
// part in brackets.
void PrintTo(const Mostrado& m, std::ostream* os) {
    *os << m.tipo << " \"" << m.titulo << "\": \"" << m.texto << "\"";
    if (m.predeterminada) {
        *os << " (predeterminada ";
        PrintTo(*m.predeterminada, os);
        *os << ")";
    }
}

DialogosGuion::DialogosGuion() {
    fijar_dialogos(this);
}

DialogosGuion::~DialogosGuion() {
    fijar_dialogos(nullptr);
}

std::vector<Mostrado> DialogosGuion::de_tipo(const std::string& tipo) const {
    std::vector<Mostrado> r;
    for (const auto& m : mostrados_)
        if (m.tipo == tipo)
            r.push_back(m);
    return r;
}

// The callback runs after the box is recorded and before any answer is taken, so it sees
// mostrados() with this box last and the queues as they were.
void DialogosGuion::anotar(const char* tipo, QWidget* padre, const QString& titulo,
                           const QString& texto, std::optional<Respuesta> predeterminada,
                           const QString& opcion) {
    mostrados_.push_back({tipo, titulo.toStdString(), texto.toStdString(), padre, predeterminada,
                          opcion.toStdString()});
    if (al_mostrar_)
        al_mostrar_(mostrados_.back());
}

Respuesta DialogosGuion::siguiente() {
    if (respuestas_.empty()) {
        // anotar always runs before this, so mostrados_ is never empty here and the message can
        // name the box's title.
        ADD_FAILURE() << "Pregunta sin respuesta preparada: " << mostrados_.back().titulo;
        return Respuesta::cancelar;
    }
    const Respuesta r = respuestas_.front();
    respuestas_.pop_front();
    return r;
}

void DialogosGuion::informacion(QWidget* padre, const QString& titulo, const QString& texto) {
    anotar("informacion", padre, titulo, texto);
}

void DialogosGuion::advertencia(QWidget* padre, const QString& titulo, const QString& texto) {
    anotar("advertencia", padre, titulo, texto);
}

void DialogosGuion::error(QWidget* padre, const QString& titulo, const QString& texto) {
    anotar("error", padre, titulo, texto);
}

bool DialogosGuion::preguntar_si_no(QWidget* padre, const QString& titulo, const QString& texto,
                                    Respuesta predeterminada) {
    anotar("si_no", padre, titulo, texto, predeterminada);
    // Any answer other than si, including cancelar, counts as no.
    return siguiente() == Respuesta::si;
}

Respuesta DialogosGuion::preguntar_si_no_cancelar(QWidget* padre, const QString& titulo,
                                                  const QString& texto, Respuesta predeterminada) {
    anotar("si_no_cancelar", padre, titulo, texto, predeterminada);
    return siguiente();
}

Respuesta DialogosGuion::preguntar_con_opcion(QWidget* padre, const QString& titulo,
                                              const QString& texto, const QString& otra,
                                              Respuesta predeterminada) {
    anotar("con_opcion", padre, titulo, texto, predeterminada, otra);
    const Respuesta r = siguiente();
    // With an empty queue siguiente() yields cancelar, so this also answers no.
    return r == Respuesta::cancelar ? Respuesta::no : r;
}

QString DialogosGuion::archivo_para_abrir(QWidget* padre, const QString& titulo,
                                          const QString& carpeta, const QString&) {
    anotar("abrir", padre, titulo, carpeta);
    // With no chosen file this returns an empty string and, unlike questions, does not fail the
    // test.
    if (archivos_.empty())
        return {};
    const QString r = archivos_.front();
    archivos_.pop_front();
    return r;
}

QString DialogosGuion::archivo_para_guardar(QWidget* padre, const QString& titulo,
                                            const QString& sugerido, const QString&) {
    anotar("guardar", padre, titulo, sugerido);
    if (archivos_.empty())
        return {};
    const QString r = archivos_.front();
    archivos_.pop_front();
    return r;
}

bool DialogosGuion::abrir_con_aplicacion(const QString& ruta) {
    // Recorded with no parent and no title; the path goes in the text.
    anotar("aplicacion", nullptr, {}, ruta);
    return !apertura_falla_;
}

bool esperar_hasta(const std::function<bool()>& condicion, int ms) {
    QElapsedTimer reloj;
    reloj.start();
    // The condition is checked before the clock, so one that already holds returns true even with
    // ms at zero.
    while (!condicion()) {
        if (reloj.elapsed() > ms)
            return false;
        // Handles events for at most 20 ms, then sleeps 5 ms so the loop does not spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void procesar_eventos(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    // Runs at least once, even with ms at zero.
    do {
        // Objects scheduled with deleteLater are not deleted by processEvents alone; this deletes
        // them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (reloj.elapsed() < ms);
}

} // namespace quendal::pruebas
