#include "main/quendal.h"

#include "botones_legibles/boton_legible.h"
#include "finanzas/finanzas_service.h"
#include "panel_movil/servidor_panel.h"
#include "piezas_ui/aviso_copia.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>

namespace quendal {

namespace {

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The pages' area paints its darker background itself. A palette of its own
// would give each widget of each page a palette copy of its own, and the
// style caches its drawings (combo boxes, frames) under the palette's key:
// every visit would add drawings to that cache that nothing reuses again.
class AreaPaginas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* evento) override {
        QPainter(this).fillRect(evento->rect(), QColor("#181818"));
    }
};

// One sidebar button: its text, the entry point it opens and its code.
struct BotonMenu {
    const char* texto;
    void (Quendal::*abrir)();
    const char* codigo;
    const char* nombre;
};

const BotonMenu RECEPCION[] = {
    {"🏨  MAPA DEL HOTEL", &Quendal::mostrar_mapa, "mapa", "mapaButton"},
    {"➕  AGREGAR HABITACIONES", &Quendal::mostrar_habitaciones, "habitaciones_ver",
     "habitacionesButton"},
    {"📅  RESERVAS", &Quendal::mostrar_reservas, "reservas_ver", "reservasButton"},
    {"📆  CALENDARIO DE\nOCUPACIÓN", &Quendal::mostrar_calendario, "reservas_ver",
     "calendarioButton"},
    {"🔎  CONSULTAR\nDISPONIBILIDAD", &Quendal::mostrar_disponibilidad, "disponibilidad",
     "disponibilidadButton"},
    {"👤  HUÉSPEDES", &Quendal::mostrar_huespedes, "huespedes", "huespedesButton"},
    {"🧹  HABITACIONES\nPENDIENTES DE REVISIÓN", &Quendal::mostrar_fuera_servicio,
     "revision_ver", "fueraServicioButton"},
    {"📋  HISTORIAL", &Quendal::mostrar_historial, "historial", "historialButton"},
};

const BotonMenu ADMINISTRACION[] = {
    {"💰  CAJA DIARIA", &Quendal::mostrar_caja, "caja_ver", "cajaButton"},
    {"🧾  COMPRAS Y GASTOS", &Quendal::mostrar_compras, "compras_ver", "comprasButton"},
    {"🚚  PROVEEDORES", &Quendal::mostrar_proveedores, "proveedores_ver", "proveedoresButton"},
    {"💳  CUENTAS PENDIENTES", &Quendal::mostrar_pendientes_financieros, "pendientes",
     "pendientesButton"},
    {"📊  CIERRES E INFORMES", &Quendal::mostrar_cierres_financieros, "caja_historico",
     "cierresButton"},
    {"📈  OCUPACIÓN E INGRESOS", &Quendal::mostrar_ocupacion_ingresos, "caja_historico",
     "ocupacionButton"},
    {"📋  ENCUESTA DE OCUPACIÓN", &Quendal::mostrar_encuesta_ocupacion, "caja_historico",
     "encuestaButton"},
    {"📖  REGISTRO DE PASAJEROS", &Quendal::mostrar_registro_pasajeros, "registro_pasajeros",
     "registroPasajerosButton"},
    {"🏷️  TARIFAS", &Quendal::mostrar_tarifas, "tarifas_config", "tarifasButton"},
    {"🕒  TURNOS Y NOVEDADES", &Quendal::mostrar_turnos, "turnos", "turnosButton"},
    {"📨  CORREO DE CIERRES", &Quendal::mostrar_correo_hotel, "email_config", "correoButton"},
    {"🧾  SOLICITAR FACTURA", &Quendal::mostrar_facturacion, "facturacion_gestionar",
     "facturacionButton"},
    {"📱  PANEL PARA CELULAR", &Quendal::mostrar_panel_movil, "panel_movil", "panelMovilButton"},
};

constexpr const char* TEXTO_MI_TURNO = "💰  MOVIMIENTOS DE MI TURNO";
constexpr const char* TEXTO_USUARIOS = "👥  USUARIOS Y ACCESOS";
constexpr const char* TEXTO_AJUSTES_REGISTRO = "📝  DATOS DEL REGISTRO";
constexpr const char* TEXTO_COPIAS = "🗂  COPIAS DE SEGURIDAD";

