/*
 * Wraps libharu: Estado owns the document handle, the current page, every page in creation order
 * and two lazily loaded fonts. libharu's error callback only records the first failure in
 * Estado::error. After library calls the wrapper takes that record, clears it on both sides and
 * throws ErrorPdf. Text drawing needs a page from nueva_pagina, while measuring does not. guardar
 * serialises to memory, writes a temporary file and renames it onto the target.
 */
#include "tickets/documento_pdf.h"

#include <hpdf.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

namespace quendal {

namespace fs = std::filesystem;

namespace {

// libharu reports errors through a C callback; it only records them here and
// the wrapper raises the exception once control is back in C++.
struct ErrorRegistrado {
    HPDF_STATUS numero = HPDF_OK;
    HPDF_STATUS detalle = 0;
};

// Keeps only the first error; later ones are ignored until tomar_error clears the record.
void registrar_error(HPDF_STATUS numero, HPDF_STATUS detalle, void* datos) {
    auto* error = static_cast<ErrorRegistrado*>(datos);
    if (error->numero == HPDF_OK) {
        error->numero = numero;
        error->detalle = detalle;
    }
}

std::string mensaje_error(HPDF_STATUS numero, HPDF_STATUS detalle) {
    char texto[128];
    std::snprintf(texto, sizeof texto, "No se pudo generar el PDF (error 0x%04X, detalle %u).",
                  static_cast<unsigned>(numero), static_cast<unsigned>(detalle));
    return texto;
}

} // namespace

// pagina is where drawing goes, paginas keeps every page in creation order for ir_a_pagina, and
// fuentes caches regular at index 0 and bold at index 1.
struct DocumentoPdf::Estado {
    ErrorRegistrado error;
    HPDF_Doc doc = nullptr;
    HPDF_Page pagina = nullptr;
    std::vector<HPDF_Page> paginas;
    HPDF_Font fuentes[2] = {nullptr, nullptr};

    // Takes the first error recorded since the last check and clears it, also
    // in libharu, which refuses every later call while an error is pending.
    ErrorRegistrado tomar_error() {
        const ErrorRegistrado e = error;
        if (e.numero != HPDF_OK) {
            error = {};
            HPDF_ResetError(doc);
        }
        return e;
    }

    static void lanzar_si(const ErrorRegistrado& e) {
        if (e.numero != HPDF_OK)
            throw ErrorPdf(mensaje_error(e.numero, e.detalle));
    }

    void comprobar() { lanzar_si(tomar_error()); }

    // Loads each font from libharu on first use and reuses the cached handle afterwards.
    HPDF_Font fuente(Fuente f) {
        auto& cache = fuentes[f == Fuente::helvetica_negrita ? 1 : 0];
        if (!cache) {
            const char* nombre = f == Fuente::helvetica_negrita ? "Helvetica-Bold" : "Helvetica";
            cache = HPDF_GetFont(doc, nombre, "WinAnsiEncoding");
            comprobar();
        }
        return cache;
    }

    // Saves into libharu's in-memory stream, sizes the buffer from it, rewinds, and reads it back.
    // The read reports HPDF_STREAM_EOF on reaching the end, and only other errors are raised. The
    // buffer is then cut to the bytes actually read.
    std::vector<char> bytes() {
        HPDF_SaveToStream(doc);
        comprobar();
        std::vector<char> datos(HPDF_GetStreamSize(doc));
        HPDF_UINT32 leidos = static_cast<HPDF_UINT32>(datos.size());
        HPDF_ResetStream(doc);
        HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(datos.data()), &leidos);
        const ErrorRegistrado e = tomar_error();
        if (e.numero != HPDF_STREAM_EOF) // reaching the end is no failure
            lanzar_si(e);
        datos.resize(leidos);
        return datos;
    }
};

// The callback gets the address of the heap-held Estado's error field, which stays fixed for the
// document's life.
DocumentoPdf::DocumentoPdf() : estado_(std::make_unique<Estado>()) {
    estado_->doc = HPDF_New(registrar_error, &estado_->error);
    if (!estado_->doc)
        throw ErrorPdf(mensaje_error(HPDF_FAILD_TO_ALLOC_MEM, 0));
    HPDF_SetCompressionMode(estado_->doc, HPDF_COMP_ALL);
    estado_->comprobar();
}

