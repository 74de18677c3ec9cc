/*
 * Implements the toolkit's dialogs and the choice between them and an installed replacement.
 * Messages and questions go through mostrar, which builds a modal QMessageBox, sets the buttons
 * that Enter and Escape press, relabels the standard buttons in Spanish and maps the pressed
 * button back. preguntar_con_opcion builds its own box because its third button is not a standard
 * one. File choice and opening a file with its default application pass straight to QFileDialog
 * and QDesktopServices. dialogos() returns the installed object when there is one, otherwise a
 * static DialogosQt.
 */
#include "ventanas_seguras/dialogos.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace quendal {

namespace {

// Set by fijar_dialogos and not owned. While it is non-null, dialogos() hands it out, so whoever
// installs it must clear it before destroying it.
Dialogos* instalado = nullptr;

void traducir(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char*> textos[] = {
        {QMessageBox::Yes, "Sí"},
        {QMessageBox::No, "No"},
        {QMessageBox::Cancel, "Cancelar"},
        {QMessageBox::Ok, "Aceptar"}};
    // Only buttons present in the box are relabelled, because box.button returns null for the
    // others. A box with just Ok gets only "Aceptar".
    for (const auto& [boton, texto] : textos)
        if (QAbstractButton* b = box.button(boton))
            b->setText(QString::fromUtf8(texto));
}

// Any answer other than si or no, including otra, makes Cancel the default button.
QMessageBox::StandardButton boton_de(Respuesta r) {
    switch (r) {
    case Respuesta::si:
        return QMessageBox::Yes;
    case Respuesta::no:
        return QMessageBox::No;
    default:
        return QMessageBox::Cancel;
    }
}

// Every button that is not Yes or No, such as Cancel or the escape fallback, reads as cancelar.
Respuesta respuesta_de(QMessageBox::StandardButton b) {
    switch (b) {
    case QMessageBox::Yes:
        return Respuesta::si;
    case QMessageBox::No:
        return Respuesta::no;
    default:
        return Respuesta::cancelar;
    }
}

// Shows the box; Enter presses `predeterminado`, Escape and the title bar
// `escape`. Returns the button pressed.
QMessageBox::StandardButton mostrar(QWidget* padre, QMessageBox::Icon icono, const QString& titulo,
                                    const QString& texto, QMessageBox::StandardButtons botones,
                                    QMessageBox::StandardButton predeterminado,
                                    QMessageBox::StandardButton escape) {
    QMessageBox box(icono, titulo, texto, botones, padre);
    box.setDefaultButton(predeterminado);
    box.setEscapeButton(escape);
    traducir(box);
    box.exec();
    QAbstractButton* pulsado = box.clickedButton();
    // When the box reports no clicked button, the result is `escape`, the same as pressing Escape.
    // This is how closing the box counts as no or cancel.
    return pulsado ? box.standardButton(pulsado) : escape;
}

} // namespace

void DialogosQt::informacion(QWidget* padre, const QString& titulo, const QString& texto) {
    mostrar(padre, QMessageBox::Information, titulo, texto, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok);
}

void DialogosQt::advertencia(QWidget* padre, const QString& titulo, const QString& texto) {
    mostrar(padre, QMessageBox::Warning, titulo, texto, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok);
}

void DialogosQt::error(QWidget* padre, const QString& titulo, const QString& texto) {
    mostrar(padre, QMessageBox::Critical, titulo, texto, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok);
}

bool DialogosQt::preguntar_si_no(QWidget* padre, const QString& titulo, const QString& texto,
                                 Respuesta predeterminada) {
    // Any default other than no, including cancelar or otra, selects Yes. Only a Yes press returns
    // true.
    return mostrar(padre, QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                   predeterminada == Respuesta::no ? QMessageBox::No : QMessageBox::Yes,
                   QMessageBox::No) == QMessageBox::Yes;
}

Respuesta DialogosQt::preguntar_si_no_cancelar(QWidget* padre, const QString& titulo,
                                               const QString& texto, Respuesta predeterminada) {
    return respuesta_de(mostrar(padre, QMessageBox::Question, titulo, texto,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                boton_de(predeterminada), QMessageBox::Cancel));
}

Respuesta DialogosQt::preguntar_con_opcion(QWidget* padre, const QString& titulo,
                                           const QString& texto, const QString& otra,
                                           Respuesta predeterminada) {
    QMessageBox box(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                    padre);
    // The pointer is kept because standardButton cannot identify a custom ActionRole button after
    // exec.
    QPushButton* opcion = box.addButton(otra, QMessageBox::ActionRole);
    if (predeterminada == Respuesta::otra)
        box.setDefaultButton(opcion);
    else
        box.setDefaultButton(predeterminada == Respuesta::no ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    traducir(box);
    box.exec();
    QAbstractButton* pulsado = box.clickedButton();
    if (pulsado == opcion)
        return Respuesta::otra;
    // Every other outcome is no, including the case where no button was reported.
    return pulsado && box.standardButton(pulsado) == QMessageBox::Yes ? Respuesta::si
                                                                      : Respuesta::no;
}

QString DialogosQt::archivo_para_abrir(QWidget* padre, const QString& titulo,
                                       const QString& carpeta, const QString& filtro) {
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
}

QString DialogosQt::archivo_para_guardar(QWidget* padre, const QString& titulo,
                                         const QString& sugerido, const QString& filtro) {
    return QFileDialog::getSaveFileName(padre, titulo, sugerido, filtro);
}

bool DialogosQt::abrir_con_aplicacion(const QString& ruta) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

Dialogos& dialogos() {
    // Built on the first call and kept until program exit. An installed implementation takes
    // precedence on every call without destroying this one.
    static DialogosQt qt;
    return instalado ? *instalado : qt;
}

void fijar_dialogos(Dialogos* d) {
    instalado = d;
}

} // namespace quendal
