// The rooms, availability, guests, revision and history pages against real
// database files.
#include "soporte/recepcion_prueba.h"

#include "database/database.h"
#include "piezas_ui/arbol_hotel.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

class Paginas : public pruebas::Recepcion {
protected:
    // Returns the first ArbolHotel anywhere below the current area, or null when the page shows
    // none.
    static ArbolHotel* tabla(const Quendal& v) { return v.area()->findChild<ArbolHotel*>(); }
    // Reads column c of every top-level row in display order. The loop checks for a null table, so
    // a page without a table yields an empty list and the comparison fails instead of crashing.
    static QStringList columna(const Quendal& v, int c) {
        QStringList r;
        auto* t = tabla(v);
        for (int i = 0; t && i < t->topLevelItemCount(); ++i)
            r << t->topLevelItem(i)->text(c);
        return r;
    }
    // Makes the first row whose column 0 equals the text the current item. Unlike columna, it
    // dereferences the table without a null check, so a table page must be showing.
    static void elegir_fila(const Quendal& v, const QString& texto_columna_0) {
        auto* t = tabla(v);
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == texto_columna_0) {
                t->setCurrentItem(t->topLevelItem(i));
                return;
            }
        // Reached only when no row matched. ADD_FAILURE is non-fatal, so the test goes on with the
        // selection unchanged and later checks report what follows from that.
        ADD_FAILURE() << "no row " << texto_columna_0.toStdString();
    }
    // Fills and saves the room form `w`.
    static void llenar_habitacion(QWidget* w, const QString& numero, const QString& piso,
                                  const QString& tipo, const QString& capacidad,
                                  const QString& obs = {}) {
        // An ASSERT inside a void helper returns only from the helper, not from the calling test.
        ASSERT_NE(w, nullptr);
        // Each field is found by object name. A name missing from the form makes findChild return
        // null and the call crash.
        w->findChild<QLineEdit*>("numeroLineEdit")->setText(numero);
        w->findChild<QLineEdit*>("pisoLineEdit")->setText(piso);
        w->findChild<QLineEdit*>("tipoLineEdit")->setText(tipo);
        w->findChild<QLineEdit*>("capacidadLineEdit")->setText(capacidad);
        w->findChild<QPlainTextEdit*>("observacionesTextEdit")->setPlainText(obs);
        // Save is pressed only after every field is set, so the form validates the values just
        // written.
        pulsar(w, "guardarButton");
    }
    // The tile is looked up by a name built from the number, e.g. "101" gives
    // "habitacion101Button". Returns null when the map shows no tile for that room.
    static QPushButton* baldosa(const Quendal& v, const QString& numero) {
        return v.area()->findChild<QPushButton*>("habitacion" + numero + "Button");
    }
};

TEST_F(Paginas, un_hotel_nuevo_carga_tres_habitaciones_en_dos_pisos_y_el_mapa_las_ordena) {
    // The fixture's hotel starts with no rooms, so the table of the owner's window is empty before
    // the loop.
    Quendal v(duenio_);
    v.mostrar_habitaciones();
    ASSERT_EQ(v.titulo(), "Agregar habitaciones");
    EXPECT_EQ(tabla(v)->topLevelItemCount(), 0);
    struct Alta {
        const char* numero;
        const char* piso;
        const char* tipo;
        const char* capacidad;
        const char* obs;
    };
    // The rows are given out of order, and the third has an empty type and capacity "3a". This
    // exercises sorting, the default type and digit filtering in a single pass.
    const Alta altas[] = {{"201", "2", "Suite", "4", "Vista al lago"},
                          {"102", "1", "Doble", "2", ""},
                          {"101", "1", "", "3a", "Planta baja"}};
    for (const auto& a : altas) {
        // Each pass opens a fresh form. A null form stops the test, and a form still open after
        // saving means that room was refused.
        pulsar(v.area(), "agregarHabitacionButton");
        QWidget* w = ventana("nuevaHabitacionVentana");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Nueva habitación");
        llenar_habitacion(w, a.numero, a.piso, a.tipo, a.capacidad, a.obs);
        EXPECT_EQ(ventana("nuevaHabitacionVentana"), nullptr) << a.numero;
    }
    // No dialog at all means none of the three rows was refused.
    EXPECT_TRUE(dialogos_.mostrados().empty());
    // Floor, then number; an empty type is the standard one; letters typed
    // in the capacity leave only its digits.
    EXPECT_EQ(columna(v, 0), (QStringList{"101", "102", "201"}));
    EXPECT_EQ(columna(v, 2), (QStringList{"Estándar", "Doble", "Suite"}));
    EXPECT_EQ(columna(v, 3), (QStringList{"3", "2", "4"}));
    // Search ignores case and looks at the notes: "LAGO" matches only 201, whose observation holds
    // "lago".
    buscar(v.area(), "LAGO");
    EXPECT_EQ(columna(v, 0), QStringList{"201"});

    v.mostrar_mapa();
    QStringList pisos;
    // The labels are gathered in the order findChildren returns them, and the test expects floor 1
    // before floor 2.
    for (auto* l : v.area()->findChildren<QLabel*>("pisoLabel"))
        pisos << l->text();
    EXPECT_EQ(pisos, (QStringList{"Piso 1", "Piso 2"}));
    for (const char* n : {"101", "102", "201"})
        EXPECT_NE(baldosa(v, n), nullptr) << n;
}

