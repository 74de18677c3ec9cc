/*
 * Fills a benchmark database once and reuses it on later runs. `preparar_base` fixes the program's
 * clock, points the program at a folder, and keeps the database only when `completa` finds exactly
 * `RESERVAS` reservations. Otherwise it deletes the file, creates the tables and runs
 * `Generador::generar` inside one `bloque`. `generar` writes the rooms, plans every room's stays,
 * sorts them by booking date and hands each one to `reservar`. `reservar` writes the guests, the
 * reservation, its links and its payments, taking each day's cash box from a cache. Every insert
 * goes through a `Sentencia` that is prepared once per table.
 */
#pragma once
// A hotel database of ten years for the benchmarks: 200 rooms on 10 floors,
// 100,000 reservations with their guests, links, cash boxes, movements and
// payments, a few revision records and out-of-service periods. Written with
// direct SQL in one transaction and kept between runs.
#include "arranque/arranque.h"
#include "database/database.h"
#include "rutas/rutas.h"
#include "utils/fechas.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace quendal::bench {

inline constexpr int HABITACIONES = 200;
inline constexpr int PISOS = 10;
// Divided by HABITACIONES this gives 500 stays per room, and `completa` compares the row count
// against this exact figure.
inline constexpr int RESERVAS = 100000;
// Must name the same day that `fijar_hoy_bench` sets. Dates are "YYYY-MM-DD" strings, so plain
// string comparison orders them by date.
inline constexpr const char* HOY = "2026-06-15";
inline constexpr const char* PRIMER_DIA = "2017-01-01";

// Typed terms, from one letter to a full name, with accents or without, a
// document fragment, two letters that match nothing, a common vowel and digit.
inline constexpr const char* TERMINOS[] = {"g",     "go",   "gon", "Gonz", "garcia",
                                           "Núñez", "3011", "qx",  "a",    "1"};
// 10 terms, so DenseRange(0, N_TERMINOS - 1) runs indexes 0 to 9.
inline constexpr int N_TERMINOS = static_cast<int>(std::size(TERMINOS));

// The benchmarks' fixed today, at noon local time.
inline void fijar_hoy_bench() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // tm_mon counts from 0, so 5 is June.
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = 12;
    // -1 lets mktime work out whether daylight saving applies to that local time.
    t.tm_isdst = -1;
    const auto instante = std::chrono::system_clock::from_time_t(std::mktime(&t));
    // From here on, the program's clock returns this one instant on every call.
    fijar_reloj([instante] { return instante; });
}

