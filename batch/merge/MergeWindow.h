#pragma once
#include <QList>
#include <functional>

#include "batch/merge/MergeDefaults.h"
#include "batch/merge/MergeRun.h"
#include "ui/JobGroup.h"
#include "ui/toolwindow/BatchToolWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Corvidane::Merge": concatenates the ticked files' records by the names of an ID list, or joins
// the files' bytes one after the other, into one output file. Adding files proposes the output path
// and fills the ID list from the first file; selecting a listed file shows its names in the ID list.
class MergeWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit MergeWindow(QWidget* owner);

    void addFilesByDialog(QListWidget* list = nullptr) override;
    void addDroppedPaths(const std::vector<std::string>& paths, QListWidget* list = nullptr) override;
    // Fills the ID list with the names of a listed file (what selecting it does).
    void previewItem(int row);
    // True while a proposal or a name preview is still being read.
    bool namesPending() const { return jobs().running(proposalJob_) || jobs().running(previewJob_); }

private:
    MergeMode mode() const;
    void modeChanged();
    void propose(const std::string& firstPath);
    void viewOutput();
    void run();
    void runCompleted(const MergeResult& result);

    QRadioButton* concatenateRadio_ = nullptr;
    QRadioButton* mergeAllRadio_ = nullptr;
    QLabel* namesCaption_ = nullptr;
    QPlainTextEdit* names_ = nullptr;
    QPlainTextEdit* results_ = nullptr;
    QLineEdit* output_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    BackgroundJob* runJob_ = nullptr;
    int proposalJob_ = 0;  // the newest proposal of an output and names
    int previewJob_ = 0;   // the newest preview; an older one is cancelled
    int proposalRequest_ = 0;
    int namesRequest_ = 0;
};

void RegisterMergeWindow();
