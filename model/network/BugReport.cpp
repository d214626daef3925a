/*
 * Reads the [Mail] settings, checks them, builds the bug report mail with its attachments and
 * sends it over SMTP, turning the outcome into the window's status text. ReadMailSettings parses
 * the server through ReadMailServerAddress and keeps any complaint in problem. MissingMailSetting
 * reports that complaint before any missing field, so SendBugReport stops before it builds a mail.
 * Attachments are read in list order against a running total. The first file that would pass
 * MaxAttachmentBytes stops the whole report. Each SmtpOutcome maps to one BugReportOutcome and
 * status text.
 */
#include "model/network/BugReport.h"

#include <algorithm>

#include "model/basics/TextCleaning.h"
#include "model/desktop/ProgramSettings.h"
#include "model/files/FileHelpers.h"
#include "model/network/MailMessage.h"

namespace {
enum class Attached { Yes, Skipped, OverLimit };

// Adds the file when it is a readable regular file and the attachments stay within the limit.
Attached AttachFile(const std::string& path, std::uint64_t& total, std::vector<MailAttachment>& attachments) {
    // A negative size means the file cannot be measured; such a file is skipped, not counted
    // against the limit.
    const std::int64_t size = FileSizeOrUnknown(path);
    if (size < 0) return Attached::Skipped;
    // Comparing with the room left, not total + size, cannot overflow, since total never exceeds
    // the limit. With total 9,000,000 and size 1,500,000, 1,500,000 > 1,000,000 gives OverLimit.
    if (static_cast<std::uint64_t>(size) > MaxAttachmentBytes - total) return Attached::OverLimit;
    std::optional<std::string> bytes = ReadWholeFile(path);
    const std::string name = FileNameOfPath(path);
    if (!bytes || name.empty()) return Attached::Skipped;
    // The size is checked again on the bytes actually read, since the file may have changed after
    // it was measured.
    if (bytes->size() > MaxAttachmentBytes - total) return Attached::OverLimit;  // it grew meanwhile
    total += bytes->size();
    attachments.push_back({name, std::move(*bytes)});
    return Attached::Yes;
}

std::string TooLargeText() {
    // 10'000'000 / 1'000'000 gives "10 MB"; integer division drops any remainder.
    return "Info: Error! The attached files hold more than " + std::to_string(MaxAttachmentBytes / 1'000'000) +
           " MB together: remove some and send again!";
}

std::string NotSet(const char* key) {
    return std::string("Info: Error! Mail is not set up: [Mail] ") + key + " is empty in Corvidane.ini!";
}

// 1 to 65535 written in digits only, or 0.
int PortNumber(std::string_view text) {
    // At most five digits and no sign keep std::stoi from throwing. "00025" gives 25; "65536",
    // "+25", "0" and "" all give 0, which callers treat as invalid.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int port = std::stoi(std::string(text));
    return port <= 65535 ? port : 0;
}

bool IsHostText(std::string_view host) {
    return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, blanks, DEL and URL delimiters are refused, so the host cannot carry a
        // path, user part, query or fragment into the server URL.
        return byte <= ' ' || byte == 0x7F || std::string_view("/\\@?#[]<>\"'").find(c) != std::string_view::npos;
    });
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}
}  // namespace

