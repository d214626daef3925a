/*
 * Builds the Update window and runs its two jobs on workers: a check of the version file and a
 * download of the installer. The check button and the download button share one grid cell, and
 * applyCheck brings the download button forward only when the check finds a newer build.
 * applyCheck stores the newest build date and installer address in g_NewestVersionDate and
 * g_InstallerUrl, and DownloadSetup reads them back, so a download follows a successful check.
 * When the download succeeds, applyDownload gives the file to the desktop. Once the desktop has
 * opened it, the program ends if ConfirmEndingWork allows.
 */
#include "app/UpdateWindow.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "model/desktop/DesktopServices.h"
#include "model/desktop/ProgramSettings.h"
#include "model/network/UpdateCheck.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogKeys.h"
#include "ui/DialogService.h"
#include "ui/NothingOpened.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/ReadableColors.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

UpdateWindow::UpdateWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::Update));
    resize(400, 360);

    // An empty Homepage setting leaves the caption without a link. The address is HTML-escaped for
    // both the href and the shown text, so markup in the setting shows as plain characters.
    const QString homepage = FromBytes(ReadSetting(Setting::Homepage, ""));
    auto* link = Named(new QLabel(this), "超级链接框1");
    link->setTextFormat(Qt::RichText);
    link->setText(
        QStringLiteral("Homepage of Corvidane: ") +
        (homepage.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%1</a>").arg(homepage.toHtmlEscaped())));
    connect(link, &QLabel::linkActivated, this, [this](const QString& url) {
        DesktopServices::current().OpenUrl(ToBytes(url), SayIfNothingOpens(this, ToBytes(url)));
    });

    auto* banner = Named(new QLabel(QStringLiteral("Corvidane"), this), "标签_update");
    QFont bannerFont = banner->font();
    bannerFont.setPointSize(bannerFont.pointSize() * 2);
    bannerFont.setBold(true);
    banner->setFont(bannerFont);
    banner->setAlignment(Qt::AlignCenter);

    auto* current = Named(new QLabel(this), "标签update1");
    // The newest version comes from the server: shown as plain text, wrapped, and never allowed to
    // widen the window; the status bar may carry an address and is held to the window's width too.
    newestLabel_ = Named(new QLabel(this), "标签update2");
    newestLabel_->setTextFormat(Qt::PlainText);
    newestLabel_->setWordWrap(true);
    // An Ignored horizontal policy keeps the label's own width out of the layout, so a long server
    // text wraps to the window instead of widening it.
    newestLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* separator = Named(new QFrame(this), "外形框1");
    separator->setFrameShape(QFrame::HLine);
    separator->hide();

    // The download button lies where the check button is and comes on top once a newer build is found.
    checkButton_ = Named(
        new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Check for update"), this),
        "图形按钮1");
    downloadButton_ = Named(new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown),
                                            QStringLiteral("Download the newer version"), this),
                            "图形按钮2");
    // Stays hidden until applyCheck sees a Newer outcome.
    downloadButton_->hide();
    progress_ = Named(new QProgressBar(this), "进度条1");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->hide();

    // A check's answer may be long (an error naming the settings file and its key): it wraps whole.
    status_ = Named(new PartStatusBar({0}, this, PartStatusBar::Texts::Wrapped), "状态条1");

    auto* buttons = new QGridLayout;
    buttons->addWidget(checkButton_, 0, 0);
    // Both buttons sit in cell (0,0), one over the other; applyCheck hides the check button and
    // raises the download button.
    buttons->addWidget(downloadButton_, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(link);
    layout->addWidget(separator);
    layout->addWidget(current);
    layout->addWidget(newestLabel_);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(progress_);
    layout->addWidget(status_);

    BackgroundJob::Handlers checking;
    checking.status = [this](const std::string& text) { status_->setPart(0, FromBytes(text)); };
    // The check button comes back after every end of the check, cancelled or not.
    checking.finished = [this](bool) { checkButton_->setEnabled(true); };
    checkJob_ = jobs_.add(checking);
    BackgroundJob::Handlers downloading;
    downloading.status = checking.status;
    // The total is not used: the done count goes straight into the bar, whose range is 0..100.
    downloading.progress = [this](std::int64_t done, std::int64_t) { progress_->setValue(static_cast<int>(done)); };
    downloading.finished = [this](bool) { downloadButton_->setEnabled(true); };
    downloadJob_ = jobs_.add(downloading);
    connect(checkButton_, &QPushButton::clicked, this, &UpdateWindow::CheckForUpdate);
    connect(downloadButton_, &QPushButton::clicked, this, &UpdateWindow::DownloadSetup);

    current->setText(QString::fromUtf8(CurrentVersionText));
    UseDialogKeys(this);
}

