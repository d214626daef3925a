#pragma once
#include <QWidget>
#include <memory>

#include "batch/cmp2align/Cmp2AlignRun.h"
#include "ui/BackgroundJob.h"
#include "ui/JobGroup.h"

class ConservedColumnsWidget;
class PartStatusBar;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Corvidane::Cmp2Align": compares two alignments of the same gene (made by two aligners, say) and
// shows the columns both aligned identically in a coloured grid that can be saved as FASTA.
class Cmp2AlignWindow : public QWidget {
    Q_OBJECT
public:
    explicit Cmp2AlignWindow(QWidget* owner);
    ~Cmp2AlignWindow() override;

    QString status() const;
    // Browse for the alignment of side 1 or 2 and show its size.
    void loadAlignment(int side);
    void compare();
    void saveGrid();
    void clear();
    bool loadsPending() const { return jobs_.pending(); }
    bool comparing() const { return compareJob_->isRunning(); }

private:
    void setStatus(const QString& text);
    void showSize(int side, const QString& path);
    void comparisonFinished(std::shared_ptr<const Cmp2AlignResult> result);

    QLineEdit* paths_[2] = {};
    QLabel* sizes_[2] = {};
    int loads_[2] = {};  // the newest loader of each side
    QPushButton* runButton_ = nullptr;
    ConservedColumnsWidget* grid_ = nullptr;
    QLabel* proportion_ = nullptr;
    QLabel* position_ = nullptr;
    QPlainTextEdit* progressLog_ = nullptr;
    QPlainTextEdit* results_ = nullptr;
    PartStatusBar* status_ = nullptr;
    BackgroundJob* compareJob_ = nullptr;
    JobGroup jobs_{this};  // the comparison and the size loaders; declared last: goes first
};

void RegisterCmp2AlignWindow();
