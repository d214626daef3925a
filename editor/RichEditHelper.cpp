#include "editor/RichEditHelper.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/Colors.h"

bool RichEditHelper::Attach(QPlainTextEdit* box) {
    if (box_ || !box) return false;
    box_ = box;
    return true;
}

bool RichEditHelper::hasSelection() const { return box_ && box_->textCursor().hasSelection(); }

QTextCharFormat RichEditHelper::selectionFormat() const {
    if (!box_) return {};
    QTextCharFormat format = box_->textCursor().charFormat();
    // A character without a font of its own shows the box's font.
    if (!format.hasProperty(QTextFormat::FontFamilies)) format.setFontFamilies({box_->font().family()});
    if (!format.hasProperty(QTextFormat::FontPointSize)) format.setFontPointSize(box_->font().pointSizeF());
    return format;
}

void RichEditHelper::mergeIntoSelection(const QTextCharFormat& format) {
    if (box_) box_->mergeCurrentCharFormat(format);
}

namespace {
template <class Apply>
void ApplyFontChange(QPlainTextEdit* box, bool selection, const QTextCharFormat& format, Apply applyToFont) {
    if (!box) return;
    if (selection) {
        QTextCursor cursor = box->textCursor();
        cursor.mergeCharFormat(format);
        return;
    }
    QFont font = box->font();
    applyToFont(font);
    box->setFont(font);
}
}  // namespace

void RichEditHelper::SetBold(bool on) {
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    ApplyFontChange(box_, hasSelection(), format, [on](QFont& font) { font.setBold(on); });
}

void RichEditHelper::SetItalic(bool on) {
    QTextCharFormat format;
    format.setFontItalic(on);
    ApplyFontChange(box_, hasSelection(), format, [on](QFont& font) { font.setItalic(on); });
}

void RichEditHelper::SetUnderline(bool on) {
    QTextCharFormat format;
    format.setFontUnderline(on);
    ApplyFontChange(box_, hasSelection(), format, [on](QFont& font) { font.setUnderline(on); });
}

void RichEditHelper::SetStrikeOut(bool on) {
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    ApplyFontChange(box_, hasSelection(), format, [on](QFont& font) { font.setStrikeOut(on); });
}

bool RichEditHelper::IsBold() const { return box_ && selectionFormat().font().resolve(box_->font()).bold(); }
bool RichEditHelper::IsItalic() const { return box_ && selectionFormat().font().resolve(box_->font()).italic(); }
bool RichEditHelper::IsUnderline() const {
    return box_ && selectionFormat().font().resolve(box_->font()).underline();
}
bool RichEditHelper::IsStrikeOut() const {
    return box_ && selectionFormat().font().resolve(box_->font()).strikeOut();
}

void RichEditHelper::SetFontSize(int points) {
    if (points <= 0) return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    ApplyFontChange(box_, hasSelection(), format, [points](QFont& font) { font.setPointSize(points); });
}

int RichEditHelper::GetFontSize() const {
    return box_ ? static_cast<int>(selectionFormat().fontPointSize()) : 0;
}

void RichEditHelper::SetFontName(const QString& face) {
    QTextCharFormat format;
    format.setFontFamilies({face});
    ApplyFontChange(box_, hasSelection(), format, [&face](QFont& font) { font.setFamilies({face}); });
}

QString RichEditHelper::GetFontName() const {
    if (!box_) return {};
    const QStringList families = selectionFormat().fontFamilies().toStringList();
    return families.isEmpty() ? box_->font().family() : families.first();
}

void RichEditHelper::SetTextColour(std::uint32_t colour) {
    QTextCharFormat format;
    const QColor color = ColorFromColorRef(colour);
    if (color.isValid())
        format.setForeground(color);
    else
        format.clearForeground();
    mergeIntoSelection(format);
}

std::uint32_t RichEditHelper::GetTextColour() const {
    if (!box_) return 0;
    const QTextCharFormat format = selectionFormat();
    return format.hasProperty(QTextFormat::ForegroundBrush) ? ColorRefFromColor(format.foreground().color())
                                                             : AutomaticColor;
}

void RichEditHelper::SetSelectionBackColour(std::uint32_t colour) {
    if (!box_) return;
    QTextCursor cursor = box_->textCursor();
    QTextCharFormat format;
    const QColor color = ColorFromColorRef(colour);
    if (color.isValid()) {
        format.setBackground(color);
        cursor.mergeCharFormat(format);
    } else {
        // mergeCharFormat cannot remove a property: set the selection's format without it.
        QTextCharFormat current = cursor.charFormat();
        current.clearBackground();
        cursor.setCharFormat(current);
    }
}

std::uint32_t RichEditHelper::GetSelectionBackColour() const {
    if (!box_) return 0;
    const QTextCharFormat format = selectionFormat();
    return format.hasProperty(QTextFormat::BackgroundBrush) ? ColorRefFromColor(format.background().color())
                                                             : AutomaticColor;
}

void RichEditHelper::Undo() {
    if (box_) box_->undo();
}
void RichEditHelper::Redo() {
    if (box_) box_->redo();
}
bool RichEditHelper::CanUndo() const { return box_ && box_->document()->isUndoAvailable(); }
bool RichEditHelper::CanRedo() const { return box_ && box_->document()->isRedoAvailable(); }