TEST_F(Paginas, un_numero_repetido_aun_de_una_habitacion_desactivada_se_rechaza) {
    // Room 101 gets a reservation that is then cancelled. Because it has history, deleting it only
    // deactivates it, and its number stays taken.
    const auto h = habitacion("101");
    habitacion("102");
    hotel_.cancelar_reserva(reservar(h, 1, 2, "Ana Pérez"));
    hotel_.eliminar_habitacion(h); // has history: deactivated
    Quendal v(duenio_);
    v.mostrar_habitaciones();
    // The deactivated 101 is no longer listed, yet its number is still refused below.
    EXPECT_EQ(columna(v, 0), QStringList{"102"});
    const Mostrado repetido{"error", "Error", "Ya existe una habitación con ese número."};
    for (const char* numero : {"101", "102"}) {
        // olvidar clears the recorded dialogs, so each pass compares only what it caused.
        dialogos_.olvidar();
        pulsar(v.area(), "agregarHabitacionButton");
        QWidget* w = ventana("nuevaHabitacionVentana");
        llenar_habitacion(w, numero, "1", "Doble", "2");
        EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{repetido}) << numero;
        EXPECT_EQ(ventana("nuevaHabitacionVentana"), w) << "the form stays open";
        // The form is closed through the ToplevelSeguro close callback, and events are processed
        // so it is gone before the next pass presses add. A form still open would make that press
        // be refused instead.
        ventana<ToplevelSeguro>("nuevaHabitacionVentana")->cierre()();
        procesar_eventos();
    }
    // The service's own refusals reach the user unchanged.
    dialogos_.olvidar();
    pulsar(v.area(), "agregarHabitacionButton");
    // A floor of a single space counts as missing. The refused form stays open, so the second call
    // reuses that same window with the floor fixed and a capacity of zero.
    llenar_habitacion(ventana("nuevaHabitacionVentana"), "103", " ", "Doble", "2");
    llenar_habitacion(ventana("nuevaHabitacionVentana"), "103", "1", "Doble", "0");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Error", "Número de habitación y piso son obligatorios."},
                  {"error", "Error", "La capacidad de personas debe ser mayor a cero."}}));
    // A second new-room form is refused while one is open.
    dialogos_.olvidar();
    // The form from the previous step is still open, so this press is refused. at(0) throws if no
    // dialog was shown at all.
    pulsar(v.area(), "agregarHabitacionButton");
    EXPECT_EQ(dialogos_.mostrados().at(0).texto,
              "Ya se encuentra una ventana de nueva habitación abierta.");
}