QLabel* encabezado_grupo(QWidget* padre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(12, true));
    l->setStyleSheet("color: #b8b8b8;");
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

} // namespace

// Runs a user action; an error nobody handled abandons the action, is shown
// in the "Error" box and written to the error stream, leaving the window as
// it was.
template <class F> void Quendal::proteger(F&& accion) {
    try {
        accion();
    } catch (const std::exception& e) {
        const QString mensaje = mensaje_error(e);
        std::cerr << mensaje.toStdString() << std::endl;
        dialogos().error(this, QStringLiteral("Error"), mensaje);
    }
}

Quendal::Quendal(const Usuario& u, QWidget* parent)
    : QMainWindow(parent), ServiciosVentana(u), Paginas(static_cast<ServiciosVentana&>(*this)) {
    setObjectName("Quendal");
    setWindowTitle(QStringLiteral("Orvessa - Quendal — ") + q(usuario.nombre));
    const QSize usado = ajustar_ventana(this, 1400, 840);
    setMinimumSize(std::min(940, usado.width()), std::min(570, usado.height()));

    auto* central = new QWidget(this);
    auto* fila = new QHBoxLayout(central);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    setCentralWidget(central);
    construir_sidebar();
    construir_contenido();
    fila->addWidget(sidebar_);
    fila->addWidget(contenido_, 1);

    mostrar_primera_pagina();
    // The keyboard starts on the first entry of the sidebar.
    if (auto* primera = sidebar_->findChild<BotonLegible*>())
        primera->setFocus();
    QTimer::singleShot(450, this, [this] { proteger([this] { _recordar_cajas_pendientes(); }); });
}

Quendal::~Quendal() = default;

