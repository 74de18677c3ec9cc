#pragma once
// Test support: a program a test starts, waits for, and kills hard, as a
// power cut or the task manager would (SIGKILL on Linux, TerminateProcess on
// Windows).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quendal::pruebas {

// A helper program built beside the test programs (its file name without
// the system's suffix).
std::filesystem::path programa_ayudante(const std::string& nombre);

class ProcesoHijo {
public:
    // Starts `programa` with `argumentos` (UTF-8). Its standard output is kept
    // for esperar_salida(); its errors are dropped.
    ProcesoHijo(const std::filesystem::path& programa, const std::vector<std::string>& argumentos);
    ~ProcesoHijo(); // kills it if it still runs
    ProcesoHijo(const ProcesoHijo&) = delete;
    ProcesoHijo& operator=(const ProcesoHijo&) = delete;

    bool iniciado() const;
    // The system's identifier of the process.
    unsigned long id() const;
    // Waits until the program writes on its output; false when the time runs out
    // or the program ends first.
    bool esperar_salida(std::chrono::milliseconds limite);
    // Kills it at once and waits for its end; true when it was still running
    // (it did not end by itself).
    bool matar();

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

} // namespace quendal::pruebas
