/*
 * Builds the guest-register form for one person, plus the country helpers it relies on. The free
 * functions turn typed country text into list codes and back, and format a residence for display.
 * completar_paises refills a completer from buscar_paises on each keystroke. MasDatos creates
 * every field in its constructor but lays out only the requested ones in a grid; the rest stay
 * hidden yet are still filled by set_datos and read by datos and cargados. Edits refresh the
 * summary and the residence rules, and desplegar shows or folds the grid, then on the next
 * event-loop pass scrolls the fields into view or grows the window.
 */
#include "recepcion_ui/mas_datos_ui.h"

#include "registro/paises.h"
#include "registro/registro.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"
#include "ventanas_seguras/estilo.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStringListModel>
#include <QTimer>

#include <algorithm>
#include <set>

namespace quendal {

namespace {

// The length is passed explicitly, so the view need not be null-terminated.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Every read of a line edit goes through this, so stored values never keep the user's leading or
// trailing spaces.
std::string t(const QLineEdit* e) {
    return recortar(e->text().toStdString());
}

// Field codes in the order the full section shows them, three per row.
const char* const ORDEN_COMPLETO[] = {
    "tipo_documento",  "pais_documento",       "nacionalidad",         "fecha_nacimiento", "sexo",
    "pais_residencia", "provincia_residencia", "localidad_residencia", "domicilio",        "origen",
    "destino"};

// The width a window without a scrolling body takes to show the section open.
constexpr int ANCHO_DESPLEGADO = 820;

} // namespace

// Both the typed text and each list entry's name and code are folded by plegar before comparing,
// and the first entry in list order wins. Empty trimmed text returns empty without touching the
// list. Text that matches nothing comes back trimmed but otherwise as typed.
std::string codigo_de_pais(const QString& texto) {
    const std::string escrito = recortar(texto.toStdString());
    if (escrito.empty())
        return escrito;
    try {
        const std::string plegado = plegar(escrito);
        for (const Pais& p : paises())
            if (plegar(p.nombre) == plegado || plegar(p.codigo) == plegado)
                return p.codigo;
    } catch (const ErrorValidacion&) {
        // Without the list the text goes on as typed; the check names the field.
    }
    return escrito;
}

// An empty code gives an empty string without a lookup; an unknown code, or a list that cannot be
// read, gives the code itself.
QString nombre_de_pais(const std::string& codigo) {
    if (codigo.empty())
        return {};
    try {
        return q(nombre_pais(codigo).value_or(codigo));
    } catch (const ErrorValidacion&) {
        return q(codigo);
    }
}

// Outside Argentina this is just the country name, which is empty when the code is. For Argentina,
// locality and province are joined by ", ", and the country name is used only when both are empty.
QString residencia_corta(const DatosRegistro& d) {
    if (d.pais_residencia != PAIS_ARGENTINA)
        return nombre_de_pais(d.pais_residencia);
    // The two long names as the desk says them.
    QString provincia = q(d.provincia_residencia);
    // Both shortenings compare against fixed positions in PROVINCIAS, so they depend on that list
    // keeping its order.
    if (d.provincia_residencia == PROVINCIAS.front())
        provincia = QStringLiteral("CABA");
    else if (d.provincia_residencia == PROVINCIAS[22])
        provincia = QStringLiteral("Tierra del Fuego");
    QString texto = q(d.localidad_residencia);
    if (!provincia.isEmpty())
        texto += (texto.isEmpty() ? QString() : QStringLiteral(", ")) + provincia;
    return texto.isEmpty() ? nombre_de_pais(d.pais_residencia) : texto;
}

// Parts go in the order country, province, locality, skipping empty ones. The separator is added
// only after a non-empty part, so a missing country never leaves a leading comma.
QString residencia_completa(const DatosRegistro& d) {
    QString texto = nombre_de_pais(d.pais_residencia);
    for (const std::string* parte : {&d.provincia_residencia, &d.localidad_residencia})
        if (!parte->empty())
            texto += (texto.isEmpty() ? QString() : QStringLiteral(", ")) + q(*parte);
    return texto;
}

void completar_paises(QLineEdit* campo) {
    // Model and completer are parented to the field, so they are destroyed with it.
    auto* modelo = new QStringListModel(campo);
    auto* completador = new QCompleter(modelo, campo);
    completador->setObjectName("paisesCompleter");
    // The list itself is filtered here, by the register's own search.
    completador->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completador->setCaseSensitivity(Qt::CaseInsensitive);
    completador->setMaxVisibleItems(8);
    campo->setCompleter(completador);
    // textEdited fires only on user typing, not on setText, so loading data or the rewrite on
    // editingFinished does not reopen the popup.
    QObject::connect(campo, &QLineEdit::textEdited, completador,
                     [completador, modelo](const QString& texto) {
                         QStringList nombres;
                         // Blank text skips the search, leaving an empty list that hides the
                         // popup.
                         if (!texto.trimmed().isEmpty()) {
                             try {
                                 for (const Pais& p : buscar_paises(texto.toStdString()))
                                     nombres << q(p.nombre);
                             } catch (const ErrorValidacion&) {
                                 // No list: nothing to offer.
                             }
                         }
                         modelo->setStringList(nombres);
                         if (nombres.isEmpty())
                             completador->popup()->hide();
                         else
                             completador->complete();
                     });
    // A name or code of the list, however typed, is shown as the list spells it.
    QObject::connect(campo, &QLineEdit::editingFinished, campo, [campo] {
        // Typed text becomes a code and then the list's spelling, so a name typed in another case
        // or without accents is replaced by the listed name.
        const std::string codigo = codigo_de_pais(campo->text());
        const QString nombre = nombre_de_pais(codigo);
        // Unknown text comes back unchanged as its own "code", so nombre equals q(codigo) and the
        // text is left alone; comparing with the current text avoids a needless setText.
        if (!codigo.empty() && nombre != q(codigo) && campo->text() != nombre)
            campo->setText(nombre);
    });
}

// Steps run in a fixed order: the optional header, every widget, the code-to-widget map, the grid,
// hiding unplaced widgets, the signal connections, and finally desplegar. When not plegable,
// boton_ and resumen_ stay null.
MasDatos::MasDatos(QWidget* padre, bool plegable, std::vector<std::string> campos)
    : QWidget(padre), plegable_(plegable) {
    setObjectName("masDatosWidget");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(6);

    // Required markers and the footnote appear only in the foldable form, since this set stays
    // empty otherwise.
    std::set<std::string> obligatorios;
    if (plegable)
        for (const auto& c : campos_obligatorios())
            obligatorios.insert(c);

    if (plegable) {
        auto* cabecera = new QWidget(this);
        auto* fila = new QHBoxLayout(cabecera);
        fila->setContentsMargins(0, 0, 0, 0);
        boton_ = new QPushButton(cabecera);
        boton_->setObjectName("masDatosButton");
        boton_->setCheckable(true);
        boton_->setFont(fuente(13, true));
        boton_->setMinimumHeight(32);
        boton_->setCursor(Qt::PointingHandCursor);
        boton_->setStyleSheet(estilo_boton("#33414d", "#3e4f5d", 6) +
                              "QPushButton { padding: 4px 14px; }");
        fila->addWidget(boton_);
        resumen_ = new QLabel(cabecera);
        resumen_->setObjectName("resumenLabel");
        resumen_->setWordWrap(true);
        resumen_->setStyleSheet("color: #9a9a9a;");
        fila->addWidget(resumen_, 1);
        col->addWidget(cabecera);
        // clicked carries the new checked state. The focus move looks the combo up by object name
        // and does nothing if it is not found.
        QObject::connect(boton_, &QPushButton::clicked, this, [this](bool abierto) {
            desplegar(abierto);
            if (abierto) // the keyboard goes on into the first field
                if (auto* primero = contenido_->findChild<QComboBox*>("tipoDocumentoComboBox"))
                    primero->setFocus(Qt::TabFocusReason);
        });
    }

    contenido_ = new QWidget(this);
    contenido_->setObjectName("masDatosContenido");
    auto* grilla = new QGridLayout(contenido_);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setHorizontalSpacing(14);
    grilla->setVerticalSpacing(6);
    col->addWidget(contenido_);

    auto linea = [this](const char* nombre, const QString& pista) {
        auto* e = new QLineEdit(contenido_);
        e->setObjectName(nombre);
        e->setPlaceholderText(pista);
        return e;
    };
    // Each combo starts with an item whose text and data are both empty. datos, cargados and the
    // province handler read currentData, so empty data means "nothing chosen".
    auto eleccion = [this](const char* nombre) {
        auto* c = new QComboBox(contenido_);
        c->setObjectName(nombre);
        // As narrow as the other fields; the open list shows every name whole.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(10);
        c->addItem(QString(), QString());
        // Narrow combos can cut long entries, so the tooltip mirrors the current text.
        QObject::connect(c, &QComboBox::currentTextChanged, c, &QWidget::setToolTip);
        return c;
    };
    tipo_ = eleccion("tipoDocumentoComboBox");
    for (const auto& tipo : TIPOS_DOCUMENTO_REGISTRO)
        tipo_->addItem(q(tipo), q(tipo));
    pais_documento_ = linea("paisDocumentoLineEdit", QStringLiteral("Escriba para buscar"));
    nacionalidad_ = linea("nacionalidadLineEdit", QStringLiteral("Escriba para buscar"));
    nacimiento_ = linea("fechaNacimientoLineEdit", QStringLiteral("dd/mm/aaaa"));
    sexo_ = eleccion("sexoComboBox");
    sexo_->addItem(QStringLiteral("F (femenino)"), QStringLiteral("F"));
    sexo_->addItem(QStringLiteral("M (masculino)"), QStringLiteral("M"));
    sexo_->addItem(QStringLiteral("X (no binario)"), QStringLiteral("X"));
    residencia_ = linea("paisResidenciaLineEdit", QStringLiteral("Escriba para buscar"));
    provincia_ = eleccion("provinciaComboBox");
    for (const auto& p : PROVINCIAS)
        provincia_->addItem(q(p), q(p));
    // Only the open popup is widened, to the longest entry plus 24 px; the closed box keeps its
    // narrow width.
    for (QComboBox* c : {tipo_, sexo_, provincia_})
        c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 24);
    localidad_ = linea("localidadLineEdit", QStringLiteral("Ciudad o pueblo"));
    domicilio_ = linea("domicilioLineEdit", QStringLiteral("Calle, número, piso, depto."));
    origen_ = linea("origenLineEdit", QStringLiteral("Ciudad de la que llega"));
    destino_ = linea("destinoLineEdit", QStringLiteral("Ciudad a la que sigue"));
    for (QLineEdit* e : {pais_documento_, nacionalidad_, residencia_})
        completar_paises(e);

