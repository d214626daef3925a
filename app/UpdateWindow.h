#pragma once
#include <QWidget>
#include <string>

#include "ui/JobGroup.h"

struct InstallerDownloadResult;
struct UpdateCheckResult;
class PartStatusBar;
class QLabel;
class QProgressBar;
class QPushButton;

// "Corvidane::Update": asks the version file whether a newer build exists and, on request,
// downloads its installer into the work folder, opens it and ends the program. Both jobs run on
// workers; closing the window stops them at once.
class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdateWindow(QWidget* owner = nullptr);

    // The check button: reads the version file named in Corvidane.ini.
    void CheckForUpdate();
    // The download button (on top once a newer build was found).
    void DownloadSetup();

private:
    void applyCheck(const UpdateCheckResult& result);
    void applyDownload(const InstallerDownloadResult& result, const std::string& path);

    QPushButton* checkButton_;
    QPushButton* downloadButton_;
    QLabel* newestLabel_;
    QProgressBar* progress_;
    PartStatusBar* status_;
    BackgroundJob* checkJob_;
    BackgroundJob* downloadJob_;
    JobGroup jobs_{this};  // declared last: goes first
};

void RegisterUpdateWindow();
