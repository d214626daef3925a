#pragma once
#include <memory>
#include <optional>

#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "ui/toolwindow/BatchToolWindow.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Cmp2SeqGridWidget;

// "Corvidane::Cmp2Seq": compares the first two records of each ticked file (DNA: differing
// positions; Codon: differing codons and (n/N)/(s/S)), as they stand or aligned first, and shows
// one pair at a time in the sequence viewer.
class Cmp2SeqWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit Cmp2SeqWindow(QWidget* owner);
    ~Cmp2SeqWindow() override;

    Cmp2SeqMode mode() const;
    GeneticCodeSelector code() const;
    Cmp2SeqGridWidget* grid() const { return grid_; }

    // Fills the viewer from the list's current item on a worker (the file, or with fromCompanion its
    // aligned companion). A request while one loads is served after it.
    void requestPairView(bool fromCompanion);
    bool pairViewPending() const;

    // The typed pair of the Input dialog: the viewer shows it, the log is replaced by logText.
    void showTypedPair(PairView view, const std::string& logText);

protected:
    void dropApplied() override;

private:
    void run();
    void modeChanged(bool codon);
    void saveLog();
    void runCompleted(Cmp2SeqOutcome outcome, int viewRow, bool alignedFirst);

    QCheckBox* alignedInputs_ = nullptr;
    QRadioButton* dnaRadio_ = nullptr;
    QRadioButton* codonRadio_ = nullptr;
    QComboBox* code_ = nullptr;
    Cmp2SeqGridWidget* grid_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    BackgroundJob* alignedJob_ = nullptr;
    BackgroundJob* alignFirstJob_ = nullptr;

    BackgroundJob* viewJob_ = nullptr;
    std::optional<bool> pendingView_;
};

void RegisterCmp2SeqWindow();
