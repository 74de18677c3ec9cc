#pragma once
// The main window: the sidebar built from the user's permissions, one page
// at a time in the content area, the permission and own-shift gates in front
// of every page and dialog, the single-instance window registry and the exit
// negotiated with the day's cash box.
#include "finanzas_ui/bloques_dialogo.h"
#include "main/arbol_hotel.h"
#include "seguridad/usuario.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QLabel;
class QScrollArea;
class QFrame;

namespace quendal {

class BotonLegible;
class CampoDigitos;
enum class OrigenNoShow;
class FinanzasUI;
class OperacionesUI;
class RecepcionUI;
class ToplevelSeguro;

// A window that may be open only once: its registry key and the message
// shown when it is asked for again.
struct VentanaUnica {
    const char* clave;
    const char* mensaje;
};
inline constexpr VentanaUnica NUEVA_HABITACION{
    "nueva_habitacion", "Ya se encuentra una ventana de nueva habitación abierta."};
inline constexpr VentanaUnica NUEVA_RESERVA{
    "nueva_reserva", "Ya se encuentra una ventana de nueva reserva abierta."};
inline constexpr VentanaUnica FUERA_SERVICIO{
    "fuera_servicio", "Ya se encuentra una ventana de pendiente de revisión abierta."};

class Quendal : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window for the user who logged in, shows the first page the
    // user may see and, 450 ms later, reminds of earlier open cash boxes.
    explicit Quendal(const Usuario& usuario, QWidget* parent = nullptr);
    ~Quendal() override;

    const Usuario usuario;
    const bool es_admin;

    // --- Window services for every page ---
    // Whether the user holds `permiso` now (read afresh on every call).
    bool _puede(std::string_view permiso) const;
    // _puede, or the "Acceso restringido" warning and false.
    bool _autorizar(std::string_view permiso);
    // ErrorPermiso "Acceso reservado al dueño/administrador." unless administrator.
    void _requerir_admin() const;
    // ErrorPermiso unless an administrator, or an employee inside their own open shift.
    void _validar_mi_turno() const;
    // _validar_mi_turno, or the "Turno necesario" warning and false.
    bool _turno_disponible();
    void set_titulo(const QString& texto);
    // Removes every widget of the page area (deleted once control returns to
    // the event loop, so a page's own button may call it).
    void limpiar_area();
    // The page body: pages append their widgets to its vertical layout.
    QWidget* area() const { return area_; }
    QString titulo() const;
    ArbolHotel* crear_tree(QWidget* parent, const QStringList& columnas,
                           const QHash<QString, QString>& encabezados,
                           const QHash<QString, int>& anchos = {}, int altura = 20);

    // --- Single-instance registry ---
    // When the window registered under `clave` still exists: the "Ventana
    // abierta" box with `mensaje`, that window raised, and true.
    bool _mostrar_ventana_ya_abierta(const QString& clave, const QString& mensaje);
    // Registers `win` under `clave`; returns its close operation (also its
    // close-request handler), which callers use to close it after a save.
    std::function<void()> _registrar_ventana_unica(const QString& clave, ToplevelSeguro* win);
    bool _mostrar_ventana_ya_abierta(const VentanaUnica& v) {
        return _mostrar_ventana_ya_abierta(QString::fromUtf8(v.clave),
                                           QString::fromUtf8(v.mensaje));
    }
    std::function<void()> _registrar_ventana_unica(const VentanaUnica& v, ToplevelSeguro* win) {
        return _registrar_ventana_unica(QString::fromUtf8(v.clave), win);
    }

    // A one-line entry that only ever holds digits.
    static CampoDigitos* _variable_numerica(QWidget* parent, const QString& valor_inicial = {});

    // --- Dialog building blocks (padre: the main window when nullptr) ---
    DialogoModal _finance_dialog(const QString& titulo, int alto = 580, int ancho = 560,
                                 QWidget* padre = nullptr);
    bool _finance_guardar(ToplevelSeguro* win, const std::function<void()>& accion,
                          const std::function<void()>& volver = {});
    BotonLegible* _finance_button(QWidget* footer, const QString& text,
                                  std::function<void()> callback);
    QLabel* _finance_texto(QWidget* parent, const QString& texto, int size = 15);
    // A table of 16 rows in the page area.
    ArbolHotel* _finance_tree(const QStringList& columnas, const QHash<QString, QString>& headers,
                              const QHash<QString, int>& widths = {});