void Quendal::construir_sidebar() {
    sidebar_ = new QFrame(this);
    sidebar_->setObjectName("sidebarFrame");
    sidebar_->setFixedWidth(295);
    sidebar_->setStyleSheet("QFrame#sidebarFrame { background-color: #1f1f1f; }");
    auto* columna_lateral = new QVBoxLayout(sidebar_);
    columna_lateral->setContentsMargins(14, 18, 14, 14);
    columna_lateral->setSpacing(10);

    auto* marca = new QLabel(QStringLiteral("QUENDAL"), sidebar_);
    marca->setFont(fuente(24, true));
    marca->setAlignment(Qt::AlignCenter);
    columna_lateral->addWidget(marca);

    auto* scroll = new QScrollArea(sidebar_);
    scroll->setObjectName("navegacionScroll");
    scroll->setFocusPolicy(Qt::NoFocus); // a frame, not a stop of the keyboard
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet("QScrollArea { background: transparent; }");
    auto* lista = new QWidget(scroll);
    lista->setObjectName("navegacion");
    lista->setAttribute(Qt::WA_TranslucentBackground);
    lista->setStyleSheet("QWidget#navegacion { background: transparent; }");
    auto* botones = new QVBoxLayout(lista);
    botones->setContentsMargins(0, 0, 4, 0);
    botones->setSpacing(6);
    scroll->setWidget(lista);
    scroll->viewport()->setAutoFillBackground(false);

    auto agregar = [this, lista, botones](const QString& texto, void (Quendal::*abrir)(),
                                          const char* nombre, OpcionesBoton o) {
        o.text = texto;
        auto* b = new BotonLegible(lista, "menu", o.a_la_izquierda());
        b->setObjectName(nombre);
        connect(b, &QPushButton::clicked, this, [this, abrir] {
            const QScopedValueRollback<bool> barra(desde_la_barra_, true);
            proteger([this, abrir] { (this->*abrir)(); });
        });
        botones->addWidget(b);
    };

    botones->addWidget(encabezado_grupo(lista, QStringLiteral("QUENDAL")));
    for (const BotonMenu& m : RECEPCION) {
        if (!_puede(m.codigo))
            continue;
        const QString texto = q(m.texto);
        agregar(texto, m.abrir, m.nombre,
                OpcionesBoton().alto(texto.contains('\n') ? 64 : 48).fuente(13, true));
    }
    botones->addSpacing(8);
    botones->addWidget(encabezado_grupo(lista, QStringLiteral("ADMINISTRACIÓN")));
    const bool solo_mi_turno = !es_admin && _puede("caja_ver") && !_puede("caja_historico");
    auto agregar_admin = [&](const QString& texto, void (Quendal::*abrir)(), const char* nombre) {
        agregar(texto, abrir, nombre,
                OpcionesBoton()
                    .alto(texto.contains('\n') ? 54 : 41)
                    .fuente(12, true)
                    .colores("#36536b", "#456f8c"));
    };
    for (const BotonMenu& m : ADMINISTRACION) {
        if (!_puede(m.codigo))
            continue;
        const bool caja = m.abrir == &Quendal::mostrar_caja;
        agregar_admin(q(caja && solo_mi_turno ? TEXTO_MI_TURNO : m.texto), m.abrir, m.nombre);
    }
    if (es_admin) {
        agregar_admin(q(TEXTO_AJUSTES_REGISTRO), &Quendal::mostrar_ajustes_registro,
                      "ajustesRegistroButton");
        agregar_admin(q(TEXTO_COPIAS), &Quendal::mostrar_copias, "copiasButton");
        agregar_admin(q(TEXTO_USUARIOS), &Quendal::mostrar_usuarios, "usuariosButton");
    }
    botones->addStretch(1);
    columna_lateral->addWidget(scroll, 1);

    // The foot, read from the bottom up: backup, change password, who is in.
    auto* quien = new QLabel(q(usuario.nombre) + QStringLiteral(" · ") + q(usuario.rol), sidebar_);
    quien->setObjectName("usuarioLabel");
    quien->setFont(fuente(11));
    quien->setStyleSheet("color: #c0d6e4;");
    quien->setAlignment(Qt::AlignCenter);
    quien->setWordWrap(true);
    columna_lateral->addWidget(quien);

    auto* clave = new QPushButton(QStringLiteral("Cambiar contraseña"), sidebar_);
    clave->setObjectName("cambiarClaveButton");
    clave->setFixedSize(165, 27);
    clave->setFont(fuente(12));
    clave->setStyleSheet(estilo_boton("#445365", "#53657a", 6));
    clave->setCursor(Qt::PointingHandCursor);
    connect(clave, &QPushButton::clicked, this,
            [this] { proteger([this] { _dialog_cambiar_clave(); }); });
    columna_lateral->addWidget(clave, 0, Qt::AlignHCenter);

    // At a change of shift the next person logs in without quitting.
    auto* salir = new QPushButton(QStringLiteral("Cerrar sesión"), sidebar_);
    salir->setObjectName("cerrarSesionButton");
    salir->setFixedSize(165, 27);
    salir->setFont(fuente(12));
    salir->setStyleSheet(estilo_boton("#5b4352", "#6e5264", 6));
    salir->setCursor(Qt::PointingHandCursor);
    connect(salir, &QPushButton::clicked, this, [this] { proteger([this] { cerrar_sesion(); }); });
    columna_lateral->addWidget(salir, 0, Qt::AlignHCenter);

    if (_puede("backup")) {
        auto* backup = new QPushButton(QStringLiteral("💾 Crear backup"), sidebar_);
        backup->setObjectName("backupButton");
        backup->setFixedSize(150, 28);
        backup->setFont(fuente(11));
        backup->setStyleSheet(estilo_boton("#444444", "#555555", 8));
        backup->setCursor(Qt::PointingHandCursor);
        connect(backup, &QPushButton::clicked, this,
                [this] { proteger([this] { crear_backup(); }); });
        columna_lateral->addWidget(backup, 0, Qt::AlignHCenter);
    }
}

void Quendal::acompanar_copia(CopiaEnSegundoPlano& copia) {
    if (!copia.en_curso())
        return;
    auto* columna_lateral = qobject_cast<QVBoxLayout*>(sidebar_->layout());
    auto* quien = sidebar_->findChild<QLabel*>("usuarioLabel");
    auto* nota = new QLabel(QStringLiteral("Haciendo la copia de seguridad del día…"), sidebar_);
    nota->setObjectName("copiaDiariaLabel");
    nota->setFont(fuente(11));
    nota->setStyleSheet("color: #b8b8b8;");
    nota->setAlignment(Qt::AlignCenter);
    nota->setWordWrap(true);
    columna_lateral->insertWidget(columna_lateral->indexOf(quien), nota);
    copia.al_terminar(nota, [nota] { nota->hide(); });
}

