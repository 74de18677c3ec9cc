#include "copias/copias.h"

#include "database/copia_base.h"
#include "database/database.h"
#include "operaciones/configuracion.h"
#include "rutas/rutas.h"
#include "seguridad/usuarios.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

using namespace quendal;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Noon of `f` becomes now.
void fijar_dia(const Fecha& f) {
    const auto mediodia = system_clock::time_point(sys_days{f} + hours{12});
    fijar_reloj([mediodia] { return mediodia; });
}

std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Overwrites `n` bytes of `archivo` at `desde` with 0xA5.
void danar(const fs::path& archivo, std::streamoff desde, std::size_t n) {
    std::fstream f(archivo, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(desde);
    const std::string basura(n, '\xA5');
    f.write(basura.data(), static_cast<std::streamsize>(n));
}

std::int64_t agregar_huesped(const std::string& nombre) {
    return bloque([&](ClosingConnection& c) {
        return c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES (?, 'Prueba')",
                          {nombre});
    });
}

std::vector<std::string> huespedes_en(const fs::path& archivo) {
    ClosingConnection c(archivo);
    std::vector<std::string> r;
    for (const auto& f : c.consultar("SELECT nombre FROM huespedes ORDER BY id"))
        r.push_back(f.texto("nombre"));
    return r;
}

class Copias : public pruebas::BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        fijar_dia(year{2024} / 1 / 1);
        const auto id = crear_usuario("duenio", "Dueña Marta", "clave-segura-1", ROL_ADMIN);
        duenio_ = Usuario{id, "duenio", "Dueña Marta", ROL_ADMIN};
    }
    void TearDown() override {
        fijar_gancho_copia({});
        fijar_gancho_restauracion({});
        BaseTemporal::TearDown();
    }
    // The dates (YYYY-MM-DD) of the listed copies, oldest first.
    static std::vector<std::string> dias_listados() {
        std::vector<std::string> r;
        for (const auto& c : listar_copias())
            r.insert(r.begin(), c.fecha.substr(0, 10));
        return r;
    }
    Usuario duenio_;
};

TEST_F(Copias, un_mes_de_arranques_diarios_deja_las_generaciones) {
    pruebas::CarpetaTemporal usb;
    fijar_carpeta_copias_extra(duenio_, usb.ruta().string());
    backup_database(); // a copy before a structural change, on the first day
    for (unsigned d = 1; d <= 31; ++d) {
        fijar_dia(year{2024} / 1 / day{d});
        for (int arranque = 0; arranque < 2; ++arranque) {
            const ResultadoCopia r = copia_automatica(MotivoCopia::diaria);
            EXPECT_TRUE(r.avisos.empty()) << r.avisos.front();
            EXPECT_EQ(r.ruta.has_value(), arranque == 0) << "día " << d;
        }
    }
    // Today is Wednesday 31: the last 14 days stay whole; before them the
    // newest of each week (Sundays 7 and 14; the week of the 15th keeps the
    // 21st, inside the 14 days); the copy before the structural change stays.
    std::vector<std::string> esperado = {"2024-01-01", "2024-01-07", "2024-01-14"};
    for (int d = 18; d <= 31; ++d)
        esperado.push_back("2024-01-" + std::to_string(d));
    EXPECT_EQ(dias_listados(), esperado);
    std::set<std::string> automaticas;
    for (const auto& c : listar_copias()) {
        EXPECT_EQ(c.motivo, c.fecha.starts_with("2024-01-01") ? MOTIVO_PREVIA : MOTIVO_DIARIA);
        EXPECT_TRUE(c.fecha.starts_with("2024-01-01") || c.verificada()) << c.ruta;
        if (c.automatica())
            automaticas.insert(c.ruta.filename().string());
    }
    // The second folder keeps the same generations of the automatic copies.
    std::set<std::string> en_usb;
    for (const auto& e : fs::directory_iterator(usb.ruta()))
        if (e.path().extension() == ".db")
            en_usb.insert(e.path().filename().string());
    EXPECT_EQ(en_usb, automaticas);
}

CopiaGuardada copia(const Fecha& f, const char* motivo = MOTIVO_DIARIA,
                    const char* estado = ESTADO_VERIFICADA, const char* sufijo = "") {
    const std::string dia = a_db(f);
    return {fs::path("hotel_" + dia + "_12-00-00" + sufijo + ".db"), dia + " 12:00:00", 1000,
            motivo, estado, ""};
}

std::set<std::string> quedan(const std::vector<CopiaGuardada>& copias, const Fecha& hoy) {
    const auto borrar = copias_a_borrar(copias, hoy);
    std::set<std::string> r;
    for (const auto& c : copias)
        if (std::find(borrar.begin(), borrar.end(), c.ruta) == borrar.end())
            r.insert(c.ruta.string());
    return r;
}

