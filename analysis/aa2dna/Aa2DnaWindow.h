#pragma once
#include "ui/toolwindow/BatchToolWindow.h"

class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Corvidane:AA2DNA": codon alignments from amino-acid alignments. Two lists are paired row by row:
// row k of the alignments goes with row k of the unaligned coding sequences; a pair's tick is the
// alignment's, and the user's ticks are mirrored from one list to the other.
class Aa2DnaWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit Aa2DnaWindow(QWidget* owner);

    QListWidget* codingList() const { return codingList_; }

protected:
    // Either delete button removes the ticked alignments together with their coding files.
    void deleteClicked(QListWidget* list) override;

private:
    void mirrorTick(QListWidget* from, QListWidgetItem* item);
    void run();

    QListWidget* codingList_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* runButton_ = nullptr;
    BackgroundJob* job_ = nullptr;
    bool mirroring_ = false;
};

void RegisterAa2DnaWindow();