TEST_F(Paginas, una_habitacion_ocupada_no_se_edita_ni_se_elimina) {
    const auto h = habitacion("101");
    // With the cash box open, checking in a reservation that starts on day 0 leaves 101 occupied.
    finanzas_.abrir_caja(0);
    hotel_.checkin(reservar(h, 0, 2, "Ana Pérez"));
    Quendal v(duenio_);
    v.mostrar_habitaciones();
    struct Caso {
        const char* boton;
        Mostrado aviso;
    };
    const Caso casos[] = {
        {"editarHabitacionButton",
         {"advertencia", "Habitación ocupada",
          "La habitación se encuentra ocupada y no puede modificarse hasta realizar el "
          "check-out."}},
        {"eliminarHabitacionButton",
         {"advertencia", "Habitación ocupada",
          "La habitación está ocupada. No se puede eliminar ni desactivar."}},
    };
    // Each button is pressed twice. First with nothing selected, which must give only the
    // select-a-room warning. Then with 101 selected, which must give that button's occupancy
    // warning.
    for (const auto& c : casos) {
        dialogos_.olvidar();
        tabla(v)->clearSelection();
        pulsar(v.area(), c.boton);
        EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"advertencia", "Seleccione",
                                                                 "Seleccione una habitación."}}))
            << c.boton;
        dialogos_.olvidar();
        elegir_fila(v, "101");
        pulsar(v.area(), c.boton);
        EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{c.aviso}) << c.boton;
    }
    // Neither the edit form opened nor was the room removed.
    EXPECT_EQ(ventana("editarHabitacionVentana"), nullptr);
    EXPECT_EQ(hotel_.listar_habitaciones().size(), 1u);
}

TEST_F(Paginas, editar_cambia_la_habitacion_y_eliminar_borra_o_desactiva_segun_su_historia) {
    const auto con_historia = habitacion("101");
    habitacion("102");
    const auto r = reservar(con_historia, 1, 2, "Ana Pérez");
    // bloque runs SQL directly. Marking the reservation FINALIZADA gives 101 history without
    // leaving a live stay.
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE reservas SET estado = 'FINALIZADA' WHERE id = ?", {r});
    });
    Quendal v(duenio_);
    v.mostrar_habitaciones();

    // Room 102 has never had a reservation. Editing renumbers it to 105, and the table re-sorts to
    // 101, 105.
    elegir_fila(v, "102");
    pulsar(v.area(), "editarHabitacionButton");
    QWidget* w = ventana("editarHabitacionVentana");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Editar habitación");
    EXPECT_EQ(w->findChild<QLineEdit*>("numeroLineEdit")->text(), "102");
    llenar_habitacion(w, "105", "1", "Triple", "3", "Renovada");
    EXPECT_EQ(ventana("editarHabitacionVentana"), nullptr);
    EXPECT_EQ(columna(v, 0), (QStringList{"101", "105"}));

    // Each room is first answered "no", which must leave the list unchanged, then "si". The
    // history-free 105 is deleted, while 101 with history is deactivated.
    for (const char* numero : {"105", "101"}) {
        const auto antes = columna(v, 0);
        elegir_fila(v, numero);
        dialogos_.responder(Respuesta::no);
        pulsar(v.area(), "eliminarHabitacionButton");
        EXPECT_EQ(columna(v, 0), antes) << "no keeps it";
        elegir_fila(v, numero);
        dialogos_.responder(Respuesta::si);
        pulsar(v.area(), "eliminarHabitacionButton");
        EXPECT_FALSE(columna(v, 0).contains(numero));
    }
    // The question says which of the two will happen.
    const auto preguntas = dialogos_.de_tipo("si_no");
    ASSERT_EQ(preguntas.size(), 4u);
    EXPECT_EQ(preguntas[1],
              (Mostrado{"si_no", "Confirmar",
                        "Se eliminará la habitación 105: nunca tuvo reservas, así que no hay "
                        "historial que conservar.\n\n¿Eliminar la habitación 105?"}));
    EXPECT_EQ(preguntas[3],
              (Mostrado{"si_no", "Confirmar",
                        "Se desactivará la habitación 101: deja de ofrecerse y de verse en el mapa "
                        "y las listas, y su historial se conserva.\n\n¿Desactivar la habitación "
                        "101?"}));
    // Every question has "no" as its default answer, so accepting the default keeps the room.
    for (const Mostrado& m : preguntas)
        EXPECT_EQ(m.predeterminada, Respuesta::no) << m.texto;
    // 105 is gone; 101 stays deactivated and its stay still shows it.
    EXPECT_EQ(bloque_lectura([](ClosingConnection& c) {
                  return c.consultar_uno("SELECT COUNT(*) AS n FROM habitaciones")->entero("n");
              }),
              1);
    // activa equal to 0 is what the deactivation leaves in the stored room.
    EXPECT_EQ(hotel_.obtener_habitacion(con_historia)->activa, 0);
    // The history still lists the finished stay under the deactivated room's number.
    v.mostrar_historial();
    EXPECT_EQ(columna(v, 0), QStringList{"101"});
    EXPECT_EQ(columna(v, 1), QStringList{"Ana Pérez"});
}

