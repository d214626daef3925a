/*
 * Checks that every caption fits the room the style gives it, in each window, on each page and
 * under each look the fixture runs. Check walks a window's visible children and sends labels,
 * group boxes, buttons and header views to a measuring helper. Each helper returns an empty string
 * when the text fits, or a "needs … has …" note when it does not. Check counts every widget it
 * measures and collects the notes in faults, skipping anything inside a status bar. The test then
 * expects over 1000 measured units and no faults.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QToolButton>

#include "app/Skins.h"
#include "support/EveryWindowFixture.h"
#include "ui/PartStatusBar.h"

// Every caption shows whole in its unit, in every window, without a skin and under every skin with
// its shifts: a skin's paddings and frames must not cut a word ("Change format tc").
namespace {
// The text as shown: a single '&' marks a shortcut and is not drawn.
QString Shown(QString text) {
    // "&&" is parked as \x01 before single ampersands are removed, so an escaped ampersand
    // survives: "Save && &Quit" becomes "Save \x01 Quit" and then "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

// Measures in the widget's own font and takes the widest line, so "ab\nabcdef" measures as
// "abcdef".
int TextWidth(const QWidget* widget, const QString& text) {
    int widest = 0;
    for (const QString& line : Shown(text).split(u'\n'))
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

// Status texts are whatever a run reports, however long: they are not captions.
bool InStatusBar(const QWidget* widget) {
    // Walks up to the top of the parent chain, so a widget nested at any depth inside a QStatusBar
    // or PartStatusBar counts.
    for (const QWidget* up = widget; up; up = up->parentWidget())
        if (qobject_cast<const QStatusBar*>(up) || qobject_cast<const PartStatusBar*>(up)) return true;
    return false;
}

QString LabelCut(const QLabel* label) {
    // Whitespace-only text counts as fitting.
    if (label->text().trimmed().isEmpty()) return {};
    if (label->wordWrap()) {
        // A wrapping label can reflow to any width, so only the height it needs at its current
        // width decides whether lines are cut off.
        const int needed = label->heightForWidth(label->width());
        return needed > label->height() ? QStringLiteral("needs %1 high, has %2").arg(needed).arg(label->height())
                                        : QString();
    }
    // A non-wrapping label must hold its whole size hint, in width and in height.
    const QSize needed = label->sizeHint();
    if (needed.width() <= label->width() && needed.height() <= label->height()) return {};
    return QStringLiteral("needs %1x%2, has %3x%4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(label->width())
        .arg(label->height());
}

QString GroupCut(const QGroupBox* group) {
    if (group->title().trimmed().isEmpty()) return {};
    // Builds the option the box paints with, so the style places the title as it draws it;
    // checkable and flat boxes change that placement.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group->isFlat()) option.features |= QStyleOptionFrame::Flat;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int needed = TextWidth(group, group->title());
    // The title rectangle must lie inside the box and be at least as wide as the text; failing
    // either one is reported.
    if (group->rect().contains(label) && label.width() >= needed) return {};
    return QStringLiteral("title at %1..%2 needs %3, the box is %4 wide")
        .arg(label.left())
        .arg(label.right())
        .arg(needed)
        .arg(group->width());
}

QString ButtonCut(const QAbstractButton* button) {
    if (button->text().trimmed().isEmpty()) return {};
    if (auto* tool = qobject_cast<const QToolButton*>(button)) {
        // An icon-only tool button draws no text, so nothing can be cut.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return {};
        // Tool buttons are judged by the width of their size hint alone.
        const QSize needed = tool->sizeHint();
        return needed.width() <= tool->width()
                   ? QString()
                   : QStringLiteral("needs %1, has %2").arg(needed.width()).arg(tool->width());
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Check boxes and radio buttons get their own contents element, so the room left beside the
    // indicator is measured.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    int needed = TextWidth(button, button->text());
    // An icon adds its width plus a 4-pixel gap; for example, 60 px of text with a 16 px icon
    // needs 80.
    if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
    // Height is compared with the whole button, not with the contents rectangle.
    const int high = button->fontMetrics().height();
    if (needed <= room.width() && high <= button->height()) return {};
    return QStringLiteral("needs %1x%2, has %3x%4").arg(needed).arg(high).arg(room.width()).arg(button->height());
}

// A table's header: every title fits its column, and a table of a few columns shows them all without
// scrolling sideways.
QStringList HeaderCuts(const QHeaderView* header) {
    QStringList cuts;
    // The header margin counts on both sides of a title, so 50 px of text with a margin of 4 needs
    // 58.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section)) continue;
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        const int needed = TextWidth(header, text) + 2 * margin;
        // Only titled sections of a horizontal header are checked; vertical headers add no section
        // faults.
        if (!text.isEmpty() && header->orientation() == Qt::Horizontal && header->sectionSize(section) < needed)
            cuts << QStringLiteral("column \"%1\" needs %2, has %3")
                        .arg(text)
                        .arg(needed)
                        .arg(header->sectionSize(section));
    }
    // With six sections or fewer (hidden ones included), the summed section sizes must fit the
    // viewport; for example, 640 px of columns in a 600 px viewport is reported.
    if (header->orientation() == Qt::Horizontal && header->count() <= 6 &&
        header->length() > header->viewport()->width())
        cuts << QStringLiteral("%1 columns need %2, the table shows %3")
                    .arg(header->count())
                    .arg(header->length())
                    .arg(header->viewport()->width());
    return cuts;
}

class CaptionFitTest : public EveryWindowFixture {
protected:
    void Check(QWidget* window, const QString& look) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // A header shows through its viewport, which covers it whole.
            const auto* header = qobject_cast<QHeaderView*>(widget);
            // A header counts as shown only if its viewport has a visible region.
            const QWidget* shown = header ? header->viewport() : widget;
            if (!widget->isVisible() || shown->visibleRegion().isEmpty() || InStatusBar(widget)) continue;
            QString cut;
            QString text;
            // The order matters: a widget is measured by the first kind it matches, and widgets of
            // no listed kind are skipped uncounted.
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                cut = LabelCut(label);
                text = label->text();
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                cut = GroupCut(group);
                text = group->title();
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                cut = ButtonCut(button);
                text = button->text();
            } else if (header) {
                cut = HeaderCuts(header).join(QStringLiteral("; "));
                text = QStringLiteral("header");
            } else {
                continue;
            }
            // Counts every measured widget, whether it fits or not.
            ++measured;
            // Each fault names the look, the window title, the object name, the first 40
            // characters of text, the class and the helper's note.
            if (!cut.isEmpty())
                faults << look + ": " + window->windowTitle() + " / " + widget->objectName() + " \"" + text.left(40) +
                              "\" (" + widget->metaObject()->className() + ") " + cut;
        }
    }

    // Accumulates across all windows, pages and looks.
    int measured = 0;
    QStringList faults;
};
}  // namespace

TEST_F(CaptionFitTest, EveryCaptionFitsItsUnitUnderEverySkin) {
    // Runs with an empty first callback and the per-look walk; windows already destroyed read as
    // null and are skipped.
    UnderEveryLook([] {},
                   [&](const QString& look) {
                       for (QPointer<QWidget>& window : windows)
                           if (window) ForEachPage(window, [&] { Check(window, look); });
                   });
    // The floor guards against a walk that measures nothing and so reports no faults.
    EXPECT_GT(measured, 1000);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " cut:\n" << faults.join(u'\n').toStdString();
}
