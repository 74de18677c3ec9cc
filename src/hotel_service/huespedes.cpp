// Guests: recording, changing and the search of the people in the hotel.
#include "database/database.h"
#include "database/textos_busqueda.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "registro/lectura_registro.h"
#include "registro/registro.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace quendal {

namespace {

// The cap on persons a search returns. elegir_miembros may go past it to keep persons tied with
// the last one, and the LIMIT ?2 in SQL_HUESPEDES_ELEGIDOS then cuts back to it, with surname and
// name deciding among the tied persons.
constexpr std::size_t MAXIMO_HUESPEDES = 500;

// Every person of a stay in the hotel or about to come, with what orders and
// picks the list: `despues` (0 checked in, 1 reserved), the room's place by
// floor and number, the search row's key (arrival day, then reservation id)
// and whether the person, the stay's other persons or its room match ?2, or
// (in the form for a document) the person's document has the type ?3 and a
// number matching ?4. Only that form reads the guests' own rows.
std::string sql_miembros_vivos(bool con_documento) {
    // salas gives each room a dense rank by floor, then number, both case-insensitive, so rooms
    // share a rank only when both are equal. A person gets one row for each live stay they belong
    // to. A stay whose room has no rank comes out with a null sala, and elegir_miembros drops it.
    std::string r = R"SQL(
WITH salas AS MATERIALIZED (
    SELECT id, dense_rank() OVER (ORDER BY piso COLLATE NOCASE, numero COLLATE NOCASE) AS rango
    FROM habitaciones
),
vivas AS (
    SELECT r.id, r.habitacion_id, 0 AS despues FROM reservas r WHERE r.estado = 'CHECK-IN'
    UNION ALL
    SELECT r.id, r.habitacion_id, 1 FROM reservas r
    WHERE r.estado = 'RESERVADA' AND r.fecha_salida > ?1
)
SELECT rh.huesped_id, rh.reserva_id, rh.es_titular, v.despues, s.rango AS sala, b.clave_lista,
       b.habitacion LIKE ?2 OR p.personas LIKE ?2 OR p.email LIKE ?2 @DOCUMENTO AS coincide
FROM vivas v
JOIN reservas_busqueda b ON b.id = v.id
JOIN reserva_huespedes rh ON rh.reserva_id = v.id
JOIN huespedes_busqueda p ON p.id = rh.huesped_id
@HUESPED
LEFT JOIN salas s ON s.id = v.habitacion_id
)SQL";
    // Replaces the first occurrence of the marker. Each marker appears once in the text above.
    const auto poner = [&r](std::string_view marca, std::string_view texto) {
        r.replace(r.find(marca), marca.size(), texto);
    };
    // coalesce turns a null document type or dni into 0, so a guest without a document still
    // matches through the other terms instead of making the whole OR null.
    poner("@DOCUMENTO",
          con_documento ? "\n       OR coalesce(g.tipo_documento = ?3 AND g.dni LIKE ?4, 0)" : "");
    // The guests' own table is joined only here, because only the document test reads
    // g.tipo_documento and g.dni.
    poner("@HUESPED", con_documento ? "JOIN huespedes g ON g.id = rh.huesped_id" : "");
    return r;
}

// The chosen persons (?1: [[guest, reservation, holder, place], ...]) with
// their guest and stay columns, persons of one place by surname and name.
constexpr const char* SQL_HUESPEDES_ELEGIDOS = R"SQL(
WITH e AS (
    SELECT json_extract(value, '$[0]') AS huesped_id, json_extract(value, '$[1]') AS reserva_id,
           json_extract(value, '$[2]') AS es_titular, json_extract(value, '$[3]') AS lugar
    FROM json_each(?1)
)
SELECT g.*, e.reserva_id, r.estado AS estado_reserva, r.fecha_entrada,
       h.numero AS numero_habitacion, h.piso AS piso_habitacion, e.es_titular, 1 AS prioridad,
       CASE WHEN r.estado = 'CHECK-IN' THEN h.numero END AS habitacion_actual,
       CASE WHEN r.estado = 'RESERVADA' THEN r.fecha_entrada END AS proxima_llegada,
       CASE WHEN r.estado = 'RESERVADA' THEN h.numero END AS proxima_habitacion
