/*
 * Builds the table page (the table, drawing board, colour pickers, height box and buttons) and
 * adds the sequence page, which shares the same status bar. Drawing reads every table cell into
 * GeneTableRow values, lays them out with LayoutGeneTable, paints the result on the board and
 * writes DrawingStatus to the status bar. Opening a file or the demo goes through loadRowsFrom: a
 * worker reads the rows, and its completion either reports the failure or replaces the table
 * through showRows. Run, a choice or Enter in the height box, and either colour picker each call
 * drawFromTable.
 */
#include "analysis/genedrawer/GeneDrawerWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "analysis/genedrawer/DrawingBoardWidget.h"
#include "analysis/genedrawer/GeneLayout.h"
#include "analysis/genedrawer/GeneTable.h"
#include "analysis/genedrawer/SequenceDrawingWidget.h"
#include "model/desktop/ProgramFolder.h"
#include "ui/FileDialogs.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
constexpr int kColumns = 4;

// Creates a button with a UTF-8 caption and gives it the object name passed in.
QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

std::string CellText(const QTableWidget* table, int row, int column) {
    // A cell that was never filled has no item; it is read as an empty string instead of being
    // dereferenced.
    const QTableWidgetItem* item = table->item(row, column);
    return item ? ToBytes(item->text()) : std::string();
}

void SetCell(QTableWidget* table, int row, int column, const std::string& text) {
    // The table takes ownership of the new item and deletes any item that held the cell before.
    table->setItem(row, column, new QTableWidgetItem(FromBytes(text)));
}

}  // namespace

GeneDrawerWindow::GeneDrawerWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::GeneDrawer));
    resize(900, 500);

    // The status bar must exist before the sequence page is built, because that page is handed the
    // same bar.
    status_ = Named(new PartStatusBar({0}, this), "状态条1");
    sequencePage_ = new SequenceDrawingWidget(status_, this);
    auto* pages = Named(new QTabWidget(this), "高级选择夹1");
    pages->addTab(makeTablePage(), QStringLiteral("Draw with gene annotation (positions)"));
    pages->addTab(sequencePage_, QStringLiteral("Draw with gene and exon sequences"));
    pages->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(status_);

    // table_ and board_ exist only once makeTablePage has run, so these calls must come after
    // addTab.
    resetTable();
    clearBoard();
}

