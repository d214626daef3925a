/*
 * Opens a top-level window with two text boxes, each with a Paste button, plus a "Save and Close"
 * button and a status bar with one part. compare hands the text of both boxes to CompareTypedPair,
 * using the target window's mode and genetic code. The resulting view and log are pushed into that
 * window. The dialog closes only after a comparison without a codon length error. Registration
 * casts the owner to Cmp2SeqWindow, so any other owner leaves the target null and compare does
 * nothing.
 */
#include "analysis/cmp2seq/Cmp2SeqInputDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "analysis/cmp2seq/Cmp2SeqWindow.h"
#include "ui/DialogKeys.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// The unit name becomes the button's object name, read as UTF-8.
QPushButton* MakeButton(QWidget* parent, const char* unit, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(unit));
    return button;
}
}  // namespace

Cmp2SeqInputDialog::Cmp2SeqInputDialog(Cmp2SeqWindow* target, QWidget* owner)
    : QWidget(owner, Qt::Window), target_(target) {
    setWindowTitle(QString::fromUtf8(WindowTitle::Cmp2SeqInput));
    resize(640, 327);
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    // These four arrays are indexed together by i: index 0 is the first box, index 1 the second.
    const char* labels[] = {"Input the 1st sequence (without '>'):", "Input the 2nd sequence (without '>'):"};
    const char* labelUnits[] = {"标签1", "标签2"};
    const char* boxUnits[] = {"编辑框1", "编辑框2"};
    const char* pasteUnits[] = {"按钮cmp2seq_manual1", "按钮cmp2seq_manual2"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        label->setObjectName(QString::fromUtf8(labelUnits[i]));
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QString::fromUtf8(boxUnits[i]));
        box->setTabChangesFocus(true);  // a tab is never part of a sequence
        auto* paste = MakeButton(this, pasteUnits[i], QStringLiteral("Paste"));
        // Each label spans both grid columns on row 2i; its box sits on row 2i + 1 with the Paste
        // button beside it, at the top.
        boxes->addWidget(label, 2 * i, 0, 1, 2);
        boxes->addWidget(box, 2 * i + 1, 0);
        boxes->addWidget(paste, 2 * i + 1, 1, Qt::AlignTop);
        (i == 0 ? first_ : second_) = box;
        // i is captured by value, so the buttons paste into boxes 1 and 2.
        connect(paste, &QPushButton::clicked, this, [this, i] { pasteInto(i + 1); });
    }
    layout->addLayout(boxes, 1);
    auto* run = MakeButton(this, "按钮cmp2seq_manual_run", QStringLiteral("===> Save and Close <==="));
    layout->addWidget(run);
    status_ = new PartStatusBar({0}, this);
    status_->setObjectName(QStringLiteral("状态条1"));
    status_->setPart(0, QStringLiteral("Info:"));
    layout->addWidget(status_);
    connect(run, &QPushButton::clicked, this, &Cmp2SeqInputDialog::compare);
    UseDialogKeys(this);
}

QString Cmp2SeqInputDialog::status() const { return status_->part(0); }

// Any box number other than 1 pastes into the second box. An empty clipboard empties the box and
// sets the status; a paste with text leaves an older status as it was.
void Cmp2SeqInputDialog::pasteInto(int box) {
    QPlainTextEdit* edit = box == 1 ? first_ : second_;
    edit->setPlainText(QApplication::clipboard()->text());
    if (edit->toPlainText().isEmpty()) status_->setPart(0, QStringLiteral("Info: Nothing found from the clipboard!"));
}

// Typed pairs are short enough to compare at once on this thread, which also keeps the window's
// viewer and log written by one thread only.
void Cmp2SeqInputDialog::compare() {
    // The QPointer is null once the Cmp2Seq window is gone, or when the owner was not that window.
    if (!target_) return;
    // A box's line breaks reach the comparison as CR LF, the way the text was typed or pasted.
    const TypedPairResult result = CompareTypedPair(
        ToProgramText(first_->toPlainText()), ToProgramText(second_->toPlainText()), target_->mode(), target_->code());
    // Only when both boxes are empty after cleaning; the dialog stays open without a message.
    if (result.nothingToCompare) return;
    // The view is pushed even on a codon length error; CompareTypedPair then returns before
    // filling the log text, so the log text is empty.
    target_->showTypedPair(result.view, result.logText);
    if (result.codonLengthError) {
        status_->setPart(0, QString::fromUtf8(kCodonLengthError.data(), kCodonLengthError.size()));
        return;
    }
    // Closing is queued on the event loop, so the window does not close while its button's clicked
    // signal is still being delivered.
    QTimer::singleShot(0, this, &QWidget::close);
}

void RegisterCmp2SeqInputDialog() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Cmp2SeqInput), [](QWidget* owner) {
        return new Cmp2SeqInputDialog(qobject_cast<Cmp2SeqWindow*>(owner), owner);
    });
}
