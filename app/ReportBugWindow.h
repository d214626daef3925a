#pragma once
#include <QWidget>
#include <optional>

#include "ui/JobGroup.h"

class PartStatusBar;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
struct BugReportResult;

// "Corvidane::ReportBug": a bug report with the reporter's name, reply address, description and
// attached files, mailed to the maintainer through the mail server named in Corvidane.ini. The mail
// goes out on a worker, so the window stays responsive; closing the window stops the sending.
class ReportBugWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReportBugWindow(QWidget* owner = nullptr);

    // The add button: a file chosen in the open dialog joins the attachment list.
    void AddBugAttachment();
    // The pop-up menu's "Delete this file": the selected attachment leaves the list.
    void DeleteSelectedAttachment();
    // The send button.
    void SendBugReport();

private:
    void showFileMenu(const QPoint& position);
    void applySend(const BugReportResult& result);

    QLineEdit* nameBox_;
    QLineEdit* emailBox_;
    QPlainTextEdit* descriptionBox_;
    QListWidget* attachments_;
    QMenu* fileMenu_;
    QPushButton* sendButton_;
    PartStatusBar* status_;
    BackgroundJob* sendJob_;
    // A password typed for this window's sends; forgotten when the server refuses it.
    std::optional<std::string> typedPassword_;
    JobGroup jobs_{this};  // declared last: goes first
};

void RegisterReportBugWindow();
