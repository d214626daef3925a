/*
 * Collects a bug report (name, e-mail, description and attached file paths) and sends it on a
 * background job, using mail settings read afresh at each send. The single send job is registered
 * in the constructor with a finished handler that re-enables Send. SendBugReport starts the job
 * and applySend shows its result. A password typed once is kept for later sends and dropped when
 * the server cannot be contacted.
 */
#include "app/ReportBugWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <ctime>

#include "model/network/BugReport.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogKeys.h"
#include "ui/DialogService.h"
#include "ui/FileDialogs.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
QLabel* Caption(const char* text, const char* name, QWidget* parent) {
    return Named(new QLabel(QString::fromUtf8(text), parent), name);
}
}  // namespace

ReportBugWindow::ReportBugWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::ReportBug));

    nameBox_ = Named(new QLineEdit(this), "编辑框1");
    emailBox_ = Named(new QLineEdit(this), "编辑框2");
    descriptionBox_ = Named(new QPlainTextEdit(this), "编辑框3");
    attachments_ = Named(new QListWidget(this), "列表框1");
    // With a custom policy, a right click emits customContextMenuRequested, which showFileMenu
    // answers with the delete menu.
    attachments_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* addButton =
        Named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Add file"), this),
              "按钮2");
    sendButton_ = Named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Send"), this), "按钮1");
    fileMenu_ = Named(new QMenu(QStringLiteral("file"), this), "file");
    fileMenu_->addAction(QStringLiteral("Delete this file"), this, &ReportBugWindow::DeleteSelectedAttachment);
    status_ = Named(new PartStatusBar({0}, this), "状态条1");

    auto* grid = new QGridLayout;
    grid->addWidget(Caption("Your Name:", "标签1", this), 0, 0);
    grid->addWidget(nameBox_, 0, 1, 1, 2);
    grid->addWidget(Caption("Your E-mail:", "标签2", this), 1, 0);
    grid->addWidget(emailBox_, 1, 1, 1, 2);
    grid->addWidget(Caption("Bug description:", "标签3", this), 2, 0, Qt::AlignTop);
    grid->addWidget(descriptionBox_, 2, 1, 1, 2);
    grid->addWidget(Caption("Attached files:", "标签4", this), 3, 0, Qt::AlignTop);
    grid->addWidget(attachments_, 3, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(addButton);
    buttons->addStretch();
    buttons->addWidget(sendButton_);
    grid->addLayout(buttons, 3, 2);
    grid->setRowStretch(2, 3);
    grid->setRowStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(grid, 1);
    layout->addWidget(status_);

    BackgroundJob::Handlers sending;
    sending.finished = [this](bool) { sendButton_->setEnabled(true); };
    // The job is registered once and reused for every send; its finished handler re-enables Send
    // whatever flag it receives.
    sendJob_ = jobs_.add(sending);

    connect(addButton, &QPushButton::clicked, this, &ReportBugWindow::AddBugAttachment);
    connect(sendButton_, &QPushButton::clicked, this, &ReportBugWindow::SendBugReport);
    connect(attachments_, &QWidget::customContextMenuRequested, this, &ReportBugWindow::showFileMenu);

    resize(600, 450);
    UseDialogKeys(this);
}

void ReportBugWindow::AddBugAttachment() {
    const QString path =
        AskOpenFile({this, FileKind::Attachment, QStringLiteral("Attach a file"), QStringLiteral("All files (*)")});
    if (!path.isEmpty()) attachments_->addItem(path);
}

void ReportBugWindow::showFileMenu(const QPoint& position) {
    // The position arrives in viewport coordinates, so it is mapped from the viewport rather than
    // from the list itself.
    fileMenu_->popup(attachments_->viewport()->mapToGlobal(position));
}

void ReportBugWindow::DeleteSelectedAttachment() {
    const QList<QListWidgetItem*> selected = attachments_->selectedItems();
    // Only the first selected row is removed, since deleting a list item takes it out of the list.
    // When nothing is selected, nothing happens.
    if (!selected.isEmpty()) delete selected.first();
}

void ReportBugWindow::SendBugReport() {
    // While a send is running, a second click does nothing.
    if (sendJob_->isRunning()) return;
    BugReport report;
    report.name = ToBytes(nameBox_->text());
    report.email = ToBytes(emailBox_->text());
    report.description = ToProgramText(descriptionBox_->toPlainText());
    for (int row = 0; row < attachments_->count(); ++row)
        report.attachments.push_back(ToBytes(attachments_->item(row)->text()));

    // The settings are read fresh for each send. When one is missing, its message goes to the
    // status bar and nothing is sent.
    MailSettings settings = ReadMailSettings();
    if (const std::string missing = MissingMailSetting(settings); !missing.empty()) {
        status_->setPart(0, FromBytes(missing));
        return;
    }
    // Empty fields only prompt a question: Ok goes on with the send, while any other answer stops
    // it.
    if (HasEmptyField(report) && ShowMessage(nullptr, QString::fromUtf8(BugReportText::EmptyQuestion),
                                             QString::fromUtf8(BugReportText::EmptyQuestionTitle),
                                             MessageIcon::Question, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    // No password is kept in the program: one the settings file does not hold is asked for.
    if (!settings.server.account.empty() && !settings.passwordStored) {
        // The password is asked for at most once while the window lives; cancelling the prompt
        // stops the send with the button still enabled.
        if (!typedPassword_) {
            const std::optional<QString> typed = DialogService::current().askText(
                {this, windowTitle(),
                 QStringLiteral("Password of the mail account %1:").arg(FromBytes(settings.server.account)), true});
            if (!typed) return;
            typedPassword_ = ToBytes(*typed);
        }
        settings.server.password = *typedPassword_;
    }

    sendButton_->setEnabled(false);
    status_->setPart(0, QStringLiteral("Info: Sending ..."));
    // The time is taken here and captured by value along with copies of the report and the
    // settings, so the job reads nothing from the window.
    const std::time_t now = std::time(nullptr);
    if (!sendJob_->startWithResult(
            [report, settings, now](RunReporter& reporter) {
                // The callback lets the sender poll the job's cancellation while it works.
                return ::SendBugReport(report, settings, now, [&reporter] { return reporter.cancelled(); });
            },
            [this](BugReportResult result) { applySend(result); })) {
        // When the job cannot start, the button is re-enabled and the status says why.
        sendButton_->setEnabled(true);
        status_->setPart(0, WorkerNotStartedStatus());
    }
}

void ReportBugWindow::applySend(const BugReportResult& result) {
    // A cancelled send changes neither the status nor the kept password.
    if (result.outcome == BugReportOutcome::Cancelled) return;
    // After CannotContact, the kept password is forgotten so that the next send asks for it again.
    if (result.outcome == BugReportOutcome::CannotContact) typedPassword_.reset();
    status_->setPart(0, FromBytes(result.status));
}

void RegisterReportBugWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::ReportBug),
                                   [](QWidget* owner) { return new ReportBugWindow(owner); });
}