    // The number field exists only when "dni" is requested. Otherwise numero_ stays null, its map
    // entry is skipped, and dni() returns empty.
    const bool con_numero = std::find(campos.begin(), campos.end(), "dni") != campos.end();
    if (con_numero)
        numero_ = linea("numeroDocumentoLineEdit", QStringLiteral("Número"));

    const std::map<std::string, QWidget*> campo_de = {{"dni", numero_},
                                                      {"tipo_documento", tipo_},
                                                      {"pais_documento", pais_documento_},
                                                      {"nacionalidad", nacionalidad_},
                                                      {"fecha_nacimiento", nacimiento_},
                                                      {"sexo", sexo_},
                                                      {"pais_residencia", residencia_},
                                                      {"provincia_residencia", provincia_},
                                                      {"localidad_residencia", localidad_},
                                                      {"domicilio", domicilio_},
                                                      {"origen", origen_},
                                                      {"destino", destino_}};
    // Each placed field takes one column and two grid rows, label above and field below. With
    // three per row, the fifth field (n=4) gets its label at row (4/3)*2=2 and its field at row 3,
    // column 4%3=1.
    std::vector<std::string> mostrados = campos;
    if (mostrados.empty())
        mostrados.assign(std::begin(ORDEN_COMPLETO), std::end(ORDEN_COMPLETO));
    // Three fields a row in the full section, two in a shorter list.
    const int por_fila = campos.empty() ? 3 : 2;
    for (int c = 0; c < por_fila; ++c)
        grilla->setColumnStretch(c, 1);
    std::set<QWidget*> puestos;
    int n = 0;
    for (const auto& codigo : mostrados) {
        const auto it = campo_de.find(codigo);
        // Unknown codes and the absent number field are skipped without advancing n, so they leave
        // no gap.
        if (it == campo_de.end() || !it->second)
            continue;
        QWidget* campo = it->second;
        QString texto = q(etiqueta_campo(codigo));
        if (obligatorios.contains(codigo))
            texto += QStringLiteral(" <span style='color:#f0b429;'>●</span>");
        auto* etiqueta = new QLabel(texto, contenido_);
        etiqueta->setObjectName(q(codigo) + QStringLiteral("Label"));
        // The buddy lets the label's mnemonic move focus to its field.
        etiqueta->setBuddy(campo);
        grilla->addWidget(etiqueta, (n / por_fila) * 2, n % por_fila);
        grilla->addWidget(campo, (n / por_fila) * 2 + 1, n % por_fila);
        puestos.insert(campo);
        ++n;
    }
    // A ceiling division: 11 fields at 3 per row give 4 rows, so the note lands in grid row 8 and
    // spans every column.
    const int filas = (n + por_fila - 1) / por_fila;
    // The fields not shown keep what set_datos gives them.
    for (const auto& [codigo, campo] : campo_de)
        if (campo && !puestos.contains(campo))
            campo->hide();
    if (plegable && !obligatorios.empty()) {
        auto* nota = new QLabel(
            QStringLiteral("<span style='color:#f0b429;'>●</span> Se piden al hacer el check-in."),
            contenido_);
        nota->setObjectName("obligatoriosLabel");
        nota->setStyleSheet("color: #9a9a9a;");
        grilla->addWidget(nota, filas * 2, 0, 1, por_fila);
    }

