#pragma once
#include <QTableView>

#include "analysis/cmp2seq/Cmp2SeqRun.h"

class PairGridModel;

// The sequence viewer: rows 0 (marks), 1 and 2 (the two sequences), column 0 the names, then one
// column per site with its base colour. A model behind the view keeps long pairs cheap.
class Cmp2SeqGridWidget : public QTableView {
    Q_OBJECT
public:
    explicit Cmp2SeqGridWidget(QWidget* parent = nullptr);

    void showPair(PairView view, GridPalette palette);
    const PairView& pair() const;
    // What a cell shows, and its background as 0x00BBGGRR (AutomaticColor for none).
    QString cellText(int row, int column) const;
    std::uint32_t cellColor(int row, int column) const;

private:
    PairGridModel* model_ = nullptr;
};
