/*
 * Shows a PairView in a QTableView through a table model with three fixed rows (marks, first
 * sequence, second sequence). The model has one column for the names and one for each site.
 * Letters and colours are read from the view's strings each time a cell is asked for, so no item
 * is stored per cell. showPair swaps the whole view in one model reset, and cellText and cellColor
 * return the same values the model gives the table.
 */
#include "analysis/cmp2seq/Cmp2SeqGridWidget.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>

#include "ui/Colors.h"
#include "ui/ReadableColors.h"
#include "ui/SiteGrid.h"
#include "ui/WidgetText.h"

class PairGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Wrapped in a model reset, so the table asks again for every count and cell of the new pair.
    void setPair(PairView view, GridPalette palette) {
        beginResetModel();
        view_ = std::move(view);
        palette_ = palette;
        endResetModel();
    }
    const PairView& pair() const { return view_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    // The extra column is the names column, so site j (counted from 0) sits in column j + 1.
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(view_.columns()) + 1;
    }

    QString text(int row, int column) const {
        // The names sit beside their sequence rows; the marks row has no name.
        if (column == 0) return row == 1 ? FromBytes(view_.name1) : row == 2 ? FromBytes(view_.name2) : QString();
        const char letter = letterAt(row, column);
        // '\0' (a site past the end of the shorter row) and ' ' (an unmarked site) both show as an
        // empty cell.
        return letter == '\0' || letter == ' ' ? QString() : QString(QChar::fromLatin1(letter));
    }
    std::uint32_t color(int row, int column) const {
        // A site past the end of a shorter row still gets BaseCellColor's colour for an unknown
        // letter.
        if (row == 0 || column == 0) return AutomaticColor;
        return BaseCellColor(letterAt(row, column), palette_);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        switch (role) {
        case Qt::DisplayRole: return text(index.row(), index.column());
        case Qt::BackgroundRole: {
            // The value is 0x00BBGGRR and is turned into a QColor only when it is not
            // AutomaticColor.
            const std::uint32_t bbggrr = color(index.row(), index.column());
            return bbggrr == AutomaticColor ? QVariant() : QVariant(ColorFromColorRef(bbggrr));
        }
        case Qt::ForegroundRole: {
            // A coloured cell keeps its letter readable whatever the skin's text colour.
            const std::uint32_t bbggrr = color(index.row(), index.column());
            return bbggrr == AutomaticColor ? QVariant() : QVariant(CellTextColor(ColorFromColorRef(bbggrr)));
        }
        case Qt::TextAlignmentRole:
            return index.column() == 0 ? QVariant() : QVariant(Qt::AlignCenter);
        default: return {};
        }
    }

    // Column j shows site j, so its header is j; the names' column has none.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QString() : QString::number(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Maps a column to a site index; for example, column 1 reads index 0 of marks, row1 or row2,
    // and any index past a string's end gives '\0'.
    char letterAt(int row, int column) const {
        const size_t j = static_cast<size_t>(column - 1);
        const std::string& source = row == 0 ? view_.marks : row == 1 ? view_.row1 : view_.row2;
        return j < source.size() ? source[j] : '\0';
    }

    PairView view_;
    GridPalette palette_ = GridPalette::Window;
};

Cmp2SeqGridWidget::Cmp2SeqGridWidget(QWidget* parent) : QTableView(parent), model_(new PairGridModel(this)) {
    setModel(model_);
    StyleSiteGrid(this);
}

void Cmp2SeqGridWidget::showPair(PairView view, GridPalette palette) {
    model_->setPair(std::move(view), palette);
    setColumnWidth(0, 100);
}

const PairView& Cmp2SeqGridWidget::pair() const { return model_->pair(); }

QString Cmp2SeqGridWidget::cellText(int row, int column) const { return model_->text(row, column); }

std::uint32_t Cmp2SeqGridWidget::cellColor(int row, int column) const { return model_->color(row, column); }
