#pragma once
// The occupancy calendar's grid, painted in one widget: rooms by floor down
// the left, days across the top, one bar per stay and room, out-of-service
// periods hatched, and a small mark under the bars for a stay that left on
// its arrival day (it never covers the night's guest). A cell is selected
// with the mouse or the arrow keys; a double click or Enter opens what the
// cell holds.
#include "hotel_service/calendario.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

class VistaCalendario : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int ANCHO_CABECERA = 150;
    static constexpr int ALTO_ENCABEZADO = 46;
    static constexpr int ALTO_FILA = 36;
    // A bar's band in its row, and the day marks' band under it.
    static constexpr int MARGEN_BARRA = 3;
    static constexpr int ALTO_BARRA = 22;
    static constexpr int ALTO_MARCA = 6;
    static constexpr int ALTO_PISO = 26;
    static constexpr int ANCHO_MINIMO_DIA = 40;

    explicit VistaCalendario(QWidget* parent = nullptr);

    // Shows `datos`; `hoy` (stored date) is marked and decides the colours
    // of reservations by how near their arrival is. The selection keeps its
    // room and day when both are still shown.
    void mostrar(CalendarioOcupacion datos, std::string hoy);
    const CalendarioOcupacion& datos() const { return datos_; }

    // What a cell holds: the night's stay, an out-of-service period, and the
    // stays that left that day without a night. `marca` is the day mark under
    // the pointer (only for a cell found by a point).
    struct Celda {
        std::int64_t habitacion_id = 0;
        std::string fecha;
        const BarraCalendario* reserva = nullptr;
        const BloqueoCalendario* bloqueo = nullptr;
        std::vector<const BarraCalendario*> marcas;
        const BarraCalendario* marca = nullptr;
    };
    // Where one stay of a row is drawn, in viewport coordinates, and the
    // text written on its bar.
    struct Dibujo {
        const BarraCalendario* estadia = nullptr;
        QRect zona;
        bool marca = false; // a day mark rather than a bar
        QString texto;
    };
    // The bars and day marks of a room's row, as painted (empty when the
    // room is not shown).
    std::vector<Dibujo> dibujos(std::int64_t habitacion_id) const;
    // The selected cell (room row and day), if any.
    std::optional<Celda> seleccionada() const;
    // Selects the cell of that room and day when they are shown.
    bool seleccionar(std::int64_t habitacion_id, const std::string& fecha);
    // The cell under a point of the viewport.
    std::optional<Celda> celda_en(const QPoint& punto) const;
    // The centre of a cell in viewport coordinates (for tests and tooltips).
    std::optional<QPoint> centro_de(std::int64_t habitacion_id, const std::string& fecha) const;
    // The tooltip text of a cell: the stay, the period or the revision.
    QString texto_ayuda(const Celda& c) const;

    // Colour of a stay's bar: the room map's colours by state.
    static QString color_barra(const BarraCalendario& b, const std::string& hoy);
    // Colour of a day mark.
    static QString color_marca();
    // The font of the text on the bars.
    static QFont fuente_barra();
    // What a bar `ancho` pixels wide for text shows: the holder's surname
    // when it fits whole, else the initials of name and surname ("A.I."),
    // else nothing; never a cut word (the tooltip holds the whole name).
    static QString texto_barra(const BarraCalendario& b, const QFontMetrics& medidas, int ancho);

    // Run on a double click or Enter.
    std::function<void(const Celda&)> al_activar;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool viewportEvent(QEvent* evento) override;

private:
    // A line of the grid: a floor heading or a room (index into datos_.filas).
    struct Linea {
        QString piso;
        int fila = -1;
        int y = 0;
    };
    int dias() const;
    int ancho_dia() const;
    int alto_total() const;
    void actualizar_barras();
    void asegurar_visible();
    void mover(int filas, int dias);
    void marcar_en(const QPoint& punto);
    std::optional<Celda> celda(int fila, int dia) const;
    int linea_de_fila(int fila) const;
    std::vector<Dibujo> dibujos_de_linea(const Linea& l) const;
    // The left edge of a day's column in the viewport, and the column of a date.
    int x_de(int dia) const;
    int dia_de(const std::string& fecha) const;

    CalendarioOcupacion datos_;
    std::string hoy_;
    std::vector<std::string> fechas_;
    std::vector<Linea> lineas_;
    int fila_sel_ = -1;
    int dia_sel_ = -1;
};

} // namespace quendal
