#pragma once
#include <functional>
#include <string>
#include <vector>

// Mail submission through libcurl's SMTP: EHLO, STARTTLS whenever the server offers it, a login
// when an account is given (libcurl picks among the mechanisms the server offers, LOGIN and PLAIN
// included), MAIL FROM, one RCPT TO per recipient, DATA, QUIT. A login travels only over TLS: with
// an account, a server that offers no STARTTLS gets nothing but EHLO and QUIT. Blocking: call it
// from a worker.

struct SmtpServer {
    std::string host;
    int port = 25;
    bool implicitTls = false;  // SMTPS: TLS from the first byte (port 465) instead of STARTTLS
    std::string account;       // "" = no login
    std::string password;
    std::string caFile;  // certificates to trust besides the system's ("" = the system's only)
    long connectTimeoutMs = 5000;
    long responseTimeoutSeconds = 30;  // a server that stops answering mid-dialogue
};

enum class SmtpOutcome {
    Sent,
    NoContact,  // no connection, no trusted secure channel, or the login was refused
    NotSecure,  // an account is set but the server offers no STARTTLS: the login was not sent
    Refused,    // logged in, but the sender, a recipient or the message was refused
    Cancelled,
};

struct [[nodiscard]] SmtpResult {
    SmtpOutcome outcome = SmtpOutcome::NoContact;
    int curlCode = 0;
    std::string error;  // why it failed, in the user's words; never holds the password
};

// message: the whole text (headers and body, lines ending CR LF). cancelled, when given, is asked
// while the dialogue runs and stops it at once.
SmtpResult SendSmtpMail(const SmtpServer& server, const std::string& sender, const std::vector<std::string>& recipients,
                        const std::string& message, const std::function<bool()>& cancelled = {});
