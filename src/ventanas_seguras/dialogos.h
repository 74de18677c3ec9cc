#pragma once
// The one way the desktop shows a message box, asks a question, picks a file
// or opens a file with its default application. Screens call dialogos();
// tests install a scripted implementation with fijar_dialogos().
#include <QString>

class QWidget;

namespace quendal {

// The answer to a question, and the button that Enter presses (its default).
// `otra` is the question's own third button (preguntar_con_opcion).
enum class Respuesta { si, no, cancelar, otra };

class Dialogos {
public:
    virtual ~Dialogos() = default;

    virtual void informacion(QWidget* padre, const QString& titulo, const QString& texto) = 0;
    virtual void advertencia(QWidget* padre, const QString& titulo, const QString& texto) = 0;
    virtual void error(QWidget* padre, const QString& titulo, const QString& texto) = 0;
    // Yes/no question: true for yes. Enter presses `predeterminada` (si or
    // no); closing the box counts as no. A question whose yes loses money or
    // data is asked with Respuesta::no.
    virtual bool preguntar_si_no(QWidget* padre, const QString& titulo, const QString& texto,
                                 Respuesta predeterminada) = 0;
    bool preguntar_si_no(QWidget* padre, const QString& titulo, const QString& texto) {
        return preguntar_si_no(padre, titulo, texto, Respuesta::si);
    }
    // Yes/no/cancel question; Enter presses `predeterminada`; closing the box
    // counts as cancel.
    virtual Respuesta preguntar_si_no_cancelar(QWidget* padre, const QString& titulo,
                                               const QString& texto, Respuesta predeterminada) = 0;
    Respuesta preguntar_si_no_cancelar(QWidget* padre, const QString& titulo,
                                       const QString& texto) {
        return preguntar_si_no_cancelar(padre, titulo, texto, Respuesta::si);
    }
    // Yes/no question with a third button labelled `otra` (e.g. "Cobrar
    // ahora"): si, no or otra. Enter presses `predeterminada`; closing the box
    // counts as no.
    virtual Respuesta preguntar_con_opcion(QWidget* padre, const QString& titulo,
                                           const QString& texto, const QString& otra,
                                           Respuesta predeterminada) = 0;
    // The chosen file, or empty when the user gave up.
    virtual QString archivo_para_abrir(QWidget* padre, const QString& titulo,
                                       const QString& carpeta, const QString& filtro) = 0;
    virtual QString archivo_para_guardar(QWidget* padre, const QString& titulo,
                                         const QString& sugerido, const QString& filtro) = 0;
    // Opens a file with the system's default application; false on failure.
    virtual bool abrir_con_aplicacion(const QString& ruta) = 0;
};

// The boxes of the toolkit, with Spanish buttons ("Sí", "No", "Cancelar", "Aceptar").
class DialogosQt : public Dialogos {
public:
    using Dialogos::preguntar_si_no;
    using Dialogos::preguntar_si_no_cancelar;
    void informacion(QWidget* padre, const QString& titulo, const QString& texto) override;
    void advertencia(QWidget* padre, const QString& titulo, const QString& texto) override;
    void error(QWidget* padre, const QString& titulo, const QString& texto) override;
    bool preguntar_si_no(QWidget* padre, const QString& titulo, const QString& texto,
                         Respuesta predeterminada) override;
    Respuesta preguntar_si_no_cancelar(QWidget* padre, const QString& titulo, const QString& texto,
                                       Respuesta predeterminada) override;
    Respuesta preguntar_con_opcion(QWidget* padre, const QString& titulo, const QString& texto,
                                   const QString& otra, Respuesta predeterminada) override;
    QString archivo_para_abrir(QWidget* padre, const QString& titulo, const QString& carpeta,
                               const QString& filtro) override;
    QString archivo_para_guardar(QWidget* padre, const QString& titulo, const QString& sugerido,
                                 const QString& filtro) override;
    bool abrir_con_aplicacion(const QString& ruta) override;
};

// The implementation in use (the toolkit's boxes unless one was installed).
Dialogos& dialogos();
// Installs `d` (not owned); nullptr restores the toolkit's boxes.
void fijar_dialogos(Dialogos* d);

} // namespace quendal