void UpdateWindow::CheckForUpdate() {
    if (checkJob_->isRunning()) return;
    // Settings are read here on the GUI thread and captured by value, so the worker gets its own
    // copies.
    const std::string address = ReadSetting(Setting::VersionFileAddress, "");
    const std::string caFile = ReadSetting(Setting::UpdateCaFile, "");
    checkButton_->setEnabled(false);
    if (!checkJob_->startWithResult(
            [address, caFile](RunReporter& reporter) { return ::CheckForUpdate(address, BuildDate, reporter, caFile); },
            [this](UpdateCheckResult result) { applyCheck(result); })) {
        // A worker that did not start would never run the finished handler, so the button is
        // enabled again here.
        checkButton_->setEnabled(true);
        status_->setPart(0, WorkerNotStartedStatus());
    }
}

void UpdateWindow::applyCheck(const UpdateCheckResult& result) {
    // Any other outcome leaves the labels, the buttons and the stored build date and address as
    // they were.
    if (result.outcome != UpdateCheckOutcome::Newer && result.outcome != UpdateCheckOutcome::Latest) return;
    // DownloadSetup builds the installer path from this date and downloads from this address.
    g_NewestVersionDate = result.file.buildDate;
    g_InstallerUrl = result.file.installerUrl;
    // A Latest outcome only rewrites the label; the check button stays in front.
    if (result.outcome == UpdateCheckOutcome::Newer) {
        checkButton_->hide();
        downloadButton_->show();
        downloadButton_->raise();
        // Through SetCaptionColor, so the blue is given as a readable colour under a skin where
        // plain blue would not read.
        SetCaptionColor(newestLabel_, Qt::blue);
    }
    newestLabel_->setText(FromBytes(NewestVersionLabel(result.file.newestVersion)));
}

void UpdateWindow::DownloadSetup() {
    if (downloadJob_->isRunning()) return;
    const std::string url = g_InstallerUrl;
    // The file name comes from the work folder, the newest build date and the address, all stored
    // by the last check.
    const std::string path = InstallerPath(g_TempFolder, g_NewestVersionDate, url);
    const std::string caFile = ReadSetting(Setting::UpdateCaFile, "");
    const std::string versionFileUrl = ReadSetting(Setting::VersionFileAddress, "");
    // A work folder that cannot be made fails the download's own writing, which says so.
    static_cast<void>(EnsureFolderExists(g_TempFolder));
    // Reset before the bar is shown, so a value left from an earlier download does not appear.
    progress_->setValue(0);
    progress_->show();
    downloadButton_->setEnabled(false);
    if (!downloadJob_->startWithResult(
            [url, path, caFile, versionFileUrl](RunReporter& reporter) {
                return DownloadInstaller(url, path, reporter, caFile, versionFileUrl);
            },
            [this, path](InstallerDownloadResult result) { applyDownload(result, path); })) {
        downloadButton_->setEnabled(true);
        status_->setPart(0, WorkerNotStartedStatus());
    }
}

void UpdateWindow::applyDownload(const InstallerDownloadResult& result, const std::string& path) {
    // A cancelled download shows nothing.
    if (result.cancelled) return;
    // These two failures carry their own error text; any other failure is shown as the prefix
    // followed by the result code.
    if (result.notAPackage || result.notSecure) {
        ShowMessage(this, FromBytes(result.error), QStringLiteral("Error"), MessageIcon::Error);
        return;
    }
    if (!result.ok) {
        ShowMessage(this, QString::fromUtf8(UpdateText::DownloadErrorPrefix) + QString::number(result.code),
                    QStringLiteral("Error"), MessageIcon::Error);
        return;
    }
    // The installer takes over: the program ends once the desktop has it, unless the user keeps
    // unsaved edits or a run going. The desktop may answer later: the window may be gone by then.
    QPointer<UpdateWindow> window(this);
    DesktopServices::current().OpenWithDefault(path, [window, path](const Outcome& opened) {
        if (!window) return;
        if (opened) {
            // ConfirmEndingWork may ask about unsaved edits or running work; a refusal keeps the
            // program running with the installer open.
            if (ConfirmEndingWork(window)) RequestProgramEnd(0);
            return;
        }
        // The path stays in the status bar, so the user can still find the downloaded installer
        // after closing the message.
        window->status_->setPart(0, QStringLiteral("Info: Downloaded to ") + FromBytes(path));
        ShowMessage(window,
                    QStringLiteral("Cannot open the installer: ") + FromBytes(path) +
                        QStringLiteral("\n\nThe desktop said: ") + FromBytes(opened.why()),
                    QStringLiteral("Error"), MessageIcon::Error);
    });
}

void RegisterUpdateWindow() {
    // Each open by this title builds a new window with the given owner.
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Update),
                                   [](QWidget* owner) { return new UpdateWindow(owner); });
}
