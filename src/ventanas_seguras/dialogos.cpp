#include "ventanas_seguras/dialogos.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace quendal {

namespace {

Dialogos* instalado = nullptr;

void traducir(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char*> textos[] = {
        {QMessageBox::Yes, "Sí"},
        {QMessageBox::No, "No"},
        {QMessageBox::Cancel, "Cancelar"},
        {QMessageBox::Ok, "Aceptar"}};
    for (const auto& [boton, texto] : textos)
        if (QAbstractButton* b = box.button(boton))
            b->setText(QString::fromUtf8(texto));
}

QMessageBox::StandardButton mostrar(QWidget* padre, QMessageBox::Icon icono, const QString& titulo,
                                    const QString& texto, QMessageBox::StandardButtons botones,
                                    QMessageBox::StandardButton escape) {
    QMessageBox box(icono, titulo, texto, botones, padre);
    box.setEscapeButton(escape);
    traducir(box);
    box.exec();
    QAbstractButton* pulsado = box.clickedButton();
    return pulsado ? box.standardButton(pulsado) : escape;
}

} // namespace

void DialogosQt::informacion(QWidget* padre, const QString& titulo, const QString& texto) {
    mostrar(padre, QMessageBox::Information, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogosQt::advertencia(QWidget* padre, const QString& titulo, const QString& texto) {
    mostrar(padre, QMessageBox::Warning, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogosQt::error(QWidget* padre, const QString& titulo, const QString& texto) {
    mostrar(padre, QMessageBox::Critical, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

bool DialogosQt::preguntar_si_no(QWidget* padre, const QString& titulo, const QString& texto) {
    return mostrar(padre, QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

Respuesta DialogosQt::preguntar_si_no_cancelar(QWidget* padre, const QString& titulo,
                                               const QString& texto) {
    switch (mostrar(padre, QMessageBox::Question, titulo, texto,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Respuesta::si;
    case QMessageBox::No:
        return Respuesta::no;
    default:
        return Respuesta::cancelar;
    }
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
    static DialogosQt qt;
    return instalado ? *instalado : qt;
}

void fijar_dialogos(Dialogos* d) {
    instalado = d;
}

} // namespace quendal
