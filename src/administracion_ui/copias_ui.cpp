// The owner's page of database copies: the list, the second folder and the
// restore.
#include "administracion_ui/copias_ui.h"

#include "copias/copias.h"

#include "administracion_ui/administracion_ui.h"
#include "administracion_ui/revision_copias.h"
#include "botones_legibles/boton_legible.h"
#include "piezas_ui/arbol_hotel.h"
#include "rutas/rutas.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>

#include <exception>

namespace quendal {

namespace {

// Shorthand that turns a std::string into a QString, read by Qt as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Holds the function set by fijar_reapertura in a function-local static, so it exists on first use
// and is shared by every copies page built in the process; while it is empty the restore falls
// back to reabrir_programa.
std::function<void(Navegacion&)>& reapertura() {
    static std::function<void(Navegacion&)> reabrir;
    return reabrir;
}

// Default reopening: launches a detached new instance of the same executable with no arguments,
// then tears down the current window through Navegacion; the launch comes first so the new process
// is started before this window goes away.
void reabrir_programa(Navegacion& v) {
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    v.destruir();
}

// Maps a copy's stored reason to the text of the Origen column; any reason other than the three
// named constants reads as a copy taken before a change or on request.
QString texto_motivo(const std::string& motivo) {
    if (motivo == MOTIVO_DIARIA)
        return QStringLiteral("Automática del día");
    if (motivo == MOTIVO_CIERRE)
        return QStringLiteral("Después de un cierre de caja");
    if (motivo == MOTIVO_RESTAURACION)
        return QStringLiteral("Base reemplazada al restaurar");
    return QStringLiteral("Antes de un cambio o a pedido");
}

// Text of the Verificación column for a finished check; any state other than the three named ones
// reads as not checked.
QString texto_estado(const std::string& estado) {
    if (estado == ESTADO_VERIFICADA)
        return QStringLiteral("Verificada");
    if (estado == ESTADO_FALLIDA)
        return QStringLiteral("FALLÓ la verificación");
    if (estado == ESTADO_NO_VALIDA)
        return QStringLiteral("No es una copia válida");
    return QStringLiteral("Sin verificar");
}

// Below 1 MiB the size is shown in KB rounded up, so 1 byte gives 1 KB and 1536 bytes give (1536 +
// 1023) / 1024 = 2 KB; from 1 MiB on it is shown in MB with one decimal and a decimal comma, so
// 1572864 bytes give 1.5, shown as 1,5 MB.
QString texto_tamano(std::uintmax_t bytes) {
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB")
        .arg(QString::number(bytes / (1024.0 * 1024.0), 'f', 1))
        .replace('.', ',');
}

// Shows the stored date through desde_db and appends, unchanged, everything from the eleventh
// character of the stored text on; the stored text must have at least ten characters.
QString fecha_mostrada(const std::string& fecha) {
    return q(desde_db(fecha) + fecha.substr(10));
}

// The "Verificación" cell of a copy: its check's result, in red when the
// copy is no good, or "Verificando…" while its check runs.
void mostrar_verificacion(ArbolHotel* arbol, QTreeWidgetItem* fila, const CopiaGuardada& c) {
    // Column 3 is the fourth key given to crear_tree, the estado column.
    constexpr int COLUMNA = 3;
    const bool verificando = c.por_revisar();
    // Italic is switched on while the check runs and off otherwise, so a row whose check finishes
    // loses the italic.
    QFont letra = fila->font(COLUMNA);
    letra.setItalic(verificando);
    fila->setFont(COLUMNA, letra);
    if (verificando) {
        fila->setText(COLUMNA, QStringLiteral("Verificando…"));
        fila->setForeground(COLUMNA, QBrush(QColor("#e8d48a")));
        fila->setToolTip(COLUMNA, QStringLiteral("Quendal está verificando esta copia; el "
                                                 "resultado aparece acá al terminar."));
        return;
    }
    // Clears background and foreground on every column first, so neither the yellow set while
    // verifying nor an earlier tag colour stays on a row whose result has changed.
    for (int col = 0; col < arbol->columnCount(); ++col) {
        fila->setData(col, Qt::BackgroundRole, QVariant());
        fila->setData(col, Qt::ForegroundRole, QVariant());
    }
    fila->setText(COLUMNA, texto_estado(c.estado));
    // Only failed or invalid copies get the fallida tag, whose colours mostrar_copias sets with
    // configurar_tag.
    if (c.estado == ESTADO_FALLIDA || c.estado == ESTADO_NO_VALIDA)
        arbol->etiquetar(fila, "fallida");
    // An empty detail sets an empty tooltip, which removes the one left from the verifying state.
    fila->setToolTip(COLUMNA, c.detalle.empty() ? QString() : q(c.detalle));
}

// Word-wrapped label in the page's font at the given size; the caller adds it to a layout.
QLabel* rotulo(QWidget* padre, const QString& texto, int size, bool negrita = false) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(size, negrita));
    l->setWordWrap(true);
    return l;
}

} // namespace

