#pragma once
// What the desktop benchmarks share: answers for every box (none is shown),
// the process's CPU time and wall time in milliseconds.
#include "ventanas_seguras/dialogos.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace quendal::bench {

using Reloj = std::chrono::steady_clock;

// No box is ever shown: every question is answered "no"; warnings and errors
// go to the error stream.
class DialogosCallados : public Dialogos {
public:
    using Dialogos::preguntar_si_no;
    using Dialogos::preguntar_si_no_cancelar;
    void informacion(QWidget*, const QString&, const QString&) override {}
    void advertencia(QWidget*, const QString&, const QString& texto) override {
        std::fprintf(stderr, "aviso: %s\n", texto.toUtf8().constData());
    }
    void error(QWidget*, const QString&, const QString& texto) override {
        std::fprintf(stderr, "error: %s\n", texto.toUtf8().constData());
    }
    bool preguntar_si_no(QWidget*, const QString&, const QString&, Respuesta) override {
        return false;
    }
    Respuesta preguntar_si_no_cancelar(QWidget*, const QString&, const QString&,
                                       Respuesta) override {
        return Respuesta::cancelar;
    }
    Respuesta preguntar_con_opcion(QWidget*, const QString&, const QString&, const QString&,
                                   Respuesta) override {
        return Respuesta::no;
    }
    QString archivo_para_abrir(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString archivo_para_guardar(QWidget*, const QString&, const QString&,
                                 const QString&) override {
        return {};
    }
    bool abrir_con_aplicacion(const QString&) override { return false; }
};

// CPU time of the whole process (every thread), in milliseconds.
inline double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double desde_ms(Reloj::time_point t0) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
}

} // namespace quendal::bench
