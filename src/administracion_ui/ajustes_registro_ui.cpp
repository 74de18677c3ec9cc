/*
 * Builds, inside the main window's area, the owner's page of guest-register settings: hotel name,
 * the required data per person, whether the registration card is pre-ticked at check-in, and the
 * hotel rules printed on the card. The page reads the current settings once and every widget
 * starts from them. Nothing is stored until the save button is pressed, which rebuilds the whole
 * settings value from the widgets and hands it with the current user to guardar_ajustes_registro,
 * then reports success or the error in a dialog.
 */
#include "administracion_ui/ajustes_registro_ui.h"

#include "administracion_ui/administracion_ui.h"

#include "botones_legibles/boton_legible.h"
#include "registro/registro.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <exception>
#include <map>
#include <string>

namespace quendal {

namespace {

// Converts by explicit length, so the view need not end in a terminating zero.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Adds a word-wrapped label to the parent's column layout; a given colour becomes the label's
// stylesheet text colour.
QLabel* texto(QWidget* padre, const QString& t, int size = 14, bool negrita = false,
              const char* color = nullptr) {
    auto* l = new QLabel(t, padre);
    l->setFont(fuente(size, negrita));
    l->setWordWrap(true);
    if (color)
        l->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromUtf8(color)));
    columna(padre)->addWidget(l);
    return l;
}

} // namespace

void pagina_ajustes_registro(ServiciosVentana& v) {
    v.set_titulo(QStringLiteral("Datos del registro"));
    v.limpiar_area();
    QWidget* area = v.area();
    const AjustesRegistro actuales = ajustes_registro();

    texto(area,
          QStringLiteral("Qué datos de los pasajeros pide el hotel al hacer el check-in y qué "
                         "imprime la ficha de registro."),
          14, false, "#9a9a9a");

    texto(area, QStringLiteral("Nombre del hotel (encabeza la ficha y el registro de pasajeros)"));
    auto* nombre = new QLineEdit(q(actuales.nombre_hotel), area);
    nombre->setObjectName("nombreHotelLineEdit");
    nombre->setPlaceholderText(QStringLiteral("Hotel"));
    nombre->setMaximumWidth(560);
    columna(area)->addWidget(nombre);

    texto(area, QStringLiteral("Datos obligatorios del registro"), 18, true);
    texto(area,
          QStringLiteral("El check-in no se completa hasta que cada persona (titular y "
                         "acompañantes) tenga los datos marcados; si falta alguno, el check-in "
                         "muestra qué falta de cada uno y se carga allí mismo. La provincia y la "
                         "localidad se piden sólo a quienes residen en la Argentina."),
          13, false, "#9a9a9a");
    auto* grilla_w = new QWidget(area);
    auto* grilla = new QGridLayout(grilla_w);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setHorizontalSpacing(24);
    std::map<std::string, QCheckBox*> casillas;
    // Box n goes to row n % 4 and column n / 4: the sixth box (n = 5) lands in row 1, column 1.
    int n = 0;
    for (const CampoRegistro& c : CAMPOS_REGISTRO) {
        auto* casilla = new QCheckBox(q(c.etiqueta), grilla_w);
        casilla->setObjectName(q(c.codigo) + QStringLiteral("CheckBox"));
        casilla->setFont(fuente(14));
        // Ticked when the field's code is among the saved required codes.
        casilla->setChecked(std::find(actuales.obligatorios.begin(), actuales.obligatorios.end(),
                                      c.codigo) != actuales.obligatorios.end());
        // Down each column first, in the catalogue's order.
        grilla->addWidget(casilla, n % 4, n / 4);
        casillas[std::string(c.codigo)] = casilla;
        ++n;
    }
    // Column 3 takes the spare width, so the columns stay packed to the left.
    grilla->setColumnStretch(3, 1);
    columna(area)->addWidget(grilla_w);

    texto(area, QStringLiteral("Ficha de registro"), 18, true);
    auto* ficha = new QCheckBox(
        QStringLiteral("Dejar marcada «Imprimir la ficha de registro» en cada check-in"), area);
    ficha->setObjectName("fichaAlIngresarCheckBox");
    ficha->setFont(fuente(14));
    ficha->setChecked(actuales.ficha_al_ingresar);
    columna(area)->addWidget(ficha);
    texto(area,
          QStringLiteral("Reglamento del hotel (se imprime en la ficha, antes de las firmas)"));
    auto* reglamento = new QPlainTextEdit(area);
    reglamento->setObjectName("reglamentoTextEdit");
    reglamento->setPlainText(q(actuales.reglamento));
    reglamento->setPlaceholderText(
        QStringLiteral("Ej.: horario del desayuno, hora de salida, mascotas, objetos de valor..."));
    reglamento->setMinimumHeight(150);
    columna(area)->addWidget(reglamento);

    auto* guardar =
        new BotonLegible(area, "compacto", OpcionesBoton("Guardar").alto(40).ancho(160));
    guardar->setObjectName("guardarButton");
    columna(area)->addWidget(guardar, 0, Qt::AlignLeft);
    columna(area)->addStretch(1);

    // The widget pointers and the code-to-box map are copied into the handler and the services are
    // held by reference; the connection is tied to the button, so it goes with the page. Required
    // codes are rebuilt in catalogue order, not in the order they were ticked.
    QObject::connect(guardar, &QPushButton::clicked, guardar,
                     [&v, nombre, casillas, ficha, reglamento] {
                         AjustesRegistro a;
                         a.nombre_hotel = nombre->text().toStdString();
                         a.reglamento = reglamento->toPlainText().toStdString();
                         a.ficha_al_ingresar = ficha->isChecked();
                         for (const CampoRegistro& c : CAMPOS_REGISTRO)
                             if (casillas.at(std::string(c.codigo))->isChecked())
                                 a.obligatorios.emplace_back(c.codigo);
                         // A failure shows its message and returns, so the confirmation appears
                         // only when saving did not throw; the entered values remain on the page
                         // either way.
                         try {
                             guardar_ajustes_registro(v.usuario, a);
                         } catch (const std::exception& e) {
                             dialogos().error(v.ventana(), QStringLiteral("Datos del registro"),
                                              mensaje_error(e));
                             return;
                         }
                         dialogos().informacion(v.ventana(), QStringLiteral("Datos del registro"),
                                                QStringLiteral("Datos del registro guardados."));
                     });
    nombre->setFocus();
}

// The window's entry point, delegating to the page builder with the window's services.
void AdministracionUI::mostrar_ajustes_registro() {
    pagina_ajustes_registro(v_);
}

} // namespace quendal
