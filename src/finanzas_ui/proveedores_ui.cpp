// The supplier list with its search and the supplier dialog.
#include "finanzas_ui/finanzas_ui.h"

#include "finanzas/finanzas_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campos_finanzas.h"
#include "piezas_ui/exportar_lista.h"
#include "piezas_ui/piezas_finanzas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace quendal {

// Builds a search row, an add button for users allowed to edit suppliers, and the supplier list.
// One shared lambda refills the list from the service each time a search runs.
void FinanzasUI::mostrar_proveedores() {
    v_.set_titulo(QStringLiteral("Proveedores"));
    v_.limpiar_area();
    QWidget* area = v_.area();

    auto* f = fila(area);
    auto* buscar = new QLineEdit(f);
    buscar->setObjectName("buscarLineEdit");
    buscar->setPlaceholderText(QStringLiteral("Buscar por proveedor, rubro, teléfono o email"));
    buscar->setFixedWidth(410);
    buscar->setMinimumHeight(34);
    en_fila(f, buscar);
    auto* boton_buscar =
        boton(f, OpcionesBoton("Buscar").ancho(95).alto(34), "buscarButton", [] {});
    en_fila(f, boton_buscar);
    // The add button appears only for proveedores_editar, and _dialog_proveedor checks the same
    // permission again when it is opened.
    if (v_._puede("proveedores_editar")) {
        auto* g = fila(area);
        en_fila(g,
                boton(g, OpcionesBoton("+ AGREGAR PROVEEDOR").ancho(220).alto(40).fuente(13, true),
                      "agregarProveedorButton", [this] { _dialog_proveedor(); }));
    }

    ArbolHotel* arbol =
        v_._finance_tree({"proveedor", "rubro", "telefono", "email", "observaciones"},
                         {{"proveedor", "Proveedor"},
                          {"rubro", "Rubro"},
                          {"telefono", "Teléfono"},
                          {"email", "Email"},
                          {"observaciones", "Observaciones"}},
                         {{"proveedor", 190},
                          {"rubro", 150},
                          {"telefono", 145},
                          {"email", 200},
                          {"observaciones", 220}});
    arbol->setObjectName("proveedoresTree");
    poner_exportar(v_.ventana(), arbol, QStringLiteral("proveedores.csv"));
    columna_elastica(arbol, "observaciones");
    // Clears the tree and refills it from the current search text, with a fresh service object on
    // each run. It holds plain pointers to the tree and the field.
    auto llenar = [arbol, buscar] {
        arbol->clear();
        for (const auto& p : FinanzasService().proveedores(buscar->text().toStdString()))
            arbol->insertar(QString::number(p.id), {q(p.nombre), q(p.rubro), q(p.telefono),
                                                    q(p.email), q(p.observaciones)});
    };
    buscar_con_pausa(buscar, llenar);
    // The tree is the context object, so the button's link ends when the tree is destroyed.
    QObject::connect(boton_buscar, &QPushButton::clicked, arbol, llenar);
    // The list is filled once on opening, before any search is typed.
    llenar();
    columna(area)->addStretch(1);
    buscar->setFocus();
}

// Returns without showing anything when the permission check fails. Otherwise it builds a
// five-field dialog whose save writes the supplier and then shows the supplier list again, so the
// new entry appears.
void FinanzasUI::_dialog_proveedor() {
    if (!v_._autorizar("proveedores_editar"))
        return;
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Agregar proveedor"), 600);
    d.win->setObjectName("proveedorDialogo");
    QLineEdit* nombre = _campo(d.cuerpo, QStringLiteral("Nombre del proveedor *"));
    nombre->setObjectName("nombreLineEdit");
    QLineEdit* rubro = _campo(d.cuerpo, QStringLiteral("Rubro"));
    rubro->setObjectName("rubroLineEdit");
    QLineEdit* telefono = _campo(d.cuerpo, QStringLiteral("Teléfono"));
    telefono->setObjectName("telefonoLineEdit");
    QLineEdit* email = _campo(d.cuerpo, QStringLiteral("Email"));
    email->setObjectName("emailLineEdit");
    QLineEdit* observaciones = _campo(d.cuerpo, QStringLiteral("Observaciones"));
    observaciones->setObjectName("observacionesLineEdit");
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    // The lambdas copy the field pointers, so the texts are read when the button is pressed, not
    // when the dialog is built.
    auto* accion = v_._finance_button(d.pie, QStringLiteral("Guardar proveedor"), [=, this] {
        // _finance_guardar receives the dialog, then the write, then the follow-up that reopens
        // the supplier list.
        v_._finance_guardar(
            win,
            [=] {
                FinanzasService().agregar_proveedor(
                    nombre->text().toStdString(), rubro->text().toStdString(),
                    telefono->text().toStdString(), email->text().toStdString(),
                    observaciones->text().toStdString());
            },
            [this] { nav_.mostrar_proveedores(); });
    });
    // Enter in the dialog triggers the save button.
    enter_acciona(win, accion);
    nombre->setFocus();
}

} // namespace quendal
