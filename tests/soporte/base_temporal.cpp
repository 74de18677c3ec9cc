/*
 * Test scaffolding: a uniquely named temporary folder removed on destruction, a helper that runs
 * code without file-permission capabilities, and the BaseTemporal fixture that points the program
 * at that folder and builds its tables before each test.
 */
#include "soporte/base_temporal.h"

#include "arranque/arranque.h"
#include "rutas/rutas.h"
#include "utils/fechas.h"

#include <algorithm>
#include <exception>
#include <random>
#include <thread>
#ifndef _WIN32
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace quendal::pruebas {

namespace fs = std::filesystem;

CarpetaTemporal::CarpetaTemporal() {
    std::random_device azar;
    for (;;) {
        // Random names are retried until create_directory reports a new folder, so a folder that
        // already exists is never reused.
        ruta_ = fs::temp_directory_path() / ("quendal_prueba_" + std::to_string(azar()));
        if (fs::create_directory(ruta_))
            break;
    }
}

CarpetaTemporal::~CarpetaTemporal() {
    std::error_code ec;
    // The error_code form ignores cleanup failures instead of throwing from the destructor.
    fs::remove_all(ruta_, ec);
}

void sin_privilegios(const std::function<void()>& f) {
    std::exception_ptr error;
    // A separate thread is used because Linux capabilities are per thread, so the test's own
    // thread keeps its capabilities; any exception from f is carried out and rethrown after join.
    std::thread hilo([&] {
#ifndef _WIN32
        __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct datos[2]{};
        ASSERT_EQ(syscall(SYS_capget, &cabecera, datos), 0);
        // Without these three capabilities, file permission checks apply even when tests run as
        // root.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            datos[cap / 32].effective &= ~(1u << (cap % 32));
            datos[cap / 32].permitted &= ~(1u << (cap % 32));
        }
        ASSERT_EQ(syscall(SYS_capset, &cabecera, datos), 0); // this thread only
#endif
        try {
            f();
        } catch (...) {
            error = std::current_exception();
        }
    });
    hilo.join();
    if (error)
        std::rethrow_exception(error);
}

void BaseTemporal::SetUp() {
    // Reset first so a clock frozen by an earlier test cannot affect setup.
    restablecer_reloj();
    preparar_programa(carpeta_.ruta());
    preparar_tablas();
    // The schema steps copy the new database; tests see only their own copies.
    for (const auto& e : fs::directory_iterator(BACKUP_DIR()))
        fs::remove(e.path());
}

void BaseTemporal::TearDown() {
    // Undoes any fijar_reloj the test made.
    restablecer_reloj();
}

std::vector<fs::path> BaseTemporal::copias() const {
    std::vector<fs::path> r;
    if (fs::exists(BACKUP_DIR()))
        for (const auto& e : fs::directory_iterator(BACKUP_DIR()))
            r.push_back(e.path());
    // Sorted so tests can rely on the order of the copies' names.
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace quendal::pruebas
