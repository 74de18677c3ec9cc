#pragma once
// Breaking a text into lines that fit a width, word by word.
#include <QString>

#include <functional>

namespace quendal {

// Number of characters (code points) of a text.
int caracteres(const QString& texto);

// `texto` broken so that no line measures more than `maximo` by `medir`,
// losing no character: runs of blanks become one blank, a word too long for
// a line is cut into pieces of as many characters as fit, and every source
// line break (also an empty line) is kept.
QString dividir_lineas(const QString& texto, double maximo,
                       const std::function<double(const QString&)>& medir);

} // namespace quendal
