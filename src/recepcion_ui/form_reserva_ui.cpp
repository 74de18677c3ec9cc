// The new-reservation form: the holder, the dates and people, the search of
// free rooms, the companions one by one, and the total with the deposit.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/campo_digitos.h"
#include "piezas_ui/campos_finanzas.h"
#include "recepcion_ui/mas_datos_ui.h"
#include "recepcion_ui/propuesta_tarifa.h"
#include "registro/registro.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/selector_fecha.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <map>
#include <memory>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The field's text after recortar; the required-name checks test what is left.
std::string t(const QLineEdit* e) {
    return recortar(e->text().toStdString());
}

// An empty color keeps the default text color; the label is appended to the parent's column and
// returned for renaming.
QLabel* etiqueta(QWidget* padre, const QString& texto, int size = 13, bool negrita = false,
                 const QString& color = {}) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(size, negrita));
    l->setWordWrap(true);
    if (!color.isEmpty())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    columna(padre)->addWidget(l);
    return l;
}

// Each field is a caption label followed by its line edit; the object names repeat between the
// holder form and the companion dialog, which are different windows.
QLineEdit* entrada_con_etiqueta(QWidget* padre, const QString& texto, const QString& placeholder,
                                const char* nombre) {
    etiqueta(padre, texto);
    auto* e = new QLineEdit(padre);
    e->setPlaceholderText(placeholder);
    e->setObjectName(nombre);
    columna(padre)->addWidget(e);
    return e;
}

// Unlike the availability page's panel, this one is added to the parent's column here and always
// uses the same dark color.
QFrame* panel(QWidget* padre, const char* nombre) {
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: #202020; border-radius: 8px; }")
                         .arg(QString::fromUtf8(nombre)));
    columna(f);
    columna(padre)->addWidget(f);
    return f;
}

// Used on panels whose own buttons trigger the redraw (a card, a "Quitar"), so widgets are hidden
// now and deleted only from the event loop, never while their click handler is still running; the
// panel's layout is kept for refilling.
void vaciar(QWidget* w) {
    for (QObject* hijo : w->children())
        if (auto* h = qobject_cast<QWidget*>(hijo)) {
            h->hide();
            h->deleteLater();
        }
}

// The state of one open form.
struct EstadoForm {
    // Empty until a card is chosen, and emptied again by each successful search.
    std::optional<std::int64_t> elegida;
    QString texto_elegida;
    // The cards of the latest search by room id, used to restyle them when one is chosen; emptied
    // before those cards are deleted.
    std::map<std::int64_t, QPushButton*> tarjetas;
    // Kept in display order; a row's "Quitar" removes the entry at that row's index.
    std::vector<DatosHuesped> acompanantes;
    // The room passed in from the map; each search tries to choose it again.
    std::optional<std::int64_t> preseleccionada;
};

// The companions expected by the count of people: people less one, at
// least 0, taking 1 person when the field is not all digits.
std::int64_t esperados(const QString& personas) {
    bool ok = false;
    const long long n = personas.toLongLong(&ok);
    // For example "4" gives 3, "1" gives 0, "-2" reads as -2 and is clamped to 0, and "" gives 0.
    return (ok && !personas.isEmpty()) ? std::max<long long>(0, n - 1) : 0;
}

