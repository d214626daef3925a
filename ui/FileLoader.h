#pragma once
#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "ui/JobGroup.h"

class QPlainTextEdit;

// What a box of a window (a template, a tree, an ID list, a gene table) takes from a file: the
// editor's own size rule, and a box holds a byte of the file some eight times over (the widget's
// text, its layout and the copies on the way).
inline constexpr ReadLimit kBoxReadLimit{.maxBytes = MaxViewFileSize, .heldPerFileByte = 8};

// A busy cursor over a widget while it waits for its file, where the pointer is: over a scroll area's
// viewport (a text box's I-beam is the viewport's own), which gets its own cursor back after.
class BusyPointer {
public:
    void show(QWidget* widget);
    void end();

private:
    QPointer<QWidget> shown_;
    std::optional<QCursor> before_;  // the widget's own cursor, when it had one
};

// Says that a file opened by hand was not taken, as every window says it: a message box owned by owner
// with "Error: cannot open <path>: <why>", which is returned for the window's status.
QString ShowCannotOpen(QWidget* owner, const std::string& path, const std::string& why);

// Reads files that a user opens or drops into one widget of a window by hand, one at a time: on a
// worker of the window's jobs, behind a busy cursor on the widget, so a large file never freezes the
// window. A newer load replaces one still running. The reading holds copies only: a window closed
// meanwhile lets its JobGroup go first, and nothing reaches it.
class FileLoader {
public:
    explicit FileLoader(JobGroup& jobs) : jobs_(jobs) {}
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    // read(const CancelToken*) runs on the worker while busy shows a busy cursor; apply(result) on the
    // GUI thread once it returns, unless cancelled.
    template <class Read, class Apply>
    void start(QWidget* busy, Read read, Apply apply) {
        cancel();
        busy_.show(busy);
        id_ = jobs_.start([read = std::move(read)](RunReporter& reporter) { return read(reporter.cancelToken()); },
                          [this, apply = std::move(apply)](auto result) {
                              id_ = 0;
                              busy_.end();
                              apply(std::move(result));
                          });
        if (id_ == 0) busy_.end();  // no worker could start: nothing is loading
    }
    // A file being read is left unshown.
    void cancel();
    bool loading() const { return id_ != 0 && jobs_.running(id_); }

    // The file's text into box within kBoxReadLimit. When it was read, it replaces the box's text and
    // done() runs; when not, the box keeps its text (and its undo history), a message box says why
    // and failed(text) gets the same text for the window's status.
    void loadIntoBox(QPlainTextEdit* box, const std::string& path, std::function<void()> done,
                     std::function<void(const QString&)> failed);

private:
    JobGroup& jobs_;
    BusyPointer busy_;
    int id_ = 0;
};