TEST_F(Paginas, fuera_de_servicio_con_motivo_y_dias_desde_la_pagina_de_habitaciones_y_su_fin) {
    const auto h = habitacion("101");
    Quendal v(duenio_);
    v.mostrar_habitaciones();
    elegir_fila(v, "101");
    pulsar(v.area(), "fueraServicioButton");
    QWidget* d = ventana("fueraServicioDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Fuera de servicio");
    EXPECT_EQ(d->findChild<QLabel*>("habitacionLabel")->text(), "Habitación 101 · Piso 1");
    auto* desde = d->findChild<SelectorFecha*>("desdeSelectorFecha");
    auto* hasta = d->findChild<SelectorFecha*>("hastaSelectorFecha");
    auto* motivo = d->findChild<QLineEdit*>("motivoLineEdit");
    // The start defaults to day 0 and the end to no date.
    EXPECT_EQ(desde->get_db(), dia(0));
    EXPECT_EQ(hasta->get_db(), std::nullopt); // no end unless given
    // Refusals keep the dialog open with what was typed.
    const struct {
        const char* motivo;
        int desde;
        std::optional<int> hasta;
        const char* error;
    } rechazos[] = {
        {"  ", 2, 5, "Debe indicar el motivo."},
        {"Pintura", -1, 5, "El primer día no puede ser anterior a hoy."},
        {"Pintura", 5, 2, "El último día no puede ser anterior al primero."},
    };
    // Each row sets the motive and both dates, presses the action and expects exactly one
    // validation error, with the same dialog still open. For example, a start on day -1 is before
    // today.
    for (const auto& r : rechazos) {
        dialogos_.olvidar();
        motivo->setText(r.motivo);
        desde->set_fecha(fecha_desde_db(dia(r.desde)));
        hasta->set_fecha(r.hasta ? std::optional(fecha_desde_db(dia(*r.hasta))) : std::nullopt);
        pulsar(d, "accionButton");
        EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"error", "Validación", r.error}}));
        EXPECT_EQ(ventana("fueraServicioDialogo"), d);
    }
    // None of the three refusals stored a period.
    EXPECT_TRUE(hotel_.listar_fuera_servicio().empty());
    dialogos_.olvidar();
    // The last refusal left motive "Pintura" with days 5..2. Setting 2..5 is all the next press
    // needs to succeed.
    desde->set_fecha(fecha_desde_db(dia(2)));
    hasta->set_fecha(fecha_desde_db(dia(5)));
    pulsar(d, "accionButton");
    EXPECT_TRUE(dialogos_.mostrados().empty());
    EXPECT_EQ(ventana("fueraServicioDialogo"), nullptr);
    auto periodos = hotel_.listar_fuera_servicio();
    ASSERT_EQ(periodos.size(), 1u);
    EXPECT_EQ(periodos[0].habitacion_id, h);
    EXPECT_EQ(periodos[0].fecha_desde, dia(2));
    EXPECT_EQ(periodos[0].fecha_hasta, dia(5));
    EXPECT_EQ(periodos[0].motivo, "Pintura");
    // Days 3..4 lie inside the 2..5 period, so 101 is not offered for them.
    EXPECT_TRUE(hotel_.habitaciones_disponibles(dia(3), dia(4)).empty());

    // Ending it asks first; "no" keeps it.
    const Mostrado pregunta{"si_no", "Terminar fuera de servicio",
                            "¿Terminar el fuera de servicio de la habitación 101?\n\n"
                            "• del 22/06/2024 al 25/06/2024: Pintura\n\n"
                            "Vuelve a ofrecerse desde hoy; los días que ya estuvo fuera de "
                            "servicio quedan registrados."};
    // Both answers show the same question listing the period. "no" leaves 1 period and "si" leaves
    // 0.
    for (const Respuesta respuesta : {Respuesta::no, Respuesta::si}) {
        dialogos_.olvidar();
        elegir_fila(v, "101");
        dialogos_.responder(respuesta);
        pulsar(v.area(), "terminarFueraServicioButton");
        EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{pregunta});
        EXPECT_EQ(hotel_.listar_fuera_servicio().size(), respuesta == Respuesta::no ? 1u : 0u);
    }
    // Once the period is ended, 101 is offered again for days 3..4.
    EXPECT_EQ(hotel_.habitaciones_disponibles(dia(3), dia(4)).size(), 1u);
    dialogos_.olvidar();
    elegir_fila(v, "101");
    // With no current period, a further press only informs.
    pulsar(v.area(), "terminarFueraServicioButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Fuera de servicio",
                                      "La habitación 101 no tiene un período fuera de servicio "
                                      "vigente."}}));

    // A room that never had a reservation but had a period is not deleted:
    // the refusal says why in a sentence.
    dialogos_.olvidar();
    // The room never had a reservation, yet deletion is refused because the out-of-service record
    // remains. The confirmation is dialog 0 and the error is dialog 1.
    elegir_fila(v, "101");
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "eliminarHabitacionButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 2u);
    EXPECT_EQ(dialogos_.mostrados()[1].tipo, "error");
    // Only the prefix is compared, because the technical detail after it comes from the failed
    // operation.
    EXPECT_TRUE(QString::fromStdString(dialogos_.mostrados()[1].texto)
                    .startsWith("La habitación 101 no puede eliminarse: tiene registros de "
                                "revisión, de fuera de servicio o de novedades de turno.\n\n"
                                "Detalle técnico: "))
        << dialogos_.mostrados()[1].texto;
    EXPECT_EQ(hotel_.listar_habitaciones().size(), 1u);
}