FROM e
JOIN huespedes g ON g.id = e.huesped_id
JOIN reservas r ON r.id = e.reserva_id
JOIN habitaciones h ON h.id = r.habitacion_id
ORDER BY e.lugar, g.apellido COLLATE NOCASE, g.nombre COLLATE NOCASE, g.id
LIMIT ?2
)SQL";

// A term "<document type> <number>": the type as stored and the number's
// search pattern.
struct DocumentoBuscado {
    // The type spelled as in TIPOS_DOCUMENTO_REGISTRO, compared exactly with the stored column.
    std::string tipo;
    // patron_busqueda applied to the folded, trimmed number.
    std::string patron;
};

// Tries the types in list order and returns the first whose folded name plus one space starts the
// folded, trimmed term with something after it. For a listed type T, "T 123" gives {T, pattern of
// "123"}, while "T" alone gives nothing.
std::optional<DocumentoBuscado> documento_buscado(std::string_view termino) {
    const std::string t = plegar(recortar(termino));
    for (const std::string_view tipo : TIPOS_DOCUMENTO_REGISTRO) {
        const std::string prefijo = plegar(tipo) + " ";
        if (t.size() > prefijo.size() && t.starts_with(prefijo)) {
            const std::string numero = recortar(t.substr(prefijo.size()));
            if (!numero.empty())
                return DocumentoBuscado{std::string(tipo), patron_busqueda(numero)};
        }
    }
    // With no type matched, the search uses only the general pattern ?2.
    return std::nullopt;
}

// One row of sql_miembros_vivos: a person in one live stay.
struct MiembroVivo {
    std::int64_t huesped_id = 0;
    std::int64_t reserva_id = 0;
    std::int64_t es_titular = 0;
    std::int64_t despues = 0;
    std::optional<std::int64_t> sala;
    std::int64_t clave_lista = 0;

    // The list's order up to the persons' names.
    auto orden() const { return std::tuple(despues, sala, clave_lista, -es_titular); }
    // Which of a person's stays counts: the one in the hotel, else the
    // earliest arrival, then the lower reservation id.
    auto prioridad() const { return std::tuple(despues, clave_lista); }
};

// Each person once, with the counted stay, when that stay or its room
// matches; in the list's order up to the names, cut at the limit but keeping
// every person tied with the last one kept (the names decide among them).
std::vector<MiembroVivo> elegir_miembros(const ClosingConnection& con, const std::string& hoy,
                                         const std::string& patron,
                                         const std::optional<DocumentoBuscado>& documento) {
    // contadas holds each guest's counted stay. coincidentes holds reservation ids rather than
    // persons, so a match on any one person of a stay, or on its room, brings in every person of
    // that stay.
    std::unordered_map<std::int64_t, MiembroVivo> contadas;
    std::unordered_set<std::int64_t> coincidentes;
    // Both forms of the query are built once, on first use, and reused for every later search.
    static const std::string con_documento = sql_miembros_vivos(true);
    static const std::string sin_documento = sql_miembros_vivos(false);
    const auto fila = [&](Fila& f) {
        MiembroVivo m{f.entero("huesped_id"), f.entero("reserva_id"),  f.entero("es_titular"),
                      f.entero("despues"),    f.entero_o_nulo("sala"), f.entero("clave_lista")};
        if (f.entero("coincide"))
            coincidentes.insert(m.reserva_id);
        // The first row of a guest is kept, and a later row replaces it only with a strictly lower
        // prioridad. Example: reserved stay (1, 7) against checked-in stay (0, 9); (0, 9) is
        // lower, so the checked-in stay counts.
        auto [it, nuevo] = contadas.try_emplace(m.huesped_id, m);
        if (!nuevo && m.prioridad() < it->second.prioridad())
            it->second = m;
        return true;
    };
    if (documento)
        con.recorrer(con_documento, {hoy, patron, documento->tipo, documento->patron}, fila);
    else
        con.recorrer(sin_documento, {hoy, patron}, fila);
    std::vector<MiembroVivo> elegidos;
    // A person is kept only when their counted stay has a ranked room and is itself among the
    // matching stays. A match on one of their other stays does not bring them in.
    for (const auto& [id, m] : contadas)
        if (m.sala && coincidentes.contains(m.reserva_id))
            elegidos.push_back(m);
    // std::sort is not stable, so persons with equal orden come out in any order. elegidos_json
    // gives them the same place, and the names order them later.
    std::sort(elegidos.begin(), elegidos.end(),
              [](const MiembroVivo& a, const MiembroVivo& b) { return a.orden() < b.orden(); });
    // Example: with 503 persons and indexes 499 to 501 sharing one orden, n starts at 500 and
    // grows to 502, keeping the whole tied group. The n > 0 test stops an empty list.
    std::size_t n = std::min(elegidos.size(), MAXIMO_HUESPEDES);
    while (n > 0 && n < elegidos.size() && elegidos[n].orden() == elegidos[n - 1].orden())
        ++n;
    elegidos.resize(n);
    return elegidos;
}

