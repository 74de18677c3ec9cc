#pragma once
// Mail delivery of the shift and closing reports through the installation's
// SMTP relay. Only the recipients are configured from the screens.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

// The file to attach does not exist (or is not a regular file).
class ErrorArchivoInexistente : public std::runtime_error {
public:
    explicit ErrorArchivoInexistente(const std::string& mensaje) : std::runtime_error(mensaje) {}
};

// The recipient list normalised: ";" read as ",", pieces trimmed, empty ones
// dropped, joined by "," without blanks. Refuses an empty list or a piece that
// is not one address.
std::string validar_destinatarios(std::string_view destinatarios);

// Validates and saves the recipients together with the installation values in
// use, and enables mail. Returns the normalised list.
std::string configurar_destinatarios(std::string_view destinatarios);

// True when recipients are saved and mail is enabled.
bool smtp_configurado();

// Mails `adjunto` (a PDF) with `asunto` and the plain text `mensaje` to the
// saved recipients. Refusals come before any connection; failures of the SMTP
// client raise ErrorSmtp with the client's message. Returns true.
bool enviar_pdf(const std::string& asunto, const std::string& mensaje,
                const std::filesystem::path& adjunto);
// The same with several PDFs, attached in the order given (at least one).
bool enviar_pdfs(const std::string& asunto, const std::string& mensaje,
                 const std::vector<std::filesystem::path>& adjuntos);

// Mails the report of a closed shift (generated when missing) and, only
// after a successful send, sets the shift's `email_enviado` to now. Refuses
// "Sólo puede generarse el PDF de un turno cerrado." for a missing or open
// shift.
void email_turno(std::int64_t turno_id);

// Mails the closing report of a closed cash box (generated when missing),
// with the day sheet written at its closing beside it when there is one
// (boxes closed before day sheets existed have none).
// Refuses "La caja debe estar cerrada." for a missing or open box.
void email_caja(std::int64_t caja_id);

} // namespace quendal
