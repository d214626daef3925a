#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "model/SmtpClient.h"

// The bug report mail: what the reporter wrote, where it goes, and how it is sent.

struct BugReport {
    std::string name;
    std::string email;        // the reporter's address: the mail's reply address
    std::string description;  // lines ending CR LF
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
    std::string sender;     // the account when not set
    std::string recipient;
    // The password's key was present in the settings file (an empty password is then meant).
    bool passwordStored = false;
};
MailSettings ReadMailSettings();

// "" when reports can be sent; otherwise the status text that names the missing setting.
std::string MissingMailSetting(const MailSettings& settings);

namespace BugReportText {
inline constexpr const char* CannotContact = "Info: Error! Cannot contact smtp server! Please try again later!";
inline constexpr const char* Sent = "Info: Send Successfully!";
inline constexpr const char* Failed = "Info: Send Failed!";
inline constexpr const char* EmptyQuestion = "Warnning! Information empty! Are you sure you want to send it now?";
inline constexpr const char* EmptyQuestionTitle = "Blog Info: ";
}  // namespace BugReportText

enum class BugReportOutcome { NotSetUp, CannotContact, Sent, Failed, Cancelled };

struct BugReportResult {
    BugReportOutcome outcome = BugReportOutcome::NotSetUp;
    std::string status;  // the window's status text ("" when cancelled)
    int attached = 0;    // files that went with the mail
};

// Sends the report: the listed files that exist and can be read go with it (the others are left
// out without a word), the reply address is the reporter's. cancelled stops the sending at once.
BugReportResult SendBugReport(const BugReport& report, const MailSettings& settings, std::time_t when,
                              const std::function<bool()>& cancelled = {});
