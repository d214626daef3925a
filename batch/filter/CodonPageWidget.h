#pragma once
#include <QSet>
#include <array>

#include "batch/filter/FilterPageWidget.h"

class BackgroundJob;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Page 2, "Based on Codon": splits each ticked codon alignment into the alignments of its first,
// second and third codon positions. The three boxes show where the file in hand (or the selected
// file) has its outputs; View opens one.
class CodonPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit CodonPageWidget(FilterWindow& window);

    // The page became the one shown: boxes of which one is empty show the current file's outputs
    // (the first file's, made current, when none is current).
    void pageShown();
    // The boxes of the ticked positions show the outputs of this input.
    void showOutputsOf(const std::string& input);
    // Opens the file named in position's box (1-3).
    void openOutput(int position);

private:
    void run();

    std::array<QCheckBox*, 3> positions_{};
    std::array<QLineEdit*, 3> outputs_{};
    QPlainTextEdit* log_ = nullptr;
    QPushButton* runButton_ = nullptr;
    BackgroundJob* job_ = nullptr;
    QSet<QString> runFiles_;  // the files of the run in hand, whose outputs the boxes follow
};
