#pragma once

class QTableView;

// The look of a grid with one column per alignment site: bold fixed-pitch letters, fixed-size
// columns and rows, one cell selected at a time, nothing editable.
void StyleSiteGrid(QTableView* grid);
