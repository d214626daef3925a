/*
 * Builds the help window that explains the length page's two automated checks and registers it
 * under its title so it can be opened by name. The text is written from two headings and two body
 * paragraphs by showHelpText, once when the window is built and again on each palette change, so
 * the colours are always picked with CaptionColor against the text box's Base colour in the
 * palette of the moment.
 */
#include "batch/filter/FilterHelpWindow.h"

#include <QApplication>
#include <QEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/DialogKeys.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/ReadableColors.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
const char* const kAlignmentText =
    "This method will evaluate the block (no-gap regions) length under removal of each single sequence, and then "
    "identify the bad sequences whose removal can increase significantly the final block lengths.";
const char* const kLengthText =
    "This method will identify directly the too short sequences according to their sequence lengths. The formula "
    "used is \"mean - 3*std\" if there are more than 100 sequences. If there are less than 100 sequences, Grubbs "
    "method will be used.";
}  // namespace

// The help text is drawn once here; changeEvent redraws it whenever the palette changes
// afterwards.
FilterHelpWindow::FilterHelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::HelpFilter));
    resize(640, 250);
    text_ = Named(new QTextEdit(this), "超级编辑框1");
    text_->setReadOnly(true);
    auto* status = Named(new PartStatusBar({0}, this), "状态条1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(status);
    showHelpText();
    UseDialogKeys(this);
}

// The base handler runs first, so showHelpText reads the new palette.
void FilterHelpWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) showHelpText();
}

// Clearing first means a redraw replaces the text rather than appending a second copy.
void FilterHelpWindow::showHelpText() {
    const QPalette palette = QApplication::palette(text_);
    text_->clear();
    // Body text in the window's own font at 10 points, black; the two headings 12 points, bold, blue.
    QTextCharFormat body;
    body.setFontPointSize(10);
    body.setForeground(CaptionColor(Qt::black, palette, QPalette::Base));
    QTextCharFormat heading = body;
    heading.setFontPointSize(12);
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(CaptionColor(QColor(0, 0, 255), palette, QPalette::Base));
    QFont font = text_->font();
    font.setPointSize(10);
    // The document's default font also gets 10 points, so text that a char format does not size
    // still matches the body.
    text_->document()->setDefaultFont(font);

    // The line breaks are inserted with the body format, so the heading's size and weight stop at
    // the heading itself.
    QTextCursor cursor(text_->document());
    cursor.insertText(QString::fromUtf8(kAlignmentHeading), heading);
    cursor.insertText(QStringLiteral("\n"), body);
    cursor.insertText(QString::fromUtf8(kAlignmentText), body);
    cursor.insertText(QStringLiteral("\n\n"), body);
    cursor.insertText(QString::fromUtf8(kLengthHeading), heading);
    cursor.insertText(QStringLiteral("\n"), body);
    cursor.insertText(QString::fromUtf8(kLengthText), body);
    // Puts the cursor at the top, which also scrolls the view back to the first heading.
    text_->moveCursor(QTextCursor::Start);  // nothing selected
}

// The registry keeps a factory per title; the owner it is given passes straight to the window.
void RegisterFilterHelpWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::HelpFilter),
                                   [](QWidget* owner) { return new FilterHelpWindow(owner); });
}
