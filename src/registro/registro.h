#pragma once
// The guest register: the fixed lists of its fields, the check of one
// person's data, the owner's choice of the fields the check-in requires
// ("Datos obligatorios del registro") and what a stay still lacks.
#include "database/conexion.h"
#include "hotel_service/datos_registro.h"
#include "seguridad/usuario.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

inline constexpr std::array<std::string_view, 4> TIPOS_DOCUMENTO_REGISTRO = {
    "DNI", "Pasaporte", "Cédula MERCOSUR", "Otro"};
inline constexpr std::array<std::string_view, 3> SEXOS = {"F", "M", "X"};
// The 24 jurisdictions of Argentina, in this order.
inline constexpr std::array<std::string_view, 24> PROVINCIAS = {
    "Ciudad Autónoma de Buenos Aires",
    "Buenos Aires",
    "Catamarca",
    "Chaco",
    "Chubut",
    "Córdoba",
    "Corrientes",
    "Entre Ríos",
    "Formosa",
    "Jujuy",
    "La Pampa",
    "La Rioja",
    "Mendoza",
    "Misiones",
    "Neuquén",
    "Río Negro",
    "Salta",
    "San Juan",
    "San Luis",
    "Santa Cruz",
    "Santa Fe",
    "Santiago del Estero",
    "Tierra del Fuego, Antártida e Islas del Atlántico Sur",
    "Tucumán"};
inline constexpr std::string_view PAIS_ARGENTINA = "AR";

// A field the owner may require: its code (the column's name; "dni" is the
// document number) and the label shown beside its check box and in refusals.
struct CampoRegistro {
    std::string_view codigo;
    std::string_view etiqueta;
};
inline constexpr std::array<CampoRegistro, 12> CAMPOS_REGISTRO = {{
    {"tipo_documento", "Tipo de documento"},
    {"dni", "Número de documento"},
    {"pais_documento", "País emisor del documento"},
    {"nacionalidad", "Nacionalidad"},
    {"pais_residencia", "País de residencia"},
    {"provincia_residencia", "Provincia de residencia"},
    {"localidad_residencia", "Localidad de residencia"},
    {"fecha_nacimiento", "Fecha de nacimiento"},
    {"sexo", "Sexo"},
    {"domicilio", "Domicilio"},
    {"origen", "Origen del viaje"},
    {"destino", "Destino del viaje"},
}};

// Settings store keys (configuracion_operativa).
inline constexpr const char* CLAVE_REGISTRO_OBLIGATORIOS = "registro_campos_obligatorios";
inline constexpr const char* CLAVE_NOMBRE_HOTEL = "hotel_nombre";
inline constexpr const char* CLAVE_REGLAMENTO = "registro_reglamento";
// "1": the check-in dialog starts with "print the registration card" ticked.
inline constexpr const char* CLAVE_FICHA_AL_INGRESAR = "registro_ficha_al_ingresar";

// The register's data trimmed and checked: a document type, sex, country
// code, province or date outside its list or form is refused with an
// ErrorValidacion naming `persona` ("Ana García") and the field. Country
// codes come back in capitals; a province or locality is refused unless
// the residence is Argentina.
DatosRegistro normalizar_registro(const DatosRegistro& datos, const std::string& persona);

// The codes of the fields the check-in requires, in CAMPOS_REGISTRO order
// (none unless the owner chose some).
std::vector<std::string> campos_obligatorios();
// Saves the owner's choice; ErrorValidacion for a code outside CAMPOS_REGISTRO.
void fijar_campos_obligatorios(const std::vector<std::string>& codigos);
// The label of a field code ("Nacionalidad"), or the code itself.
std::string etiqueta_campo(std::string_view codigo);

// One person of a stay with the required fields it still lacks.
struct FaltantesPersona {
    std::int64_t huesped_id = 0;
    std::string persona; // "nombre apellido"
    bool es_titular = false;
    std::vector<std::string> campos; // codes, in CAMPOS_REGISTRO order

    bool operator==(const FaltantesPersona&) const = default;
};

// Every person of the reservation lacking a required field (holder first,
// then companions in the order they were recorded); empty when nothing is
// missing. The province and locality count only for residents of Argentina.
std::vector<FaltantesPersona> faltantes_registro(std::int64_t reserva_id);
std::vector<FaltantesPersona> _faltantes_registro_tx(const ClosingConnection& con,
                                                     std::int64_t reserva_id);
// The refusal's sentence for what is missing, each person and field named
// ("Faltan datos obligatorios del registro: Ana García: Nacionalidad; ...").
std::string mensaje_faltantes(const std::vector<FaltantesPersona>& faltan);
// Inside the check-in's block: ErrorValidacion with mensaje_faltantes.
void _exigir_registro_completo_tx(const ClosingConnection& con, std::int64_t reserva_id);

// Free texts of the documents, from the settings store.
std::string nombre_hotel();     // "Hotel" when never set
std::string reglamento_hotel(); // the rules printed on the registration card
void fijar_nombre_hotel(const std::string& nombre);
void fijar_reglamento_hotel(const std::string& texto);
// Whether the check-in offers the registration card ticked.
bool ficha_al_ingresar();

// The owner's settings of the register, as one page shows and saves them.
struct AjustesRegistro {
    std::string nombre_hotel; // as stored (empty when never set)
    std::string reglamento;
    std::vector<std::string> obligatorios; // field codes
    bool ficha_al_ingresar = false;

    bool operator==(const AjustesRegistro&) const = default;
};
AjustesRegistro ajustes_registro();
// Saves all of them in one transaction. Refuses an actor who is not an
// active administrator (ErrorPermiso) and a field code outside
// CAMPOS_REGISTRO (ErrorValidacion). Texts are trimmed.
void guardar_ajustes_registro(const std::optional<Usuario>& actor, const AjustesRegistro& a);

} // namespace quendal
