/*
 * Gives a site grid bold 18-pixel fixed-pitch letters, fixed 24-pixel columns, fixed rows,
 * single-cell selection and no editing.
 */
#include "ui/SiteGrid.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>

void StyleSiteGrid(QTableView* grid) {
    QFont font(QStringLiteral("Courier New"));
    // The style hint lets font matching fall back to some fixed-pitch font when Courier New is not
    // installed.
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    font.setPixelSize(18);
    grid->setFont(font);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}