namespace detalle {

// A prepared statement reused for every row of one table.
class Sentencia {
public:
    Sentencia(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Sentencia() { sqlite3_finalize(s_); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    // Binds the values to ?1, ?2, … in argument order, then runs the statement once. It throws
    // unless the step finishes with SQLITE_DONE, and it resets the statement so the next row can
    // reuse it.
    template <class... T> std::int64_t insertar(const T&... valores) {
        int i = 0;
        (vincular(++i, valores), ...);
        if (sqlite3_step(s_) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s_);
        return sqlite3_last_insert_rowid(db_);
    }

private:
    void vincular(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
    // Without this overload, an int argument would be ambiguous among the other overloads, so it
    // is bound as a 64-bit integer too.
    void vincular(int i, int v) { sqlite3_bind_int64(s_, i, v); }
    void vincular(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so temporary strings can be passed as
        // arguments.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void vincular(int i, std::nullptr_t) { sqlite3_bind_null(s_, i); }
    // An empty optional binds NULL.
    void vincular(int i, const std::optional<std::string>& v) {
        if (v)
            vincular(i, *v);
        else
            vincular(i, nullptr);
    }

    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

inline const std::array<const char*, 40> NOMBRES = {
    "Juan",   "María",     "Carlos",    "Ana",      "Luis",    "Laura",    "Jorge",    "Lucía",
    "Diego",  "Sofía",     "Martín",    "Paula",    "Pablo",   "Valeria",  "Javier",   "Camila",
    "Andrés", "Florencia", "Ricardo",   "Carolina", "Miguel",  "Julieta",  "Fernando", "Agustina",
    "Sergio", "Micaela",   "Alejandro", "Romina",   "Gustavo", "Natalia",  "Hernán",   "Daniela",
    "Raúl",   "Silvina",   "Marcelo",   "Gabriela", "Néstor",  "Verónica", "Eduardo",  "Mariana"};

inline const std::array<const char*, 40> APELLIDOS = {
    "González", "Rodríguez", "Gómez",   "Fernández", "López",    "Díaz",    "Martínez",
    "Pérez",    "García",    "Sánchez", "Romero",    "Sosa",     "Álvarez", "Torres",
    "Ruiz",     "Ramírez",   "Flores",  "Acosta",    "Benítez",  "Medina",  "Suárez",
    "Herrera",  "Aguirre",   "Pereyra", "Gutiérrez", "Giménez",  "Molina",  "Silva",
    "Castro",   "Rojas",     "Ortiz",   "Núñez",     "Luna",     "Juárez",  "Cabrera",
    "Ríos",     "Ferreyra",  "Godoy",   "Morales",   "Domínguez"};

// The field order sets the sort order: booking date first, then room, entry and exit.
struct Estadia {
    std::string reservada_el;
    std::int64_t habitacion = 0;
    std::string entrada;
    std::string salida;

    auto operator<=>(const Estadia&) const = default;
};

class Generador {
public:
    // The engine is seeded with a constant, so its sequence of numbers is the same on every
    // generation.
    explicit Generador(sqlite3* db)
        : db_(db), huesped_(db, "INSERT INTO huespedes (nombre, apellido, dni, celular, email,"
                                " creado_en) VALUES (?, ?, ?, ?, ?, ?)"),
          reserva_(db, "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva,"
                       " fecha_entrada, fecha_salida, cantidad_personas, estado, checkin_real,"
                       " checkout_real, total_centavos) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          vinculo_(db, "INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                       " VALUES (?, ?, ?)"),
          caja_(db, "INSERT INTO cajas (fecha, apertura_en, fondo_inicial_centavos, estado,"
                    " cierre_en, efectivo_contado_centavos) VALUES (?, ?, 0, ?, ?, ?)"),
          movimiento_(db, "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria,"
                          " descripcion, metodo, importe_centavos, reserva_id)"
                          " VALUES (?, ?, 'INGRESO', 'Alojamiento', ?, ?, ?, ?)"),
          pago_(db, "INSERT INTO pagos_reserva (reserva_id, movimiento_id, tipo, concepto,"
                    " importe_centavos) VALUES (?, ?, 'PAGO', ?, ?)"),
          azar_(20260615) {}

    void generar() {
        std::vector<std::int64_t> habitaciones;
        Sentencia habitacion(db_, "INSERT INTO habitaciones (numero, piso, tipo, capacidad)"
                                  " VALUES (?, ?, ?, ?)");
        // Room numbers are floor*100+i, so floor 3, slot 7 is "307". Slots 3, 6, …, 18 give six
        // three-bed rooms per floor, and the other fourteen are doubles.
        for (int p = 1; p <= PISOS; ++p)
            for (int i = 1; i <= HABITACIONES / PISOS; ++i)
                habitaciones.push_back(habitacion.insertar(
                    std::to_string(p * 100 + i), std::to_string(p),
                    std::string(i % 3 ? "Doble" : "Triple"), std::int64_t{i % 3 ? 2 : 3}));
        // On the list since the first stays (the trigger wrote today's date).
        Sentencia alta(db_, "UPDATE altas_habitacion SET fecha_alta = ?");
        // The UPDATE has no WHERE, so every room's entry date moves back to PRIMER_DIA. The
        // returned rowid is ignored.
        alta.insertar(std::string(PRIMER_DIA));
        // Stays are written in the order they were booked, as the desk does.
        std::vector<Estadia> estadias;
        const int por_habitacion = RESERVAS / HABITACIONES;
        for (auto h : habitaciones) {
            // A room's first stay starts 0 to 6 days after PRIMER_DIA.
            std::string dia = sumar_dias(PRIMER_DIA, entre(0, 6));
            for (int n = 0; n < por_habitacion; ++n) {
                const std::string salida = sumar_dias(dia, entre(1, 7));
                // Nothing is booked after today.
                const std::string reservada_el =
                    std::min(sumar_dias(dia, -entre(1, 60)), std::string(HOY));
                estadias.push_back({reservada_el, h, dia, salida});
                // The next entry falls 0 to 6 days after this exit, so stays in one room never
                // overlap, though one can begin the day the previous one ends.
                dia = sumar_dias(salida, entre(0, 6));
            }
        }
        // Sorting by booking date makes reservation ids grow in booking order.
        std::sort(estadias.begin(), estadias.end());
        for (const auto& e : estadias)
            reservar(e);
        Sentencia revision(db_, "INSERT INTO revision_habitaciones (habitacion_id, motivo,"
                                " activo, creado_en) VALUES (?, 'Limpieza', ?, ?)");
        Sentencia periodo(db_, "INSERT INTO fuera_servicio (habitacion_id, fecha_desde,"
                               " fecha_hasta, motivo, activo) VALUES (?, ?, ?, 'Obra', ?)");
        // Revisions go to room indexes 0, 5, …, 195, and only the first 8 are active.
        // Out-of-service periods go to indexes 2, 7, …, 197 and last five days each: i=0 covers
        // HOY-30 to HOY-25, and i=39 covers HOY+9 to HOY+14. Every fourth period is active.
        for (int i = 0; i < 40; ++i) {
            revision.insertar(habitaciones[static_cast<std::size_t>(i * 5)],
                              std::int64_t{i < 8 ? 1 : 0}, std::string("2026-06-14 10:00:00"));
            periodo.insertar(habitaciones[static_cast<std::size_t>(i * 5 + 2)],
                             sumar_dias(HOY, i - 30), sumar_dias(HOY, i - 25),
                             std::int64_t{i % 4 == 0 ? 1 : 0});
        }
    }

private:
    // Both ends are included.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar_); }

    std::int64_t nuevo_huesped(const std::string& creado_en) {
        const std::string nombre = NOMBRES[static_cast<std::size_t>(entre(0, 39))];
        const std::string apellido = APELLIDOS[static_cast<std::size_t>(entre(0, 39))];
        const std::string dni = std::to_string(entre(10000000, 45000000));
        const std::string celular =
            "11-" + std::to_string(entre(4000, 6999)) + "-" + std::to_string(entre(1000, 9999));
        const std::string email = "cliente" + std::to_string(entre(1, 999999)) + "@correo.com";
        return huesped_.insertar(nombre, apellido, dni, celular, email, creado_en);
    }

    // Makes one box per date and caches it in `cajas_`. Dates before HOY get a box closed at 22:00
    // with a count of 0, and other dates get an open box with NULL closing. Payments fall only on
    // booking dates, which are at most HOY, or on entry dates of entered stays, which are also at
    // most HOY, so only today's box is ever open.
    std::int64_t caja_del_dia(const std::string& fecha) {
        auto it = cajas_.find(fecha);
        if (it != cajas_.end())
            return it->second;
        const bool cerrada = fecha < HOY;
        const std::int64_t id =
            cerrada ? caja_.insertar(fecha, fecha + " 08:00:00", std::string("CERRADA"),
                                     fecha + " 22:00:00", std::int64_t{0})
                    : caja_.insertar(fecha, fecha + " 08:00:00", std::string("ABIERTA"), nullptr,
                                     nullptr);
        cajas_.emplace(fecha, id);
        return id;
    }

    void pagar(std::int64_t reserva, const std::string& fecha, std::int64_t importe,
               const std::string& concepto) {
        const std::string metodo = entre(0, 1) ? "Efectivo" : "Transferencia";
        const auto mov = movimiento_.insertar(caja_del_dia(fecha), fecha + " 12:00:00", concepto,
                                              metodo, importe, reserva);
        // The payment row points at the movement just written, through the id that `insertar`
        // returned.
        pago_.insertar(reserva, mov, concepto, importe);
    }

    void reservar(const Estadia& e) {
        const std::string& reservada_el = e.reservada_el;
        const std::string& entrada = e.entrada;
        const std::string& salida = e.salida;
        const std::int64_t habitacion = e.habitacion;
        const std::string momento = reservada_el + " 11:00:00";
        // Each night costs 4,500,000 cents, so 3 nights come to 13,500,000.
        const std::int64_t total = std::int64_t{dias_entre(entrada, salida)} * 4500000;
        const bool pasada = salida <= HOY;
        // A stay is in progress when it entered by today and its exit is still ahead.
        const bool en_curso = entrada <= HOY && HOY < salida;
        const int suerte = entre(0, 99);
        std::string estado = "RESERVADA";
        // Past stays end up 85% finished, 10% cancelled and 5% no-show. Stays in progress are 95%
        // checked in, and future stays are 8% cancelled.
        if (pasada)
            estado = suerte < 85 ? "FINALIZADA" : (suerte < 95 ? "CANCELADA" : "NO-SHOW");
        else if (en_curso)
            estado = suerte < 95 ? "CHECK-IN" : "RESERVADA";
        else if (suerte < 8)
            estado = "CANCELADA";
        // Only stays that actually entered record a check-in and a check-in payment. The check-out
        // time is written for finished stays alone.
        const bool ingreso = estado == "FINALIZADA" || estado == "CHECK-IN";
        const std::string checkin = entrada + " 14:00:00";
        const std::string checkout = salida + " 10:00:00";

        const auto titular = nuevo_huesped(momento);
        const auto id = reserva_.insertar(
            habitacion, titular, momento, entrada, salida, std::int64_t{entre(1, 2)}, estado,
            ingreso ? std::optional(checkin) : std::nullopt,
            estado == "FINALIZADA" ? std::optional(checkout) : std::nullopt, total);
        vinculo_.insertar(id, titular, std::int64_t{1});
        // Adds 0 to 2 companions, each a new guest linked as not the holder.
        for (int i = entre(0, 2); i > 0; --i)
            vinculo_.insertar(id, nuevo_huesped(momento), std::int64_t{0});
        const std::int64_t sena = total / 4;
        // An even `suerte` pays a deposit of a quarter of the total, and this applies to cancelled
        // and no-show stays as well. At check-in the rest is paid: a total of 13,500,000 splits
        // into 3,375,000 and 10,125,000.
        if (suerte % 2 == 0)
            pagar(id, reservada_el, sena, "Seña al reservar");
        if (ingreso)
            pagar(id, entrada, total - (suerte % 2 == 0 ? sena : 0), "Cobro al check-in");
    }

    sqlite3* db_;
    Sentencia huesped_, reserva_, vinculo_, caja_, movimiento_, pago_;
    std::mt19937 azar_;
    std::map<std::string, std::int64_t> cajas_;
};

// Returns false when the file is missing, when the count differs from RESERVAS, or when the query
// throws, for example on a missing table.
inline bool completa() {
    if (!std::filesystem::exists(DB_PATH()))
        return false;
    try {
        return bloque_lectura([](ClosingConnection& con) {
            return con.consultar_uno("SELECT COUNT(*) AS n FROM reservas")->entero("n") == RESERVAS;
        });
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace detalle

// Points the program folder at `base` and makes sure the database is there.
inline void preparar_base(const std::filesystem::path& base) {
    fijar_hoy_bench();
    preparar_programa(base);
    if (detalle::completa()) {
        preparar_tablas(); // as at start-up: adds what a newer schema has
        return;
    }
    // An incomplete or stale database is deleted before the tables are created anew.
    std::filesystem::remove(DB_PATH());
    preparar_tablas();
    // No ANALYZE: the hotel's own database never has planner statistics.
    bloque([](ClosingConnection& con) { detalle::Generador(con.nativo()).generar(); });
}

} // namespace quendal::bench
