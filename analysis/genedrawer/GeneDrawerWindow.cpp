#include "analysis/genedrawer/GeneDrawerWindow.h"

#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cctype>
#include <filesystem>

#include "analysis/genedrawer/GeneLayout.h"
#include "analysis/genedrawer/GeneTable.h"
#include "model/FileHelpers.h"
#include "model/ProgramFolder.h"
#include "model/TextFileWriter.h"
#include "ui/Colors.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
constexpr int kColumns = 4;

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

QComboBox* HeightBox(const char* name, QWidget* parent) {
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    box->addItems({"10", "20", "30", "40"});
    box->setCurrentIndex(2);
    return box;
}

std::string CellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? ToBytes(item->text()) : std::string();
}

void SetCell(QTableWidget* table, int row, int column, const std::string& text) {
    table->setItem(row, column, new QTableWidgetItem(FromBytes(text)));
}

// The picture format follows the file name's extension; other names keep the bitmap container
// drawings were always saved in.
const char* PictureFormatFor(const std::string& path) {
    std::string extension = FileExtension(path);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png") return "PNG";
    if (extension == ".jpg" || extension == ".jpeg") return "JPEG";
    return "BMP";
}
}  // namespace

GeneDrawerWindow::GeneDrawerWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), board_(kBoardWidth, kBoardHeight, QImage::Format_RGB32) {
    setWindowTitle(QString::fromUtf8(WindowTitle::GeneDrawer));
    resize(900, 500);

    auto* pages = Named(new QTabWidget(this), "高级选择夹1");
    pages->addTab(makeTablePage(), QStringLiteral("Draw with gene annotation (positions)"));
    pages->addTab(makeSequencesPage(), QStringLiteral("Draw with gene and exon sequences"));
    pages->setCurrentIndex(0);
    status_ = Named(new PartStatusBar({0}, this), "状态条1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(status_);

    resetTable();
    clearBoard();
}

QWidget* GeneDrawerWindow::makeTablePage() {
    auto* page = new QWidget(this);
    table_ = Named(new QTableWidget(0, kColumns, page), "高级表格1");
    table_->setHorizontalHeaderLabels({"GeneID", "Gene/Exon", "Start", "End"});
    table_->setSelectionMode(QAbstractItemView::SingleSelection);

    boardView_ = Named(new QLabel(page), "画板1");
    boardView_->setFixedSize(kBoardWidth, kBoardHeight);

    runButton_ = Button("===> Run <===", "按钮7", page);
    auto* example = Button("Example", "按钮3", page);
    auto* open = Button("Open", "按钮4", page);
    auto* clearDrawing = Button("Clear", "按钮1", page);
    auto* save = Button("Save as", "按钮2", page);
    auto* insert = Button("Insert", "按钮13", page);
    auto* remove = Button("Delete", "按钮5", page);
    auto* resetRows = Button("Clear", "按钮6", page);
    exonButton_ = Button("", "颜色选择器1", page);
    intronButton_ = Button("", "颜色选择器2", page);
    paintSwatch(exonButton_, exonColor_);
    paintSwatch(intronButton_, intronColor_);
    height_ = HeightBox("组合框1", page);

    auto* tableButtons = new QHBoxLayout;
    for (QPushButton* button : {example, open, insert, remove, resetRows}) tableButtons->addWidget(button);
    auto* left = new QVBoxLayout;
    left->addWidget(table_, 1);
    left->addLayout(tableButtons);

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Exon:"), page));
    options->addWidget(exonButton_);
    options->addWidget(new QLabel(QStringLiteral("Intron:"), page));
    options->addWidget(intronButton_);
    options->addWidget(new QLabel(QStringLiteral("Height:"), page));
    options->addWidget(height_);
    options->addStretch(1);
    auto* boardButtons = new QHBoxLayout;
    for (QPushButton* button : {runButton_, clearDrawing, save}) boardButtons->addWidget(button);
    auto* right = new QVBoxLayout;
    right->addLayout(options);
    right->addWidget(boardView_);
    right->addLayout(boardButtons);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(runButton_, &QPushButton::clicked, this, &GeneDrawerWindow::drawFromTable);
    connect(height_, &QComboBox::activated, this, &GeneDrawerWindow::drawFromTable);
    connect(height_->lineEdit(), &QLineEdit::returnPressed, this, &GeneDrawerWindow::drawFromTable);
    connect(exonButton_, &QPushButton::clicked, this, [this] { pickColor(true); });
    connect(intronButton_, &QPushButton::clicked, this, [this] { pickColor(false); });
    connect(example, &QPushButton::clicked, this, &GeneDrawerWindow::loadDemo);
    connect(open, &QPushButton::clicked, this, &GeneDrawerWindow::loadTableFile);
    connect(clearDrawing, &QPushButton::clicked, this, &GeneDrawerWindow::clearBoard);
    connect(save, &QPushButton::clicked, this, &GeneDrawerWindow::saveDrawing);
    connect(insert, &QPushButton::clicked, this, &GeneDrawerWindow::insertRow);
    connect(remove, &QPushButton::clicked, this, &GeneDrawerWindow::deleteRow);
    connect(resetRows, &QPushButton::clicked, this, &GeneDrawerWindow::resetTable);
    return page;
}

// Drawing from sequences is not available yet: its units are in place but disabled; only the
// help, which describes both inputs, opens.
QWidget* GeneDrawerWindow::makeSequencesPage() {
    auto* page = new QWidget(this);
    auto* text = Named(new QPlainTextEdit(page), "编辑框1");
    auto* help = Button("?", "图片框1", page);
    auto* buttons = new QHBoxLayout;
    for (auto [caption, name] : {std::pair{"Example", "按钮10"}, {"Open", "按钮9"}, {"===> Run <===", "按钮8"},
                                 {"Clear", "按钮11"}, {"Save as", "按钮12"}})
        buttons->addWidget(Button(caption, name, page));
    buttons->addWidget(new QLabel(QStringLiteral("Height:"), page));
    buttons->addWidget(HeightBox("组合框2", page));
    buttons->addStretch(1);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
    for (QWidget* unit : page->findChildren<QWidget*>())
        if (unit != help) unit->setEnabled(false);
    connect(help, &QPushButton::clicked, this, [this] {
        WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::HelpDrawer), this, Modality::Modal);
    });
    return page;
}

