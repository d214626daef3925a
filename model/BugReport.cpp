/*
 * Turns a bug report into a mail and sends it over SMTP using the mail settings stored in the
 * program's settings. ReadMailSettings gathers server, port, account, password, CA file, sender
 * and recipient. SendBugReport stops early with MissingMailSetting's message when server,
 * recipient or sender is empty, attaches each file it can read, and maps the SMTP outcome to a
 * report outcome and status text.
 */
#include "model/BugReport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/MailMessage.h"
#include "model/NumberText.h"
#include "model/ProgramSettings.h"

namespace {
// The file's bytes, or false when it is not a readable file.
bool ReadAttachment(const std::string& path, MailAttachment& attachment) {
    std::error_code error;
    // The error_code overload keeps a missing or unreachable path from throwing; directories and
    // other non-regular paths are refused here too.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return false;
    attachment.bytes = std::move(bytes).str();
    const size_t slash = path.rfind('/');
    // The name is whatever follows the last '/', so a path ending in '/' gives an empty name and
    // the attachment is refused.
    attachment.name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !attachment.name.empty();
}

std::string NotSet(const char* key) {
    return std::string("Info: Error! Mail is not set up: [Mail] ") + key + " is empty in Corvidane.ini!";
}
}  // namespace

bool HasEmptyField(const BugReport& report) {
    return report.name.empty() || report.email.empty() || report.description.empty();
}

std::string BugReportBody(const BugReport& report) {
    return report.description + "\r\n" + std::string(50, '*') + "\r\nReporter: " + report.name +
           " | Reporter Email: " + report.email;
}

MailSettings ReadMailSettings() {
    MailSettings settings;
    settings.server.host = ReadSetting(Setting::MailServer, "");
    const long long port = LeadingInteger(ReadSetting(Setting::MailPort, "25"));
    // A port outside 1 to 65535 falls back to 25, so "70000" or "0" both give 25.
    settings.server.port = port >= 1 && port <= 65535 ? static_cast<int>(port) : 25;
    settings.server.account = ReadSetting(Setting::MailAccount, "");
    // A missing key and an empty one differ: only a stored key counts as a given password.
    const std::string absent(1, '\0');
    const std::string password = ReadSetting(Setting::MailPassword, absent);
    settings.passwordStored = password != absent;
    if (settings.passwordStored) settings.server.password = password;
    settings.server.caFile = ReadSetting(Setting::MailCaFile, "");
    settings.sender = ReadSetting(Setting::MailSender, "");
    // With the account as fallback, MissingMailSetting reports the sender only when both sender
    // and account are empty.
    if (settings.sender.empty()) settings.sender = settings.server.account;
    settings.recipient = ReadSetting(Setting::MailRecipient, "");
    return settings;
}

std::string MissingMailSetting(const MailSettings& settings) {
    // Checks run in this order and only the first missing setting is reported.
    if (settings.server.host.empty()) return NotSet(Setting::MailServer.key);
    if (settings.recipient.empty()) return NotSet(Setting::MailRecipient.key);
    if (settings.sender.empty()) return NotSet(Setting::MailSender.key);
    return {};
}

BugReportResult SendBugReport(const BugReport& report, const MailSettings& settings, std::time_t when,
                              const std::function<bool()>& cancelled) {
    BugReportResult result;
    if (std::string missing = MissingMailSetting(settings); !missing.empty()) {
        // Returning here leaves outcome at the result's default.
        result.status = std::move(missing);
        return result;
    }
    MailMessage mail;
    mail.from = settings.sender;
    mail.to = settings.recipient;
    mail.replyTo = report.email;
    mail.subject = BugReportSubject;
    mail.text = BugReportBody(report);
    for (const std::string& path : report.attachments) {
        MailAttachment attachment;
        // Files that cannot be read are skipped without a message; attached counts only the ones
        // that made it into the mail.
        if (ReadAttachment(path, attachment)) mail.attachments.push_back(std::move(attachment));
    }
    result.attached = static_cast<int>(mail.attachments.size());

    const SmtpResult sent =
        SendSmtpMail(settings.server, settings.sender, {settings.recipient}, ComposeMail(mail, when), cancelled);
    switch (sent.outcome) {
        case SmtpOutcome::Sent:
            result.outcome = BugReportOutcome::Sent;
            result.status = BugReportText::Sent;
            break;
        case SmtpOutcome::NoContact:
            result.outcome = BugReportOutcome::CannotContact;
            result.status = BugReportText::CannotContact;
            break;
        case SmtpOutcome::Refused:
            result.outcome = BugReportOutcome::Failed;
            result.status = BugReportText::Failed;
            break;
        case SmtpOutcome::Cancelled:
            // A cancelled send sets no status text, leaving status at the result's default.
            result.outcome = BugReportOutcome::Cancelled;
            break;
    }
    return result;
}