bool solo_digitos(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Prefills the form from whichever optional arguments are set; every handler below shares `estado`
// and the widgets by capture.
void RecepcionUI::form_reserva(std::optional<std::int64_t> habitacion_preseleccionada,
                               std::optional<Fecha> fecha_entrada,
                               std::optional<Fecha> fecha_salida,
                               std::optional<std::int64_t> cantidad_personas) {
    // Any of the three window-service checks stops the form before anything is built.
    if (!v_._autorizar("reservas_crear") || !v_._turno_disponible() ||
        v_._mostrar_ventana_ya_abierta(NUEVA_RESERVA))
        return;
    // Without rooms there is nothing to choose, so the window is not opened.
    if (HotelService().listar_habitaciones().empty()) {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Sin habitaciones"),
                               QStringLiteral("Primero cargue las habitaciones del hotel."));
        return;
    }
    auto estado = std::make_shared<EstadoForm>();
    estado->preseleccionada = habitacion_preseleccionada;

    auto* win = new ToplevelSeguro(v_.ventana(), QStringLiteral("Nueva reserva"));
    win->setObjectName("nuevaReservaVentana");
    ajustar_ventana(win, 820, 720);
    const QSize pantalla = tamano_pantalla(win);
    // The minimum size shrinks on small screens: on 1366×768 it stays 760×550, on 800×600 it
    // becomes 710×465.
    win->setMinimumSize(std::min(760, pantalla.width() - 90),
                        std::min(550, pantalla.height() - 135));
    // `cerrar` is the closing function handed back by the single-window registration; it is called
    // after a successful save.
    const std::function<void()> cerrar = v_._registrar_ventana_unica(NUEVA_RESERVA, win);
    // Lets the closures tell whether the window still exists; the dialogs use it as their parent.
    QPointer<ToplevelSeguro> ventana(win);

    auto* raiz = new QVBoxLayout(win);
    raiz->setContentsMargins(0, 0, 0, 0);
    // The fields scroll inside the window while the footer with "Guardar reserva" stays below
    // them, always visible.
    auto* scroll = new QScrollArea(win);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cuerpo = new QWidget(scroll);
    columna(cuerpo)->setContentsMargins(22, 18, 22, 18);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll, 1);
    auto* pie = new QFrame(win);
    auto* fila_pie = new QHBoxLayout(pie);
    fila_pie->setContentsMargins(16, 10, 16, 10);
    auto* pista = new QLabel(
        QStringLiteral("Desplácese por el formulario para revisar los datos antes de guardar."),
        pie);
    pista->setStyleSheet("color: #9a9a9a;");
    fila_pie->addWidget(pista, 1);
    auto* guardar = new BotonLegible(
        pie, "compacto", OpcionesBoton("Guardar reserva").alto(50).ancho(220).fuente(15, true));
    guardar->setObjectName("guardarButton");
    // The width is fixed at 220, keeping the height the button got from its options.
    guardar->setFixedSize(220, guardar->height());
    fila_pie->addWidget(guardar);
    raiz->addWidget(pie);
    win->set_accion_principal(guardar);

    etiqueta(cuerpo, QStringLiteral("Datos del titular"), 18, true);
    QLineEdit* nombre = entrada_con_etiqueta(cuerpo, QStringLiteral("Nombre *"),
                                             QStringLiteral("Nombre"), "nombreLineEdit");
    QLineEdit* apellido = entrada_con_etiqueta(cuerpo, QStringLiteral("Apellido *"),
                                               QStringLiteral("Apellido"), "apellidoLineEdit");
    QLineEdit* dni = entrada_con_etiqueta(cuerpo, QStringLiteral("DNI / Documento"),
                                          QStringLiteral("Documento"), "dniLineEdit");
    QLineEdit* celular = entrada_con_etiqueta(
        cuerpo, QStringLiteral("Celular"), QStringLiteral("Número de celular"), "celularLineEdit");
    QLineEdit* email = entrada_con_etiqueta(cuerpo, QStringLiteral("Email"),
                                            QStringLiteral("Correo electrónico"), "emailLineEdit");
    // Extra holder data; its datos() is read only on save.
    auto* mas_titular = new MasDatos(cuerpo);
    columna(cuerpo)->addWidget(mas_titular);

    etiqueta(cuerpo, QStringLiteral("Datos de la estadía"), 18, true);
    auto* fechas = new QHBoxLayout;
    const Fecha llegada = fecha_entrada.value_or(hoy());
    auto* entrada = new SelectorFecha(cuerpo, QStringLiteral("Check-in"), llegada);
    entrada->setObjectName("entradaSelectorFecha");
    // The departure defaults to the day after the arrival.
    auto* salida =
        new SelectorFecha(cuerpo, QStringLiteral("Check-out"),
                          fecha_salida.value_or(fecha_desde_db(sumar_dias(a_db(llegada), 1))));
    salida->setObjectName("salidaSelectorFecha");
    fechas->addWidget(entrada);
    fechas->addWidget(salida);
    columna(cuerpo)->addLayout(fechas);
    etiqueta(cuerpo, QStringLiteral("Cantidad total de personas"));
    CampoDigitos* personas = ServiciosVentana::_variable_numerica(
        cuerpo, QString::number(cantidad_personas.value_or(1)));
    personas->setObjectName("personasLineEdit");
    columna(cuerpo)->addWidget(personas);

    etiqueta(cuerpo, QStringLiteral("Seleccione una habitación disponible"), 18, true);
    QFrame* panel_hab = panel(cuerpo, "habitacionesFrame");
    etiqueta(panel_hab,
             QStringLiteral("Presione 'Buscar habitaciones disponibles' para ver las opciones."),
             13, false, QStringLiteral("#9a9a9a"));
    QLabel* elegida = etiqueta(cuerpo, QStringLiteral("Habitación seleccionada: ninguna"));
    elegida->setObjectName("habitacionElegidaLabel");
    auto* buscar = new BotonLegible(
        cuerpo, "compacto", OpcionesBoton("Buscar habitaciones disponibles").alto(42).ancho(290));
    buscar->setObjectName("buscarButton");
    buscar->setFixedWidth(290);
    columna(cuerpo)->addWidget(buscar);

    etiqueta(cuerpo, QStringLiteral("Acompañantes"), 18, true);
    etiqueta(cuerpo, QStringLiteral("Agregue los datos de cada acompañante de forma individual."),
             13, false, QStringLiteral("#9a9a9a"));
    QFrame* panel_acomp = panel(cuerpo, "acompanantesFrame");
    // Empty until the companion list is first drawn, which fills in the count.
    QLabel* contador = etiqueta(cuerpo, {});
    contador->setObjectName("contadorLabel");
    auto* agregar = new BotonLegible(
        cuerpo, "compacto",
        OpcionesBoton("+ Agregar acompañante").ancho(220).colores("#3b5f7a", "#3b5f7a"));
    agregar->setObjectName("agregarAcompananteButton");
    agregar->setFixedWidth(220);
    columna(cuerpo)->addWidget(agregar);

    etiqueta(cuerpo, QStringLiteral("Observaciones"));
    auto* obs = new QPlainTextEdit(cuerpo);
    obs->setObjectName("observacionesTextEdit");
    obs->setFixedHeight(80);
    columna(cuerpo)->addWidget(obs);

    etiqueta(cuerpo, QStringLiteral("Información de pago"), 18, true);
    QLineEdit* total = _campo(cuerpo, QStringLiteral("Importe TOTAL de la estadía ($)"), {},
                              QStringLiteral("Ej.: 120000 o 120000,50"), true);
    total->setObjectName("totalLineEdit");
    // The rate table's proposal for the chosen room, dates and persons.
    auto* propuesta = new PropuestaTarifa(cuerpo, total, [=] {
        // The closure reads the current choice, dates and people on every call, so a refresh
        // always proposes from what is on screen.
        return DatosPropuesta{estado->elegida, entrada->get_fecha(), salida->get_fecha(),
                              personas->text()};
    });
    columna(cuerpo)->addWidget(propuesta);
    // Date and people changes refresh the proposal here; a room choice refreshes it from `elegir`.
    for (SelectorFecha* f : {entrada, salida})
        QObject::connect(f, &SelectorFecha::fecha_cambiada, propuesta,
                         &PropuestaTarifa::actualizar);
    QObject::connect(personas, &QLineEdit::textChanged, propuesta, &PropuestaTarifa::actualizar);
    QLineEdit* sena = _campo(cuerpo, QStringLiteral("Seña recibida hoy ($), 0 si no deja seña"),
                             QStringLiteral("0"), QStringLiteral("Ej.: 30000"), true);
    sena->setObjectName("senaLineEdit");
    QStringList metodos;
    // The payment methods appear in the order FinanzasService::METODOS lists them.
    for (const auto& m : FinanzasService::METODOS)
        metodos << q(m);
    QComboBox* metodo = _combo(cuerpo, QStringLiteral("Método utilizado para la seña"), metodos);
    metodo->setObjectName("metodoComboBox");
    etiqueta(cuerpo,
             QStringLiteral("Las señas se registran en la caja de HOY. Abra la caja antes de "
                            "recibir dinero."),
             13, false, QStringLiteral("#9a9a9a"));

    // --- Companions list ---
    // The list redraws itself from its own "Quitar" buttons; the buttons are
    // deleted only once control returns to the event loop.
    auto dibujar = std::make_shared<std::function<void()>>();
    // The "Quitar" handlers hold only this weak reference, so the buttons the function creates do
    // not keep the function alive; if it is gone, lock() fails and a click only erases the entry.
    const std::weak_ptr<std::function<void()>> dibujar_debil = dibujar;
    *dibujar = [=] {
        // Each draw rebuilds the whole list, so the row numbers and the indices captured by
        // "Quitar" always match the vector.
        vaciar(panel_acomp);
        if (estado->acompanantes.empty())
            etiqueta(panel_acomp, QStringLiteral("Todavía no se agregaron acompañantes."), 13,
                     false, QStringLiteral("#9a9a9a"));
        for (std::size_t i = 0; i < estado->acompanantes.size(); ++i) {
            const DatosHuesped& a = estado->acompanantes[i];
            auto* fila_w = new QFrame(panel_acomp);
            fila_w->setObjectName("acompananteFrame");
            fila_w->setStyleSheet("QFrame#acompananteFrame { background-color: #2a2a2a; }");
            auto* fila = new QHBoxLayout(fila_w);
            QString texto = QStringLiteral("%1. ").arg(i + 1) + q(a.nombre + " " + a.apellido);
            if (!a.dni.empty())
                texto += QStringLiteral(" · DNI ") + q(a.dni);
            auto* l = new QLabel(texto, fila_w);
            l->setObjectName("acompananteLabel");
            fila->addWidget(l, 1);
            auto* quitar =
                new BotonLegible(fila_w, "compacto",
                                 OpcionesBoton("Quitar").ancho(70).colores("#8b2d2d", "#8b2d2d"));
            quitar->setObjectName("quitarButton");
            fila->addWidget(quitar);
            columna(panel_acomp)->addWidget(fila_w);
            // `i` is the row's index at drawing time; erasing it and redrawing renumbers the rest.
            // With three companions, "Quitar" on row 2 erases index 1 and the list redraws as rows
            // 1 and 2.
            QObject::connect(quitar, &QPushButton::clicked, fila_w, [estado, i, dibujar_debil] {
                estado->acompanantes.erase(estado->acompanantes.begin() +
                                           static_cast<std::ptrdiff_t>(i));
                if (const auto d = dibujar_debil.lock())
                    (*d)();
            });
        }
        // The expected count comes from the people field when the list is drawn, so editing people
        // alone does not update this line until the next draw.
        contador->setText(QStringLiteral("Acompañantes agregados: %1 · Según la cantidad total, "
                                         "se esperan hasta %2")
                              .arg(estado->acompanantes.size())
                              .arg(esperados(personas->text())));
    };
    // The strong owner of the drawing function; copies of it in the add-companion handlers keep it
    // alive for the window's connections.
    const auto dibujar_acompanantes = [dibujar] { (*dibujar)(); };
    // The first draw shows the empty message and a count of 0.
    dibujar_acompanantes();

    // --- Room cards ---
    const auto elegir = [=](std::int64_t id, const QString& texto) {
        estado->elegida = id;
        estado->texto_elegida = texto;
        if (ventana)
            ventana->marcar_cambio(); // a choice Escape must not drop unasked
        elegida->setText(QStringLiteral("Habitación seleccionada: ") + texto);
        for (auto [hid, b] : estado->tarjetas)
            b->setStyleSheet(hid == id ? estilo_boton("#1f6aa5", "#1f6aa5") +
                                             "QPushButton { border: 2px solid #ffffff; }"
                                       : estilo_boton("#343434", "#454545"));
        propuesta->actualizar();
    };
    // All checks run before anything is cleared, so a failed check leaves the previous cards and
    // choice in place.
    const auto buscar_libres = [=] {
        try {
            const auto fe = entrada->get_fecha();
            const auto fs = salida->get_fecha();
            if (!fe || !fs)
                throw ErrorValidacion("Seleccione las fechas de check-in y check-out.");
            validar_rango(*fe, *fs);
            if (!solo_digitos(personas->text()) || personas->text().toLongLong() <= 0)
                throw ErrorValidacion("Ingrese una cantidad de personas válida.");
            const auto libres = HotelService().habitaciones_disponibles(
                a_db(*fe), a_db(*fs), personas->text().toLongLong());
            // The previous choice is dropped because it may not be free for the new dates or
            // people.
            estado->elegida.reset();
            estado->texto_elegida.clear();
            elegida->setText(QStringLiteral("Habitación seleccionada: ninguna"));
            propuesta->actualizar();
            // The map is emptied before `vaciar` schedules the cards for deletion, so `elegir`
            // never restyles a deleted button.
            estado->tarjetas.clear();
            vaciar(panel_hab);
            if (libres.empty()) {
                etiqueta(panel_hab,
                         QStringLiteral("No hay habitaciones disponibles para las fechas y "
                                        "cantidad de personas seleccionadas."),
                         13, false, QStringLiteral("#ef9a9a"))
                    ->setObjectName("sinLibresLabel");
                // With a map room, an empty result also gets a warning box explaining why that
                // room was not chosen.
                if (estado->preseleccionada)
                    dialogos().advertencia(
                        ventana, QStringLiteral("Sin disponibilidad"),
                        QStringLiteral("La habitación seleccionada en el mapa no puede reservarse "
                                       "en esas fechas. Revise sus reservas ya existentes o "
                                       "cambie el período."));
                return;
            }
            auto* grilla_w = new QWidget(panel_hab);
            auto* grilla = new QGridLayout(grilla_w);
            for (int c = 0; c < 3; ++c)
                grilla->setColumnStretch(c, 1);
            int n = 0;
            for (const Habitacion& h : libres) {
                auto* b = new BotonLegible(
                    grilla_w, "tarjeta",
                    OpcionesBoton(QStringLiteral("Habitación %1\nPiso %2 · %3\nCapacidad: %4")
                                      .arg(q(h.numero), q(h.piso), q(h.tipo))
                                      .arg(h.capacidad))
                        .alto(68)
                        .ancho(220)
                        .colores("#343434", "#454545"));
                b->setObjectName(QStringLiteral("tarjeta%1Button").arg(q(h.numero)));
                const QString texto =
                    QStringLiteral("Habitación %1 - Piso %2").arg(q(h.numero), q(h.piso));
                const std::int64_t id = h.id;
                QObject::connect(b, &QPushButton::clicked, b,
                                 [elegir, id, texto] { elegir(id, texto); });
                // A repeated id keeps only its last card in the map.
                estado->tarjetas[id] = b;
                grilla->addWidget(b, n / 3, n % 3);
                ++n;
            }
            columna(panel_hab)->addWidget(grilla_w);
            // `preseleccionada` is never cleared, so every search picks the map room again when it
            // is free, or warns when it is not.
            if (estado->preseleccionada) {
                const auto it =
                    std::find_if(libres.begin(), libres.end(), [&](const Habitacion& h) {
                        return h.id == *estado->preseleccionada;
                    });
                if (it != libres.end())
                    elegir(
                        it->id,
                        QStringLiteral("Habitación %1 - Piso %2").arg(q(it->numero), q(it->piso)));
                else
                    dialogos().advertencia(
                        ventana, QStringLiteral("Habitación no disponible"),
                        QStringLiteral("La habitación elegida en el mapa NO está disponible para "
                                       "las fechas y cantidad de personas seleccionadas. Consulte "
                                       "sus reservas existentes y elija otras fechas u otra "
                                       "habitación."));
            }
        } catch (const std::exception& e) {
            dialogos().error(ventana, QStringLiteral("Disponibilidad"), mensaje_error(e));
        }
    };
    QObject::connect(buscar, &QPushButton::clicked, win, buscar_libres);
    // Enter after the persons looks for rooms: the next step of the form.
    QObject::connect(personas, &QLineEdit::returnPressed, win, buscar_libres);

    // --- Adding a companion ---
    QObject::connect(agregar, &QPushButton::clicked, win, [=] {
        // With people "3" the limit is 2; with "1" it is 0, which selects the single-person
        // message.
        const auto limite = static_cast<std::size_t>(esperados(personas->text()));
        // The limit is enforced here only when the people field is all digits; the save step
        // checks the count again.
        if (solo_digitos(personas->text()) && estado->acompanantes.size() >= limite) {
            dialogos().informacion(
                ventana, QStringLiteral("Acompañantes"),
                limite == 0 ? QStringLiteral("La reserva está configurada para una sola persona.")
                            : QStringLiteral("Ya agregó la cantidad de acompañantes indicada en la "
                                             "reserva."));
            return;
        }
        auto* d = new ToplevelSeguro(ventana, QStringLiteral("Agregar acompañante"));
        d->setObjectName("acompananteVentana");
        ajustar_ventana(d, 500, 480);
        // Application-modal, so the reservation form cannot change underneath while a companion is
        // being entered.
        d->setWindowModality(Qt::ApplicationModal);
        columna(d)->setContentsMargins(22, 18, 22, 18); // the form's own margins
        etiqueta(d, QStringLiteral("Nuevo acompañante"), 18, true);
        QLineEdit* a_nombre =
            entrada_con_etiqueta(d, QStringLiteral("Nombre *"), {}, "nombreLineEdit");
        QLineEdit* a_apellido =
            entrada_con_etiqueta(d, QStringLiteral("Apellido *"), {}, "apellidoLineEdit");
        QLineEdit* a_dni =
            entrada_con_etiqueta(d, QStringLiteral("DNI / Documento"), {}, "dniLineEdit");
        QLineEdit* a_cel =
            entrada_con_etiqueta(d, QStringLiteral("Celular"), {}, "celularLineEdit");
        auto* a_mas = new MasDatos(d);
        columna(d)->addWidget(a_mas);
        auto* ok = new BotonLegible(d, "compacto", OpcionesBoton("Agregar acompañante").ancho(220));
        ok->setObjectName("agregarButton");
        columna(d)->addWidget(ok);
        columna(d)->addStretch(1);
        d->set_accion_principal(ok);
        // Guarded pointer to the dialog, used as the parent of its message boxes.
        QPointer<ToplevelSeguro> dialogo(d);
        QObject::connect(ok, &QPushButton::clicked, d, [=] {
            if (t(a_nombre).empty() || t(a_apellido).empty()) {
                dialogos().error(dialogo, QStringLiteral("Acompañante"),
                                 QStringLiteral("Nombre y apellido son obligatorios."));
                return;
            }
            DatosHuesped nuevo(t(a_nombre), t(a_apellido), t(a_dni), t(a_cel));
            try {
                const std::string persona = nuevo.nombre + " " + nuevo.apellido;
                // A rejected extra-data block shows its error and adds nothing, leaving the fields
                // as typed.
                nuevo.registro = normalizar_registro(a_mas->datos(persona), persona);
            } catch (const std::exception& e) {
                dialogos().error(dialogo, QStringLiteral("Acompañante"), mensaje_error(e));
                return;
            }
            // The new companion marks the form as changed and redraws the list before deciding
            // whether to close the dialog.
            estado->acompanantes.push_back(std::move(nuevo));
            if (ventana)
                ventana->marcar_cambio();
            dibujar_acompanantes();
            // Reaching the expected count ends the dialog with a notice instead of offering
            // another companion.
            if (estado->acompanantes.size() >=
                static_cast<std::size_t>(esperados(personas->text()))) {
                dialogos().informacion(dialogo, QStringLiteral("Acompañantes"),
                                       QStringLiteral("Se completó la cantidad de acompañantes "
                                                      "indicada."));
                dialogo->destroy();
                return;
            }
            if (dialogos().preguntar_si_no(dialogo, QStringLiteral("Acompañantes"),
                                           QStringLiteral("Acompañante agregado correctamente.\n\n"
                                                          "¿Desea agregar otro acompañante?"))) {
                // Answering yes clears every field, including the extra data, for the next
                // companion.
                for (QLineEdit* e : {a_nombre, a_apellido, a_dni, a_cel})
                    e->clear();
                a_mas->limpiar();
                a_nombre->setFocus();
            } else {
                dialogo->destroy();
            }
        });
        d->show();
        d->raise();
        a_nombre->setFocus();
    });

    // --- Saving ---
    QObject::connect(guardar, &QPushButton::clicked, win, [=, this] {
        try {
            if (!estado->elegida)
                throw ErrorValidacion("Busque disponibilidad y seleccione una habitación.");
            const auto fe = entrada->get_fecha();
            const auto fs = salida->get_fecha();
            if (!fe || !fs)
                throw ErrorValidacion("Seleccione las fechas de check-in y check-out.");
            validar_rango(*fe, *fs);
            if (!solo_digitos(personas->text()) || personas->text().toLongLong() <= 0)
                throw ErrorValidacion("Ingrese una cantidad de personas válida.");
            const std::int64_t cantidad = personas->text().toLongLong();
            const auto n_acomp = static_cast<std::int64_t>(estado->acompanantes.size());
            // For example 2 people with 2 companions loaded fails, since only 1 fits.
            if (n_acomp > cantidad - 1)
                throw ErrorValidacion(
                    "Hay más acompañantes cargados que la cantidad total de personas indicada.");
            DatosHuesped titular(t(nombre), t(apellido), t(dni), t(celular), t(email));
            if (t(nombre).empty() || t(apellido).empty())
                throw ErrorValidacion("Nombre y apellido del titular son obligatorios.");
            // The holder's extra data may throw here; the error box below reports it.
            titular.registro = mas_titular->datos(titular.nombre + " " + titular.apellido);
            // Fewer companions only asks: 4 people with 1 companion reports 2 missing, and
            // answering no returns to the form.
            if (n_acomp < cantidad - 1 &&
                !dialogos().preguntar_si_no(
                    ventana, QStringLiteral("Faltan acompañantes"),
                    QStringLiteral("Indicó %1 personas, pero faltan registrar %2 acompañante(s)."
                                   "\n\n¿Desea guardar la reserva de todas formas?")
                        .arg(cantidad)
                        .arg(cantidad - 1 - n_acomp)))
                return;
            // Both amounts go through centavos and are compared as integers.
            const std::int64_t total_c = centavos(total->text().toStdString());
            const std::int64_t sena_c = centavos(sena->text().toStdString());
            if (sena_c > total_c)
                throw ErrorValidacion("La seña no puede superar el importe total de la estadía.");
            // The payment permission is needed only when a deposit is actually entered.
            if (sena_c != 0 && !v_._puede("cobros"))
                throw ErrorPermiso("Tu usuario puede crear reservas, pero no cobrar señas.");
            // A $0 total needs explicit confirmation, with "no" as the default answer.
            if (total_c == 0 &&
                !dialogos().preguntar_si_no(ventana, QStringLiteral("Reserva sin importe"),
                                            QStringLiteral("El total de la estadía quedó en $0.\n\n"
                                                           "¿Desea guardar la reserva sin precio?"),
                                            Respuesta::no))
                return;
            HotelService().crear_reserva(
                *estado->elegida, titular, a_db(*fe), a_db(*fs), cantidad,
                obs->toPlainText().toStdString(), estado->acompanantes, total_c, sena_c,
                metodo->currentText().toStdString(),
                propuesta->acordada(*estado->elegida, a_db(*fe), a_db(*fs), cantidad));
            dialogos().informacion(ventana, QStringLiteral("Reserva"),
                                   QStringLiteral("Reserva creada correctamente."));
            // Closes the single window before switching the main area to the reservations list.
            cerrar();
            nav_.mostrar_reservas();
        } catch (const std::exception& e) {
            dialogos().error(ventana, QStringLiteral("Error"), mensaje_error(e));
        }
    });

    win->show();
    win->raise();
    // A room from the map starts the search at once, so it is chosen, or a warning explains why
    // not, as soon as the form opens.
    if (habitacion_preseleccionada)
        buscar_libres();
}

} // namespace quendal
