#pragma once
#include "ui/FileLoader.h"
#include "ui/toolwindow/BatchToolWindow.h"

class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Corvidane:AA2DNA": codon alignments from amino-acid alignments. Two lists are paired row by row:
// row k of the alignments goes with row k of the unaligned coding sequences; a pair's tick is the
// alignment's, and the user's ticks are mirrored from one list to the other. Run first compares the
// first files of both lists on a worker (they may be large), then starts the run.
class Aa2DnaWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit Aa2DnaWindow(QWidget* owner);

    QListWidget* codingList() const { return codingList_; }
    bool checkingPair() const { return pairCheck_.loading(); }

protected:
    // Either delete button removes the ticked alignments together with their coding files.
    void deleteClicked(QListWidget* list) override;

private:
    void mirrorTick(QListWidget* from, QListWidgetItem* item);
    void run();
    // The run over the ticked pairs, once the lists (of as many rows as codings) passed their check.
    void startPairs(const std::vector<std::string>& codings);

    QListWidget* codingList_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* runButton_ = nullptr;
    BackgroundJob* job_ = nullptr;
    bool mirroring_ = false;
    FileLoader pairCheck_{jobs()};
};

void RegisterAa2DnaWindow();
