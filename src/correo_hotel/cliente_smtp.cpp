/*
 * Builds and sends one mail message through libcurl's SMTP support. enviar_smtp checks the
 * security mode and opens a SesionCurl. It then sets the URL, time-outs, TLS checks and login, and
 * splits the recipient list into envelope addresses. It adds the Subject, From and To headers and
 * builds a MIME body: a quoted-printable text part followed by base64 PDF parts. Everything goes
 * out in a single curl_easy_perform. SesionCurl holds every libcurl object made for the message
 * and frees them on scope exit, so an ErrorSmtp thrown midway still releases them. Each libcurl
 * call passes through comprobar, which turns a non-OK code into ErrorSmtp.
 */
#include "correo_hotel/cliente_smtp.h"

#include "utils/errores.h"
#include "utils/texto.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>

namespace quendal {

namespace {

// libcurl's objects for one message, released in the order libcurl asks for:
// the handle first (which closes the connection), then what it used.
class SesionCurl {
public:
    SesionCurl() : curl_(curl_easy_init()) {
        if (curl_ == nullptr)
            throw ErrorSmtp(curl_easy_strerror(CURLE_FAILED_INIT), CURLE_FAILED_INIT);
        // An empty buffer lets comprobar tell whether libcurl wrote a detailed message for the
        // failing call.
        error_[0] = '\0';
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
    }
    ~SesionCurl() {
        curl_easy_cleanup(curl_);
        curl_mime_free(mime_);
        curl_slist_free_all(cabeceras_);
        curl_slist_free_all(destinatarios_);
    }
    SesionCurl(const SesionCurl&) = delete;
    SesionCurl& operator=(const SesionCurl&) = delete;

    CURL* curl() const { return curl_; }
    // Created on first use and bound to the handle. Later calls return the same object, so
    // armar_mime and CURLOPT_MIMEPOST refer to one MIME tree.
    curl_mime* mime() {
        if (mime_ == nullptr)
            mime_ = curl_mime_init(curl_);
        return mime_;
    }
    void cabecera(const std::string& linea) { cabeceras_ = agregar(cabeceras_, linea); }
    void destinatario(const std::string& direccion) {
        destinatarios_ = agregar(destinatarios_, direccion);
    }
    curl_slist* cabeceras() const { return cabeceras_; }
    curl_slist* destinatarios() const { return destinatarios_; }

    // Raises the client's error for a failed call.
    void comprobar(CURLcode codigo) const {
        if (codigo == CURLE_OK)
            return;
        // Prefers libcurl's detailed text from the error buffer and falls back to the generic
        // description of the code.
        std::string texto = error_[0] != '\0' ? error_ : curl_easy_strerror(codigo);
        throw ErrorSmtp(texto, codigo);
    }

private:
    // On failure curl_slist_append leaves the old list intact. The throw happens before the member
    // is reassigned, so the destructor still frees that list.
    static curl_slist* agregar(curl_slist* lista, const std::string& texto) {
        curl_slist* nueva = curl_slist_append(lista, texto.c_str());
        if (nueva == nullptr)
            throw ErrorSmtp(curl_easy_strerror(CURLE_OUT_OF_MEMORY), CURLE_OUT_OF_MEMORY);
        return nueva;
    }