QWidget* GeneDrawerWindow::makeTablePage() {
    auto* page = new QWidget(this);
    table_ = Named(new QTableWidget(0, kColumns, page), "高级表格1");
    table_->setHorizontalHeaderLabels({"GeneID", "Gene/Exon", "Start", "End"});
    // The four columns share the table's width, so none slides out of sight (a skin's wider frames
    // leave the table narrower).
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);

    board_ = Named(new DrawingBoardWidget(QSize(kBoardWidth, kBoardHeight), page), "画板1");

    runButton_ = Button("===> Run <===", "按钮7", page);
    auto* example = Button("Example", "按钮3", page);
    auto* open = Button("Open", "按钮4", page);
    auto* clearDrawing = Button("Clear", "按钮1", page);
    auto* save = Button("Save as", "按钮2", page);
    auto* insert = Button("Insert", "按钮13", page);
    auto* remove = Button("Delete", "按钮5", page);
    auto* resetRows = Button("Clear", "按钮6", page);
    exonPicker_ = Named(new ColorPickerWidget(kExonColor, page), "颜色选择器1");
    intronPicker_ = Named(new ColorPickerWidget(kIntronColor, page), "颜色选择器2");
    height_ = MakeHeightBox("组合框1", page);

    auto* tableButtons = new QHBoxLayout;
    for (QPushButton* button : {example, open, insert, remove, resetRows}) tableButtons->addWidget(button);
    auto* left = new QVBoxLayout;
    left->addWidget(table_, 1);
    left->addLayout(tableButtons);

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Exon:"), page));
    options->addWidget(exonPicker_);
    options->addWidget(new QLabel(QStringLiteral("Intron:"), page));
    options->addWidget(intronPicker_);
    options->addWidget(new QLabel(QStringLiteral("Height:"), page));
    options->addWidget(height_);
    options->addStretch(1);
    auto* boardButtons = new QHBoxLayout;
    for (QPushButton* button : {runButton_, clearDrawing, save}) boardButtons->addWidget(button);
    auto* right = new QVBoxLayout;
    right->addLayout(options);
    right->addWidget(board_);
    right->addLayout(boardButtons);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(runButton_, &QPushButton::clicked, this, &GeneDrawerWindow::drawFromTable);
    // The height box is editable, so a typed height redraws on Enter as well as when a list entry
    // is chosen.
    connect(height_, &QComboBox::activated, this, &GeneDrawerWindow::drawFromTable);
    connect(height_->lineEdit(), &QLineEdit::returnPressed, this, &GeneDrawerWindow::drawFromTable);
    // Each colour picker's colorChanged signal, whether raised by the dialog or by setColor,
    // redraws with the new colour.
    connect(exonPicker_, &ColorPickerWidget::colorChanged, this, &GeneDrawerWindow::drawFromTable);
    connect(intronPicker_, &ColorPickerWidget::colorChanged, this, &GeneDrawerWindow::drawFromTable);
    connect(example, &QPushButton::clicked, this, &GeneDrawerWindow::loadDemo);
    connect(open, &QPushButton::clicked, this, &GeneDrawerWindow::loadTableFile);
    connect(clearDrawing, &QPushButton::clicked, this, &GeneDrawerWindow::clearBoard);
    connect(save, &QPushButton::clicked, this, &GeneDrawerWindow::saveDrawing);
    connect(insert, &QPushButton::clicked, this, &GeneDrawerWindow::insertRow);
    connect(remove, &QPushButton::clicked, this, &GeneDrawerWindow::deleteRow);
    connect(resetRows, &QPushButton::clicked, this, &GeneDrawerWindow::resetTable);
    return page;
}

QString GeneDrawerWindow::status() const { return status_->part(0); }

std::uint32_t GeneDrawerWindow::exonColor() const { return exonPicker_->color(); }
std::uint32_t GeneDrawerWindow::intronColor() const { return intronPicker_->color(); }
void GeneDrawerWindow::setExonColor(std::uint32_t bbggrr) { exonPicker_->setColor(bbggrr); }
void GeneDrawerWindow::setIntronColor(std::uint32_t bbggrr) { intronPicker_->setColor(bbggrr); }
const QImage& GeneDrawerWindow::board() const { return board_->image(); }
void GeneDrawerWindow::clearBoard() { board_->clear(); }

void GeneDrawerWindow::drawFromTable() {
    // Run stays disabled while this synchronous drawing runs and is turned back on at the end.
    runButton_->setEnabled(false);
    std::vector<GeneTableRow> rows;
    // Every row is passed on, blank ones included, as four strings; checking their content is left
    // to the layout step.
    for (int row = 0; row < table_->rowCount(); ++row)
        rows.push_back(
            {CellText(table_, row, 0), CellText(table_, row, 1), CellText(table_, row, 2), CellText(table_, row, 3)});
    // Text with no positive leading number falls back to the default height of 30.
    const int h = BoxHeightFromText(ToBytes(height_->currentText()));
    const GeneDrawing drawing = LayoutGeneTable(rows, kBoardWidth, h);
    board_->draw(drawing, exonColor(), intronColor());
    // What is in the picture, and what is not: a complaint about an earlier table never stays.
    status_->setPart(0, FromBytes(DrawingStatus(drawing, kBoardHeight, h, "gene")));
    runButton_->setEnabled(true);
}

void GeneDrawerWindow::resetTable() {
    // clearContents deletes the items and setRowCount(0) removes the rows; the column count and
    // headers are set again so the table always ends with its four named columns.
    table_->clearContents();
    table_->setRowCount(0);
    table_->setColumnCount(kColumns);
    table_->setHorizontalHeaderLabels({"GeneID", "Gene/Exon", "Start", "End"});
}

