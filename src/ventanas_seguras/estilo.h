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

// The family every text of the program is drawn in: Arial on Windows, DejaVu
// Sans elsewhere (the install script brings it), or the family the system
// really gives for its default font when that one is missing. Always a family
// that is installed, never a name the font system replaces with another, so
// that a text is measured with the font it is drawn with, style sheets
// included, and the program looks the same whatever other fonts there are.
QString familia_interfaz();

// A font of `pixeles` pixels in familia_interfaz() (negative sizes count by
// their absolute value).
QFont fuente(int pixeles, bool negrita = false);

// Style sheet of a flat button with its colour, hover colour and corners.
QString estilo_boton(const QString& color, const QString& hover, int radio = 6,
                     bool izquierda = false, const QString& texto = COLOR_TEXTO);

// The vertical box layout of `padre`, created when it has none. Builders that
// "place a field under the previous one" append to it.
QBoxLayout* columna(QWidget* padre);

} // namespace quendal
