#pragma once
// What every page and dialog uses from the main window: the user and the
// permission gates, the page area and its title, the single-instance window
// registry and the dialog building blocks. Knows no screen.
#include "piezas_ui/bloques_dialogo.h"
#include "seguridad/usuario.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

class QLabel;
class QWidget;

namespace quendal {

class ArbolHotel;
class BotonLegible;
class CampoDigitos;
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

class ServiciosVentana {
public:
    explicit ServiciosVentana(const Usuario& usuario);
    virtual ~ServiciosVentana();
    ServiciosVentana(const ServiciosVentana&) = delete;
    ServiciosVentana& operator=(const ServiciosVentana&) = delete;

    const Usuario usuario;
    const bool es_admin;

    // --- The page area (the window provides it) ---
    // The window itself: the parent of dialogs and message boxes.
    virtual QWidget* ventana() = 0;
    // The page body: pages append their widgets to its vertical layout.
    virtual QWidget* area() const = 0;
    virtual void set_titulo(const QString& texto) = 0;
    virtual QString titulo() const = 0;
    // Removes every widget of the page area (deleted once control returns to
    // the event loop, so a page's own button may call it).
    virtual void limpiar_area() = 0;

    // --- Gates ---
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

    // --- Dialog building blocks (padre: the main window when nullptr) ---
    ArbolHotel* crear_tree(QWidget* parent, const QStringList& columnas,
                           const QHash<QString, QString>& encabezados,
                           const QHash<QString, int>& anchos = {}, int altura = 20);
    // A one-line entry that only ever holds digits.
    static CampoDigitos* _variable_numerica(QWidget* parent, const QString& valor_inicial = {});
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

private:
    QHash<QString, QPointer<ToplevelSeguro>> ventanas_unicas_;
};

} // namespace quendal