void GeneDrawerWindow::insertRow() {
    const int cursor = table_->currentRow();
    // With no current row, a new row is appended at the end under "Gene1".
    if (cursor < 0) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        SetCell(table_, row, 0, "Gene1");
        table_->scrollToItem(table_->item(row, 0));
        return;
    }
    // The new row goes just below the cursor and copies its GeneID, so it joins that gene: with
    // the cursor on a "GeneA" row, the next row becomes "GeneA". Its other three cells have no
    // items and read as "".
    std::string id = CellText(table_, cursor, 0);
    if (id.empty()) id = "Gene1";
    table_->insertRow(cursor + 1);
    SetCell(table_, cursor + 1, 0, id);
    table_->scrollToItem(table_->item(cursor + 1, 0));
}

void GeneDrawerWindow::deleteRow() {
    const int cursor = table_->currentRow();
    // Does nothing when no row is current.
    if (cursor >= 0) table_->removeRow(cursor);
}

namespace {
// A table row holds four cells of its own, each a widget item: some sixty-four bytes a byte of the
// file at most.
constexpr ReadLimit kTableReadLimit{.maxBytes = MaxViewFileSize, .heldPerFileByte = 64};

// Carries the rows read, or the reason they could not be read, from the worker to the completion
// callback.
struct TableFile {
    std::vector<GeneTableRow> rows;
    std::string failure;
};
}  // namespace

void GeneDrawerWindow::loadRowsFrom(const std::string& path) {
    loader_.start(
        table_,
        [path](const CancelToken*) {
            TableFile file;
            if (const Outcome read = ReadGeneTableFile(path, file.rows, kTableReadLimit); !read)
                file.failure = read.why();
            return file;
        },
        [this, path](TableFile file) {
            // When the read fails, the table keeps the rows it already had and only the status
            // shows what went wrong.
            if (!file.failure.empty()) {
                status_->setPart(0, ShowCannotOpen(this, path, file.failure));
                return;
            }
            showRows(file.rows);
        });
}

void GeneDrawerWindow::showRows(const std::vector<GeneTableRow>& rows) {
    // resetTable runs first, so no row from the previous table survives, even when the file holds
    // fewer rows.
    resetTable();
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const GeneTableRow& cells = rows[static_cast<size_t>(row)];
        SetCell(table_, row, 0, cells.geneId);
        SetCell(table_, row, 1, cells.type);
        SetCell(table_, row, 2, cells.start);
        SetCell(table_, row, 3, cells.end);
    }
}

void GeneDrawerWindow::loadTableFile() {
    const QString path = AskOpenFile({this, FileKind::ExonTable, QString(), QStringLiteral("TXT Files (*.txt)")});
    // An empty path means the dialog was cancelled, and nothing changes.
    if (path.isEmpty()) return;
    // The path is shown before the read begins; a failed read later replaces it with the error.
    status_->setPart(0, QStringLiteral("Info: ") + path);
    loadRowsFrom(ToBytes(path));
}

void GeneDrawerWindow::loadDemo() {
    const std::string path = ProgramPath("data/DrawerDemo.txt");
    // A missing demo file gives a plain status line and never reaches the loader.
    if (!std::filesystem::is_regular_file(path)) {
        status_->setPart(0, QStringLiteral("Error:    The demo data not found in the running folder/data/!"));
        return;
    }
    loadRowsFrom(path);
}

void GeneDrawerWindow::saveDrawing() {
    const QString saved = board_->saveByDialog();
    // An empty string means the save dialog was cancelled, so the previous status stays.
    if (saved.isEmpty()) return;
    status_->setPart(0, saved);
}

void RegisterGeneDrawerWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::GeneDrawer),
                                   [](QWidget* owner) { return new GeneDrawerWindow(owner); });
}
