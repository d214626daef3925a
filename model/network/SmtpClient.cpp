/*
 * Sends one composed message over SMTP or SMTPS through libcurl and classifies the outcome.
 * SendSmtpMail builds the address from the server settings, wraps the sender and recipients in
 * angle brackets, lets ReadMessage stream the message from an Upload record, and has WatchCommands
 * flag in that same record when the dialogue reaches MAIL FROM. After the transfer that flag
 * separates a refusal by the server (Refused) from a failure to set up TLS (NotSecure) or to get
 * in at all (NoContact).
 */
#include "model/network/SmtpClient.h"

#include <algorithm>
#include <cstring>

#include "model/network/CurlTransfer.h"

namespace {
// message must stay alive until the transfer returns; sent is the offset of the next byte to hand
// over.
struct Upload {
    const std::string* message;
    size_t sent = 0;
    // Set once the dialogue reached MAIL FROM: the server was contacted and the login accepted.
    bool pastLogin = false;
};

size_t ReadMessage(char* buffer, size_t size, size_t count, void* context) {
    auto* upload = static_cast<Upload*>(context);
    // Once sent reaches the message size this gives 0, which libcurl takes as the end of the
    // upload. Example: 10000 bytes through a 4096-byte buffer go as 4096, 4096, 1808, then 0.
    const size_t bytes = std::min(size * count, upload->message->size() - upload->sent);
    std::memcpy(buffer, upload->message->data() + upload->sent, bytes);
    upload->sent += bytes;
    return bytes;
}

// Watches the commands the client sends, to tell a failed contact from a refused message. The
// commands include the login's: nothing of them is kept.
int WatchCommands(CURL*, curl_infotype type, char* data, size_t size, void* context) {
    // HEADER_OUT entries are the commands sent; a failure after MAIL FROM is the server refusing
    // the sender, a recipient or the message.
    if (type == CURLINFO_HEADER_OUT && size >= 10 && std::strncmp(data, "MAIL FROM:", 10) == 0)
        static_cast<Upload*>(context)->pastLogin = true;
    return 0;
}

std::string AngleAddress(const std::string& address) {
    // Example: "a@b" becomes "<a@b>"; "<a@b>" stays as it is.
    if (address.starts_with('<') && address.ends_with('>')) return address;
    return "<" + address + ">";
}
}  // namespace

SmtpResult SendSmtpMail(const SmtpServer& server, const std::string& sender, const std::vector<std::string>& recipients,
                        const std::string& message, const std::function<bool()>& cancelled) {
    SmtpResult result;
    CurlEasy curl;
    if (!curl.get()) {
        result.curlCode = CURLE_FAILED_INIT;
        result.error = "the mail library could not start";
        return result;
    }
    CURL* handle = curl.get();
    const bool ipv6 = server.host.find(':') != std::string::npos;  // a literal such as ::1 goes in brackets
    const std::string url = (server.implicitTls ? "smtps://" : "smtp://") +
                            (ipv6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
    const std::string from = AngleAddress(sender);
    curl_slist* to = nullptr;
    for (const std::string& recipient : recipients) to = curl_slist_append(to, AngleAddress(recipient).c_str());
    Upload upload{&message};

    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // A password never goes in clear text: whoever strips STARTTLS from the greeting would read it.
    const bool login = !server.account.empty();
    // With TRY the dialogue carries on in clear when the server offers no STARTTLS; with ALL it
    // fails with CURLE_USE_SSL_FAILED, reported below as NotSecure.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!server.caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, server.caFile.c_str());
    if (login) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, server.account.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, server.password.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, to);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadMessage);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, server.connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, server.responseTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &WatchCommands);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &upload);
    // libcurl calls the debug function only with VERBOSE on, and with a debug function set it
    // prints nothing itself.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);  // feeds WatchCommands; nothing is printed

    const CurlTransferResult transfer = PerformCancellable(handle, cancelled);
    // The recipient list is freed only after the transfer, since libcurl reads it while running.
    curl_slist_free_all(to);
    result.curlCode = transfer.code;
    if (transfer.cancelled) {
        result.outcome = SmtpOutcome::Cancelled;
        result.error = "cancelled";
    } else if (transfer.code == CURLE_OK) {
        result.outcome = SmtpOutcome::Sent;
    } else {
        // pastLogin is checked first, so any failure after MAIL FROM counts as a refusal whatever
        // its code.
        result.outcome = upload.pastLogin                        ? SmtpOutcome::Refused
                         : transfer.code == CURLE_USE_SSL_FAILED ? SmtpOutcome::NotSecure
                                                                 : SmtpOutcome::NoContact;
        result.error = DescribeFailure(handle, transfer.code, curl.errorBuffer()).text;
    }
    return result;
}