    // Any change to the residence text, including one from set_datos, re-applies the province and
    // locality rule.
    QObject::connect(residencia_, &QLineEdit::textChanged, this,
                     [this] { actualizar_residencia(); });
    // A province means a residence in Argentina.
    QObject::connect(provincia_, &QComboBox::activated, this, [this] {
        // The handler runs only on a user's pick of a real province when the residence is blank.
        // The setText it makes then fires textChanged, which updates the residence rule.
        if (!provincia_->currentData().toString().isEmpty() && t(residencia_).empty())
            residencia_->setText(nombre_de_pais(std::string(PAIS_ARGENTINA)));
    });
    // numero_ is left out here and in cargados, so the document number never counts toward the
    // summary.
    for (QLineEdit* e : {pais_documento_, nacionalidad_, nacimiento_, residencia_, localidad_,
                         domicilio_, origen_, destino_})
        QObject::connect(e, &QLineEdit::textChanged, this, [this] { actualizar_resumen(); });
    for (QComboBox* c : {tipo_, sexo_, provincia_})
        QObject::connect(c, &QComboBox::currentIndexChanged, this,
                         [this] { actualizar_resumen(); });
    // The foldable form starts closed; the other form opens, and desplegar returns before its
    // timer because plegable_ is false.
    desplegar(!plegable);
}

