#pragma once
#include <QTableView>
#include <memory>

#include "batch/cmp2align/Cmp2AlignRun.h"

class ConservedColumnsModel;

// The grid of conserved columns: one row per shared record (its header line in the row header), one
// column per conserved column with the 1st alignment's letters upper-cased on coloured cells, and
// "*" in the column header where every record has the same letter. The model reads the result in
// place, so alignments with many thousands of columns show at once.
class ConservedColumnsWidget : public QTableView {
    Q_OBJECT
public:
    explicit ConservedColumnsWidget(QWidget* parent = nullptr);
    ~ConservedColumnsWidget() override;

    // Shows a comparison; nullptr empties the grid.
    void setResult(std::shared_ptr<const Cmp2AlignResult> result);
    const Cmp2AlignResult* result() const;

signals:
    // The current cell moved: its record (1 for the first shared record) and conserved column (from 1).
    void cellChosen(int record, int column);

private:
    ConservedColumnsModel* model_ = nullptr;
};