TEST_F(Paginas, quien_solo_ve_habitaciones_ve_la_tabla_pero_no_cambia_nada) {
    habitacion("101");
    // This employee holds only the permission to view rooms.
    const Usuario e =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"habitaciones_ver"});
    Quendal v(e);
    v.mostrar_habitaciones();
    EXPECT_EQ(columna(v, 0), QStringList{"101"});
    // For this user the add button is not created at all.
    EXPECT_EQ(v.area()->findChild<QPushButton*>("agregarHabitacionButton"), nullptr);
    // The other four buttons exist, but each press with 101 selected shows exactly one
    // access-restricted dialog and changes nothing.
    for (const char* boton : {"editarHabitacionButton", "eliminarHabitacionButton",
                              "fueraServicioButton", "terminarFueraServicioButton"}) {
        dialogos_.olvidar();
        elegir_fila(v, "101");
        pulsar(v.area(), boton);
        ASSERT_EQ(dialogos_.mostrados().size(), 1u) << boton;
        EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Acceso restringido") << boton;
    }
    EXPECT_EQ(ventana("editarHabitacionVentana"), nullptr);
    EXPECT_EQ(hotel_.listar_habitaciones().size(), 1u);
}

TEST_F(Paginas, disponibilidad_de_una_semana_y_reserva_desde_un_resultado) {
    // Each room tests one reason to show or hide for the 7..14 search. 101 is free. 102's stay
    // ends on day 7, so it is free. 103 is out of service from day 13, which touches the last
    // night. 104 holds one person. 201 is booked on days 10..12.
    const auto libre = habitacion("101", "1", 2);
    const auto sale_el_primer_dia = habitacion("102", "1", 2);
    const auto fuera = habitacion("103", "1", 2);
    habitacion("104", "1", 1); // too small for two
    const auto ocupada = habitacion("201", "2", 4);
    reservar(sale_el_primer_dia, 2, 7, "Ana Pérez");                 // leaves on the first day
    hotel_.poner_fuera_servicio(fuera, dia(13), dia(20), "Pintura"); // touches the last day
    reservar(ocupada, 10, 12, "Bruno Díaz");                         // inside the week
    finanzas_.abrir_caja(0);
    Quendal v(duenio_);
    v.mostrar_disponibilidad();
    ASSERT_EQ(v.titulo(), "Consultar disponibilidad");
    auto* entrada = v.area()->findChild<SelectorFecha*>("entradaSelectorFecha");
    auto* salida = v.area()->findChild<SelectorFecha*>("salidaSelectorFecha");
    auto* personas = v.area()->findChild<QLineEdit*>("personasLineEdit");
    // The defaults are entry on day 0, exit on day 1 and one person.
    EXPECT_EQ(entrada->get_db(), dia(0));
    EXPECT_EQ(salida->get_db(), dia(1));
    EXPECT_EQ(personas->text(), "1");

    // The errors first.
    const struct {
        int desde, hasta;
        const char* personas;
        const char* error;
    } errores[] = {{7, 7, "2", "La fecha de salida debe ser posterior a la fecha de entrada."},
                   {7, 14, "", "Ingrese una cantidad de personas válida."},
                   {7, 14, "0", "Ingrese una cantidad de personas válida."}};
    // Each case sets both dates and the persons, then must give one error dialog: equal dates,
    // empty persons and zero persons.
    for (const auto& e : errores) {
        dialogos_.olvidar();
        entrada->set_fecha(fecha_desde_db(dia(e.desde)));
        salida->set_fecha(fecha_desde_db(dia(e.hasta)));
        personas->setText(e.personas);
        pulsar(v.area(), "buscarDisponibilidadButton");
        EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"error", "Error", e.error}}));
    }

    // The loop left dates 7..14. With two persons the search succeeds, and only 101 and 102
    // qualify, so the count reads 2.
    dialogos_.olvidar();
    personas->setText("2");
    pulsar(v.area(), "buscarDisponibilidadButton");
    EXPECT_TRUE(dialogos_.mostrados().empty());
    EXPECT_EQ(v.area()->findChild<QLabel*>("cantidadLabel")->text(), "Habitaciones disponibles: 2");
    EXPECT_NE(v.area()->findChild<QPushButton*>("tarjeta101Button"), nullptr);
    auto* tarjeta = v.area()->findChild<QPushButton*>("tarjeta102Button");
    ASSERT_NE(tarjeta, nullptr);
    // Card text is split by line breaks, which are replaced by spaces to compare it as one line.
    EXPECT_EQ(tarjeta->text().replace('\n', ' '),
              "Habitación 102 Piso 1 · Doble Capacidad: 2 personas");
    for (const char* n : {"103", "104", "201"})
        EXPECT_EQ(v.area()->findChild<QPushButton*>(QStringLiteral("tarjeta%1Button").arg(n)),
                  nullptr)
            << n;

    // Clicking a card opens the booking form carrying the search's dates, persons and chosen room.
    tarjeta->click();
    procesar_eventos();
    QWidget* form = ventana("nuevaReservaVentana");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<SelectorFecha*>("entradaSelectorFecha")->get_db(), dia(7));
    EXPECT_EQ(form->findChild<SelectorFecha*>("salidaSelectorFecha")->get_db(), dia(14));
    EXPECT_EQ(form->findChild<QLineEdit*>("personasLineEdit")->text(), "2");
    EXPECT_EQ(form->findChild<QLabel*>("habitacionElegidaLabel")->text(),
              "Habitación seleccionada: Habitación 102 - Piso 1");
    EXPECT_TRUE(dialogos_.mostrados().empty());
    (void)libre;

    // A period nobody can take.
    ventana<ToplevelSeguro>("nuevaReservaVentana")->cierre()();
    // Nine persons exceeds every capacity, so no card is built and the empty-result label shows
    // instead.
    personas->setText("9");
    pulsar(v.area(), "buscarDisponibilidadButton");
    EXPECT_EQ(v.area()->findChild<QLabel*>("sinDisponiblesLabel")->text(),
              "No hay habitaciones disponibles para ese período.");
    EXPECT_EQ(v.area()->findChild<QPushButton*>("tarjeta101Button"), nullptr);
}