void MasDatos::actualizar_residencia() {
    // Only a country of the list other than Argentina turns them off: a name
    // half typed leaves them as they are.
    const std::string codigo = codigo_de_pais(residencia_->text());
    const bool otro_pais =
        !codigo.empty() && codigo != PAIS_ARGENTINA && nombre_de_pais(codigo) != q(codigo);
    provincia_->setEnabled(!otro_pais);
    localidad_->setEnabled(!otro_pais);
    localidad_->setPlaceholderText(otro_pais ? QStringLiteral("Sólo residentes en Argentina")
                                             : QStringLiteral("Ciudad o pueblo"));
}

void MasDatos::actualizar_resumen() {
    // Only the foldable form has a header to update.
    if (!boton_)
        return;
    const bool abierto = desplegado();
    boton_->setText(abierto ? QStringLiteral("▾  Más datos") : QStringLiteral("▸  Más datos"));
    // The closed header shows the count, e.g. 3 gives "3 datos cargados."; with nothing loaded it
    // lists what the section holds.
    const int n = cargados();
    if (abierto)
        resumen_->setText(QStringLiteral("Datos del registro de pasajeros."));
    else if (n > 0)
        resumen_->setText(n == 1 ? QStringLiteral("1 dato cargado.")
                                 : QStringLiteral("%1 datos cargados.").arg(n));
    else
        resumen_->setText(QStringLiteral("Documento, nacionalidad, residencia, nacimiento, sexo, "
                                         "domicilio, origen y destino."));
}

