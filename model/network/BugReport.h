#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "model/network/SmtpClient.h"

// The bug report mail: what the reporter wrote, where it goes, and how it is sent.

struct BugReport {
    std::string name;
    std::string email;                     // the reporter's address: the mail's reply address
    std::string description;               // lines ending CR LF
    std::vector<std::string> attachments;  // paths, in list order
};

// True when the name, the address or the description is empty (the window then asks first).
bool HasEmptyField(const BugReport& report);

// The description, CR LF, fifty '*', CR LF, "Reporter: " name " | Reporter Email: " address.
std::string BugReportBody(const BugReport& report);

inline constexpr const char* BugReportSubject = "Bug report of Corvidane";

// Where reports go, from Corvidane.ini's [Mail] section.
struct MailSettings {
    SmtpServer server;
    std::string sender;  // the account when not set
    std::string recipient;
    // The settings file holds a password; an empty or missing one is asked for when sending.
    bool passwordStored = false;
    // "" or the status text that says which setting cannot be read and how to write it.
    std::string problem;
};
MailSettings ReadMailSettings();

// Reads [Mail] Server and Port into server's host, port and implicitTls. The server may be written
// "host", "host:port", "smtp://host[:port]" or "smtps://host[:port]", with blanks around it and
// trailing '/'; an IPv6 address goes in brackets when a port follows it. A port in Server wins over
// Port; without either, smtps is 465 and smtp 25, and port 465 without a scheme means smtps.
// Returns "" or the status text that says what is wrong.
std::string ReadMailServerAddress(const std::string& serverText, const std::string& portText, SmtpServer& server);

// "" when reports can be sent; otherwise the status text that names the missing or unreadable setting.
std::string MissingMailSetting(const MailSettings& settings);

// The attached files together may hold this many bytes; a larger report is not sent.
inline constexpr std::uint64_t MaxAttachmentBytes = 10'000'000;

namespace BugReportText {
inline constexpr const char* CannotContact = "Info: Error! Cannot contact smtp server! Please try again later!";
inline constexpr const char* NotSecure =
    "Info: Error! The smtp server offers no encryption (STARTTLS), so the password was not sent! "
    "Use its encrypted port (smtps://host or port 465) if it has one.";
inline constexpr const char* Sent = "Info: Send Successfully!";
inline constexpr const char* Failed = "Info: Send Failed!";
inline constexpr const char* EmptyQuestion = "Warnning! Information empty! Are you sure you want to send it now?";
inline constexpr const char* EmptyQuestionTitle = "Blog Info: ";
}  // namespace BugReportText

enum class BugReportOutcome { NotSetUp, AttachmentsTooLarge, CannotContact, NotSecure, Sent, Failed, Cancelled };

struct [[nodiscard]] BugReportResult {
    BugReportOutcome outcome = BugReportOutcome::NotSetUp;
    std::string status;  // the window's status text ("" when cancelled)
    int attached = 0;    // files that went with the mail
};

// Sends the report: the listed files that exist and can be read go with it (the others are left
// out without a word), the reply address is the reporter's. Files of more than MaxAttachmentBytes
// together send nothing and say so. A server that cannot be contacted is named with the reason after
// the status text. cancelled stops the sending at once.
BugReportResult SendBugReport(const BugReport& report, const MailSettings& settings, std::time_t when,
                              const std::function<bool()>& cancelled = {});