TEST(GeneracionesDeCopias, tres_anios_y_medio_de_copias_diarias) {
    const Fecha hoy = year{2024} / 6 / 30; // a Sunday
    std::vector<CopiaGuardada> copias;
    for (sys_days d = sys_days{year{2021} / 1 / 1}; d <= sys_days{hoy}; d += days{1})
        copias.push_back(copia(Fecha{d}));
    copias.push_back(copia(year{2021} / 1 / 1, MOTIVO_PREVIA, ESTADO_PENDIENTE, "_b"));
    copias.push_back(copia(year{2024} / 6 / 10, MOTIVO_CIERRE, ESTADO_FALLIDA, "_b"));
    copias.push_back(copia(year{2024} / 6 / 27, MOTIVO_CIERRE, ESTADO_PENDIENTE, "_b"));
    copias.push_back(copia(year{2022} / 3 / 3, MOTIVO_RESTAURACION, ESTADO_VERIFICADA, "_b"));

    std::set<std::string> esperado;
    auto dia = [](const Fecha& f, const char* sufijo = "") {
        return "hotel_" + a_db(f) + "_12-00-00" + sufijo + ".db";
    };
    for (int d = 17; d <= 30; ++d) // the last 14 days
        esperado.insert(dia(year{2024} / 6 / day(d)));
    for (const Fecha f : {year{2024} / 4 / 28, year{2024} / 5 / 5, year{2024} / 5 / 12,
                          year{2024} / 5 / 19, year{2024} / 5 / 26, year{2024} / 6 / 2,
                          year{2024} / 6 / 9, year{2024} / 6 / 16}) // 8 Sundays
        esperado.insert(dia(f));
    for (year_month m = year{2022} / 7; m <= year{2024} / 5; m += months{1}) // 23 month ends
        esperado.insert(dia(Fecha{m / last}));
    esperado.insert(dia(year{2021} / 1 / 1, "_b"));  // unknown origin: kept
    esperado.insert(dia(year{2024} / 6 / 27, "_b")); // unchecked, inside the 14 days
    esperado.insert(dia(year{2022} / 3 / 3, "_b"));  // the file a restore replaced
    EXPECT_EQ(quedan(copias, hoy), esperado);
}

