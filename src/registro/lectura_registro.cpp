/*
 * Builds a DatosRegistro from one row's register columns, in the struct's field order, with each
 * null column read as an empty string and no other check or trimming.
 */
#include "registro/lectura_registro.h"

namespace quendal {

DatosRegistro leer_datos_registro(const Fila& f) {
    auto t = [&](const char* c) { return f.texto_o_nulo(c).value_or(""); };
    return {t("tipo_documento"),
            t("pais_documento"),
            t("nacionalidad"),
            t("pais_residencia"),
            t("provincia_residencia"),
            t("localidad_residencia"),
            t("fecha_nacimiento"),
            t("sexo"),
            t("domicilio"),
            t("origen"),
            t("destino")};
}

} // namespace quendal