// Builds the ?1 argument of SQL_HUESPEDES_ELEGIDOS: [[guest, reservation, holder, place], ...].
// The place grows by one each time orden changes, so an orden sequence a, a, b gives places 0, 0,
// 1, and tied persons share a place.
std::string elegidos_json(const std::vector<MiembroVivo>& elegidos) {
    std::string r = "[";
    std::int64_t lugar = 0;
    for (std::size_t i = 0; i < elegidos.size(); ++i) {
        const auto& m = elegidos[i];
        if (i > 0 && m.orden() != elegidos[i - 1].orden())
            ++lugar;
        r += (i ? ",[" : "[") + std::to_string(m.huesped_id) + "," + std::to_string(m.reserva_id) +
             "," + std::to_string(m.es_titular) + "," + std::to_string(lugar) + "]";
    }
    return r + "]";
}

} // namespace

namespace {

// The register's columns as stored: empty texts as null.
std::vector<Valor> valores_registro(const DatosRegistro& r) {
    // The eleven values in a fixed order. The callers bind them by position against
    // COLUMNAS_REGISTRO_HUESPED.
    std::vector<Valor> v;
    for (const std::string* t :
         {&r.tipo_documento, &r.pais_documento, &r.nacionalidad, &r.pais_residencia,
          &r.provincia_residencia, &r.localidad_residencia, &r.fecha_nacimiento, &r.sexo,
          &r.domicilio, &r.origen, &r.destino})
        v.push_back(t->empty() ? Valor() : Valor(*t));
    return v;
}

// Each part is trimmed, and the outer trim drops the joining space when one part is empty: ("Ana",
// "") gives "Ana".
std::string nombre_persona(const std::string& nombre, const std::string& apellido) {
    return recortar(recortar(nombre) + " " + recortar(apellido));
}

} // namespace

// Works on the caller's connection, so the insert belongs to the caller's block. The seven person
// values, including the current time as creado_en, come first, then the register values normalized
// with the person's name. The columns and placeholders are generated from
// COLUMNAS_REGISTRO_HUESPED, so their count follows that list.
std::int64_t HotelService::_insertar_huesped_tx(ClosingConnection& con, const DatosHuesped& d) {
    std::vector<Valor> v{recortar(d.nombre),  recortar(d.apellido), recortar(d.dni),
                         recortar(d.celular), recortar(d.email),    recortar(d.observaciones),
                         ahora_db()};
    for (auto& x :
         valores_registro(normalizar_registro(d.registro, nombre_persona(d.nombre, d.apellido))))
        v.push_back(std::move(x));
    std::string columnas, marcas;
    for (const char* c : COLUMNAS_REGISTRO_HUESPED) {
        columnas += std::string(", ") + c;
        marcas += ", ?";
    }
    return con.insertar("INSERT INTO huespedes (nombre, apellido, dni, celular, email,"
                        " observaciones, creado_en" +
                            columnas + ") VALUES (?, ?, ?, ?, ?, ?, ?" + marcas + ")",
                        v);
}

