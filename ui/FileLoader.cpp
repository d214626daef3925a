/*
 * Reads a text file for a plain-text box on a JobGroup worker and puts it in the box on the GUI
 * thread, behind a busy cursor meanwhile. start() cancels any earlier load and shows the
 * BusyPointer. It then starts a side job whose apply clears the id and the cursor before the
 * caller's apply runs. cancel() ends the cursor itself, because a cancelled job's apply never
 * runs.
 */
#include "ui/FileLoader.h"

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <new>

#include "ui/DialogService.h"
#include "ui/WidgetText.h"

namespace {
// The box's text, converted on the worker: a large text then costs the window only its layout.
struct BoxText {
    QString text;
    std::string failure;
};
}  // namespace

QString ShowCannotOpen(QWidget* owner, const std::string& path, const std::string& why) {
    const QString text =
        QStringLiteral("Error: cannot open ") + FromBytes(path) + QStringLiteral(": ") + FromBytes(why);
    ShowMessage(owner, text, QStringLiteral("Error:"), MessageIcon::Error);
    return text;
}

void BusyPointer::show(QWidget* widget) {
    end();
    // A scroll area shows the cursor of its viewport, so the busy cursor goes there.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
    shown_ = widget;
    // Only an explicitly set cursor is saved, so end() either restores it or unsets back to the
    // inherited one.
    if (widget->testAttribute(Qt::WA_SetCursor)) before_ = widget->cursor();
    widget->setCursor(Qt::BusyCursor);
}

void BusyPointer::end() {
    if (shown_) {
        if (before_)
            shown_->setCursor(*before_);
        else
            shown_->unsetCursor();
    }
    shown_.clear();
    before_.reset();
}

void FileLoader::cancel() {
    if (!id_) return;
    jobs_.cancel(id_);
    id_ = 0;
    busy_.end();
}

void FileLoader::loadIntoBox(QPlainTextEdit* box, const std::string& path, std::function<void()> done,
                             std::function<void(const QString&)> failed) {
    start(
        box,
        [path](const CancelToken* cancel) {
            BoxText read;
            FileText file = ReadTextFile(path, cancel, kBoxReadLimit);
            read.failure = std::move(file.failure);
            if (!read.failure.empty()) return read;
            try {
                read.text = FromProgramText(file.text);
            } catch (const std::bad_alloc&) {
                read.failure = "not enough memory to hold it";
            }
            return read;
        },
        [box, path, done = std::move(done), failed = std::move(failed)](BoxText read) {
            if (!read.failure.empty()) {
                failed(ShowCannotOpen(box->window(), path, read.failure));
                return;
            }
            box->setPlainText(read.text);
            done();
        });
}