TEST(GeneracionesDeCopias, la_copia_buena_mas_nueva_no_se_borra_nunca) {
    const Fecha hoy = year{2024} / 6 / 30;
    struct Caso {
        const char* nombre;
        std::vector<CopiaGuardada> copias;
        std::set<std::string> esperado;
    };
    const Caso casos[] = {
        {"sola y vieja", {copia(year{2020} / 5 / 5)}, {"hotel_2020-05-05_12-00-00.db"}},
        {"la buena más nueva entre fallidas recientes",
         {copia(year{2021} / 5 / 5), copia(year{2021} / 5 / 6),
          copia(year{2024} / 6 / 1, MOTIVO_CIERRE, ESTADO_FALLIDA)},
         {"hotel_2021-05-06_12-00-00.db"}},
        {"una previa más nueva no cuenta como la automática que se guarda",
         {copia(year{2021} / 5 / 5), copia(year{2024} / 6 / 29, MOTIVO_PREVIA)},
         {"hotel_2024-06-29_12-00-00.db"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(quedan(c.copias, hoy), c.esperado) << c.nombre;
}

TEST_F(Copias, una_copia_danada_se_avisa_y_no_cuenta_como_buena) {
    struct Caso {
        const char* nombre;
        std::streamoff desde;
        std::size_t n;
    };
    const Caso casos[] = {{"cabecera", 0, 32}, {"segunda página", 4096, 16}};
    unsigned d = 1;
    for (const Caso& c : casos) {
        fijar_dia(year{2024} / 2 / day{d++});
        fijar_gancho_copia([&c](const fs::path& temporal) { danar(temporal, c.desde, c.n); });
        const ResultadoCopia r = copia_automatica(MotivoCopia::diaria);
        fijar_gancho_copia({});
        ASSERT_TRUE(r.ruta) << c.nombre;
        EXPECT_FALSE(r.verificada) << c.nombre;
        ASSERT_EQ(r.avisos.size(), 1u) << c.nombre;
        EXPECT_NE(r.avisos[0].find("no pasó la verificación de integridad"), std::string::npos)
            << r.avisos[0];
        EXPECT_EQ(listar_copias(true).front().estado, ESTADO_FALLIDA) << c.nombre;
        // A bad daily copy does not count for the day: the next start copies again.
        const ResultadoCopia otra = copia_automatica(MotivoCopia::diaria);
        ASSERT_TRUE(otra.ruta) << c.nombre;
        EXPECT_TRUE(otra.verificada) << c.nombre;
        EXPECT_TRUE(integridad_correcta(*otra.ruta));
        EXPECT_TRUE(copia_automatica(MotivoCopia::diaria).avisos.empty());
        EXPECT_FALSE(copia_automatica(MotivoCopia::diaria).ruta) << c.nombre;
    }
}

TEST_F(Copias, la_segunda_carpeta_recibe_las_copias_buenas_y_su_falta_solo_se_avisa) {
    pruebas::CarpetaTemporal usb;
    fijar_carpeta_copias_extra(duenio_, usb.ruta().string());
    EXPECT_EQ(carpeta_copias_extra(), usb.ruta().string());
    const ResultadoCopia r = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(r.ruta && r.verificada);
    EXPECT_TRUE(r.avisos.empty());
    const fs::path espejo = usb.ruta() / r.ruta->filename();
    EXPECT_TRUE(integridad_correcta(espejo));
    EXPECT_EQ(huespedes_en(espejo), huespedes_en(*r.ruta));

    const fs::path falta = usb.ruta() / "no-esta";
    fijar_carpeta_copias_extra(duenio_, falta.string());
    const ResultadoCopia sin = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(sin.ruta && sin.verificada);
    ASSERT_EQ(sin.avisos.size(), 1u);
    EXPECT_EQ(sin.avisos[0], "No se encontró la segunda carpeta de copias (" + falta.string() +
                                 "). La copia quedó sólo en backups.");
    EXPECT_FALSE(fs::exists(falta));

    EXPECT_THROW(fijar_carpeta_copias_extra(duenio_, "relativa/usb"), ErrorValidacion);
    const auto id = crear_usuario("ana", "Ana", "clave-segura-1", ROL_EMPLEADO, duenio_);
    EXPECT_THROW(
        fijar_carpeta_copias_extra(Usuario{id, "ana", "Ana", ROL_EMPLEADO}, usb.ruta().string()),
        ErrorPermiso);
}

TEST_F(Copias, restaurar_trae_las_filas_de_la_copia_y_guarda_la_actual_aparte) {
    agregar_huesped("Antes");
    const ResultadoCopia r = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(r.ruta && r.verificada);
    agregar_huesped("Después");

    const auto id = crear_usuario("ana", "Ana", "clave-segura-1", ROL_EMPLEADO, duenio_);
    EXPECT_THROW(restaurar_copia(*r.ruta, Usuario{id, "ana", "Ana", ROL_EMPLEADO}), ErrorPermiso);
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes", "Después"}));

    const Restauracion hecha = restaurar_copia(*r.ruta, duenio_);
    EXPECT_FALSE(hecha.aparte_danada);
    const fs::path aparte = hecha.aparte;
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes"}));
    EXPECT_EQ(huespedes_en(aparte), (std::vector<std::string>{"Antes", "Después"}));
    EXPECT_TRUE(integridad_correcta(DB_PATH()));
    const auto listadas = listar_copias();
    const auto it = std::find_if(listadas.begin(), listadas.end(),
                                 [&](const CopiaGuardada& c) { return c.ruta == aparte; });
    ASSERT_NE(it, listadas.end());
    EXPECT_EQ(it->motivo, MOTIVO_RESTAURACION);
    EXPECT_TRUE(it->verificada());
    // The chosen copy itself is untouched, and the restore can be undone.
    EXPECT_EQ(huespedes_en(*r.ruta), (std::vector<std::string>{"Antes"}));
    restaurar_copia(aparte, duenio_);
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes", "Después"}));
}

TEST_F(Copias, una_restauracion_que_falla_deja_la_base_actual_igual) {
    agregar_huesped("Antes");
    const ResultadoCopia buena = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(buena.ruta && buena.verificada);
    fijar_dia(year{2024} / 1 / 2);
    const ResultadoCopia mala = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(mala.ruta);
    danar(*mala.ruta, 4096, 16);
    agregar_huesped("Después");

    struct Caso {
        const char* nombre;
        fs::path copia;
        std::function<void()> gancho;
        bool deja_aparte; // the current file was copied aside before the failure
    };
    const Caso casos[] = {
        {"falla antes de renombrar", *buena.ruta,
         [] { throw std::runtime_error("falla simulada"); }, true},
        {"copia dañada", *mala.ruta, {}, false},
        {"copia inexistente", BACKUP_DIR() / "hotel_2020-01-01_00-00-00.db", {}, false},
    };
    for (const Caso& c : casos) {
        const std::string antes = bytes(DB_PATH());
        const auto copias_antes = listar_copias().size();
        fijar_gancho_restauracion(c.gancho);
        EXPECT_ANY_THROW(restaurar_copia(c.copia, duenio_)) << c.nombre;
        fijar_gancho_restauracion({});
        EXPECT_EQ(bytes(DB_PATH()), antes) << c.nombre;
        EXPECT_EQ(listar_copias().size(), copias_antes + (c.deja_aparte ? 1 : 0)) << c.nombre;
        for (const auto& e : fs::directory_iterator(DATA_DIR()))
            EXPECT_EQ(e.path().filename(), "hotel.db") << c.nombre;
    }
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes", "Después"}));
}

} // namespace
