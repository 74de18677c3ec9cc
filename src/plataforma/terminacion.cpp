/*
 * Turns SIGTERM and SIGINT into a readable pipe: the handler writes one byte, and the caller
 * watches the read end among its other descriptors. On Windows -1 comes back and emptying does
 * nothing.
 */
#include "plataforma/terminacion.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quendal::plataforma {

#ifdef _WIN32

int aviso_de_terminacion() {
    return -1;
}

void descartar_aviso(int) {}

#else

namespace {

int tuberia[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe.
void al_recibir(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(tuberia[1], &byte, 1);
}

} // namespace

int aviso_de_terminacion() {
    if (tuberia[0] >= 0)
        return tuberia[0];
    if (pipe(tuberia) != 0)
        return -1;
    for (int fd : tuberia) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        // Non-blocking ends keep the handler from stalling on a full pipe and let
        // descartar_aviso's loop stop once the pipe is drained.
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    struct sigaction accion {};
    accion.sa_handler = al_recibir;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &accion, nullptr);
    sigaction(SIGINT, &accion, nullptr);
    return tuberia[0];
}

void descartar_aviso(int descriptor) {
    char basura[16];
    while (read(descriptor, basura, sizeof basura) > 0) {
    }
}

#endif

} // namespace quendal::plataforma