QString GeneDrawerWindow::status() const { return status_->part(0); }

void GeneDrawerWindow::paintSwatch(QPushButton* button, std::uint32_t bbggrr) {
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(ColorFromColorRef(bbggrr).name()));
}

void GeneDrawerWindow::pickColor(bool exon) {
    const QColor chosen = QColorDialog::getColor(ColorFromColorRef(exon ? exonColor_ : intronColor_), this);
    if (!chosen.isValid()) return;
    if (exon) setExonColor(ColorRefFromColor(chosen));
    else setIntronColor(ColorRefFromColor(chosen));
}

void GeneDrawerWindow::setExonColor(std::uint32_t bbggrr) {
    exonColor_ = bbggrr;
    paintSwatch(exonButton_, bbggrr);
    drawFromTable();
}

void GeneDrawerWindow::setIntronColor(std::uint32_t bbggrr) {
    intronColor_ = bbggrr;
    paintSwatch(intronButton_, bbggrr);
    drawFromTable();
}

void GeneDrawerWindow::showBoard() { boardView_->setPixmap(QPixmap::fromImage(board_)); }

void GeneDrawerWindow::clearBoard() {
    board_.fill(Qt::white);
    showBoard();
}

void GeneDrawerWindow::drawFromTable() {
    runButton_->setEnabled(false);
    std::vector<GeneTableRow> rows;
    for (int row = 0; row < table_->rowCount(); ++row)
        rows.push_back({CellText(table_, row, 0), CellText(table_, row, 1), CellText(table_, row, 2),
                        CellText(table_, row, 3)});
    const GeneDrawing drawing =
        LayoutGeneTable(rows, board_.width(), BoxHeightFromText(ToBytes(height_->currentText())));

    board_.fill(Qt::white);
    QPainter painter(&board_);
    const QColor exon = ColorFromColorRef(exonColor_);
    const QColor intron = ColorFromColorRef(intronColor_);
    for (const GeneLayout& gene : drawing.genes) {
        for (const PixelBox& box : gene.exons)
            painter.fillRect(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)).normalized(), exon);
        painter.setPen(QPen(intron, 0));
        for (const PixelLine& line : gene.introns) painter.drawLine(line.fromX, line.y, line.toX, line.y);
    }
    painter.end();
    showBoard();

    if (!drawing.problems.empty()) {
        std::string text = "Error: ";
        for (size_t i = 0; i < drawing.problems.size(); ++i) text += (i ? "; " : "") + drawing.problems[i];
        status_->setPart(0, FromBytes(text));
        showsDrawingProblems_ = true;
    } else if (showsDrawingProblems_) {
        // The table was mended: an old complaint about it would now mislead.
        status_->setPart(0, QString());
        showsDrawingProblems_ = false;
    }
    runButton_->setEnabled(true);
}

