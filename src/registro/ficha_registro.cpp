/*
 * Builds a guest registration PDF for one reservation. leer fetches the stay and its guests in one
 * read block. The two-argument emitir_ficha_registro writes, through EscritorPdf, a heading, one
 * block per guest, the hotel rules and the signature lines, then saves the document to the given
 * path. The one-argument overload picks a free timestamped path under the tickets folder and
 * checks that the reservation exists. It then creates the day folder and hands the path to the
 * first overload.
 */
#include "registro/ficha_registro.h"

#include "database/database.h"
#include "plataforma/plataforma.h"
#include "registro/lectura_registro.h"
#include "registro/paises.h"
#include "registro/registro.h"
#include "rutas/rutas.h"
#include "tickets/documento_pdf.h"
#include "tickets/escritor_pdf.h"
#include "tickets/texto_pdf.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace quendal {

namespace {

struct PersonaFicha {
    std::string nombre, apellido, dni;
    bool titular = false;
    DatosRegistro d;
};

struct DatosFicha {
    std::int64_t id = 0;
    std::string habitacion, entrada, salida, checkin_real;
    std::vector<PersonaFicha> personas;
};

// An empty code gives empty text. A code nombre_pais does not know, or rejects with
// ErrorValidacion, falls back to the code itself, so a bad code never stops the sheet.
std::string pais(const std::string& codigo) {
    if (codigo.empty())
        return "";
    try {
        return nombre_pais(codigo).value_or(codigo);
    } catch (const ErrorValidacion&) {
        return codigo;
    }
}

// "etiqueta: valor" pairs joined by " · ", leaving out empty values.
std::string pares(std::initializer_list<std::pair<const char*, std::string>> lista) {
    std::string r;
    for (const auto& [etiqueta, valor] : lista)
        if (!valor.empty())
            r += (r.empty() ? "" : "  ·  ") + std::string(etiqueta) + ": " + valor;
    return r;
}

DatosFicha leer(std::int64_t reserva_id) {
    return bloque_lectura([&](ClosingConnection& con) {
        const auto r = con.consultar_uno(
            "SELECT r.id, h.numero, r.fecha_entrada, r.fecha_salida, r.checkin_real"
            " FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id WHERE r.id = ?",
            {reserva_id});
        // An unknown reservation throws ErrorValidacion before any page is built, so nothing is
        // saved.
        if (!r)
            throw ErrorValidacion("Reserva inexistente.");
        DatosFicha d{r->entero("id"),          r->texto("numero"),       r->texto("fecha_entrada"),
                     r->texto("fecha_salida"), r->texto("checkin_real"), {}};
        // es_titular DESC puts the holder first, then the companions in link order; the sheet
        // prints them in this order.
        for (const auto& f : con.consultar("SELECT g.*, rh.es_titular FROM reserva_huespedes rh"
                                           " JOIN huespedes g ON g.id = rh.huesped_id"
                                           " WHERE rh.reserva_id = ?"
                                           " ORDER BY rh.es_titular DESC, rh.id",
                                           {reserva_id}))
            d.personas.push_back({f.texto("nombre"), f.texto("apellido"), f.texto("dni"),
                                  f.entero("es_titular") == 1, leer_datos_registro(f)});
        return d;
    });
}

} // namespace

