#pragma once
// "Más datos": the guest register's fields of one person (document type and
// issuing country, nationality, residence with province and locality for
// residents of Argentina, date of birth, sex, address, origin and destination
// of the trip), used by the booking form, the companion dialog and the
// check-in's dialog of missing data. Countries are typed and completed from
// the ISO 3166 list in Spanish (registro/paises.h).
#include "hotel_service/datos_registro.h"

#include <QString>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quendal {

class MasDatos : public QWidget {
    Q_OBJECT
public:
    // `plegable`: the fields start folded behind the "Más datos" button (the
    // booking form); otherwise they are always shown. `campos`: the codes of
    // the fields shown (registro.h CAMPOS_REGISTRO, "dni" being the document
    // number), in that order; empty shows every field but the number.
    explicit MasDatos(QWidget* padre, bool plegable = true, std::vector<std::string> campos = {});

    // Fills the fields (countries given as codes) and the document number.
    void set_datos(const DatosRegistro& datos, const std::string& dni = {});
    // The data as typed, trimmed, countries as codes: a typed name or code of
    // the list gives its code, accents and case ignored; any other text is
    // kept as typed, for the register's check to refuse by field and person.
    // ErrorValidacion naming `persona` for a date of birth that is not one.
    DatosRegistro datos(const std::string& persona) const;
    // The document number's field (only when "dni" is among the fields shown).
    std::string dni() const;
    // Empties every field.
    void limpiar();

    bool desplegado() const;
    void desplegar(bool abierto);
    // How many fields hold something.
    int cargados() const;

private:
    void actualizar_residencia();
    void actualizar_resumen();

    bool plegable_;
    QPushButton* boton_ = nullptr;
    QLabel* resumen_ = nullptr;
    QWidget* contenido_ = nullptr;
    QLineEdit* numero_ = nullptr;
    QComboBox* tipo_ = nullptr;
    QLineEdit* pais_documento_ = nullptr;
    QLineEdit* nacionalidad_ = nullptr;
    QLineEdit* nacimiento_ = nullptr;
    QComboBox* sexo_ = nullptr;
    QLineEdit* residencia_ = nullptr;
    QComboBox* provincia_ = nullptr;
    QLineEdit* localidad_ = nullptr;
    QLineEdit* domicilio_ = nullptr;
    QLineEdit* origen_ = nullptr;
    QLineEdit* destino_ = nullptr;
};

// The code of a typed country (a Spanish name or an ISO code, accents and
// case ignored), or the text itself, trimmed, when it names none.
std::string codigo_de_pais(const QString& texto);
// The Spanish name of a country code, or the code itself when unknown.
QString nombre_de_pais(const std::string& codigo);
// The residence as a list shows it: for a resident of Argentina the
// locality and province ("Villa María, Córdoba"; "Argentina" when neither is
// known), else the country's name; empty when unknown.
QString residencia_corta(const DatosRegistro& datos);
// The whole residence: "Argentina, Córdoba, Villa María".
QString residencia_completa(const DatosRegistro& datos);
// Completes `campo` from the country list as the user types (names that
// begin with the text first).
void completar_paises(QLineEdit* campo);

} // namespace quendal