void Quendal::construir_contenido() {
    contenido_ = new QFrame(this);
    contenido_->setObjectName("contenidoFrame");
    auto* columna_contenido = new QVBoxLayout(contenido_);
    columna_contenido->setContentsMargins(22, 16, 22, 18);
    columna_contenido->setSpacing(12);
    titulo_ = new QLabel(contenido_);
    titulo_->setObjectName("tituloLabel");
    titulo_->setFont(fuente(28, true));
    titulo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columna_contenido->addWidget(titulo_);

    scroll_ = new QScrollArea(contenido_);
    scroll_->setObjectName("areaScroll");
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    area_ = new AreaPaginas(scroll_);
    area_->setObjectName("area");
    auto* columna_area = new QVBoxLayout(area_);
    columna_area->setContentsMargins(18, 16, 18, 16);
    columna_area->setSpacing(10);
    scroll_->setWidget(area_);
    columna_contenido->addWidget(scroll_, 1);
}

void Quendal::mostrar_primera_pagina() {
    if (_puede("mapa"))
        return mostrar_mapa();
    using Pagina = std::pair<const char*, void (Quendal::*)()>;
    const Pagina orden[] = {{"reservas_ver", &Quendal::mostrar_reservas},
                            {"disponibilidad", &Quendal::mostrar_disponibilidad},
                            {"turnos", &Quendal::mostrar_turnos},
                            {"caja_ver", &Quendal::mostrar_caja},
                            {"huespedes", &Quendal::mostrar_huespedes}};
    for (const auto& [codigo, abrir] : orden)
        if (_puede(codigo))
            return (this->*abrir)();
    set_titulo(QStringLiteral("Sin accesos asignados"));
    limpiar_area();
    texto_pagina(
        area_, QStringLiteral("El administrador todavía no habilitó opciones para tu usuario."), 18)
        ->setObjectName("sinAccesosLabel");
    columna(area_)->addStretch(1);
}

void Quendal::set_titulo(const QString& texto) {
    titulo_->setText(texto);
}

QString Quendal::titulo() const {
    return titulo_->text();
}

