// The editor's work on workers: the too-short screen and the fetch of a dropped web address.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/network/HttpClient.h"
#include "model/sequences/SequenceSet.h"
#include "ui/BackgroundJob.h"
#include "ui/JobGroup.h"
#include "ui/PartStatusBar.h"
#include "ui/WidgetText.h"

namespace {
struct TooShortResult {
    bool enoughRecords = false;
    std::string report;  // the result box's text
};
}  // namespace

void EditorWindow::StartTooShortFilter() {
    if (tooShortFilterRunning()) return;
    const bool stopWasEnabled = filterStop_->isEnabled();
    filterRun_->setEnabled(false);
    filterStop_->setEnabled(true);
    // A stopped screen may still be reading its text: it ends on its own, and nothing of it is shown.
    tooShortJob_ = jobs_.start(
        [text = text_->text(), aligned = alignedYes_->isChecked()](RunReporter& reporter) {
            TooShortResult result;
            SequenceSet set;
            set.LoadFastaText(text);
            if (set.Count() < 2) return result;
            result.enoughRecords = true;
            const std::string ids = TooShortIds(set, aligned, reporter.cancelToken());
            result.report = TooShortReport(ids, TimestampText());
            return result;
        },
        [this, stopWasEnabled](TooShortResult result) {
            tooShortJob_ = 0;
            filterRun_->setEnabled(true);
            if (!result.enoughRecords) {
                status_->setPart(0, QStringLiteral("Warnning: There is no more than 1 sequences! Exit!"));
                filterStop_->setEnabled(stopWasEnabled);
            } else {
                filterResult_->setPlainText(FromProgramText(result.report));
                filterStop_->setEnabled(false);
            }
        });
}

void EditorWindow::StopTooShortFilter() {
    jobs_.cancel(tooShortJob_);
    tooShortJob_ = 0;
    filterRun_->setEnabled(true);
    filterStop_->setEnabled(true);
}

bool EditorWindow::tooShortFilterRunning() const { return tooShortJob_ != 0 && jobs_.running(tooShortJob_); }

QString EditorWindow::fetchingText(const QString& url) {
    return QStringLiteral("Info: Fetching ") + url + QStringLiteral(" ...");
}

void EditorWindow::FetchDroppedUrl(const QString& url) {
    // The page will replace the text: unsaved edits are asked about first, as on every other road.
    if (!mayReplaceText()) return;
    // A new drop replaces a fetch still on its way.
    stopFetching();
    status_->setPart(0, fetchingText(url));
    const std::uint64_t revision = text_->buffer().Revision();
    const int id = jobs_.start(
        [address = ToBytes(url)](RunReporter& reporter) {
            HttpGetOptions options;
            options.cancelled = [&reporter] { return reporter.cancelled(); };
            options.stallSeconds = 30;
            options.maxBytes = MaxViewFileSize;  // the most the editor opens, counted inflated
            return HttpGet(address, options);
        },
        [this, url, revision](HttpResponse response) {
            fetchId_ = 0;
            if (!response.ok) {
                // The text stays as it was: a failed fetch never empties the editor.
                status_->setPart(
                    0, QStringLiteral("Error: cannot fetch ") + url + QStringLiteral(": ") + FromBytes(response.error));
                return;
            }
            if (response.body.empty()) {
                status_->setPart(0, QStringLiteral("Error: nothing came from ") + url);
                return;
            }
            // Edits made while the page was on its way are asked about too.
            if (text_->buffer().Revision() != revision && !mayReplaceText()) {
                status_->setPart(0, QStringLiteral("Info: Fetched ") + url + QStringLiteral(" and left unshown"));
                return;
            }
            // The page is no file's: a Save after it asks where, so it never lands in the file shown.
            text_->replaceAll(WithCrLfLineEnds(response.body));
            detachFromFile();
            status_->setPart(0, QStringLiteral("Info: Fetched ") + url);
        });
    fetchId_ = id;
}

void EditorWindow::stopFetching() {
    if (!fetchId_) return;
    jobs_.cancel(fetchId_);
    fetchId_ = 0;
    status_->setPart(0, QString());
}

bool EditorWindow::fetching() const { return fetchId_ != 0 && jobs_.running(fetchId_); }
