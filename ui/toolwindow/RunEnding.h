#pragma once
#include <QString>
#include <cstddef>
#include <functional>
#include <string>

#include "model/runs/RunTally.h"

class PartStatusBar;
class QWidget;

// The texts a run ends with when every ticked file worked, byte for byte as the window has them.
struct RunEnding {
    QString message;                          // the message box; empty: no box
    QString title = QStringLiteral("Info:");  // the box's title
    QString status;                           // the status line; empty: as the run left it
    EndingTerms terms;                        // the work's name, what is counted, where the details are
};

// The one place a run's ending is shown, for every window: the status line (part 0) and the message
// box, each as given when every one of the `ticked` files worked; otherwise neither keeps a word of
// success: both say how many of them failed, gave no output or did not fully work (EndingText,
// EndingStatusText, the box titled EndingTitle), and the log (when given) lists them; with none
// ticked, each says so alone (terms.nothing). A window never counts on its own: the tally is what the
// run told its reporter.
void ShowRunEnding(QWidget* window, const RunEnding& ending, const RunTally& tally, std::size_t ticked,
                   PartStatusBar* status, const std::function<void(const std::string&)>& log = {});
