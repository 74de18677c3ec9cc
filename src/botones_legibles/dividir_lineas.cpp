/*
 * Breaks text into lines that fit a measured width. dividir_lineas splits the text at each newline
 * and palabras splits each line into words at runs of blanks. A fresh Cortador per line packs the
 * words greedily into its open line, moving that line to salida when the next word would measure
 * more than maximo. A word that is too wide even alone is split by letras into code points and cut
 * into pieces. A source line with no words gives an empty output line.
 */
#include "botones_legibles/dividir_lineas.h"

#include <QStringList>

#include <vector>

namespace quendal {

namespace {

// The code points of a word, each as its own text.
std::vector<QString> letras(const QString& palabra) {
    // A high surrogate followed by a low surrogate stays one two-unit piece, so a cut never splits
    // a code point; an unpaired surrogate becomes a piece of its own.
    std::vector<QString> r;
    for (qsizetype i = 0; i < palabra.size(); ++i) {
        if (palabra[i].isHighSurrogate() && i + 1 < palabra.size() &&
            palabra[i + 1].isLowSurrogate()) {
            r.push_back(palabra.mid(i, 2));
            ++i;
        } else {
            r.push_back(QString(palabra[i]));
        }
    }
    return r;
}

// The words of a line, split at runs of blanks.
QStringList palabras(const QString& linea) {
    QStringList r;
    QString actual;
    for (const QChar c : linea) {
        if (c.isSpace()) {
            if (!actual.isEmpty())
                r << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    if (!actual.isEmpty())
        r << actual;
    return r;
}

struct Cortador {
    double maximo;
    const std::function<double(const QString&)>& medir;
    QStringList salida;
    QString actual;

    void emitir_actual() {
        if (!actual.isEmpty())
            salida << actual;
        actual.clear();
    }

    void cortar(const QString& palabra) {
        QString pieza;
        for (const QString& letra : letras(palabra)) {
            // Checking that pieza is not empty puts at least one code point in every piece, so a
            // character wider than maximo on its own still gets a line rather than an empty piece.
            if (!pieza.isEmpty() && medir(pieza + letra) > maximo) {
                salida << pieza;
                pieza.clear();
            }
            pieza += letra;
        }
        // The last piece stays open in actual, so the next word may still join it on the same
        // line.
        actual = pieza;
    }

    void agregar(const QString& palabra) {
        const QString junto = actual.isEmpty() ? palabra : actual + ' ' + palabra;
        if (medir(junto) <= maximo) {
            actual = junto;
            return;
        }
        // emitir_actual skips an empty actual, so no blank line appears when a line's first word
        // is already too wide.
        emitir_actual();
        if (medir(palabra) <= maximo)
            actual = palabra;
        else
            cortar(palabra);
    }
};

} // namespace

int caracteres(const QString& texto) {
    return static_cast<int>(texto.toUcs4().size());
}

QString dividir_lineas(const QString& texto, double maximo,
                       const std::function<double(const QString&)>& medir) {
    QStringList salida;
    for (const QString& linea : texto.split('\n')) {
        const QStringList limpias = palabras(linea);
        if (limpias.isEmpty()) {
            salida << QString();
            continue;
        }
        // Each source line gets its own cutter, so packing never joins words across a newline.
        Cortador c{maximo, medir, {}, {}};
        for (const QString& palabra : limpias)
            c.agregar(palabra);
        c.emitir_actual();
        salida << c.salida;
    }
    return salida.join('\n');
}

} // namespace quendal