TEST_F(Paginas, los_huespedes_se_agrupan_por_estadia_con_fondos_alternos) {
    const auto h1 = habitacion("101");
    const auto h2 = habitacion("102");
    finanzas_.abrir_caja(0);
    // Room 102 gets a titular and two companions and is checked in. Room 101 only has a later
    // reservation.
    const auto alojada = hotel_.crear_reserva(
        h2, DatosHuesped("Ana", "Pérez", "111", "11-1", ""), dia(0), dia(2), 3, "",
        {DatosHuesped("Iván", "Núñez", "28999"), DatosHuesped("Eva", "Luna", "333", "", "eva@x")});
    hotel_.checkin(alojada);
    reservar(h1, 3, 5, "Bruno Díaz");
    Quendal v(duenio_);
    v.mostrar_huespedes();
    ASSERT_EQ(v.titulo(), "Huéspedes");
    // Rows are grouped by stay, titular first, then companions (Luna before Núñez), then the other
    // stay.
    EXPECT_EQ(columna(v, 1), (QStringList{"Pérez", "Luna", "Núñez", "Díaz"}));
    // An empty e-mail is shown as "-".
    EXPECT_EQ(columna(v, 4), (QStringList{"-", "eva@x", "-", "-"}));
    EXPECT_EQ(columna(v, 5), (QStringList{"ALOJADO · Hab. 102", "ALOJADO · Hab. 102",
                                          "ALOJADO · Hab. 102", "RESERVA · Hab. 101"}));
    EXPECT_EQ(columna(v, 6), (QStringList{"Actualmente alojado", "Actualmente alojado",
                                          "Actualmente alojado", "23/06/2024"}));
    auto* t = tabla(v);
    QStringList fondos;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        fondos << t->topLevelItem(i)->background(0).color().name();
    // All rows of one stay share a background, and the next stay takes the other one.
    EXPECT_EQ(fondos, (QStringList{"#202020", "#202020", "#202020", "#2d3238"}));
    // Each guest row's iid begins with its reservation id and a dash.
    EXPECT_TRUE(ArbolHotel::iid(t->topLevelItem(0)).startsWith(QString::number(alojada) + "-"));
    // A companion's document brings the whole stay; accents do not matter.
    for (const char* termino : {"28999", "nunez"}) {
        // Both a companion's document and an unaccented surname bring back all three guests of
        // that stay.
        buscar(v.area(), termino);
        EXPECT_EQ(columna(v, 1), (QStringList{"Pérez", "Luna", "Núñez"})) << termino;
    }
    buscar(v.area(), "diaz");
    EXPECT_EQ(columna(v, 1), QStringList{"Díaz"});
    // After filtering, Díaz's row takes the first background, so the alternation is computed over
    // the rows shown.
    EXPECT_EQ(t->topLevelItem(0)->background(0).color().name(), "#202020");
}

