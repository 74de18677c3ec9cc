#pragma once
// The building blocks of every form: the modal dialog with a fixed footer,
// the save runner, the footer button and the page text.
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace quendal {

class BotonLegible;
class ToplevelSeguro;

struct DialogoModal {
    ToplevelSeguro* win = nullptr;
    QWidget* cuerpo = nullptr; // scrollable body, with a vertical layout
    QWidget* pie = nullptr;    // footer across the bottom, buttons at its right
};

// A modal ToplevelSeguro over `padre`, `ancho` by `alto` fitted to the
// screen (minimum the smaller of 500 and the screen less 90 by the smaller of
// 430 and the screen less 135), shown, raised and holding the input.
DialogoModal dialogo_modal(QWidget* padre, const QString& titulo, int alto = 580, int ancho = 560);

// Runs `accion`; any error shows the "Validación" error box over `win` and
// leaves it open with what was typed. On success destroys `win`, then runs
// `volver` when given. True when the save went through.
bool guardar_dialogo(ToplevelSeguro* win, const std::function<void()>& accion,
                     const std::function<void()>& volver = {});

// The dialog's action button at the right of the footer: compact, 38 high,
// (characters × 9 + 26) wide within 150 to 245.
BotonLegible* boton_pie(QWidget* pie, const QString& text, std::function<void()> callback);

// A wrapped, left-aligned text line of `size` pixels, appended to `parent`.
QLabel* texto_pagina(QWidget* parent, const QString& texto, int size = 15);

} // namespace quendal
