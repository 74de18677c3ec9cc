/*
 * Builds the modal dialog that collects the register data each person of a reservation still lacks
 * before the check-in goes on. Each entry of faltan gets a frame that shows who the person is, the
 * missing fields, and a MasDatos editor filled in advance with the person's stored data and
 * document number; each is recorded in a PersonaDialogo. The save button normalizes every person,
 * saves each one, asks faltantes_registro again, and only then closes the dialog and runs seguir.
 */
#include "recepcion_ui/registro_checkin_ui.h"

#include "hotel_service/hotel_service.h"
#include "piezas_ui/bloques_dialogo.h"
#include "recepcion_ui/mas_datos_ui.h"
#include "utils/errores.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <string>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// One person of the dialog: who, and the fields that hold their data.
struct PersonaDialogo {
    std::int64_t huesped_id = 0;
    std::string persona;
    bool con_numero = false; // the document number is among the missing fields
    // Editor created with the person's frame as parent; the save lambda reads the typed data and
    // number through it.
    MasDatos* campos = nullptr;
};

} // namespace

void dialogo_registro_checkin(ServiciosVentana& v, std::int64_t reserva_id,
                              const std::vector<FaltantesPersona>& faltan,
                              std::function<void()> seguir) {
    const HotelService hotel;
    // Maps guest id to stored document number; a guest missing from the reservation's list gets an
    // empty string through operator[] below.
    std::map<std::int64_t, std::string> documento;
    for (const auto& h : hotel.huespedes_de_reserva(reserva_id))
        documento[h.id] = h.dni;

    const DialogoModal d = v._finance_dialog(QStringLiteral("Datos del registro"), 620, 660);
    d.win->setObjectName("registroCheckinDialogo");
    // The room and holder heading appears only when the reservation is found.
    if (const auto r = hotel.obtener_reserva(reserva_id))
        texto_pagina(d.cuerpo,
                     QStringLiteral("Habitación ") + q(r->habitacion) + QStringLiteral(" · ") +
                         q(r->nombre + " " + r->apellido),
                     20);
    texto_pagina(d.cuerpo,
                 QStringLiteral("Para hacer el check-in faltan datos que el hotel pide para el "
                                "registro de pasajeros. Complételos para cada persona:"),
                 15);
    std::vector<PersonaDialogo> personas;
    for (const FaltantesPersona& f : faltan) {
        auto* marco = new QFrame(d.cuerpo);
        marco->setObjectName(QStringLiteral("persona%1Frame").arg(f.huesped_id));
        // The selector names this frame alone, so the dark rounded background does not spread to
        // its labels and fields.
        marco->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: #202020; "
                                            "border-radius: 8px; }")
                                 .arg(marco->objectName()));
        auto* col = columna(marco);
        col->setContentsMargins(14, 10, 14, 12);
        auto* quien = new QLabel(q(f.persona) + (f.es_titular ? QStringLiteral(" · Titular")
                                                              : QStringLiteral(" · Acompañante")),
                                 marco);
        quien->setObjectName("personaLabel");
        quien->setFont(fuente(16, true));
        quien->setWordWrap(true);
        col->addWidget(quien);
        QString lista;
        // Joins the field labels with ", " and no leading separator; two fields give "A, B".
        for (const auto& c : f.campos)
            lista += (lista.isEmpty() ? QString() : QStringLiteral(", ")) + q(etiqueta_campo(c));
        auto* falta = new QLabel(QStringLiteral("Falta: ") + lista, marco);
        falta->setObjectName("faltaLabel");
        falta->setWordWrap(true);
        falta->setStyleSheet("color: #ef9a9a;");
        col->addWidget(falta);
        auto* campos = new MasDatos(marco, false, f.campos);
        campos->set_datos(hotel.datos_registro(f.huesped_id), documento[f.huesped_id]);
        col->addWidget(campos);
        columna(d.cuerpo)->addWidget(marco);
        // The typed number is passed on when saving only when "dni" is among the missing fields.
        const bool con_numero =
            std::find(f.campos.begin(), f.campos.end(), "dni") != f.campos.end();
        personas.push_back({f.huesped_id, f.persona, con_numero, campos});
    }
    columna(d.cuerpo)->addStretch(1);

    ToplevelSeguro* win = d.win;
    v._finance_button(
        d.pie, QStringLiteral("Guardar y continuar"),
        [win, reserva_id, personas, seguir = std::move(seguir)] {
            try {
                // Every person is checked before anything is saved.
                std::vector<DatosRegistro> datos;
                for (const auto& p : personas)
                    datos.push_back(normalizar_registro(p.campos->datos(p.persona), p.persona));
                const HotelService servicio;
                // Saves in dialog order; a person whose number was not missing gets nullopt for
                // it.
                for (std::size_t i = 0; i < personas.size(); ++i)
                    servicio.guardar_datos_registro(
                        personas[i].huesped_id, datos[i],
                        personas[i].con_numero
                            ? std::optional<std::string>(personas[i].campos->dni())
                            : std::nullopt);
                // Asked again after saving, so the dialog closes only when the stored data meets
                // the requirements. On a refusal, what was already saved stays saved and the
                // dialog stays open with what was typed.
                const auto siguen = faltantes_registro(reserva_id);
                if (!siguen.empty())
                    throw ErrorValidacion(mensaje_faltantes(siguen));
            } catch (const std::exception& e) {
                dialogos().error(win, QStringLiteral("Datos del registro"), mensaje_error(e));
                return;
            }
            // The dialog is destroyed before seguir runs.
            win->destroy();
            if (seguir)
                seguir();
        });
}

} // namespace quendal
