/*
 * Widens a plain-text box's tab stops as its text grows. A contentsChange handler measures the
 * tab-ended cells of the changed blocks and keeps the widest width per column in a list it shares
 * with nothing else. It resets the document's tab stops only when some column got wider. Widths
 * never shrink while text remains; the list is emptied only when the document becomes empty.
 */
#include "ui/TabColumns.h"

#include <QList>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <memory>

namespace {
// The blank between a column's widest text and the next column.
constexpr int kColumnGap = 16;

// Each stop lies at the sum of all earlier widths plus one gap per column: widths {40, 70} give
// stops at 56 and 142.
void SetTabs(QTextDocument* document, const QList<int>& widths) {
    QList<QTextOption::Tab> tabs;
    qreal at = 0;
    for (int width : widths) {
        at += width + kColumnGap;
        tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
    }
    QTextOption option = document->defaultTextOption();
    option.setTabs(tabs);
    document->setDefaultTextOption(option);
}
}  // namespace

void KeepTabColumnsApart(QPlainTextEdit* box) {
    // The widest text of each column that a tab ends, in pixels of the box's font.
    auto widths = std::make_shared<QList<int>>();
    QTextDocument* document = box->document();
    // The shared_ptr keeps the widths alive inside the copied lambda. The box as context ends the
    // connection when the box is destroyed.
    QObject::connect(document, &QTextDocument::contentsChange, box, [box, document, widths](int from, int, int added) {
        if (document->isEmpty()) {
            widths->clear();
            return;
        }
        const QFontMetrics metrics(box->font());
        bool wider = false;
        const QTextBlock last = document->findBlock(from + added);
        for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
            const QStringList cells = block.text().split(u'\t');
            // The last cell of a line has no tab after it, so it sets no stop and is not measured.
            for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
                const int width = metrics.horizontalAdvance(cells[i]);
                if (i >= widths->size()) widths->append(0);
                if (width > (*widths)[i]) {
                    (*widths)[i] = width;
                    wider = true;
                }
            }
            if (block == last) break;
        }
        if (wider) SetTabs(document, *widths);
    });
}
