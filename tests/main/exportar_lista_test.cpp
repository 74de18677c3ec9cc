/*
 * Tests exporting the reservations list to CSV through a scripted save box. The file holds only
 * the rows and columns visible on screen, in their on-screen order, under their headings, and the
 * path is confirmed in an information box. A closed save box writes and shows nothing, and a path
 * that cannot be written shows an error with ".csv" added to the name.
 */
#include "main/recepcion_prueba.h"

#include "main/arbol_hotel.h"
#include "main/exportar_lista.h"
#include "utils/csv.h"

#include <QHeaderView>
#include <QLineEdit>

#include <fstream>
#include <sstream>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Reads the whole file as bytes, so the comparison with texto_csv also checks encoding and line
// endings.
std::string leer(const std::filesystem::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Exportar : public pruebas::Recepcion {
protected:
    // The first ArbolHotel inside the main window's work area.
    ArbolHotel* lista(const Quendal& v) { return v.area()->findChild<ArbolHotel*>(); }
};

TEST_F(Exportar, la_lista_de_reservas_sale_tal_como_se_ve) {
    const auto h = habitacion("101");
    const auto h2 = habitacion("102");
    // The names carry a semicolon, a double quote, accented letters and an emoji, to exercise CSV
    // quoting and UTF-8.
    reservar(h, 1, 3, "Ana Peña; Ñandú");
    reservar(h2, 2, 5, "Juan O\"Brien 😀");
    reservar(h2, 6, 8, "Luis Otro");
    reservar(h, 7, 9, "Pedro Tapia");
    Quendal v(duenio_);
    v.mostrar_reservas();
    ArbolHotel* tabla = lista(v);
    ASSERT_NE(tabla, nullptr);
    // What the user changed on screen: a search that leaves two rows, a
    // hidden column and a column moved to the front.
    v.area()->findChild<QLineEdit*>("buscarLineEdit")->setText("a");
    procesar_eventos();
    tabla->header()->hideSection(tabla->columna("celular"));
    tabla->header()->moveSection(tabla->columna("estado"), 0);
    // A row hidden after the search must also be left out of the file.
    tabla->topLevelItem(0)->setHidden(true); // filtered on screen: left out

    const auto ruta = carpeta_.ruta() / "reservas.csv";
    dialogos_.elegir_archivo(QString::fromStdString(ruta.string()));
    pulsar(v.area(), "exportarButton");

    // The heading row starts with "Estado" because it was moved to the front, and has no "celular"
    // because that column was hidden.
    FilasCsv esperado{
        {"Estado", "Habitación", "Huésped", "Check-in previsto", "Check-out previsto", "Personas"}};
    // Starts at 1 to skip the row hidden above.
    for (int i = 1; i < tabla->topLevelItemCount(); ++i) {
        const auto* item = tabla->topLevelItem(i);
        esperado.push_back({item->text(tabla->columna("estado")).toStdString(),
                            item->text(tabla->columna("habitacion")).toStdString(),
                            item->text(tabla->columna("huesped")).toStdString(),
                            item->text(tabla->columna("entrada")).toStdString(),
                            item->text(tabla->columna("salida")).toStdString(),
                            item->text(tabla->columna("personas")).toStdString()});
    }
    ASSERT_EQ(esperado.size(), 3u); // the search left three, one hidden
    EXPECT_EQ(esperado[2][2], "Ana Peña; Ñandú");
    // Dates are written as shown on screen, day first, so the third character is "/".
    EXPECT_EQ(esperado[1][3].substr(2, 1), "/"); // dates as shown, day first
    EXPECT_EQ(leer(ruta), texto_csv(esperado));
    // The save box proposes "reservas.csv" as the file name.
    EXPECT_EQ(dialogos_.de_tipo("guardar").back().texto, "reservas.csv");
    EXPECT_EQ(dialogos_.de_tipo("informacion").back(),
              (Mostrado{"informacion", "Exportar", "Archivo guardado en:\n" + ruta.string()}));
}

TEST_F(Exportar, sin_archivo_no_se_escribe_nada_y_un_fallo_se_muestra) {
    reservar(habitacion("101"), 1, 3, "Ana García");
    Quendal v(duenio_);
    v.mostrar_reservas();
    // No file was chosen, so neither an information box nor an error box appears.
    pulsar(v.area(), "exportarButton"); // the save dialog was closed
    EXPECT_TRUE(dialogos_.de_tipo("informacion").empty());
    EXPECT_TRUE(dialogos_.de_tipo("error").empty());

    // The folder does not exist, so writing fails; the error shows the path with ".csv" appended
    // because the chosen name had no extension.
    const auto ruta = carpeta_.ruta() / "no_existe" / "lista";
    dialogos_.elegir_archivo(QString::fromStdString(ruta.string()));
    pulsar(v.area(), "exportarButton");
    EXPECT_EQ(
        dialogos_.de_tipo("error").back(),
        (Mostrado{"error", "Error", "No se pudo guardar el archivo " + ruta.string() + ".csv."}));
    EXPECT_TRUE(dialogos_.de_tipo("informacion").empty());
}

} // namespace