// Reads inside a read block. An unknown id throws ErrorValidacion, and SELECT * hands
// leer_datos_registro every column of the row.
DatosRegistro HotelService::datos_registro(std::int64_t huesped_id) const {
    return bloque_lectura([&](ClosingConnection& con) {
        const auto f = con.consultar_uno("SELECT * FROM huespedes WHERE id = ?", {huesped_id});
        if (!f)
            throw ErrorValidacion("Huésped inexistente.");
        return leer_datos_registro(*f);
    });
}

// Normalizes with the stored name, not a new one, and rewrites every register column, so an empty
// field becomes NULL in the row. The dni is changed only when given, and it is trimmed. Values are
// bound as register columns, then dni if present, then the id for the WHERE.
void HotelService::guardar_datos_registro(std::int64_t huesped_id, const DatosRegistro& datos,
                                          std::optional<std::string> dni) const {
    bloque([&](ClosingConnection& con) {
        const auto f =
            con.consultar_uno("SELECT nombre, apellido FROM huespedes WHERE id = ?", {huesped_id});
        if (!f)
            throw ErrorValidacion("Huésped inexistente.");
        std::vector<Valor> v = valores_registro(
            normalizar_registro(datos, nombre_persona(f->texto("nombre"), f->texto("apellido"))));
        std::string sql = "UPDATE huespedes SET ";
        for (std::size_t i = 0; i < COLUMNAS_REGISTRO_HUESPED.size(); ++i)
            sql += std::string(i ? ", " : "") + COLUMNAS_REGISTRO_HUESPED[i] + " = ?";
        if (dni) {
            sql += ", dni = ?";
            v.emplace_back(recortar(*dni));
        }
        v.emplace_back(huesped_id);
        con.ejecutar(sql + " WHERE id = ?", v);
    });
}

// Name and surname must be non-empty after trimming. The register data stays empty, so its columns
// are stored as NULL.
std::int64_t HotelService::crear_huesped(const std::string& nombre, const std::string& apellido,
                                         const std::string& dni, const std::string& celular,
                                         const std::string& email,
                                         const std::string& observaciones) const {
    if (recortar(nombre).empty() || recortar(apellido).empty())
        throw ErrorValidacion("Nombre y apellido son obligatorios.");
    const DatosHuesped datos{nombre, apellido, dni, celular, email, observaciones};
    return bloque([&](ClosingConnection& con) { return _insertar_huesped_tx(con, datos); });
}

// Unlike crear_huesped, this checks neither the names nor whether the guest exists. The register
// columns are left as they are.
void HotelService::actualizar_huesped(std::int64_t huesped_id, const std::string& nombre,
                                      const std::string& apellido, const std::string& dni,
                                      const std::string& celular, const std::string& email,
                                      const std::string& observaciones) const {
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE huespedes SET nombre = ?, apellido = ?, dni = ?, celular = ?,"
                     " email = ?, observaciones = ? WHERE id = ?",
                     {recortar(nombre), recortar(apellido), recortar(dni), recortar(celular),
                      recortar(email), recortar(observaciones), huesped_id});
    });
}

// The pattern, document and today's date are computed once, before the block. Both queries run in
// the same block: the first picks the persons and their stays, the second loads their rows. An
// empty pick skips the second query.
std::vector<HuespedBuscado> HotelService::buscar_huespedes(std::string_view termino) const {
    const std::string patron = patron_busqueda(termino);
    const auto documento = documento_buscado(termino);
    const std::string hoy = hoy_db();
    return bloque_busqueda([&](ClosingConnection& con) {
        const auto elegidos = elegir_miembros(con, hoy, patron, documento);
        if (elegidos.empty())
            return std::vector<HuespedBuscado>{};
        return filas_hotel::todas(
            con.consultar(SQL_HUESPEDES_ELEGIDOS,
                          {elegidos_json(elegidos), static_cast<std::int64_t>(MAXIMO_HUESPEDES)}),
            filas_hotel::huesped_buscado);
    });
}

} // namespace quendal