std::string ReadMailServerAddress(const std::string& serverText, const std::string& portText, SmtpServer& server) {
    const auto notAnAddress = [&] {
        return "Info: Error! [Mail] Server=" + serverText +
               " in Corvidane.ini is not a mail server: write host, host:port, smtp://host or smtps://host!";
    };
    std::string_view text = TrimSpacesAndTabs(serverText);
    bool scheme = false;
    // Reset first, because server may still hold a value from an earlier read.
    server.implicitTls = false;
    if (StartsWithFolded(text, "smtps://")) {
        scheme = server.implicitTls = true;
        text.remove_prefix(8);
    } else if (StartsWithFolded(text, "smtp://")) {
        scheme = true;
        text.remove_prefix(7);
    }
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);

    std::string_view host = text;
    std::string_view port;
    // "[::1]:587" gives host "::1" and port "587". Anything after ']' other than ':port', as in
    // "[::1]x", is refused.
    if (text.starts_with('[')) {  // [IPv6]:port
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return notAnAddress();
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return notAnAddress();
        if (!rest.empty()) port = rest.substr(1);
    } else if (const size_t colon = text.find(':');
               colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // More than one ':' without brackets: an IPv6 address without a port.
    const bool ipv6 = host.find(':') != std::string_view::npos;
    if (!IsHostText(host) || (ipv6 && host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos))
        return notAnAddress();
    server.host = std::string(host);

    // A trailing ':' with no digits ("host:") is refused, not passed on to the Port setting.
    if (!port.empty() || text.ends_with(':')) {
        server.port = PortNumber(port);
        if (server.port == 0) return notAnAddress();
    } else if (const std::string_view setting = TrimSpacesAndTabs(portText); !setting.empty()) {
        server.port = PortNumber(setting);
        if (server.port == 0)
            return "Info: Error! [Mail] Port=" + portText + " in Corvidane.ini is not a port number (1 to 65535)!";
    } else {
        // Neither Server nor Port names a port: 465 for smtps, else 25.
        server.port = server.implicitTls ? 465 : 25;
    }
    if (!scheme && server.port == 465) server.implicitTls = true;
    return {};
}

bool HasEmptyField(const BugReport& report) {
    return report.name.empty() || report.email.empty() || report.description.empty();
}

std::string BugReportBody(const BugReport& report) {
    return report.description + "\r\n" + std::string(50, '*') + "\r\nReporter: " + report.name +
           " | Reporter Email: " + report.email;
}

MailSettings ReadMailSettings() {
    MailSettings settings;
    const std::string server = ReadSetting(Setting::MailServer, "");
    // An empty Server is not parsed: host stays empty, and MissingMailSetting then names Server as
    // unset.
    if (!TrimSpacesAndTabs(server).empty())
        settings.problem = ReadMailServerAddress(server, ReadSetting(Setting::MailPort, ""), settings.server);
    settings.server.account = ReadSetting(Setting::MailAccount, "");
    settings.server.password = ReadSetting(Setting::MailPassword, "");
    settings.passwordStored = !settings.server.password.empty();
    settings.server.caFile = ReadSetting(Setting::MailCaFile, "");
    settings.sender = ReadSetting(Setting::MailSender, "");
    if (settings.sender.empty()) settings.sender = settings.server.account;
    settings.recipient = ReadSetting(Setting::MailRecipient, "");
    return settings;
}

std::string MissingMailSetting(const MailSettings& settings) {
    // Checked in this order, so the status names only the first thing wrong.
    if (!settings.problem.empty()) return settings.problem;
    if (settings.server.host.empty()) return NotSet(Setting::MailServer.key);
    if (settings.recipient.empty()) return NotSet(Setting::MailRecipient.key);
    if (settings.sender.empty()) return NotSet(Setting::MailSender.key);
    return {};
}

BugReportResult SendBugReport(const BugReport& report, const MailSettings& settings, std::time_t when,
                              const std::function<bool()>& cancelled) {
    BugReportResult result;
    // Unusable settings leave outcome at its default, NotSetUp.
    if (std::string missing = MissingMailSetting(settings); !missing.empty()) {
        result.status = std::move(missing);
        return result;
    }
    MailMessage mail;
    mail.from = settings.sender;
    mail.to = settings.recipient;
    mail.replyTo = report.email;
    mail.subject = BugReportSubject;
    mail.text = BugReportBody(report);
    std::uint64_t total = 0;
    for (const std::string& path : report.attachments) {
        // Skipped files are passed over silently; only going over the limit ends the report, and
        // nothing is sent.
        if (AttachFile(path, total, mail.attachments) == Attached::OverLimit) {
            result.outcome = BugReportOutcome::AttachmentsTooLarge;
            result.status = TooLargeText();
            return result;
        }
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
            result.status = std::string(BugReportText::CannotContact) + " (" + sent.error + ")";
            break;
        case SmtpOutcome::NotSecure:
            result.outcome = BugReportOutcome::NotSecure;
            result.status = BugReportText::NotSecure;
            break;
        case SmtpOutcome::Refused:
            result.outcome = BugReportOutcome::Failed;
            result.status = BugReportText::Failed;
            break;
        // Cancelling leaves status empty.
        case SmtpOutcome::Cancelled:
            result.outcome = BugReportOutcome::Cancelled;
            break;
    }
    return result;
}