TEST_F(Paginas, habilitar_una_habitacion_en_revision_la_pone_verde_en_el_mapa) {
    const auto h1 = habitacion("101");
    const auto h2 = habitacion("102");
    const auto h3 = habitacion("103");
    // Room 101 gets a revision record plus an older out-of-service record, while 103 has only the
    // older kind.
    hotel_.poner_pendiente_revision(h1, "Limpieza");
    hotel_.poner_fuera_servicio(h1, dia(0), "", "Obra vieja"); // an older record too
    hotel_.poner_fuera_servicio(h3, dia(0), "", "Sin luz");    // older record only
    Quendal v(duenio_);
    // While pending review, 101's map tile style contains "#6b7280".
    EXPECT_TRUE(baldosa(v, "101")->styleSheet().contains("#6b7280"));
    v.mostrar_fuera_servicio();
    ASSERT_EQ(v.titulo(), "Habitaciones pendientes de revisión");
    // One row per record (all made at the same moment here, so in any order).
    QStringList filas;
    // Each row is rendered as number, motive and the first two '_' sections of its iid, which tell
    // revision records from older ones. The list is sorted because the records share a creation
    // time.
    for (int i = 0; i < tabla(v)->topLevelItemCount(); ++i)
        filas << tabla(v)->topLevelItem(i)->text(0) + " " + tabla(v)->topLevelItem(i)->text(2) +
                     " " + ArbolHotel::iid(tabla(v)->topLevelItem(i)).section('_', 0, 1);
    filas.sort();
    EXPECT_EQ(filas, (QStringList{"101 Limpieza rev_revision", "101 Obra vieja rev_legacy",
                                  "103 Sin luz rev_legacy"}));

    // Candidates: free rooms without a revision record (103 has an older record only).
    pulsar(v.area(), "ponerRevisionButton");
    // The form offers only free rooms without a revision record: 102 and 103, since 103 has only
    // an older record.
    auto* form = ventana("fueraServicioVentana");
    ASSERT_NE(form, nullptr);
    auto* combo = form->findChild<QComboBox*>("habitacionComboBox");
    QStringList opciones;
    for (int i = 0; i < combo->count(); ++i)
        opciones << combo->itemText(i);
    EXPECT_EQ(opciones, (QStringList{"Habitación 102 | Piso 1", "Habitación 103 | Piso 1"}));
    // A room typed into the combo that is not among its entries is refused with an error.
    combo->setCurrentText("Habitación 999 | Piso 1");
    pulsar(form, "guardarButton");
    ASSERT_FALSE(dialogos_.mostrados().empty());
    EXPECT_EQ(dialogos_.mostrados().back().tipo, "error");
    // Choosing 102 saves it with the default motive, and the page now has four rows.
    combo->setCurrentIndex(0);
    pulsar(form, "guardarButton");
    EXPECT_EQ(ventana("fueraServicioVentana"), nullptr);
    EXPECT_TRUE(hotel_.esta_pendiente_revision(h2));
    EXPECT_EQ(hotel_.detalle_revision_actual(h2)->motivo, "Pendiente de revisión");
    EXPECT_EQ(columna(v, 0).size(), 4);

    // Releasing 101 removes both of its rows.
    dialogos_.olvidar();
    // Without a selection the release is refused.
    pulsar(v.area(), "habilitarButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Seleccione", "Seleccione una habitación."}}));
    // Confirming the release of 101 drops both of its rows, leaving the two rows for 102 and 103.
    elegir_fila(v, "101");
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "habilitarButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"si_no", "Habitación revisada",
                        "¿Confirmar que la habitación 101 ya fue revisada/limpiada y puede volver "
                        "a utilizarse?"}));
    EXPECT_FALSE(columna(v, 0).contains("101"));
    EXPECT_EQ(columna(v, 0).size(), 2);
    v.mostrar_mapa();
    // Back on the map, 101's tile style now contains "#1f9d55".
    EXPECT_TRUE(baldosa(v, "101")->styleSheet().contains("#1f9d55"));
}