bool MasDatos::desplegado() const {
    // isHidden reflects only this widget's own hide, so the answer is right even before the window
    // is shown, which isVisible would not be.
    return !contenido_->isHidden();
}

void MasDatos::desplegar(bool abierto) {
    // setChecked does not emit clicked, so syncing the button here does not call desplegar again.
    contenido_->setVisible(abierto);
    if (boton_)
        boton_->setChecked(abierto);
    actualizar_resumen();
    if (!abierto || !plegable_)
        return;
    // A window without a scrolling body grows to show the fields, as far as
    // the screen allows; inside a scrolling body the fields are brought into view.
    QPointer<MasDatos> yo(this);
    // Runs after pending layout work so sizes are current; the QPointer makes the lambda return if
    // the widget is gone.
    QTimer::singleShot(0, this, [yo] {
        if (!yo)
            return;
        // The nearest scroll-area ancestor wins: the fields are scrolled into view with a 10 px
        // vertical margin and the window is not resized.
        for (QWidget* p = yo->parentWidget(); p; p = p->parentWidget())
            if (auto* s = qobject_cast<QScrollArea*>(p)) {
                s->ensureWidgetVisible(yo->contenido_, 0, 10);
                return;
            }
        QWidget* w = yo->window();
        // Nothing is resized when this widget is itself the window or the window has no layout to
        // measure.
        if (w == yo.data() || !w->layout())
            return;
        // Wide enough for three fields a row, tall enough for all of them.
        QRect libre(0, 0, 100000, 100000);
        if (QScreen* pantalla = w->screen())
            libre = pantalla->availableGeometry();
        // Width only grows. With 1366 px available the target is min(820, 1326)=820, so a 700 px
        // window widens to 820 and a 900 px one stays.
        w->resize(std::max(w->width(), std::min(ANCHO_DESPLEGADO, libre.width() - 40)),
                  w->height());
        w->layout()->activate();
        // Height for the new width is asked after activating the layout; when it gives no positive
        // value, the size hint's height is used.
        const int alto = w->layout()->totalHeightForWidth(w->width());
        const int necesario = alto > 0 ? alto : w->sizeHint().height();
        // Height only grows, and never past the available height minus 40.
        if (necesario > w->height())
            w->resize(w->width(), std::min(necesario, libre.height() - 40));
        // Grown, it stays on the screen.
        QRect g = w->frameGeometry();
        // The max keeps the clamp's upper bound at or above its lower bound, as std::clamp
        // requires; a window larger than the screen is pinned to the top-left of the free area.
        g.moveLeft(
            std::clamp(g.left(), libre.left(), std::max(libre.left(), libre.right() - g.width())));
        g.moveTop(
            std::clamp(g.top(), libre.top(), std::max(libre.top(), libre.bottom() - g.height())));
        w->move(g.topLeft());
    });
}

