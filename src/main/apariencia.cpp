/*
 * Sets up the whole application's look in one call. aplicar_apariencia installs a proxy over the
 * Fusion style that masks password characters, the palette built by paleta_oscura, the interface
 * font and the Spanish translator for the toolkit's own texts. It then sets a style sheet for
 * entries, tooltips and scroll bars. The helpers in the anonymous namespace are used only by
 * aplicar_apariencia, and the order of its calls matters.
 */
#include "main/apariencia.h"

#include "ventanas_seguras/estilo.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace quendal {

namespace {

// Fusion, with password entries showing every character as "*".
class EstiloQuendal : public QProxyStyle {
public:
    // The Fusion instance from the factory becomes the proxy's base style, and QProxyStyle takes
    // ownership of it.
    EstiloQuendal() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    // Only the password-character hint is answered here; every other hint, including this one with
    // a different option or widget, goes to the Fusion base.
    int styleHint(StyleHint sh, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override {
        if (sh == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(sh, opt, w, ret);
    }
};

// setColor(role, colour) without a group sets the role in every colour group, so active, inactive
// and disabled widgets start with the same colours.
QPalette paleta_oscura() {
    QPalette p;
    const QColor fondo("#242424");
    const QColor base("#1d1e1e");
    const QColor texto("#dce4ee");
    const QColor azul("#1f6aa5");
    const QColor apagado("#7a7a7a");
    p.setColor(QPalette::Window, fondo);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor("#2a2a2a"));
    p.setColor(QPalette::ToolTipBase, QColor("#333333"));
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::PlaceholderText, QColor("#8f8f8f"));
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, QColor("#333333"));
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor("#3c3c3c"));
    p.setColor(QPalette::Midlight, QColor("#343434"));
    p.setColor(QPalette::Mid, QColor("#2b2b2b"));
    p.setColor(QPalette::Dark, QColor("#1a1a1a"));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, azul);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor("#5aa0e0"));
    // After the loop only the Disabled group differs, and only in these three text roles: a
    // disabled label, entry or button shows its text in the muted colour while its background
    // stays the same.
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rol, apagado);
    return p;
}

// Standard dialogs and context menus in Spanish.
void instalar_traduccion(QApplication& app) {
    // The default locale affects how numbers and dates are formatted in widgets created after this
    // call. It is set before any window exists.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // The translator is a child of the application, so it lives as long as the application does.
    // When no qtbase file for Spanish is found in the toolkit's translations folder, it is deleted
    // and the standard texts keep the toolkit's default language.
    auto* t = new QTranslator(&app);
    if (t->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(t);
    else
        delete t;
}

// Text in the program's own family (the same on every font set). Symbols
// the font lacks (the sidebar's emoji) come from the colour emoji font
// through the toolkit's font fallback.
QFont fuente_general() {
    // Size 13 from the same fuente helper the rest of the interface uses, so the default text
    // matches explicitly sized labels.
    return fuente(13);
}

} // namespace

void aplicar_apariencia(QApplication& app) {
    // The style must be set before the palette, because switching the application style resets the
    // palette to the style's own. The application takes ownership of the style object.
    QApplication::setStyle(new EstiloQuendal);
    QApplication::setPalette(paleta_oscura());
    QApplication::setFont(fuente_general());
    instalar_traduccion(app);
    // The sheet comes last and overrides the palette for the widget types it names. Giving the
    // add-line and sub-line parts zero size removes the scroll bars' arrow buttons.
    app.setStyleSheet(QStringLiteral(
        "QLineEdit, QComboBox, QTextEdit, QPlainTextEdit { background-color: #343638;"
        " border: 1px solid #565b5e; border-radius: 6px; padding: 4px 8px; color: #dce4ee; }"
        " QLineEdit:focus, QComboBox:focus, QTextEdit:focus { border: 1px solid #1f6aa5; }"
        " QLineEdit:read-only { background-color: #2b2d2f; }"
        " QToolTip { color: #dce4ee; background-color: #333333; border: 1px solid #565b5e; }"
        " QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
        " QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }"
        " QScrollBar::handle { background: #4a4d50; border-radius: 5px; }"
        " QScrollBar::handle:vertical { min-height: 30px; }"
        " QScrollBar::handle:horizontal { min-width: 30px; }"
        " QScrollBar::handle:hover { background: #5d6164; }"
        " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        " QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
}

} // namespace quendal
