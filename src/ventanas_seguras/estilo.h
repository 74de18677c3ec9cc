#pragma once
// Fonts, colours and layout helpers shared by every desktop screen.
#include <QFont>
#include <QString>

class QBoxLayout;
class QWidget;

namespace quendal {

// Default button colours of the dark blue theme.
inline constexpr const char* COLOR_BOTON = "#1f6aa5";
inline constexpr const char* COLOR_BOTON_HOVER = "#144870";
inline constexpr const char* COLOR_TEXTO = "#f2f2f2";

// A font of `pixeles` pixels (negative sizes count by their absolute value).
QFont fuente(int pixeles, bool negrita = false);

// Style sheet of a flat button with its colour, hover colour and corners.
QString estilo_boton(const QString& color, const QString& hover, int radio = 6,
                     bool izquierda = false, const QString& texto = COLOR_TEXTO);

// The vertical box layout of `padre`, created when it has none. Builders that
// "place a field under the previous one" append to it.
QBoxLayout* columna(QWidget* padre);

} // namespace quendal
