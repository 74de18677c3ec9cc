/*
 * Checks one person's register data, reads and saves the owner's register settings through the
 * settings store, and works out which required fields each person of a reservation still lacks.
 * Required fields are stored as one comma-separated text of codes. separar_codigos reads that text
 * back, dropping unknown and repeated codes and keeping CAMPOS_REGISTRO order. texto_obligatorios
 * builds the text after refusing any unknown code. _faltantes_registro_tx reads both the setting
 * and the guests through the caller's connection, so the check-in can run it inside its own
 * transaction through _exigir_registro_completo_tx. faltantes_registro runs it in a read block of
 * its own.
 */
#include "registro/registro.h"

#include "database/database.h"
#include "operaciones/configuracion.h"
#include "registro/lectura_registro.h"
#include "registro/paises.h"
#include "seguridad/guardias.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <algorithm>
#include <set>

namespace quendal {

namespace {

template <std::size_t N>
bool en_lista(const std::array<std::string_view, N>& lista, const std::string& valor) {
    // The match is exact and case-sensitive: "dni" is not in TIPOS_DOCUMENTO_REGISTRO, only "DNI".
    return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

std::string codigo_pais(const std::string& valor, const std::string& persona,
                        std::string_view campo) {
    // An empty country is allowed and returned unchanged. Otherwise the ASCII-uppercased code must
    // be in the country list, so "ar" becomes "AR". nombre_pais may also throw when the list
    // cannot be read, and that error passes through.
    if (valor.empty())
        return valor;
    std::string c = valor;
    for (char& ch : c)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    if (!nombre_pais(c))
        throw ErrorValidacion("El país indicado en «" + std::string(campo) + "» de " + persona +
                              " no está en la lista de países.");
    return c;
}

std::vector<std::string> separar_codigos(const std::string& texto) {
    std::set<std::string> elegidos;
    std::string actual;
    // The appended comma flushes the last code. Example: " sexo,dni,,x,dni" collects {dni, sexo,
    // x} and returns ["dni", "sexo"], because "x" is not in CAMPOS_REGISTRO and dni comes before
    // sexo there.
    for (const char c : texto + ",") {
        if (c == ',') {
            if (!recortar(actual).empty())
                elegidos.insert(recortar(actual));
            actual.clear();
        } else {
            actual += c;
        }
    }
    std::vector<std::string> r;
    for (const auto& campo : CAMPOS_REGISTRO)
        if (elegidos.contains(std::string(campo.codigo)))
            r.emplace_back(campo.codigo);
    return r;
}

const std::string* valor_campo(const DatosRegistro& d, const std::string& dni,
                               std::string_view codigo) {
    // Every code of CAMPOS_REGISTRO has a branch here, so codes from separar_codigos never get
    // null. The document number is not part of DatosRegistro, so it is passed in separately.
    if (codigo == "tipo_documento")
        return &d.tipo_documento;
    if (codigo == "dni")
        return &dni;
    if (codigo == "pais_documento")
        return &d.pais_documento;
    if (codigo == "nacionalidad")
        return &d.nacionalidad;
    if (codigo == "pais_residencia")
        return &d.pais_residencia;
    if (codigo == "provincia_residencia")
        return &d.provincia_residencia;
    if (codigo == "localidad_residencia")
        return &d.localidad_residencia;
    if (codigo == "fecha_nacimiento")
        return &d.fecha_nacimiento;
    if (codigo == "sexo")
        return &d.sexo;
    if (codigo == "domicilio")
        return &d.domicilio;
    if (codigo == "origen")
        return &d.origen;
    if (codigo == "destino")
        return &d.destino;
    return nullptr;
}

std::string config_tx(const ClosingConnection& con, const char* clave) {
    // Reads through the given connection, not config_leer, so the caller's transaction is used. A
    // missing table, an absent key or a null value all give "".
    if (!con.tabla_existe("configuracion_operativa"))
        return "";
    const auto f =
        con.consultar_uno("SELECT valor FROM configuracion_operativa WHERE clave = ?", {clave});
    return f ? f->texto_o_nulo("valor").value_or("") : "";
}

} // namespace

DatosRegistro normalizar_registro(const DatosRegistro& datos, const std::string& persona) {
    DatosRegistro d;
    // Every field is trimmed before any check, so the lists and dates are compared without
    // surrounding spaces.
    d.tipo_documento = recortar(datos.tipo_documento);
    d.pais_documento = recortar(datos.pais_documento);
    d.nacionalidad = recortar(datos.nacionalidad);
    d.pais_residencia = recortar(datos.pais_residencia);
    d.provincia_residencia = recortar(datos.provincia_residencia);
    d.localidad_residencia = recortar(datos.localidad_residencia);
    d.fecha_nacimiento = recortar(datos.fecha_nacimiento);
    d.sexo = recortar(datos.sexo);
    d.domicilio = recortar(datos.domicilio);
    d.origen = recortar(datos.origen);
    d.destino = recortar(datos.destino);
    if (!d.tipo_documento.empty() && !en_lista(TIPOS_DOCUMENTO_REGISTRO, d.tipo_documento))
        throw ErrorValidacion("El tipo de documento de " + persona +
                              " debe ser DNI, Pasaporte, Cédula MERCOSUR u Otro.");
    if (!d.sexo.empty() && !en_lista(SEXOS, d.sexo))
        throw ErrorValidacion("El sexo de " + persona + " debe ser F, M o X.");
    d.pais_documento = codigo_pais(d.pais_documento, persona, "País emisor del documento");
    d.nacionalidad = codigo_pais(d.nacionalidad, persona, "Nacionalidad");
    d.pais_residencia = codigo_pais(d.pais_residencia, persona, "País de residencia");
    // This check runs after the country code is normalized, so "ar" counts as Argentina. An empty
    // residence country also refuses a province or locality.
    const bool reside_en_argentina = d.pais_residencia == PAIS_ARGENTINA;
    if (!reside_en_argentina &&
        (!d.provincia_residencia.empty() || !d.localidad_residencia.empty()))
        throw ErrorValidacion("La provincia y la localidad de residencia de " + persona +
                              " sólo corresponden a quien reside en la Argentina.");
    if (!d.provincia_residencia.empty() && !en_lista(PROVINCIAS, d.provincia_residencia))
        throw ErrorValidacion("La provincia de residencia de " + persona +
                              " no es una de las 24 jurisdicciones de la Argentina.");
    if (!d.fecha_nacimiento.empty()) {
        // A date must be ten characters long and come back unchanged from fecha_desde_db followed
        // by a_db. A text the parser accepts but writes back differently is refused, and so is any
        // parse error.
        bool valida = d.fecha_nacimiento.size() == 10;
        if (valida) {
            try {
                valida = a_db(fecha_desde_db(d.fecha_nacimiento)) == d.fecha_nacimiento;
            } catch (const ErrorValidacion&) {
                valida = false;
            }
        }
        if (!valida)
            throw ErrorValidacion("La fecha de nacimiento de " + persona + " no es válida.");
        // The comparison is between texts, so it orders dates only because the checked date
        // already has the stored fixed-width form.
        if (d.fecha_nacimiento > hoy_db())
            throw ErrorValidacion("La fecha de nacimiento de " + persona +
                                  " no puede ser posterior a hoy.");
    }
    return d;
}

std::vector<std::string> campos_obligatorios() {
    return separar_codigos(config_leer(CLAVE_REGISTRO_OBLIGATORIOS));
}

namespace {

// The stored text of a choice of fields: known codes only, in catalogue order.
std::string texto_obligatorios(const std::vector<std::string>& codigos) {
    // Unknown codes are refused first. The joined text is then passed through separar_codigos to
    // drop repeats and restore catalogue order: ["sexo", "dni", "sexo"] is stored as "dni,sexo".
    // An empty choice stores "", which reads back as no required field.
    std::string todos;
    for (const auto& c : codigos) {
        const bool conocido = std::any_of(CAMPOS_REGISTRO.begin(), CAMPOS_REGISTRO.end(),
                                          [&](const CampoRegistro& k) { return k.codigo == c; });
        if (!conocido)
            throw ErrorValidacion("Dato del registro desconocido: " + c);
        todos += c + ",";
    }
    std::string texto;
    for (const auto& c : separar_codigos(todos))
        texto += (texto.empty() ? "" : ",") + c;
    return texto;
}

} // namespace

void fijar_campos_obligatorios(const std::vector<std::string>& codigos) {
    config_guardar({{CLAVE_REGISTRO_OBLIGATORIOS, texto_obligatorios(codigos)}});
}

std::string etiqueta_campo(std::string_view codigo) {
    for (const auto& c : CAMPOS_REGISTRO)
        if (c.codigo == codigo)
            return std::string(c.etiqueta);
    // An unknown code is shown as it is, so a message never loses a field.
    return std::string(codigo);
}

std::vector<FaltantesPersona> _faltantes_registro_tx(const ClosingConnection& con,
                                                     std::int64_t reserva_id) {
    const std::vector<std::string> obligatorios =
        separar_codigos(config_tx(con, CLAVE_REGISTRO_OBLIGATORIOS));
    std::vector<FaltantesPersona> r;
    // With no required field, the guests are never queried.
    if (obligatorios.empty())
        return r;
    for (const auto& f : con.consultar("SELECT g.*, rh.es_titular FROM reserva_huespedes rh"
                                       " JOIN huespedes g ON g.id = rh.huesped_id"
                                       " WHERE rh.reserva_id = ?"
                                       " ORDER BY rh.es_titular DESC, rh.id",
                                       {reserva_id})) {
        const DatosRegistro d = leer_datos_registro(f);
        // The document number is a column outside DatosRegistro, so it is read and trimmed here
        // for valor_campo.
        const std::string dni = recortar(f.texto_o_nulo("dni").value_or(""));
        FaltantesPersona p{f.entero("id"),
                           f.texto("nombre") + " " + f.texto("apellido"),
                           f.entero("es_titular") == 1,
                           {}};
        const bool reside_en_argentina = d.pais_residencia == PAIS_ARGENTINA;
        for (const auto& c : obligatorios) {
            // Province and locality are skipped only when a residence country is set and it is not
            // Argentina; with an empty country they are still required.
            if ((c == "provincia_residencia" || c == "localidad_residencia") &&
                !reside_en_argentina && !d.pais_residencia.empty())
                continue; // only residents of Argentina have them
            // Values are trimmed again, so a value made only of spaces counts as missing.
            if (recortar(*valor_campo(d, dni, c)).empty())
                p.campos.push_back(c);
        }
        if (!p.campos.empty())
            r.push_back(std::move(p));
    }
    return r;
}

std::vector<FaltantesPersona> faltantes_registro(std::int64_t reserva_id) {
    return bloque_lectura(
        [&](ClosingConnection& con) { return _faltantes_registro_tx(con, reserva_id); });
}

std::string mensaje_faltantes(const std::vector<FaltantesPersona>& faltan) {
    // Example: one person lacking nacionalidad and sexo gives "Faltan datos obligatorios del
    // registro: A B: Nacionalidad, Sexo."
    std::string texto = "Faltan datos obligatorios del registro: ";
    for (std::size_t i = 0; i < faltan.size(); ++i) {
        texto += (i ? "; " : "") + faltan[i].persona + ": ";
        for (std::size_t k = 0; k < faltan[i].campos.size(); ++k)
            texto += (k ? ", " : "") + etiqueta_campo(faltan[i].campos[k]);
    }
    return texto + ".";
}

void _exigir_registro_completo_tx(const ClosingConnection& con, std::int64_t reserva_id) {
    const auto faltan = _faltantes_registro_tx(con, reserva_id);
    if (!faltan.empty())
        throw ErrorValidacion(mensaje_faltantes(faltan));
}

std::string nombre_hotel() {
    // The name is trimmed and "Hotel" is used when it is empty, while ajustes_registro reads the
    // raw stored value so the settings page shows what is actually saved.
    const std::string n = recortar(config_leer(CLAVE_NOMBRE_HOTEL));
    return n.empty() ? "Hotel" : n;
}

std::string reglamento_hotel() {
    return config_leer(CLAVE_REGLAMENTO);
}

void fijar_nombre_hotel(const std::string& nombre) {
    config_guardar({{CLAVE_NOMBRE_HOTEL, recortar(nombre)}});
}

void fijar_reglamento_hotel(const std::string& texto) {
    config_guardar({{CLAVE_REGLAMENTO, recortar(texto)}});
}

bool ficha_al_ingresar() {
    // Only the exact text "1" turns the option on; any other value, or none, leaves it off.
    return config_leer(CLAVE_FICHA_AL_INGRESAR) == "1";
}

AjustesRegistro ajustes_registro() {
    return {config_leer(CLAVE_NOMBRE_HOTEL), reglamento_hotel(), campos_obligatorios(),
            ficha_al_ingresar()};
}

void guardar_ajustes_registro(const std::optional<Usuario>& actor, const AjustesRegistro& a) {
    // The admin check and texto_obligatorios both run before config_guardar, so a refused actor or
    // an unknown code saves nothing.
    exigir_admin(actor);
    config_guardar({{CLAVE_NOMBRE_HOTEL, recortar(a.nombre_hotel)},
                    {CLAVE_REGLAMENTO, recortar(a.reglamento)},
                    {CLAVE_REGISTRO_OBLIGATORIOS, texto_obligatorios(a.obligatorios)},
                    {CLAVE_FICHA_AL_INGRESAR, a.ficha_al_ingresar ? "1" : "0"}});
}

} // namespace quendal
