#pragma once
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/primer/PrimerRun.h"
#include "ui/FileLoader.h"
#include "ui/JobGroup.h"

class BackgroundJob;
class PartStatusBar;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The window that shows Primer3's licence, opened modally from the PrimerDesign window.
inline constexpr const char* Primer3LicenceTitle = "License::Primer3";

// "Corvidane::PrimerDesign": PCR primers for the templates of one input box, designed by
// primer3_core, listed one group per template. The settings file in the work folder is rewritten
// from the setting boxes whenever the input box changes, and at Run when a box changed since, so a
// run designs with what the boxes show; hand edits made to the file through the window's link last
// until then. A file opened or dropped into the input box is read on a worker; one that cannot be
// read leaves the box as it was and says why. The templates and the last run's results are this
// window's own.
class PrimerDesignWindow : public QWidget {
    Q_OBJECT
public:
    explicit PrimerDesignWindow(QWidget* owner);

    QString status() const;
    const std::string& settingsFile() const { return settingsFile_; }

    void run();
    void loadFile();
    void clearAll();
    void saveList();
    void editSettings();
    void showLicence();
    // What a drop on the input box does.
    bool loading() const { return loader_.loading(); }
    void takeDroppedFiles(const QStringList& paths);
    void takeDroppedText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PrimerSettingsBoxes settingsBoxes() const;
    void writeSettings();
    void loadTemplates(const std::string& path);
    void setStatus(const QString& text);
    void addResult(const PrimerTemplateResult& result);
    void widenColumnsFor(const PrimerListRow& row);
    void resetColumns();
    void fitColumns();

    std::string settingsFile_;
    // Held by the window and by each run it starts: the settings file goes once the window has gone
    // and no run of it may still read the file.
    std::shared_ptr<const void> settingsFileInUse_;
    QPlainTextEdit* input_ = nullptr;
    QLineEdit* leftPosition_ = nullptr;
    QLineEdit* rightPosition_ = nullptr;
    QLineEdit* primerLength_ = nullptr;
    QLineEdit* productLength_ = nullptr;
    QLineEdit* gcRange_ = nullptr;
    QLineEdit* tmRange_ = nullptr;
    QLineEdit* pairCount_ = nullptr;
    QCheckBox* explain_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QTreeWidget* results_ = nullptr;
    std::vector<int> cellWidths_;  // per column, the widest pair cell listed since the list was cleared
    PartStatusBar* status_ = nullptr;
    BackgroundJob* job_ = nullptr;
    // What the settings file was last written from; nothing before the first write.
    std::optional<PrimerSettingsBoxes> written_;
    FileLoader loader_{jobs_};
    JobGroup jobs_{this};  // declared last: goes first
};

// The licence window: a short notice of our own on Primer3's licence, then Primer3's own licence
// and readme texts when they lie under tools/primer3 of the program folder.
class Primer3LicenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit Primer3LicenceWindow(QWidget* owner);
};

void RegisterPrimerDesignWindow();