// Replaces the stored reopening; passing an empty function makes the restore use reabrir_programa
// again.
void fijar_reapertura(std::function<void(Navegacion&)> reabrir) {
    reapertura() = std::move(reabrir);
}

// The copy checker is owned by this object, not by the page, so one checker is created per
// AdministracionUI and reused each time the copies page is built.
AdministracionUI::AdministracionUI(ServiciosVentana& ventana, Navegacion& navegacion)
    : v_(ventana), nav_(navegacion), revision_copias_(std::make_unique<RevisionCopias>()) {}

AdministracionUI::~AdministracionUI() = default;

void AdministracionUI::mostrar_copias() {
    // The administrator gate runs before anything is cleared or drawn.
    v_._requerir_admin();
    v_.set_titulo(QStringLiteral("Copias de seguridad"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    v_._finance_texto(area,
                      QStringLiteral("Quendal copia la base del hotel al primer inicio de cada "
                                     "día y después de cada cierre de caja, y verifica cada "
                                     "copia al escribirla. Se conservan todas las copias de los "
                                     "últimos 14 días, una por semana durante 8 semanas y una "
                                     "por mes durante 24 meses; las copias previas a un cambio "
                                     "de la base no se borran nunca."),
                      14);
    // The folder label's text can be selected with the mouse so the path can be copied.
    auto* carpeta =
        v_._finance_texto(area, QStringLiteral("Carpeta: ") + texto_de_ruta(BACKUP_DIR()), 13);
    carpeta->setObjectName("carpetaCopiasLabel");
    carpeta->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ArbolHotel* arbol =
        v_.crear_tree(area, {"fecha", "tamano", "motivo", "estado"},
                      {{"fecha", QStringLiteral("Fecha")},
                       {"tamano", QStringLiteral("Tamaño")},
                       {"motivo", QStringLiteral("Origen")},
                       {"estado", QStringLiteral("Verificación")}},
                      {{"fecha", 200}, {"tamano", 110}, {"motivo", 290}, {"estado", 210}}, 10);
    arbol->setObjectName("copiasTree");
    arbol->configurar_tag("fallida", "#5c1f1f", "#ffd6d6");
    // Maps each row's id, the copy's path as text, to its stored date, so the restore question can
    // name the date of the selected row; the restore closure takes its own copy of it.
    QHash<QString, std::string> fechas;
    // Listed as their records say; the copies never checked are checked off
    // the window's thread, each row updated as its result comes.
    const std::vector<CopiaGuardada> copias = listar_copias(false);
    // Each row's id is the copy's path as text; the verification cell starts empty and is filled
    // by mostrar_verificacion.
    for (const CopiaGuardada& c : copias) {
        const QString id = texto_de_ruta(c.ruta);
        fechas.insert(id, c.fecha);
        auto* fila = arbol->insertar(id, {fecha_mostrada(c.fecha), texto_tamano(c.tamano),
                                          texto_motivo(c.motivo), QString()});
        mostrar_verificacion(arbol, fila, c);
    }
    // Guarded pointer: once the tree is destroyed, for example when another page clears the area,
    // results that still arrive are dropped instead of touching freed rows.
    QPointer<ArbolHotel> vista(arbol);
    // Rows are looked up by path on each result rather than kept as item pointers, and every row
    // whose id matches is updated.
    revision_copias_->pedir(copias, arbol, [vista](const CopiaGuardada& c) {
        if (!vista)
            return;
        const QString id = texto_de_ruta(c.ruta);
        for (int i = 0; i < vista->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* fila = vista->topLevelItem(i); ArbolHotel::iid(fila) == id)
                mostrar_verificacion(vista, fila, c);
    });

    QPointer<ArbolHotel> tabla(arbol);
    const auto restaurar = [this, tabla, fechas] {
        // With the tree gone or nothing selected, the user is asked to select a copy and nothing
        // else happens.
        const auto sel = tabla ? tabla->seleccion() : std::nullopt;
        if (!sel) {
            dialogos().advertencia(v_.ventana(), QStringLiteral("Copias"),
                                   QStringLiteral("Seleccioná una copia."));
            return;
        }
        // A copy still being checked: its check first, its row showing the
        // result before the question (the restore refuses a copy that failed).
        if (const auto ruta = ruta_de_texto(*sel); revision_copias_->pendiente(ruta)) {
            // Blocks under a wait cursor until that one check finishes, so the question below is
            // asked about a copy whose result is already on its row.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            revision_copias_->revisar_ya(ruta);
            QApplication::restoreOverrideCursor();
        }
        // The date in the question is the one recorded for the selected path when the rows were
        // listed.
        const QString fecha = fecha_mostrada(fechas.value(*sel));
        // No is the default answer, so pressing Enter alone does not restore.
        if (!dialogos().preguntar_si_no(
                v_.ventana(), QStringLiteral("Restaurar copia"),
                QStringLiteral("¿Restaurar la copia del %1?\n\nLa base actual se guarda antes "
                               "como copia aparte, y Quendal se vuelve a abrir con la copia "
                               "restaurada.")
                    .arg(fecha),
                Respuesta::no))
            return;
        Restauracion hecha;
        try {
            // Any exception from restaurar_copia is shown together with the text that the current
            // database stayed as it was, and the program is not reopened.
            hecha = restaurar_copia(ruta_de_texto(*sel), v_.usuario);
        } catch (const std::exception& e) {
            dialogos().error(v_.ventana(), QStringLiteral("Error"),
                             mensaje_error(e) +
                                 QStringLiteral("\n\nLa base actual quedó como estaba."));
            return;
        }
        // When the replaced database failed its integrity check, the owner is warned that the
        // saved-aside file is only for data recovery and gets its path and the damage detail;
        // otherwise a plain confirmation gives the path.
        if (hecha.aparte_danada)
            dialogos().advertencia(
                v_.ventana(), QStringLiteral("Copia restaurada"),
                QStringLiteral("Se restauró la copia del %1.\n\nLa base que se reemplazó "
                               "estaba dañada: no pasó la verificación de integridad. Se la "
                               "guardó tal cual estaba, byte por byte, en:\n%2\nNo la "
                               "restaure; sirve sólo para que un técnico intente recuperar "
                               "datos de ella.\n\nQuendal se vuelve a abrir ahora con la base "
                               "restaurada.\n\nDetalle técnico: %3")
                    .arg(fecha, texto_de_ruta(hecha.aparte), q(hecha.detalle_dano)));
        else
            dialogos().informacion(v_.ventana(), QStringLiteral("Copia restaurada"),
                                   QStringLiteral("Se restauró la copia del %1.\nLa base "
                                                  "anterior quedó guardada en:\n%2\n\nQuendal "
                                                  "se vuelve a abrir ahora con la base "
                                                  "restaurada.")
                                       .arg(fecha, texto_de_ruta(hecha.aparte)));
        // Reopening runs after either message is closed; a function set through fijar_reapertura
        // takes the place of launching a new process.
        if (reapertura())
            reapertura()(nav_);
        else
            reabrir_programa(nav_);
    };
    // Activating a row, by double-click or Enter, runs the same restore closure as the button.
    QObject::connect(arbol, &QTreeWidget::itemActivated, arbol, restaurar);

    auto* restaurar_b =
        new BotonLegible(area, "compacto",
                         OpcionesBoton(QStringLiteral("Restaurar copia seleccionada"))
                             .ancho(280)
                             .alto(40)
                             .fuente(13, true)
                             .colores("#8a4b12", "#a35a17"));
    restaurar_b->setObjectName("restaurarButton");
    restaurar_b->setMinimumWidth(280);
    QObject::connect(restaurar_b, &QPushButton::clicked, restaurar_b, restaurar);
    columna(area)->addWidget(restaurar_b, 0, Qt::AlignLeft);

    // The optional second folder.
    columna(area)->addSpacing(8);
    columna(area)->addWidget(
        rotulo(area, QStringLiteral("Segunda carpeta (un pendrive o una carpeta sincronizada)"), 15,
               true));
    columna(area)->addWidget(
        rotulo(area,
               QStringLiteral("Cada copia buena se escribe también allí. Dejala vacía para no "
                              "usarla. Si falta (pendrive desconectado) se avisa y la copia "
                              "queda igual en backups."),
               13));
    auto* fila_w = new QWidget(area);
    auto* fila = new QHBoxLayout(fila_w);
    fila->setContentsMargins(0, 0, 0, 0);
    // The field starts with the folder currently stored, so an empty field means no second folder
    // is in use.
    auto* extra = new QLineEdit(q(carpeta_copias_extra()), fila_w);
    extra->setObjectName("carpetaExtraLineEdit");
    extra->setPlaceholderText(QStringLiteral("Ruta completa de la carpeta"));
    extra->setMinimumWidth(520);
    extra->setMinimumHeight(34);
    auto* guardar = new BotonLegible(
        fila_w, "compacto",
        OpcionesBoton(QStringLiteral("Guardar carpeta")).ancho(170).alto(36).fuente(13, true));
    guardar->setObjectName("guardarCarpetaButton");
    guardar->setMinimumWidth(170);
    fila->addWidget(extra);
    fila->addWidget(guardar);
    fila->addStretch(1);
    columna(area)->addWidget(fila_w);
    // Saves the typed folder; a value rejected by fijar_carpeta_copias_extra is shown as a
    // validation error and nothing further is checked.
    const auto guardar_carpeta = [this, extra] {
        const std::string texto = extra->text().toStdString();
        try {
            fijar_carpeta_copias_extra(v_.usuario, texto);
        } catch (const std::exception& e) {
            dialogos().error(v_.ventana(), QStringLiteral("Validación"), mensaje_error(e));
            return;
        }
        // The message is built from the value read back after saving, not from the typed text.
        const std::string guardada = carpeta_copias_extra();
        // The directory test takes an error_code, so a missing or unreadable folder leads to the
        // warning instead of throwing; the path is built from the stored text's bytes read as
        // UTF-8.
        std::error_code ec;
        // Three outcomes: no folder stored, a folder stored but not found now, or a folder found.
        if (guardada.empty())
            dialogos().informacion(v_.ventana(), QStringLiteral("Segunda carpeta"),
                                   QStringLiteral("Las copias se guardan sólo en backups."));
        else if (!std::filesystem::is_directory(
                     std::filesystem::path(std::u8string(guardada.begin(), guardada.end())), ec))
            dialogos().advertencia(
                v_.ventana(), QStringLiteral("Segunda carpeta"),
                QStringLiteral("Carpeta guardada, pero ahora no se encuentra: ") + q(guardada) +
                    QStringLiteral(". Las copias se harán igual en backups."));
        else
            dialogos().informacion(v_.ventana(), QStringLiteral("Segunda carpeta"),
                                   QStringLiteral("Cada copia buena se escribirá también en: ") +
                                       q(guardada));
    };
    QObject::connect(guardar, &QPushButton::clicked, guardar, guardar_carpeta);
    // Pressing Enter in the field saves exactly as the button does.
    QObject::connect(extra, &QLineEdit::returnPressed, guardar, guardar_carpeta);
    // Final stretch keeps the page's widgets packed at the top.
    columna(area)->addStretch(1);
}

} // namespace quendal