void Quendal::limpiar_area() {
    // A focused field of the old page would hand its focus to the next one as
    // it goes, and the area would scroll down to show it: the area takes it.
    if (QWidget* foco = QApplication::focusWidget(); foco && area_->isAncestorOf(foco))
        scroll_->setFocus();
    QLayout* l = area_->layout();
    while (QLayoutItem* item = l->takeAt(0)) {
        if (item->layout())
            item->layout()->setParent(nullptr);
        delete item;
    }
    // Only the first page change of a sidebar click deletes at once: a page
    // that opens another one from its entry point may still be running.
    const bool a_la_vez = std::exchange(desde_la_barra_, false);
    for (QWidget* w : area_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (a_la_vez) {
            delete w; // cheaper than taking it out of the window first
            continue;
        }
        // One of its own widgets may be running this: it goes once control
        // returns to the event loop, out of the area already.
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    // The style keeps drawings of the fields under each widget's palette, and
    // a styled field gets a palette of its own: those of the old page's
    // fields are never drawn again, so they go with it.
    QPixmapCache::clear();
    // What a page change still leaves behind (some 170 bytes for each
    // viewport, combo box popup and spin box field of the old page) is Qt's:
    // the style-sheet style keys its drawing rules by widget, and for these
    // inner widgets it adds the key without ever removing it. Only setting
    // the application's style sheet again drops those keys (about 30 ms).
    // The next page starts at its top, whatever the previous one scrolled to.
    scroll_->verticalScrollBar()->setValue(0);
    scroll_->horizontalScrollBar()->setValue(0);
}

// --- Start and end ---

void Quendal::mostrar_ventana() {
    const QSize completa(1400, 840);
    const QSize cabe =
        medidas_ajustadas(tamano_pantalla(this), completa.width(), completa.height());
    if (cabe.width() < completa.width() || cabe.height() < completa.height())
        showMaximized(); // a smaller window would hide part of every page
    else
        show();
}

void Quendal::_recordar_cajas_pendientes() {
    if (!_puede("caja_cerrar"))
        return;
    const std::vector<Caja> pendientes = FinanzasService().cajas_abiertas_anteriores();
    if (pendientes.empty())
        return;
    QString texto = QStringLiteral("La caja del día ") + q(desde_db(pendientes.front().fecha)) +
                    QStringLiteral(" no fue cerrada. ¿Desea cerrarla ahora y generar el PDF con "
                                   "todos sus movimientos?");
    if (pendientes.size() > 1)
        texto += QStringLiteral("\n\nTambién hay %1 caja(s) anterior(es) sin cerrar.")
                     .arg(pendientes.size() - 1);
    // The day's checklist lists what those days left open as well.
    if (!_puede("caja_ver")) {
        if (dialogos().preguntar_si_no(this, QStringLiteral("Cierre de caja pendiente"), texto))
            _dialog_cerrar_caja(pendientes.front().id);
        return;
    }
    const Respuesta r =
        dialogos().preguntar_con_opcion(this, QStringLiteral("Cierre de caja pendiente"), texto,
                                        QStringLiteral("Ver cierre del día"), Respuesta::si);
    if (r == Respuesta::si)
        _dialog_cerrar_caja(pendientes.front().id);
    else if (r == Respuesta::otra)
        mostrar_cierre_dia();
}

void Quendal::_preguntar_por_la_caja(const std::function<void()>& terminar) {
    std::optional<Caja> caja;
    if (_puede("caja_cerrar"))
        caja = FinanzasService().caja_hoy();
    if (caja && caja->estado == "ABIERTA") {
        const Respuesta r = dialogos().preguntar_si_no_cancelar(
            this, QStringLiteral("Caja del día aún abierta"),
            QStringLiteral("La caja de hoy todavía no fue cerrada. Por favor, cerrala antes de "
                           "salir.\n\nSÍ: cerrar la caja ahora y salir.\nNO: salir igualmente, "
                           "dejando la caja pendiente.\nCANCELAR: permanecer en el programa."),
            Respuesta::cancelar); // Enter stays: closing the box is asked on purpose
        if (r == Respuesta::cancelar)
            return;
        if (r == Respuesta::si) {
            _dialog_cerrar_caja(caja->id, terminar);
            return;
        }
    }
    terminar();
}

void Quendal::_solicitar_salida() {
    _preguntar_por_la_caja([this] { destruir(); });
}

void Quendal::cerrar_sesion() {
    if (!destruida_)
        _preguntar_por_la_caja([this] { _terminar_sesion(); });
}

void Quendal::_terminar_sesion() {
    if (destruida_)
        return;
    destruida_ = true;
    sesion_cerrada_ = true;
    // The phone panel keeps serving: it belongs to the computer, not to the
    // user who leaves the desk.
    // Its forms and dialogs go with it.
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->isWindow() && w->isVisible())
            ventanas << w;
    for (const QPointer<QWidget>& w : ventanas) {
        if (auto* t = qobject_cast<ToplevelSeguro*>(w.data()))
            t->cerrar_sin_preguntar();
        else if (w)
            w->close();
    }
    close();
}

void Quendal::destruir() {
    if (destruida_)
        return;
    destruida_ = true;
    try {
        detener_servidor();
    } catch (...) {
        // Stopping the panel at exit ignores every failure.
    }
    close();
}

void Quendal::keyPressEvent(QKeyEvent* evento) {
    const auto modificadores = evento->modifiers() & ~Qt::KeypadModifier;
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        modificadores == Qt::NoModifier && pulsar_boton_con_foco(this))
        return;
    QWidget::keyPressEvent(evento);
}

void Quendal::closeEvent(QCloseEvent* evento) {
    if (destruida_) {
        evento->accept();
        return;
    }
    // A close() made by the exit flow from here is ignored by the toolkit
    // (the window is already closing): decide with the event itself.
    proteger([this] { _solicitar_salida(); });
    if (destruida_)
        evento->accept();
    else
        evento->ignore();
}

} // namespace quendal
