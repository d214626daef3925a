/*
 * Shows how to cite the program: a link that opens the citation help page, a read-only two-column
 * table of labels and texts filled from CitationRecord, and a status bar. The constructor creates
 * the widgets and then calls FillCitationTable, which needs table_ to exist with its seven rows.
 * Copying goes through CopyCitationCell, reached from the table's context menu or the copy
 * shortcut anywhere in the window, and its outcome is written to status_.
 */
#include "app/CitationWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ProgramInfo.h"
#include "app/HelpPages.h"
#include "ui/DialogKeys.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WindowRegistry.h"

namespace {
// The program is cited as software: by its name and version. No article, author or institute is
// claimed that does not exist.
struct RecordRow {
    const char* label;
    const char* text;
    int height;  // 0: the grid's default
};
// Its seven entries fill the table's rows in order; the table is made with 7 rows and
// FillCitationTable reads exactly indices 0 to 6, so adding or removing an entry means changing
// both counts.
const RecordRow CitationRecord[] = {
    {"Title", "Corvidane: batch tools for FASTA files, alignments and coding sequences", 0},
    {"Author", "The Corvidane developers", 0},
    {"Affiliation", "None given: Corvidane is cited as a program, not through a journal article.", 40},
    {"Abstract",
     "Corvidane is a desktop program for biologists who hold many FASTA files of DNA or protein "
     "sequences, one gene or one alignment per file, and want the same operation done on each of "
     "them. Each tool window takes a list of files and processes every ticked file in turn, writing "
     "each result next to its input file under a fixed suffix: alignment with MUSCLE, MAFFT or PRANK, "
     "format conversion, alignment trimming and masking, filtering by name list, keyword, length or "
     "homology, sorting, merging and concatenation, comparison of two alignments, translation, open "
     "reading frames, codon alignments guided by protein alignments, dN/dS of sequence pairs, codeml "
     "runs, primer design with Primer3 and exon-intron drawings. A sequence editor opens single files "
     "and hands them to the tool windows.",
     165},
    {"Keywords",
     "FASTA; batch processing; multiple sequence alignment; alignment trimming; sequence filtering; "
     "translation; open reading frames; dN/dS; codeml; Primer3",
     40},
    {"Funding", "No funding statement is made for this program.", 50},
    {"Citation",
     "Corvidane 2.3.0 (20180301) [computer program]. Please cite it by name and version, for example: "
     "\"Sequences were aligned and trimmed with Corvidane 2.3.0 (20180301).\"",
     40},
};
}  // namespace

CitationWindow::CitationWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::Citation));
    resize(800, 460);

    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("超级链接框1"));
    link->setTextFormat(Qt::RichText);
    // The href carries the help page's fully encoded URL, and the visible text is CitationLine
    // escaped for HTML, so characters such as < or & show as written.
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(HelpPageUrl(HelpPage::Citation).toString(QUrl::FullyEncoded),
                           QString::fromUtf8(CitationLine).toHtmlEscaped()));
    // Activating the link opens the page through OpenHelpPage; the label itself does not open
    // links, since setOpenExternalLinks is never turned on.
    connect(link, &QLabel::linkActivated, this, [this] { OpenHelpPage(HelpPage::Citation, this); });

    table_ = new QTableWidget(7, 2, this);
    table_->setObjectName(QStringLiteral("高级表格1"));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    // NoEditTriggers keeps the cells read-only while a current cell can still be chosen for
    // copying.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* fileMenu = new QMenu(QStringLiteral("File"), this);
    fileMenu->setObjectName(QStringLiteral("File"));
    QAction* copy = fileMenu->addAction(QStringLiteral("Copy"));
    connect(copy, &QAction::triggered, this, &CitationWindow::CopyCitationCell);
    // The desktop's copy keys copy the current cell too, menu or not.
    copy->setShortcut(QKeySequence::Copy);
    // Adding the action to the window itself lets its shortcut fire without the menu being open.
    addAction(copy);
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this, fileMenu](const QPoint& at) { fileMenu->popup(table_->viewport()->mapToGlobal(at)); });

    status_ = new PartStatusBar({0}, this);
    status_->setObjectName(QStringLiteral("状态条1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(link);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);

    FillCitationTable();
    UseDialogKeys(this);
}

void CitationWindow::FillCitationTable() {
    // Replaces the constructor's height of 460 with 500 and keeps the width; the two columns take
    // 760 of the 800 pixels.
    resize(width(), 500);
    table_->setColumnWidth(0, 80);
    table_->setColumnWidth(1, 680);
    table_->setWordWrap(true);
    for (int row = 0; row < 7; ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(CitationRecord[row].label)));
        if (CitationRecord[row].height > 0) table_->setRowHeight(row, CitationRecord[row].height);
        auto* item = new QTableWidgetItem(QString::fromUtf8(CitationRecord[row].text));
        // Every text cell except the Title's is aligned top left, so wrapped paragraphs start at
        // the top of their taller rows.
        if (row > 0) item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        table_->setItem(row, 1, item);
    }
    // Starting on the first label gives CopyCitationCell a current cell before the user picks one.
    table_->setCurrentCell(0, 0);
}

void CitationWindow::CopyCitationCell() {
    const QTableWidgetItem* item = table_->item(table_->currentRow(), table_->currentColumn());
    // When there is no item at the current position, an empty text is copied.
    const QString text = item ? item->text() : QString();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text);
    // Reading the clipboard back shows whether the platform accepted the text; any mismatch is
    // reported as a failed copy.
    status_->setPart(0, clipboard->text() == text ? QStringLiteral("Info: Copy successfully!")
                                                  : QStringLiteral("Info: Copy failed!"));
}

void RegisterCitationWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Citation),
                                   [](QWidget* owner) { return new CitationWindow(owner); });
}
