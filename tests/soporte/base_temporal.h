#pragma once
// Test support: a fresh program folder in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace quendal::pruebas {

// Creates a unique empty folder and removes it with everything inside.
class CarpetaTemporal {
public:
    CarpetaTemporal();
    ~CarpetaTemporal();
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
    const std::filesystem::path& ruta() const { return ruta_; }

private:
    std::filesystem::path ruta_;
};

// Runs `f` on a thread that cannot override file permissions (root's power
// is dropped for that thread only), so that read-only files and folders
// refuse writes also when the tests run as root. What `f` raises is raised
// again on the caller's thread. (Windows has no such power to drop: `f` runs
// as the user.)
void sin_privilegios(const std::function<void()>& f);

// Fixture: the program folder points at a fresh temporary folder with its
// working folders prepared; the tables are created by preparar_tablas(), and
// the copies that start-up takes are removed.
class BaseTemporal : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Files in backups/, sorted by name.
    std::vector<std::filesystem::path> copias() const;

    CarpetaTemporal carpeta_;
};

} // namespace quendal::pruebas
