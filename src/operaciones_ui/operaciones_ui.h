#pragma once
// The operations screens of the main window: shifts and their notes, the
// mail recipients, invoice requests, the room change and the phone panel.
// The pages are reached through the window's gate of the same name
// (Quendal::mostrar_turnos and so on); the dialogs apply their own gates.
#include "operaciones/operaciones.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quendal {

class Navegacion;
class ServiciosVentana;

// The note dialog's room choices: label and room id (none for "Sin habitación").
using OpcionesHabitacion = QList<QPair<QString, std::optional<std::int64_t>>>;

class OperacionesUI {
public:
    OperacionesUI(ServiciosVentana& ventana, Navegacion& navegacion)
        : v_(ventana), nav_(navegacion) {}

    // --- Shifts ---
    void mostrar_turnos();
    void _dialog_abrir_turno();
    void _dialog_novedad();
    // `volver`: the page shown after the closing (the shifts page when empty).
    void _dialog_cerrar_turno(std::function<void()> volver = {});
    OpcionesHabitacion _habitaciones_para_combo() const;
    // The shift's figures, movements and notes, when the user may consult it.
    void ver_turno(std::int64_t turno_id);

    // --- Mail ---
    void mostrar_correo_hotel();
    // Saves `destinatarios` and mails a one-page test PDF to them.
    void _enviar_correo_prueba(const QString& destinatarios);

    // --- Invoice requests ---
    void mostrar_facturacion();
    // Opens on `reserva_id` when given (the stay chosen in the reservation
    // list), else on the newest stay.
    void _dialog_solicitud_factura(std::optional<std::int64_t> reserva_id = std::nullopt);
    // The voucher issued at the agency: type, point of sale, number, CAE and its due date.
    void _dialog_registrar_factura(std::int64_t solicitud_id);
    // Voids a pending request with a reason, after a question answered No by default.
    void _dialog_anular_solicitud(std::int64_t solicitud_id);
    // The hotel's own tax data (the owner only).
    void _dialog_datos_fiscales();
    // Asks for the file and writes the requests as the accountant's CSV.
    void _exportar_solicitudes(const std::vector<SolicitudFactura>& solicitudes,
                               const QString& nombre_sugerido);
    // Writes the request's one-page PDF and opens it.
    void _pdf_solicitud_factura(std::int64_t solicitud_id);

    // --- Room change (from the reservation list and view) ---
    void _dialog_cambiar_habitacion(std::optional<std::int64_t> reserva_id,
                                    QWidget* padre = nullptr);

    // --- Phone panel ---
    void mostrar_panel_movil();
    void _guardar_clave_movil(const QString& clave);
    void _detener_panel();

private:
    ServiciosVentana& v_;
    Navegacion& nav_;
    Operaciones ops_; // stateless; shared by every operations screen
};

// The addresses the panel may listen on in this computer: 127.0.0.1 first,
// then every address of the computer's interfaces inside 100.64.0.0/10.
QStringList direcciones_panel();

} // namespace quendal
