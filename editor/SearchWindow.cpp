/*
 * A floating search window finds the typed text in the owning editor's text box, selects the hit
 * and restyles it, then shows the hit's position or a miss message. Both buttons and Return go
 * through searchFrom and differ only in where the search starts. "Search" starts at the selection
 * start. "Next->" starts one byte past the last hit. The last hit is kept on the editor through
 * searchLastHit rather than in this window, and a miss sets it to -1, so the next "Next->" starts
 * again at byte 0.
 */
#include "editor/SearchWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/editortext/TextBuffer.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// The look of a hit: dark blue and underlined.
StyleChange HitStyle() { return StyleChange().SetForeground(0x800000).SetEffects(kUnderline, kUnderline); }
}  // namespace

// editor_ is null when the owner is not an EditorWindow; searches then only enable "Next->" and
// return.
SearchWindow::SearchWindow(QWidget* owner) : QWidget(owner, Qt::Window), editor_(qobject_cast<EditorWindow*>(owner)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(EditorWindowTitle::Search));
    resize(450, 131);
    auto* grid = new QGridLayout(this);
    sought_ = Named(new QLineEdit(this), "编辑框1");
    matchCase_ = Named(new QCheckBox(QStringLiteral("Case sentitive"), this), "选择框1");
    wholeWord_ = Named(new QCheckBox(QStringLiteral("Word matching"), this), "选择框4");
    auto* search = Named(new QPushButton(QStringLiteral("Search"), this), "按钮1");
    next_ = Named(new QPushButton(QStringLiteral("Next->"), this), "按钮3");
    // "Next->" stays disabled until a first search has run, since before that no last hit has been
    // recorded.
    next_->setEnabled(false);
    result_ = Named(new QLabel(this), "标签2");
    grid->addWidget(Named(new QLabel(QStringLiteral("Find:"), this), "标签1"), 0, 0);
    grid->addWidget(sought_, 0, 1, 1, 2);
    grid->addWidget(search, 0, 3);
    grid->addWidget(matchCase_, 1, 1);
    grid->addWidget(wholeWord_, 1, 2);
    grid->addWidget(next_, 1, 3);
    grid->addWidget(result_, 2, 0, 1, 4);
    connect(search, &QPushButton::clicked, this, &SearchWindow::FindInEditor);
    connect(next_, &QPushButton::clicked, this, &SearchWindow::FindNextInEditor);
    connect(sought_, &QLineEdit::returnPressed, this, &SearchWindow::FindInEditor);
}

void SearchWindow::searchFrom(long long start, const QString& missText) {
    // Enabled before any check, so even a miss or a missing editor leaves "Next->" usable.
    next_->setEnabled(true);
    if (!editor_) return;
    SequenceTextView* text = editor_->textBox();
    const std::string sought = ToBytes(sought_->text());
    // A negative start is clamped to 0 before the cast, so a start of -1 searches from the text's
    // beginning.
    const std::size_t hit = FindText(text->text(), sought, static_cast<std::size_t>(std::max(0LL, start)),
                                     matchCase_->isChecked(), wholeWord_->isChecked());
    long long& lastHit = editor_->searchLastHit();
    if (hit == std::string::npos) {
        // With -1 stored, FindNextInEditor computes -1 + 1 = 0 and restarts at the top.
        lastHit = -1;
        result_->setText(missText);
        return;
    }
    lastHit = static_cast<long long>(hit);
    // Reported as the text control counts: a line end is one character.
    result_->setText(QStringLiteral("Found at ") +
                     QString::number(static_cast<qulonglong>(PositionWithLineEndsCountedOnce(text->text(), hit))));
    // Selection offsets are bytes: a 3-byte hit at 40 selects 40 .. 43.
    text->setSelection(hit, hit + sought.size());
    text->buffer().ApplyStyle(hit, sought.size(), HitStyle());
    editor_->activateWindow();
    text->setFocus();
}

void SearchWindow::FindInEditor() {
    // Starting at the selection start means a second "Search" with the previous hit still selected
    // finds that same hit again.
    const long long start = editor_ ? static_cast<long long>(editor_->textBox()->selectionStart()) : 0;
    searchFrom(start, QStringLiteral("Sorry! Not found!"));
}

void SearchWindow::FindNextInEditor() {
    // A last hit at 10 makes the next search start at 11, so the same hit is not found twice.
    const long long start = editor_ ? editor_->searchLastHit() + 1 : 0;
    searchFrom(start, QStringLiteral("Sorry! Not found at below!"));
}

void RegisterSearchWindow() {
    WindowRegistry::instance().add(
        QString::fromUtf8(EditorWindowTitle::Search), [](QWidget* owner) { return new SearchWindow(owner); }, false);
}
