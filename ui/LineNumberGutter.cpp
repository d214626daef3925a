#include "ui/LineNumberGutter.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "ui/ReadableColors.h"

namespace {
constexpr const char* kGutterName = "LineNumberGutter";
// Numbers keep this distance from the gutter's right edge.
constexpr int kRightPadding = 5;

// setViewportMargins is protected; naming it through a derived class gives a member pointer that any
// code may call, without reaching into the box's own class.
struct MarginAccess : QPlainTextEdit {
    static void SetLeftMargin(QPlainTextEdit* editor, int width) {
        using Setter = void (QAbstractScrollArea::*)(int, int, int, int);
        const Setter set = &MarginAccess::setViewportMargins;
        (editor->*set)(width, 0, 0, 0);
    }
};
}  // namespace

LineNumberGutter::LineNumberGutter(QPlainTextEdit* editor) : QWidget(editor), editor_(editor) {
    setObjectName(QString::fromUtf8(kGutterName));
    connect(editor_, &QPlainTextEdit::updateRequest, this, [this] { update(); });
    connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    editor_->installEventFilter(this);
}

LineNumberGutter* LineNumberGutter::Of(const QWidget* editor) {
    return editor ? editor->findChild<LineNumberGutter*>(QString::fromUtf8(kGutterName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void LineNumberGutter::configure(QColor numberColor, QColor background, int width) {
    numberColor_ = numberColor;
    background_ = background;
    width_ = width;
    MarginAccess::SetLeftMargin(editor_, width_);
    placeOverMargin();
    update();
}

void LineNumberGutter::placeOverMargin() {
    const QRect area = editor_->contentsRect();
    setGeometry(area.left(), area.top(), width_, area.height());
}

bool LineNumberGutter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::Resize) placeOverMargin();
    return QWidget::eventFilter(watched, event);
}

QList<LineNumberGutter::ShownNumber> LineNumberGutter::shownNumbers() const {
    QList<ShownNumber> shown;
    const QWidget* viewport = editor_->viewport();
    const int offset = viewport->geometry().top() - geometry().top();
    const int height = viewport->height();
    // The vertical scroll position counts shown lines, so it is the number of lines above the top.
    int number = editor_->verticalScrollBar()->value();
    QTextBlock block = editor_->cursorForPosition(QPoint(0, 0)).block();
    for (; block.isValid(); block = block.next()) {
        if (!block.isVisible()) continue;
        // The box lays out its blocks lazily; asking for a block's rectangle lays it out.
        editor_->document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            QTextCursor start(block);
            start.setPosition(block.position() + layout->lineAt(i).textStart());
            const int top = editor_->cursorRect(start).top();
            if (top >= height) return shown;
            if (top + layout->lineAt(i).height() <= 0) continue;  // above the top
            shown.append({++number, top + offset});
        }
    }
    return shown;
}

void LineNumberGutter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    painter.setFont(editor_->font());
    // The colours as given where the numbers read on the background; the given white on grey (2.6:1)
    // shows as a grey dark enough to read.
    painter.setPen(ReadableOn(numberColor_, background_));
    const int lineHeight = editor_->fontMetrics().height();
    for (const ShownNumber& shown : shownNumbers())
        painter.drawText(QRect(0, shown.top, width_ - kRightPadding, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(shown.number));
}

bool AttachLineNumbers(QWidget* editor, std::optional<QColor> numberColor, std::optional<QColor> background,
                       std::optional<int> width) {
    auto* edit = qobject_cast<QPlainTextEdit*>(editor);
    if (!edit) return false;
    LineNumberGutter* gutter = LineNumberGutter::Of(edit);
    if (!gutter) {
        gutter = new LineNumberGutter(edit);
        gutter->show();
    }
    gutter->configure(numberColor.value_or(LineNumberGutter::kDefaultNumberColor),
                      background.value_or(LineNumberGutter::kDefaultBackground),
                      std::max(width.value_or(LineNumberGutter::kDefaultWidth), LineNumberGutter::kSmallestWidth));
    return true;
}