    // --- Pages and dialogs, each behind its gate ---
    void mostrar_mapa();
    void mostrar_habitaciones();
    void mostrar_reservas();
    void mostrar_calendario();
    void mostrar_disponibilidad();
    void mostrar_huespedes();
    void mostrar_fuera_servicio();
    void mostrar_historial();
    void mostrar_caja();
    void _dialog_abrir_caja();
    // The closing dialog for `caja_id` (today's box when empty); `despues`
    // runs once the box has been closed. Today's box with an item of the
    // day's checklist still open (neither settled nor marked "Revisado")
    // shows the checklist first, which goes on to the closing.
    void _dialog_cerrar_caja(std::optional<std::int64_t> caja_id = std::nullopt,
                             std::function<void()> despues = {});
    void _dialog_movimiento(const QString& tipo = QStringLiteral("INGRESO"));
    // The payments window of a stay; `al_cerrar` runs when the user closes it
    // (not when it reopens itself after a save). False when it did not open.
    bool ventana_pagos_reserva(std::int64_t reserva_id, QWidget* padre = nullptr,
                               std::function<void()> al_cerrar = {});
    // The day's checklist "Cierre del día" (gate `caja_ver`).
    void mostrar_cierre_dia();
    // Desk actions for the pages outside the reception screens (the day's
    // checklist), each behind its own gates; `volver` shows the page to go
    // back to after a success.
    void _accion_checkin(std::int64_t reserva_id, std::function<void()> volver);
    void _accion_checkout(std::int64_t reserva_id, std::function<void()> volver);
    void _accion_cancelar(std::int64_t reserva_id, std::function<void()> volver);
    void _accion_no_show(std::int64_t reserva_id, std::function<void()> volver,
                         OrigenNoShow origen);
    void form_editar_reserva(std::int64_t reserva_id, std::function<void()> volver);
    // The closing of one's open shift (gate `turnos_cerrar`).
    void _dialog_cerrar_turno(std::function<void()> volver);
    void mostrar_compras();
    void mostrar_proveedores();
    void mostrar_pendientes_financieros();
    void mostrar_cierres_financieros();
    void mostrar_ocupacion_ingresos();
    void mostrar_turnos();
    void mostrar_correo_hotel();
    void mostrar_facturacion();
    void mostrar_panel_movil();
    void mostrar_usuarios();
    // The owner's page of database copies and their restore.
    void mostrar_copias();
    void crear_backup();
    void _dialog_cambiar_clave();

    // --- Start and end ---
    // Shows the window, maximised when the screen cannot hold it at its full
    // 1400 by 840.
    void mostrar_ventana();
    void _recordar_cajas_pendientes();
    // The close request: asks about today's open box when the user may close
    // it, then stops the phone panel and destroys the window.
    void _solicitar_salida();
    // Ends the program: stops the phone panel's server if it runs (ignoring
    // failures) and closes the window without asking anything.
    void destruir();
    bool destruida() const { return destruida_; }
    // "Cerrar sesión": asks about today's open box as the close request does,
    // then closes the window without stopping the phone panel; the program
    // then asks for a login again.
    void cerrar_sesion();
    // Whether the window was closed by a log-out (not by leaving the program).
    bool sesion_cerrada() const { return sesion_cerrada_; }

    FinanzasUI& finanzas_ui() { return *finanzas_ui_; }
    OperacionesUI& operaciones_ui() { return *operaciones_ui_; }
    RecepcionUI& recepcion_ui() { return *recepcion_ui_; }

protected:
    void closeEvent(QCloseEvent* evento) override;
    // Enter presses the focused button, as Space does.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void construir_sidebar();
    void construir_contenido();
    void mostrar_primera_pagina();
    template <class F> void proteger(F&& accion);
    // The exit question about today's open box; `terminar` runs when the user
    // leaves (at once, or once the box is closed).
    void _preguntar_por_la_caja(const std::function<void()>& terminar);
    // Closes the window for a log-out, without asking anything.
    void _terminar_sesion();

    std::unique_ptr<RecepcionUI> recepcion_ui_;
    std::unique_ptr<FinanzasUI> finanzas_ui_;
    std::unique_ptr<OperacionesUI> operaciones_ui_;
    QHash<QString, QPointer<ToplevelSeguro>> ventanas_unicas_;
    QFrame* sidebar_ = nullptr;
    QFrame* contenido_ = nullptr;
    QLabel* titulo_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* area_ = nullptr;
    bool destruida_ = false;
    bool sesion_cerrada_ = false;
};

} // namespace quendal
