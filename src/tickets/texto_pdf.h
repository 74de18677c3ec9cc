#pragma once
// Text for the standard PDF fonts, which show one byte per character
// (WinAnsi, a superset of the printable Latin-1 characters). The stored texts
// stay as they are; only what is drawn is converted.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

// The characters (code points) of UTF-8 text; a malformed byte counts as one
// character U+FFFD.
std::u32string caracteres(std::string_view utf8);

// The first `n` characters of UTF-8 text, as UTF-8.
std::string primeros_caracteres(std::string_view utf8, std::size_t n);

// One WinAnsi byte per character: Latin-1 letters and signs and the font's
// typographic extras (euro, dashes, curly quotes, ...) as themselves; the
// minus sign U+2212 and the other hyphens as "-"; letters of Latin
// Extended-A without their marks ("ł" as "l"); blanks and line breaks as a
// space; anything else as "?".
std::string a_winansi(std::u32string_view texto);

// Latin-1 with "?" for what Latin-1 cannot show: one byte per character,
// Latin-1 printable characters as themselves, the minus sign U+2212 as "-",
// blanks and line breaks as a space, anything else as "?".
std::string a_latin1(std::u32string_view texto);

// The lines of a multi-line text, split at any line break (LF, CR LF, CR and
// the Unicode line separators). A break at the very end opens no new line;
// an empty text has no lines.
std::vector<std::string> lineas_de(std::string_view texto);

// Drawn text (one byte per character) broken into lines that each measure
// at most `maximo` by `medir`, losing no character but the blanks where a
// line breaks. A text that fits stays whole, inner blanks included. Lines
// break between words; a word too long for a line is cut into pieces of as
// many characters as fit (at least one). The blanks that open the text open
// every further line too, so an indented text stays indented (unless the
// indent leaves no room for a character).
std::vector<std::string> partir_renglones(std::string_view bytes, double maximo,
                                          const std::function<double(std::string_view)>& medir);

} // namespace quendal