void MasDatos::set_datos(const DatosRegistro& d, const std::string& dni) {
    // A value not found among a combo's data, including an empty one, selects the blank first
    // item.
    const auto elegir = [](QComboBox* c, const std::string& valor) {
        const int i = c->findData(q(valor));
        c->setCurrentIndex(i < 0 ? 0 : i);
    };
    elegir(tipo_, d.tipo_documento);
    pais_documento_->setText(nombre_de_pais(d.pais_documento));
    nacionalidad_->setText(nombre_de_pais(d.nacionalidad));
    residencia_->setText(nombre_de_pais(d.pais_residencia));
    elegir(provincia_, d.provincia_residencia);
    localidad_->setText(q(d.localidad_residencia));
    // The stored date is converted from the database form by desde_db for display.
    nacimiento_->setText(q(desde_db(d.fecha_nacimiento)));
    elegir(sexo_, d.sexo);
    domicilio_->setText(q(d.domicilio));
    origen_->setText(q(d.origen));
    destino_->setText(q(d.destino));
    if (numero_)
        numero_->setText(q(dni));
    // Called explicitly so the enabled state matches the loaded residence whatever signals the
    // setText calls fired.
    actualizar_residencia();
    actualizar_resumen();
}

DatosRegistro MasDatos::datos(const std::string& persona) const {
    DatosRegistro d;
    // Combos give their item data, not the shown text: the sexo combo yields "F", not "F
    // (femenino)".
    d.tipo_documento = tipo_->currentData().toString().toStdString();
    d.pais_documento = codigo_de_pais(pais_documento_->text());
    d.nacionalidad = codigo_de_pais(nacionalidad_->text());
    d.pais_residencia = codigo_de_pais(residencia_->text());
    // Turned off for a residence abroad: they do not apply.
    if (localidad_->isEnabledTo(this)) {
        d.provincia_residencia = provincia_->currentData().toString().toStdString();
        d.localidad_residencia = t(localidad_);
    }
    const std::string nacimiento = t(nacimiento_);
    // An empty date stays unset; any other text that parse_fecha rejects is reported with the
    // person's name.
    if (!nacimiento.empty()) {
        try {
            d.fecha_nacimiento = a_db(parse_fecha(nacimiento));
        } catch (const ErrorValidacion&) {
            throw ErrorValidacion("La fecha de nacimiento de " + persona +
                                  " no es válida: escríbala como día/mes/año (por ejemplo "
                                  "24/12/1980).");
        }
    }
    d.sexo = sexo_->currentData().toString().toStdString();
    d.domicilio = t(domicilio_);
    d.origen = t(origen_);
    d.destino = t(destino_);
    return d;
}

std::string MasDatos::dni() const {
    // Empty when the form was built without the number field.
    return numero_ ? t(numero_) : std::string();
}

void MasDatos::limpiar() {
    // Clearing goes through the same path as loading, so combos, residence state and summary all
    // update together.
    set_datos({});
}

int MasDatos::cargados() const {
    // Counts at most 11 fields, hidden ones included, and excludes the document number.
    int n = 0;
    for (const QLineEdit* e : {pais_documento_, nacionalidad_, nacimiento_, residencia_, localidad_,
                               domicilio_, origen_, destino_})
        n += t(e).empty() ? 0 : 1;
    for (const QComboBox* c : {tipo_, sexo_, provincia_})
        n += c->currentData().toString().isEmpty() ? 0 : 1;
    return n;
}

} // namespace quendal
