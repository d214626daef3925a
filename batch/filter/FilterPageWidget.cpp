/*
 * Helpers shared by the Filter window's pages: disabling a waiting page's named units, building a
 * log box with a placeholder over it, and counting a list box's lines.
 */
#include "batch/filter/FilterPageWidget.h"

#include <QGridLayout>
#include <algorithm>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "ui/Units.h"

// Only units with an object name are touched. A unit that is kept, or that contains a kept one,
// stays enabled, since a disabled parent would disable its children too.
void FilterPageWidget::waitDisabled(const QList<QWidget*>& keptEnabled) {
    const auto holdsKept = [&](QWidget* unit) {
        return std::any_of(keptEnabled.begin(), keptEnabled.end(),
                           [unit](QWidget* kept) { return kept == unit || unit->isAncestorOf(kept); });
    };
    for (QWidget* unit : findChildren<QWidget*>())
        if (!unit->objectName().isEmpty() && !holdsKept(unit)) unit->setEnabled(false);
}

QPlainTextEdit* FilterPageWidget::LogWithPlaceholder(QWidget* parent, const char* logUnit,
                                                     const char* placeholderUnit) {
    auto* log = Named(new QPlainTextEdit(parent), logUnit);
    log->setReadOnly(true);
    // The label is a child of the viewport, laid out over it and transparent to the mouse, so
    // clicks and selection still reach the box.
    auto* placeholder = Named(new QLabel(QStringLiteral("... Running Process ..."), log->viewport()), placeholderUnit);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* over = new QGridLayout(log->viewport());
    over->addWidget(placeholder, 0, 0);
    QObject::connect(log, &QPlainTextEdit::textChanged, placeholder,
                     [log, placeholder] { placeholder->setVisible(log->document()->isEmpty()); });
    return log;
}

int ListBoxCount(const QPlainTextEdit* box) {
    const QTextDocument* document = box->document();
    if (document->isEmpty()) return 0;
    // "a\nb\n" has blocks "a", "b" and "", so 3 - 1 = 2; "a\nb" also gives 2.
    return document->blockCount() - (document->lastBlock().text().isEmpty() ? 1 : 0);
}
