/*
 * Shows a Cmp2AlignResult as a table through a model that shares the result and reads letters,
 * colours and headers from it on demand instead of copying them. setResult resets the model, so
 * the previous result is dropped at once. The view turns each move of the current cell into a
 * cellChosen signal with 1-based coordinates.
 */
#include "batch/cmp2align/ConservedColumnsWidget.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include "ui/Colors.h"
#include "ui/ReadableColors.h"
#include "ui/SiteGrid.h"
#include "ui/WidgetText.h"

// Table model over one shared result; with no result it reports no rows and no columns.
class ConservedColumnsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Swapping the pointer between beginResetModel and endResetModel makes the view re-read every
    // row, column and header.
    void setResult(std::shared_ptr<const Cmp2AlignResult> result) {
        beginResetModel();
        result_ = std::move(result);
        endResetModel();
    }
    const Cmp2AlignResult* result() const { return result_.get(); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !result_ ? 0 : static_cast<int>(result_->sharedSequences.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        // Columns are reported only when there are rows, so data is never asked for a letter of a
        // result with no shared records.
        return parent.isValid() || !result_ || result_->sharedSequences.empty()
                   ? 0
                   : static_cast<int>(result_->conservedColumns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !result_) return {};
        const char letter = result_->Letter(static_cast<size_t>(index.row()), static_cast<size_t>(index.column()));
        switch (role) {
            case Qt::DisplayRole: return QString(QChar::fromLatin1(letter));
            // Background and text colour both start from ResidueCellColor, and CellTextColor picks
            // a text colour for that background.
            case Qt::BackgroundRole: return ColorFromColorRef(ResidueCellColor(letter));
            case Qt::ForegroundRole:
                return CellTextColor(ColorFromColorRef(ResidueCellColor(letter)));
            case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
            default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (!result_) return {};
        const auto at = static_cast<size_t>(section);
        if (orientation == Qt::Vertical) {
            // Row headers show the shared header line with its '>'.
            if (role == Qt::DisplayRole && at < result_->sharedIds.size()) return FromBytes(result_->sharedIds[at]);
            return {};
        }
        if (at >= result_->conservedColumns.size()) return {};
        // A '*' marks a column with the same letter in every shared record. The tool tip gives the
        // column's 1-based position in the 1st alignment.
        if (role == Qt::DisplayRole) return result_->uniform[at] ? QStringLiteral("*") : QString();
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Column %1 of the 1st alignment").arg(result_->conservedColumns[at] + 1);
        return {};
    }

private:
    std::shared_ptr<const Cmp2AlignResult> result_;
};

ConservedColumnsWidget::ConservedColumnsWidget(QWidget* parent)
    : QTableView(parent), model_(new ConservedColumnsModel(this)) {
    setModel(model_);
    StyleSiteGrid(this);
    horizontalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setFixedWidth(150);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Converts the 0-based index to the 1-based record and column that cellChosen uses; an invalid
    // current index emits nothing.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) emit cellChosen(current.row() + 1, current.column() + 1);
    });
}

ConservedColumnsWidget::~ConservedColumnsWidget() = default;

void ConservedColumnsWidget::setResult(std::shared_ptr<const Cmp2AlignResult> result) {
    model_->setResult(std::move(result));
}

const Cmp2AlignResult* ConservedColumnsWidget::result() const { return model_->result(); }
