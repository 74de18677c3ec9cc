/*
 * Turns stay data into the panel's pages and carries out its three write actions. The list page
 * joins the cached cards from lectura_panel with the day's closing checklist, read fresh each
 * time. The stay page adds the total form, the add-charge form and one remove form per active
 * charge, each carrying the session's csrf. The write functions pass the form's text to Importe
 * and call Operaciones with ORIGEN_MOVIL.
 */
#include "panel_movil/reservas_panel.h"

#include "cierre_dia/cierre_dia.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "operaciones/operaciones.h"
#include "panel_movil/formulario_panel.h"
#include "panel_movil/lectura_panel.h"
#include "panel_movil/paginas_panel.h"
#include "utils/errores.h"

#include <algorithm>

namespace quendal {

namespace {

// Every value from the database is escaped; only the numeric id goes into the link unchanged.
std::string tarjeta_reserva(const ReservaMovil& r) {
    return "<section><b>Habitación " + escapar_html(r.habitacion) + "</b> — " +
           escapar_html(r.estado) + "<p>" + escapar_html(r.nombre) + " " +
           escapar_html(r.apellido) + "<br>" + escapar_html(r.fecha_entrada) + " a " +
           escapar_html(r.fecha_salida) + "<br>Importe: " + escapar_html(pesos(r.total_centavos)) +
           "</p><a href=\"/reserva?id=" + std::to_string(r.id) + "\">Ver y gestionar</a></section>";
}

// The agreed total and, when it differs, the rate table's quote kept when
// booking, with its breakdown: the owner sees the discount given.
std::string parrafo_totales(const BalanceReserva& balance,
                            const std::optional<CotizacionAcordada>& cotizacion) {
    std::string p = "<p>Total acordado: " + escapar_html(pesos(balance.total));
    // A total of 90000 with a quote of 100000 shows both lines and the quote's breakdown; equal
    // totals, or no quote, show only the agreed total.
    if (cotizacion && cotizacion->total_centavos != balance.total) {
        p += "<br>Total según tarifas: " + escapar_html(pesos(cotizacion->total_centavos));
        if (!cotizacion->detalle.empty())
            p += "<br><small>" + escapar_html(cotizacion->detalle) + "</small>";
    }
    return p + "</p>";
}

// The total input is prefilled with the current total as importe_editable writes it, so posting it
// unchanged sends the same amount back.
std::string seccion_total(const ReservaMovil& r, const BalanceReserva& balance,
                          const std::optional<CotizacionAcordada>& cotizacion,
                          std::string_view csrf) {
    const std::string id = std::to_string(r.id);
    return "<section><h3>Hab. " + escapar_html(r.habitacion) + " — " + escapar_html(r.nombre) +
           " " + escapar_html(r.apellido) + "</h3><p>Saldo: " + escapar_html(pesos(balance.saldo)) +
           "</p>" + parrafo_totales(balance, cotizacion) +
           _boton("/total", "Actualizar importe total", csrf,
                  campo_oculto("id", id) +
                      "<label for=\"total\">Nuevo total ($)</label>"
                      "<input id=\"total\" name=\"total\" required value=\"" +
                      escapar_html(importe_editable(balance.total)) + "\">") +
           "</section>";
}

std::string seccion_agregar(const ReservaMovil& r, std::string_view csrf) {
    return "<section><h3>Agregar consumo o cargo</h3>" +
           _boton("/agregar", "Agregar cargo", csrf,
                  campo_oculto("id", std::to_string(r.id)) +
                      "<label for=\"descripcion\">Concepto</label>"
                      "<input id=\"descripcion\" name=\"descripcion\" required maxlength=\"120\">"
                      "<label for=\"importe\">Importe ($)</label>"
                      "<input id=\"importe\" name=\"importe\" required>") +
           "</section>";
}

// Posts both the stay's id and the charge's id; quitar_cargo_reserva checks that they belong
// together before removing anything.
std::string seccion_cargo(const CargoExtra& c, std::string_view csrf) {
    return "<section>" + escapar_html(c.descripcion) + " · " +
           escapar_html(pesos(c.importe_centavos)) +
           _boton("/quitar", "Quitar cargo", csrf,
                  campo_oculto("id", std::to_string(c.reserva_id)) +
                      campo_oculto("cargo", std::to_string(c.id))) +
           "</section>";
}

} // namespace

std::string seccion_cierre_dia() {
    const ListaCierreDia lista = lista_cierre_dia();
    std::string contenido = "<section><b>Cierre del día</b>";
    // Open items are drawn in the error colour and any other state in the good colour, each with
    // its count.
    for (const ItemLista& i : lista.items)
        contenido += std::string("<br><span class=\"") +
                     (i.estado == EstadoItem::abierto ? "error" : "good") + "\">" +
                     escapar_html(i.titulo) + ": " + std::to_string(i.cantidad) + " — " +
                     escapar_html(texto_estado(i.estado)) + "</span>";
    return contenido + "</section>";
}

std::string pagina_reservas() {
    // The stays' cards are drawn again only after a write; the day's
    // checklist also changes with the clock (its day, the copy's age), so it
    // is read at every request.
    const std::string tarjetas =
        lectura_panel().lista([](const std::vector<ReservaMovil>& reservas) {
            std::string contenido;
            for (const ReservaMovil& r : reservas)
                contenido += tarjeta_reserva(r);
            return contenido;
        });
    return _html("Reservas", "<div class=\"flex\"><a href=\"/\">Actualizar reservas</a>"
                             "<a href=\"/salir\">Salir</a></div>" +
                                 seccion_cierre_dia() + tarjetas);
}

// Gives nullopt when the stay is absent or not listed, which the handler turns into a 404 page.
std::optional<std::string> pagina_reserva(std::int64_t id, std::string_view csrf) {
    const auto datos = lectura_panel().reserva(id);
    if (!datos)
        return std::nullopt;
    std::string contenido = "<p><a href=\"/\">← Volver</a></p>";
    contenido += seccion_total(datos->reserva, datos->balance, datos->cotizacion, csrf);
    contenido += seccion_agregar(datos->reserva, csrf);
    contenido += "<h3>Cargos actuales</h3>";
    for (const CargoExtra& c : datos->cargos)
        contenido += seccion_cargo(c, csrf);
    return _html("Reserva", contenido);
}

void total_reserva(std::int64_t id, const std::string& total) {
    // The Importe argument is built before Operaciones is called, so anything it throws stops the
    // action before a write.
    Operaciones().actualizar_total_auditado(id, Importe(total), ORIGEN_MOVIL);
}

void agregar_cargo_reserva(std::int64_t id, const std::string& descripcion,
                           const std::string& importe) {
    Operaciones().agregar_cargo(id, descripcion, Importe(importe), ORIGEN_MOVIL);
}

void quitar_cargo_reserva(std::int64_t id, std::int64_t cargo) {
    // The charge id comes from the form, so it is first looked up among this stay's charges. A
    // charge of another stay, or one not listed for it, is refused before quitar_cargo runs.
    const auto cargos = Operaciones().listar_cargos(id);
    const bool propio =
        std::any_of(cargos.begin(), cargos.end(), [&](const auto& c) { return c.id == cargo; });
    if (!propio)
        throw ErrorValidacion("El cargo no corresponde a esta reserva.");
    Operaciones().quitar_cargo(cargo, ORIGEN_MOVIL);
}

} // namespace quendal