// Releases the document; the page and font handles stored in Estado belong to it and become
// invalid.
DocumentoPdf::~DocumentoPdf() {
    HPDF_Free(estado_->doc);
}

void DocumentoPdf::nueva_pagina(double ancho, double alto) {
    HPDF_Page pagina = HPDF_AddPage(estado_->doc);
    estado_->comprobar();
    HPDF_Page_SetWidth(pagina, static_cast<HPDF_REAL>(ancho));
    HPDF_Page_SetHeight(pagina, static_cast<HPDF_REAL>(alto));
    estado_->comprobar();
    estado_->pagina = pagina;
    estado_->paginas.push_back(pagina);
}

double DocumentoPdf::alto_pagina() const {
    if (!estado_->pagina)
        throw ErrorPdf("No se pudo generar el PDF: el documento no tiene páginas.");
    return HPDF_Page_GetHeight(estado_->pagina);
}

double DocumentoPdf::ancho_pagina() const {
    if (!estado_->pagina)
        throw ErrorPdf("No se pudo generar el PDF: el documento no tiene páginas.");
    return HPDF_Page_GetWidth(estado_->pagina);
}

std::size_t DocumentoPdf::paginas() const {
    return estado_->paginas.size();
}

void DocumentoPdf::ir_a_pagina(std::size_t indice) {
    if (indice >= estado_->paginas.size())
        throw ErrorPdf("No se pudo generar el PDF: la página pedida no existe.");
    estado_->pagina = estado_->paginas[indice];
}

// libharu gives widths in thousandths of the font size: a width of 500 at 12 points gives 500 × 12
// / 1000 = 6 points.
double DocumentoPdf::ancho_texto(std::string_view bytes, Fuente fuente, double tamano) {
    if (bytes.empty())
        return 0;
    HPDF_Font f = estado_->fuente(fuente);
    const HPDF_TextWidth medida = HPDF_Font_TextWidth(
        f, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), static_cast<HPDF_UINT>(bytes.size()));
    estado_->comprobar();
    return medida.width * tamano / 1000.0;
}

void DocumentoPdf::texto(std::string_view bytes, Fuente fuente, double tamano, double x, double y) {
    if (!estado_->pagina)
        throw ErrorPdf("No se pudo generar el PDF: el documento no tiene páginas.");
    if (bytes.empty())
        return;
    const std::string cadena(bytes); // libharu wants a terminated string
    HPDF_Page p = estado_->pagina;
    HPDF_Font f = estado_->fuente(fuente);
    HPDF_Page_BeginText(p);
    estado_->comprobar();
    HPDF_Page_SetFontAndSize(p, f, static_cast<HPDF_REAL>(tamano));
    // TextOut is skipped when SetFontAndSize failed. The pending error is taken before EndText, so
    // EndText still runs and the first failure is the one thrown; EndText's own error is checked
    // last.
    if (estado_->error.numero == HPDF_OK)
        HPDF_Page_TextOut(p, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), cadena.c_str());
    const ErrorRegistrado fallo = estado_->tomar_error();
    HPDF_Page_EndText(p); // the text object is closed even after an error
    Estado::lanzar_si(fallo);
    estado_->comprobar();
}

// The bytes are produced before any file is opened, so a PDF error leaves nothing on disk. errno
// is cleared so the reported cause comes from this write, with io_error as the fallback. On a
// failed write or rename the temporary file is removed and the error propagates.
void DocumentoPdf::guardar(const fs::path& ruta) {
    const std::vector<char> datos = estado_->bytes();
    fs::path temporal = ruta;
    temporal += ".tmp";
    {
        errno = 0;
        std::ofstream salida(temporal, std::ios::binary | std::ios::trunc);
        salida.write(datos.data(), static_cast<std::streamsize>(datos.size()));
        salida.close();
        if (!salida) {
            const std::error_code causa = errno ? std::error_code(errno, std::generic_category())
                                                : std::make_error_code(std::errc::io_error);
            std::error_code ec;
            fs::remove(temporal, ec);
            throw fs::filesystem_error("No se pudo escribir el PDF", temporal, causa);
        }
    }
    try {
        fs::rename(temporal, ruta);
    } catch (...) {
        std::error_code ec;
        fs::remove(temporal, ec);
        throw;
    }
}

} // namespace quendal
