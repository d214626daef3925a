/*
 * Shows how a run ended: the ending's status text in part 0, the log lines when not every file
 * worked, and a message box when the ending has a message, each text worked out by the Ending*
 * helpers.
 */
#include "ui/toolwindow/RunEnding.h"

#include "model/files/FileHelpers.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/WidgetText.h"

void ShowRunEnding(QWidget* window, const RunEnding& ending, const RunTally& tally, std::size_t ticked,
                   PartStatusBar* status, const std::function<void(const std::string&)>& log) {
    if (status) {
        // With no status of its own, the ending builds on the text the run left in part 0.
        const QString text = ending.status.isEmpty() ? status->part(0) : ending.status;
        status->setPart(0, FromBytes(EndingStatusText(ToBytes(text), tally, ticked, ending.terms)));
    }
    // Zero ticked files never counts as all worked, so that case is logged and its box gets the
    // warning icon.
    const bool allWorked = tally.empty() && ticked > 0;
    if (log && !allWorked) log(EndingLogText(tally, ticked, TimestampText(), ending.terms));
    if (ending.message.isEmpty()) return;
    // A box that tells of files that did not work is titled so, whatever the window's success title.
    const QString title = tally.empty() ? ending.title : FromBytes(EndingTitle(tally));
    ShowMessage(window, FromBytes(EndingText(ToBytes(ending.message), tally, ticked, ending.terms)), title,
                allWorked ? MessageIcon::Info : MessageIcon::Warning);
}
