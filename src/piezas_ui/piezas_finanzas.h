#pragma once
// Small pieces shared by the finance pages: texts, buttons, rows of buttons,
// cards, the Enter key of a dialog and the search that waits for a pause.
#include "botones_legibles/boton_legible.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QLineEdit;
class QWidget;

namespace quendal {

class ArbolHotel;

inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// An amount in cents in the peso form ("$ 1.234,50").
QString plata(std::int64_t centavos);
// A stored date or moment as day/month/year.
QString fecha_visible(const std::string& fecha);
// The payment methods in their order.
QStringList metodos_pago();
// Where an extra charge was made, as the desk reads it: "Escritorio",
// "Panel celular", "Local", or "-" when not known.
QString origen_visible(const std::string& origen);

// A label appended to `padre`'s column; wrapped unless `envolver` is false.
QLabel* texto(QWidget* padre, const QString& contenido, int size, bool negrita = false,
              const QString& nombre = {}, bool envolver = true);

// A button that runs `accion` when pressed (not placed in any layout).
BotonLegible* boton(QWidget* padre, const OpcionesBoton& opciones, const QString& nombre,
                    std::function<void()> accion);

// A row of widgets appended to `padre`'s column, left-aligned.
QWidget* fila(QWidget* padre);
// Adds `w` to the row `f`.
void en_fila(QWidget* f, QWidget* w);

// A dark card with `titulo` above `valor` in bold 19; its value label is
// named `nombre` + "Label".
QWidget* tarjeta(QWidget* padre, const QString& titulo, const QString& valor,
                 const QString& nombre);

// The column `clave` of `arbol` takes the width the others leave, so that a
// table wider than the page still shows its last columns.
void columna_elastica(ArbolHotel* arbol, const QString& clave);

// Frees a button made with a fixed width (wide enough for its text to keep to
// one line) to grow with its column.
void a_todo_lo_ancho(QPushButton* b);

// Enter in any one-line entry of `ventana` presses `accion`.
void enter_acciona(QWidget* ventana, QPushButton* accion);

// Gives `entrada` the most characters a search keeps, and runs `buscar`
// (its errors shown as main/busqueda_diferida.h busqueda_protegida shows them)
// 250 ms after the last change of `entrada` (every new change
// restarts the wait), and at once on Enter.
void buscar_con_pausa(QLineEdit* entrada, std::function<void()> buscar);

} // namespace quendal