TEST_F(Paginas, el_historial_busca_sin_acentos_y_abre_el_detalle_de_la_fila) {
    const auto h = habitacion("101");
    const auto cancelada = reservar(h, 1, 2, "Ana García");
    hotel_.cancelar_reserva(cancelada);
    const auto terminada = reservar(h, 3, 4, "Bruno Castro");
    // The finished stay gets a real checkout time, which fills column 6. The cancelled stay shows
    // "-" there.
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkout_real = ? WHERE id = ?",
                   {dia(4) + " 10:00:00", terminada});
    });
    Quendal v(duenio_);
    v.mostrar_historial();
    ASSERT_EQ(v.titulo(), "Historial");
    // The later stay is listed first.
    EXPECT_EQ(columna(v, 1), (QStringList{"Bruno Castro", "Ana García"}));
    EXPECT_EQ(columna(v, 6), (QStringList{"24/06/2024 10:00:00", "-"}));
    EXPECT_EQ(columna(v, 5), (QStringList{"FINALIZADA", "CANCELADA"}));
    // "GARCIA" matches "García": search ignores case and accents.
    buscar(v.area(), "GARCIA");
    EXPECT_EQ(columna(v, 1), QStringList{"Ana García"});

    // With no row selected, the detail button neither shows a dialog nor opens a window.
    pulsar(v.area(), "verDetalleButton");
    EXPECT_TRUE(dialogos_.mostrados().empty());
    EXPECT_EQ(ventana("detalleReservaVentana"), nullptr);
    // The filtered table holds one row, found by its room number.
    elegir_fila(v, "101");
    pulsar(v.area(), "verDetalleButton");
    EXPECT_NE(ventana("detalleReservaVentana"), nullptr);
}

} // namespace