void emitir_ficha_registro(std::int64_t reserva_id, const std::filesystem::path& destino) {
    const DatosFicha d = leer(reserva_id);
    const std::string reglamento = reglamento_hotel();
    DocumentoPdf doc;
    FormatoEscritor f;
    f.inicio = 50;
    f.inicio_nueva = 60;
    f.limite = 45;
    f.paso_renglon = 11;
    EscritorPdf e(doc, f);
    e.linea("FICHA DE REGISTRO DE PASAJEROS", Fuente::helvetica_negrita, 14, 18);
    e.linea(nombre_hotel(), Fuente::helvetica_negrita, 11, 16);
    e.linea("Reserva N° " + std::to_string(d.id) + "  ·  Habitación " + d.habitacion,
            Fuente::helvetica, 10, 13);
    e.linea(pares({{"Entrada", desde_db(d.entrada)},
                   {"Salida", desde_db(d.salida)},
                   {"Ingreso registrado",
                    d.checkin_real.empty() ? "" : momento_desde_db(d.checkin_real)}}),
            Fuente::helvetica, 10, 20);
    // The counter grows only on companion rows, so companions are numbered 1, 2, … whatever the
    // holder's place.
    std::size_t acompanante = 0;
    for (const auto& p : d.personas) {
        const std::string rol =
            p.titular ? std::string("Titular") : "Acompañante " + std::to_string(++acompanante);
        e.linea(rol + ": " + p.apellido + ", " + p.nombre, Fuente::helvetica_negrita, 10, 13);
        // The document line joins type, number and issuing country, each only when present. For
        // example, type "DNI" with number "123" gives "DNI 123", followed by " (emitido por …)"
        // when an issuing country is stored.
        std::string documento = p.d.tipo_documento;
        if (!p.dni.empty())
            documento += (documento.empty() ? "" : " ") + p.dni;
        if (!p.d.pais_documento.empty())
            documento += " (emitido por " + pais(p.d.pais_documento) + ")";
        // Residence starts from the country name, then adds province and locality, each with ", "
        // only when the text before it is not empty.
        std::string residencia = pais(p.d.pais_residencia);
        for (const std::string* parte : {&p.d.provincia_residencia, &p.d.localidad_residencia})
            if (!parte->empty())
                residencia += (residencia.empty() ? "" : ", ") + *parte;
        const std::string renglones[] = {
            pares({{"Documento", documento},
                   {"Nacionalidad", pais(p.d.nacionalidad)},
                   {"Sexo", p.d.sexo},
                   {"Fecha de nacimiento", desde_db(p.d.fecha_nacimiento)}}),
            pares({{"Residencia", residencia}, {"Domicilio", p.d.domicilio}}),
            pares({{"Origen del viaje", p.d.origen}, {"Destino", p.d.destino}}),
        };
        // Empty lines are skipped, so a guest with no registration data shows only the role line.
        for (const auto& r : renglones)
            if (!r.empty())
                e.linea(r, Fuente::helvetica, 9, 12);
        e.bajar(6);
    }
    // The rules section appears only when reglamento_hotel returns text, one PDF line per line of
    // that text.
    if (!reglamento.empty()) {
        e.bajar(4);
        e.linea("Reglamento del hotel", Fuente::helvetica_negrita, 10, 13);
        for (const auto& l : lineas_de(reglamento))
            e.linea(l, Fuente::helvetica, 8, 10);
    }
    e.bajar(26);
    e.linea("Declaro que los datos consignados son correctos y acepto el reglamento del hotel.",
            Fuente::helvetica, 8, 34);
    e.linea("Firma del titular: ______________________________   Aclaración: "
            "______________________________",
            Fuente::helvetica, 9, 30);
    e.linea("Firma de la recepción: __________________________   Fecha: ____/____/________",
            Fuente::helvetica, 9, 12);
    doc.guardar(destino);
}

namespace {

// Uses local time: reservation 7 at 14:05:09.000123 on a given day maps to
// <tickets>/<YYYY-MM-DD>/ficha_registro_reserva_7_140509_000123.pdf.
std::filesystem::path ruta_ficha(std::int64_t reserva_id,
                                 std::chrono::system_clock::time_point momento) {
    using namespace std::chrono;
    const std::tm t = plataforma::hora_local(system_clock::to_time_t(momento));
    // Only the sub-second part is kept, 0 to 999999, which fits the six-digit field.
    const auto micro = duration_cast<microseconds>(momento.time_since_epoch()) % seconds(1);
    char dia[48];
    char nombre[160];
    std::snprintf(dia, sizeof dia, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    std::snprintf(nombre, sizeof nombre, "ficha_registro_reserva_%lld_%02d%02d%02d_%06lld.pdf",
                  static_cast<long long>(reserva_id), t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<long long>(micro.count()));
    return TICKETS_DIR() / dia / nombre;
}

} // namespace

std::filesystem::path emitir_ficha_registro(std::int64_t reserva_id) {
    auto momento = ahora_reloj();
    std::filesystem::path ruta = ruta_ficha(reserva_id, momento);
    // A taken name moves the moment on by one microsecond and rebuilds the path, so sheets issued
    // at the same instant get distinct files. A step past midnight also changes the day folder.
    while (std::filesystem::exists(ruta)) {
        momento += std::chrono::microseconds(1);
        ruta = ruta_ficha(reserva_id, momento);
    }
    // The stay is read before the folder is made: an unknown one leaves nothing.
    leer(reserva_id);
    std::filesystem::create_directories(ruta.parent_path());
    emitir_ficha_registro(reserva_id, ruta);
    return ruta;
}

} // namespace quendal