    CURL* curl_;
    char error_[CURL_ERROR_SIZE];
    curl_mime* mime_ = nullptr;
    curl_slist* cabeceras_ = nullptr;
    curl_slist* destinatarios_ = nullptr;
};

void iniciar_curl() {
    // curl_global_init must run once per process before any handle is made; call_once gives that
    // even when sends start on several threads.
    static std::once_flag una_vez;
    std::call_once(una_vez, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool es_ascii_visible(std::string_view texto) {
    for (unsigned char c : texto)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// Encodes 3 bytes into 4 characters and pads with '='. Example: "Ma" gives n = 0x4D6100, whose
// six-bit groups 19, 22, 4 give "TWE", and the missing third byte gives "=", so the result is
// "TWE=".
std::string base64(std::string_view datos) {
    static constexpr char tabla[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string salida;
    for (std::size_t i = 0; i < datos.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(datos[i]) << 16;
        if (i + 1 < datos.size())
            n |= static_cast<unsigned char>(datos[i + 1]) << 8;
        if (i + 2 < datos.size())
            n |= static_cast<unsigned char>(datos[i + 2]);
        salida += tabla[(n >> 18) & 63];
        salida += tabla[(n >> 12) & 63];
        salida += i + 1 < datos.size() ? tabla[(n >> 6) & 63] : '=';
        salida += i + 2 < datos.size() ? tabla[n & 63] : '=';
    }
    return salida;
}

// The subject as a header value: as is when plain visible ASCII, else as
// UTF-8 encoded words (which also keeps line breaks out of the header).
std::string asunto_codificado(std::string_view asunto) {
    if (es_ascii_visible(asunto))
        return std::string(asunto);
    // 45 bytes make 60 base64 characters; adding the 10 of "=?UTF-8?B?" and the 2 of "?=" gives
    // 72.
    constexpr std::size_t maximo = 45; // bytes per encoded word, under 76 characters
    std::string salida;
    std::size_t inicio = 0;
    while (inicio < asunto.size()) {
        // The step-back loop below stops at inicio + 1, so each word takes at least one byte and
        // the outer loop always advances. If byte 45 is a continuation byte, the first word ends
        // where that character begins.
        std::size_t fin = std::min(asunto.size(), inicio + maximo);
        // Never cut a UTF-8 sequence: step back over continuation bytes.
        while (fin < asunto.size() && fin > inicio + 1 &&
               (static_cast<unsigned char>(asunto[fin]) & 0xC0) == 0x80)
            --fin;
        // Later words are folded onto new header lines, each starting with a space.
        if (!salida.empty())
            salida += "\r\n ";
        salida += "=?UTF-8?B?" + base64(asunto.substr(inicio, fin - inicio)) + "?=";
        inicio = fin;
    }
    return salida;
}

// Text with every line ending as CRLF, as mail requires.
std::string lineas_crlf(std::string_view texto) {
    std::string salida;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // A CR followed by LF is skipped here and the LF emits the pair. For example "a\r\nb\rc\n"
        // becomes "a\r\nb\r\nc\r\n".
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
            continue;
        if (texto[i] == '\n' || texto[i] == '\r')
            salida += "\r\n";
        else
            salida += texto[i];
    }
    return salida;
}

std::string url_relevo(const InstalacionCorreo& inst, bool tls_implicito) {
    std::string host = inst.host;
    if (host.find(':') != std::string::npos && !host.starts_with("["))
        host = "[" + host + "]";
    return std::string(tls_implicito ? "smtps://" : "smtp://") + host + ":" +
           std::to_string(inst.puerto);
}

void armar_mime(SesionCurl& sesion, const MensajeCorreo& mensaje, const std::string& cuerpo) {
    curl_mime* mime = sesion.mime();
    // The text part comes first, then the attachments in order: the main PDF, then otros_adjuntos.
    curl_mimepart* texto = curl_mime_addpart(mime);
    sesion.comprobar(curl_mime_data(texto, cuerpo.data(), cuerpo.size()));
    sesion.comprobar(curl_mime_type(texto, "text/plain; charset=UTF-8"));
    sesion.comprobar(curl_mime_encoder(texto, "quoted-printable"));

    const auto agregar = [&](const std::string& nombre, const std::string& datos) {
        curl_mimepart* adjunto = curl_mime_addpart(mime);
        sesion.comprobar(curl_mime_data(adjunto, datos.data(), datos.size()));
        sesion.comprobar(curl_mime_type(adjunto, "application/pdf"));
        sesion.comprobar(curl_mime_filename(adjunto, nombre.c_str()));
        sesion.comprobar(curl_mime_encoder(adjunto, "base64"));
    };
    agregar(mensaje.adjunto_nombre, mensaje.adjunto_datos);
    for (const AdjuntoCorreo& a : mensaje.otros_adjuntos)
        agregar(a.nombre, a.datos);
}

void fijar_seguridad(SesionCurl& sesion, const InstalacionCorreo& inst, bool tls_implicito) {
    CURL* c = sesion.curl();
    // With STARTTLS, CURLUSESSL_ALL makes the transfer fail instead of continuing in plain text.
    // With "SSL" the smtps scheme already encrypts from the start.
    if (!tls_implicito)
        sesion.comprobar(curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
    // The operating system's own store where the TLS library has one (Windows).
    sesion.comprobar(
        curl_easy_setopt(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA)));
    // The CA file path is passed to libcurl as UTF-8 text.
    if (inst.certificados_ca) {
        const std::string texto = ruta_utf8(*inst.certificados_ca);
        sesion.comprobar(curl_easy_setopt(c, CURLOPT_CAINFO, texto.c_str()));
    }
}

} // namespace

void enviar_smtp(const InstalacionCorreo& inst, const std::string& contrasena,
                 const MensajeCorreo& mensaje) {
    // Exact, case-sensitive match: "ssl" or "starttls" is refused.
    bool tls_implicito = inst.seguridad == "SSL";
    if (!tls_implicito && inst.seguridad != "STARTTLS")
        throw ErrorValidacion(
            "Seguridad SMTP incorrecta. Los valores aceptados son STARTTLS y SSL.");
    iniciar_curl();
    SesionCurl sesion;
    CURL* c = sesion.curl();
    std::string url = url_relevo(inst, tls_implicito);
    // Envelope addresses go in angle brackets.
    std::string remitente = "<" + inst.remitente + ">";
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_URL, url.c_str()));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps"));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, SMTP_LIMITE_SEGUNDOS));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_TIMEOUT, SMTP_LIMITE_SEGUNDOS));
    // One connection per message, closed (QUIT) as soon as the message is out.
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L));
    fijar_seguridad(sesion, inst, tls_implicito);
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_USERNAME, inst.usuario.c_str()));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_PASSWORD, contrasena.c_str()));
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_MAIL_FROM, remitente.c_str()));

    std::string_view lista = mensaje.destinatarios;
    while (!lista.empty()) {
        auto coma = lista.find(',');
        std::string_view direccion = lista.substr(0, coma);
        if (!direccion.empty())
            sesion.destinatario("<" + std::string(direccion) + ">");
        lista = coma == std::string_view::npos ? std::string_view() : lista.substr(coma + 1);
    }
    // The list is owned by sesion, so it stays alive through curl_easy_perform.
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, sesion.destinatarios()));

    sesion.cabecera("Subject: " + asunto_codificado(mensaje.asunto));
    sesion.cabecera("From: " + inst.remitente);
    sesion.cabecera("To: " + mensaje.destinatarios);
    // libcurl also takes CURLOPT_HTTPHEADER as the mail headers when sending MIME over SMTP.
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_HTTPHEADER, sesion.cabeceras()));
    // Line endings are normalised before the quoted-printable encoder sees the text.
    std::string cuerpo = lineas_crlf(mensaje.mensaje);
    armar_mime(sesion, mensaje, cuerpo);
    sesion.comprobar(curl_easy_setopt(c, CURLOPT_MIMEPOST, sesion.mime()));

    // The only network exchange. A connection, TLS, login or recipient failure throws here with
    // the error-buffer text.
    sesion.comprobar(curl_easy_perform(c));
}

} // namespace quendal