void GeneDrawerWindow::resetTable() {
    table_->clearContents();
    table_->setRowCount(0);
    table_->setColumnCount(kColumns);
    table_->setHorizontalHeaderLabels({"GeneID", "Gene/Exon", "Start", "End"});
}

void GeneDrawerWindow::insertRow() {
    const int cursor = table_->currentRow();
    if (cursor < 0) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        SetCell(table_, row, 0, "Gene1");
        table_->scrollToItem(table_->item(row, 0));
        return;
    }
    std::string id = CellText(table_, cursor, 0);
    if (id.empty()) id = "Gene1";
    table_->insertRow(cursor + 1);
    SetCell(table_, cursor + 1, 0, id);
    table_->scrollToItem(table_->item(cursor + 1, 0));
}

void GeneDrawerWindow::deleteRow() {
    const int cursor = table_->currentRow();
    if (cursor >= 0) table_->removeRow(cursor);
}

void GeneDrawerWindow::loadRowsFrom(const std::string& path) {
    showsDrawingProblems_ = false;
    std::vector<GeneTableRow> rows;
    if (!ReadGeneTableFile(path, rows)) {
        status_->setPart(0, QStringLiteral("Error: cannot read ") + FromBytes(path));
        return;
    }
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
    const QString path = DialogService::current().openFile(
        {this, QString(), FromBytes(ProgramFolder()), QStringLiteral("TXT Files (*.txt)")});
    if (path.isEmpty()) return;
    status_->setPart(0, QStringLiteral("Info: ") + path);
    loadRowsFrom(ToBytes(path));
}

void GeneDrawerWindow::loadDemo() {
    const std::string path = ProgramPath("data/DrawerDemo.txt");
    if (!std::filesystem::is_regular_file(path)) {
        status_->setPart(0, QStringLiteral("Error:    The demo data not found in the running folder/data/!"));
        return;
    }
    loadRowsFrom(path);
}

void GeneDrawerWindow::saveDrawing() {
    const QString chosen = DialogService::current().saveFile(
        {this, QString(), FromBytes(ProgramFolder()),
         QStringLiteral("JPEG picture (*.jpg);;PNG picture (*.png);;BMP picture (*.bmp)")});
    if (chosen.isEmpty()) return;
    showsDrawingProblems_ = false;
    const std::string path = ToBytes(chosen);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool saved = board_.save(&buffer, PictureFormatFor(path));
    if (saved) {
        // Written whole or not at all: a failed save never leaves half a picture over an old one.
        TextFileWriter writer(path, TextFileWriter::Target::WholeOrNothing);
        writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        saved = writer.Close();
    }
    status_->setPart(0, saved ? QStringLiteral("Info: Save successfully!") : QStringLiteral("Info: Save Failed!"));
}

void RegisterGeneDrawerWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::GeneDrawer),
                                   [](QWidget* owner) { return new GeneDrawerWindow(owner); });
}
