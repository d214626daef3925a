/*
 * Tests the Filter window as a whole. It checks the window's layout on opening and how the main
 * window's toolbar opens it. It runs the ID, keyword and codon pages over batches that include
 * unticked, missing and read-only files. It also covers the file preview and its line numbers, the
 * buttons that fill the ID and keyword boxes, and the help window. The last test deletes the
 * window while three runs are going, then checks that no message box appears and no partial file
 * is left on disk.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "batch/BatchWindows.h"
#include "batch/filter/FilterHelpWindow.h"
#include "batch/filter/FilterWindow.h"
#include "gui/batch/FilterWindowFixture.h"
#include "model/desktop/DesktopServices.h"
#include "support/FakeDesktopServices.h"
#include "support/GuiTestSupport.h"
#include "support/NoFileOverride.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/LineNumberGutter.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace fs = std::filesystem;

namespace {
// The first line comes before any record; two names differ only in case and suffix ("a x" and
// "A.1").
const std::string kGenes = "text\n>a x\nAC\nGT\n>b\nTT\n>A.1\nGG\n";
const std::string kOther = ">b two\nacgt\n>c\nCC\n";

// Names are sorted so that comparisons do not depend on the order the directory is listed in.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class FilterWindowTest : public FilterWindowFixture {};
}  // namespace

// The preview box belongs to the widened window, so it is hidden when the window first shows.
TEST_F(FilterWindowTest, OpensWithItsSixPagesAndThePreviewColumnOutOfSight) {
    EXPECT_EQ(window->windowTitle(), "Corvidane::Filter");
    EXPECT_EQ(window->size(), QSize(800, 480));
    EXPECT_EQ(window->pos(), QPoint(50, 50));
    auto* pages = unit<QTabWidget>("高级选择夹1");
    ASSERT_EQ(pages->count(), 6);
    const QStringList captions = {"Based on ID",  "Based on keywords", "Based on Codon",
                                  "Based on GAP", "Based on length",   "Based on similarity"};
    const QStringList tips = {"Sequence extraction & filtration based on query ID list",
                              "Extraction based on keywords",
                              "Extraction for codon alignments: 1st, 2nd, 3rd position alignments",
                              "Filtration manipulation for gap regions in alignments",
                              "Length filtration for fasta files",
                              "Get the highest similarity sequence according to a reference sequence"};
    for (int page = 0; page < 6; ++page) {
        EXPECT_EQ(pages->tabText(page), captions[page]);
        EXPECT_EQ(pages->tabToolTip(page), tips[page]);
    }
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(unit<QRadioButton>("单选框1")->isChecked());
    EXPECT_EQ(unit<QLabel>("标签1")->text(), "Fasta files to analyze:");
    for (const char* button : {"按钮_filter_main_scan", "按钮align_del", "按钮_filter_main_clear", "按钮4"})
        EXPECT_NE(unit<QPushButton>(button), nullptr) << button;
    EXPECT_FALSE(unit<QPushButton>("按钮sort_showID")->isEnabled());
    EXPECT_TRUE(unit<QLabel>("标签进度")->text().isEmpty());
    window->show();
    EXPECT_FALSE(unit<QPlainTextEdit>("编辑框filter_id_preview")->isVisible());
    EXPECT_FALSE(unit<QLabel>("标签4")->isHidden());

    // Every page's Run is ready except the similarity page's, which waits for a reference.
    for (const char* name :
         {"按钮_cut_run", "超级按钮1", "超级按钮2", "超级按钮3", "按钮6", "编辑框1", "选择框sim_revcmp"})
        EXPECT_TRUE(unit<QWidget>(name)->isEnabled()) << name;
    for (const char* name : {"选择框sim_align", "选择框sim_homo", "选择框sim_mis", "按钮sim_RUN"})
        EXPECT_FALSE(unit<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(unit<QLineEdit>("编辑框_extr_file5")->text(), "0.25");
    EXPECT_EQ(unit<QLabel>("标签20")->text(), "Allowed GAP (\"-\") frequency in a column should be <= ");
    EXPECT_TRUE(unit<QCheckBox>("选择框rmEnd")->isChecked());
    EXPECT_TRUE(unit<QRadioButton>("单选框rm_rp")->isChecked());
    EXPECT_EQ(unit<QLineEdit>("编辑框filter_len_2")->text(), "15000");
    EXPECT_TRUE(unit<QWidget>("外形框1")->isHidden());
}

// The fixture's window is dropped first, so the registry lookup finds the window opened from the
// toolbar.
TEST_F(FilterWindowTest, TheMainWindowsFilterButtonOpensIt) {
    window.reset();
    InitGlobals();
    RegisterBatchWindows();
    MainWindow main;
    QToolBar* tools = main.toolsBar();
    // The Filter action is the tenth action in the toolbar, at index 9.
    auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(tools->actions().value(9)));
    ASSERT_NE(button, nullptr);
    button->click();
    auto* opened = qobject_cast<FilterWindow*>(WindowRegistry::instance().find(QStringLiteral("Corvidane::Filter")));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->parentWidget(), &main);
    EXPECT_FALSE(opened->isModal());
    delete opened;
}

// The third file is added unticked, so the runs skip it.
TEST_F(FilterWindowTest, IdPageExtractsAndRemovesOverABatch) {
    const std::string genes = data.write("genes.fasta", kGenes);
    const std::string other = data.write("other.fa", kOther);
    add(genes);
    add(other);
    add(data.write("skipped.fa", kGenes), false);
    auto* names = unit<QPlainTextEdit>("编辑框_IDlist");
    // " b " matches record b, as the extraction below shows.
    names->setPlainText(QStringLiteral("a\n\n b \n"));
    EXPECT_EQ(unit<QLabel>("标签22")->text(), "Your query ID list: 3");

    runAndWait("按钮_Filter_Run1");
    EXPECT_EQ(dialogs->messages.last().text, "Extraction & Filtration Completed!");
    EXPECT_EQ(dialogs->messages.last().title, "Info:");
    EXPECT_EQ(dialogs->messages.last().owner, window.get());
    EXPECT_EQ(window->status(), "Info:    Extraction & Filtration Completed!");
    // ID "a" takes ">a x" but not ">A.1"; a record keeps all its lines, each ending in CRLF.
    EXPECT_EQ(ReadBytes(data.file("genes.extract.fasta")), ">a x\r\nAC\r\nGT\r\n>b\r\nTT\r\n");
    EXPECT_EQ(ReadBytes(data.file("other.extract.fasta")), ">b two\r\nacgt\r\n");
    EXPECT_FALSE(fs::exists(data.file("skipped.extract.fasta")));
    // Three inputs plus two outputs; the last output comes in unticked.
    ASSERT_EQ(list()->count(), 5);
    EXPECT_EQ(list()->item(3)->text(), Q(data.file("genes.extract.fasta")));
    EXPECT_EQ(list()->item(4)->checkState(), Qt::Unchecked);
    // Each extracted ID is listed by its number within its file.
    EXPECT_EQ(log("编辑框_runlog1"), "T: genes.fasta\n1\t    >a\n2\t    >b\nT: other.fa\n1\t    >b\n");
    EXPECT_TRUE(unit<QLabel>("标签4")->isHidden());
    EXPECT_EQ(unit<QLabel>("标签进度")->text(), "1/2");
    EXPECT_EQ(unit<QLineEdit>("编辑框2")->text(), ">c");

    // Removal with the reverse complement; the log starts afresh.
    unit<QRadioButton>("单选框remove")->click();
    unit<QCheckBox>("选择框revcmp")->click();
    names->setPlainText(QStringLiteral("c"));
    // Rows 0 and 2 are unticked, so among the inputs only other.fa is run; only it appears in the
    // fresh log.
    for (int row : {0, 2}) list()->item(row)->setCheckState(Qt::Unchecked);
    runAndWait("按钮_Filter_Run1");
    // c is dropped; b's residues come out as ACGT, which is the reverse complement of acgt and is
    // upper-cased.
    EXPECT_EQ(ReadBytes(data.file("other.removed.fasta")), ">b two\r\nACGT\r\n");
    // The removal log has no indent before the ID.
    EXPECT_EQ(log("编辑框_runlog1"), "T: other.fa\n1\t>c\n");
    EXPECT_EQ(listed().last(), Q(data.file("other.removed.fasta")));
}

// One file sits in a folder that can be read but not written, one is missing and one is fine.
TEST_F(FilterWindowTest, ReadOnlyInputFolderIsReadAndItsOutputsAreReportedNotListed) {
    const std::string locked = data.write("locked/genes.fasta", kGenes);
    const std::string good = data.write("good.fa", kGenes);
    add(locked);
    add(data.file("missing.fa"));
    add(good);
    fs::permissions(locked, fs::perms::owner_read);
    fs::permissions(data.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    unit<QPlainTextEdit>("编辑框_IDlist")->setPlainText(QStringLiteral("b"));
    {
        ScopedNoFileOverride asAnyUser;  // the run's thread starts within
        runAndWait("按钮_Filter_Run1");
    }
    // Write access is given back right after the run and before any check, so the folder can still
    // be removed when the test ends.
    fs::permissions(data.file("locked"), fs::perms::owner_all);
    EXPECT_EQ(dialogs->messages.last().text, "Extraction & filtration failed for 2 of 3 files: see the log.");
    // Only good.fa produces a listed output; the failed files add nothing.
    EXPECT_EQ(listed(),
              (QStringList{Q(locked), Q(data.file("missing.fa")), Q(good), Q(data.file("good.extract.fasta"))}));
    const QString text = log("编辑框_runlog1");
    EXPECT_TRUE(text.contains("T: Error: cannot write " + Q(data.file("locked/genes.extract.fasta"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains("T: Error: cannot read " + Q(data.file("missing.fa")))) << text.toStdString();
    // The failed write leaves nothing beside the input in the locked folder.
    EXPECT_EQ(FolderNames(data.file("locked")), std::vector<std::string>{"genes.fasta"});
}

// Each output is written next to its input, in the "in" folder, and not in the data folder.
TEST_F(FilterWindowTest, KeywordPageWritesPerKeywordOrCombinedFilesInsideTheInputsFolder) {
    const std::string one = data.write("in/one.fasta", ">Homo sapiens A\nAC\n>a/b mus\nGG\n>homo combined\nTT\n");
    add(one);
    auto* keywords = unit<QPlainTextEdit>("编辑框_Class_User_IDs");
    auto* run = unit<QPushButton>("按钮_class_Run");

    // No keyword: a warning in the status, nothing runs.
    run->click();
    EXPECT_EQ(window->status(), "Info:    Warning! No keyword provided!");
    EXPECT_TRUE(run->isEnabled());
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // "homo" matches "Homo sapiens A" as well as "homo combined"; "a/b" puts "_" in place of "/"
    // in the file name.
    keywords->setPlainText(QStringLiteral("homo\na/b\ncombined"));
    EXPECT_EQ(unit<QLabel>("标签_filter_key_num")->text(), "Keyword list: 3");
    runAndWait("按钮_class_Run");
    EXPECT_EQ(dialogs->messages.last().text, "Filtrations based on keywords completed!");
    EXPECT_EQ(window->status(), "Info: Filtrations based on keywords completed!");
    const auto in = [&](const std::string& name) { return data.file("in/" + name); };
    EXPECT_EQ(listed(), (QStringList{Q(one), Q(in("one.class.homo.fasta")), Q(in("one.class.a_b.fasta")),
                                     Q(in("one.class.combined.fasta"))}));
    EXPECT_EQ(ReadBytes(in("one.class.a_b.fasta")), ">a/b mus\r\nGG\r\n");
    // Nothing is written outside the input's folder.
    EXPECT_EQ(FolderNames(data.path()), std::vector<std::string>{"in"});
    auto* bar = unit<QProgressBar>("进度条3");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(log("编辑框_log_key"), "T: one.fasta\n");

    // Together, even with the keyword "combined": one whole file, no per-keyword file.
    for (const char* name : {"one.class.homo.fasta", "one.class.a_b.fasta", "one.class.combined.fasta"})
        fs::remove(in(name));
    // The list is rebuilt, so the earlier outputs are not run again.
    window->clearList();
    add(one);
    unit<QRadioButton>("单选框4")->click();
    runAndWait("按钮_class_Run");
    EXPECT_EQ(listed(), (QStringList{Q(one), Q(in("one.class.combined.fasta"))}));
    // The records are grouped by keyword in list order: homo gives two records, a/b gives one, and
    // combined gives "homo combined" a second time, so that record appears twice.
    EXPECT_EQ(ReadBytes(in("one.class.combined.fasta")),
              ">Homo sapiens A\r\nAC\r\n>homo combined\r\nTT\r\n>a/b mus\r\nGG\r\n>homo combined\r\nTT\r\n");
    EXPECT_EQ(FolderNames(data.file("in")), (std::vector<std::string>{"one.class.combined.fasta", "one.fasta"}));
}

// A ten-letter and a nine-letter sequence, used for the codon positions.
TEST_F(FilterWindowTest, CodonPageWritesThePositionsAndItsBoxesShowWhere) {
    const std::string genes = data.write("genes.fasta", ">s1\nABCDEFGHIJ\n");
    const std::string other = data.write("other.fa", ">t\nAAACCCGGG\n");
    auto* pages = unit<QTabWidget>("高级选择夹1");
    auto* first = unit<QLineEdit>("编辑框_Codon1");
    // Shown with an empty list: the boxes stay empty.
    pages->setCurrentIndex(2);
    EXPECT_TRUE(first->text().isEmpty());
    pages->setCurrentIndex(0);

    add(genes);
    add(other);
    // Adding files selects no row; showing the codon page selects row 0 and fills the boxes from
    // it.
    EXPECT_EQ(list()->currentRow(), -1);
    pages->setCurrentIndex(2);
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(first->text(), Q(data.file("genes.codon1.fasta")));
    EXPECT_EQ(unit<QLineEdit>("编辑框_codon3")->text(), Q(data.file("genes.codon3.fasta")));

    // View before the file exists.
    unit<QPushButton>("按钮1")->click();
    // The View button refuses an output that does not exist yet.
    EXPECT_EQ(window->status(), "Info: File not found!");

    unit<QCheckBox>("选择框2ndcodon")->click();  // unticked
    runAndWait("按钮_Filter_Run2");
    EXPECT_EQ(dialogs->messages.last().text, "Extraction Complete!");
    EXPECT_EQ(window->status(), "Info: Extraction Complete!");
    // The first positions are 1, 4, 7 and 10; J at 10 starts an incomplete codon, so only A, D and
    // G are written.
    EXPECT_EQ(ReadBytes(data.file("genes.codon1.fasta")), ">s1\r\nADG\r\n");
    // The third positions of AAA CCC GGG give ACG.
    EXPECT_EQ(ReadBytes(data.file("other.codon3.fasta")), ">t\r\nACG\r\n");
    EXPECT_FALSE(fs::exists(data.file("genes.codon2.fasta")));
    EXPECT_EQ(list()->count(), 2);  // the outputs are not listed
    // The boxes followed the run to its last file.
    EXPECT_EQ(first->text(), Q(data.file("other.codon1.fasta")));
    EXPECT_EQ(log("编辑框_runlog2"), "T: " + Q(genes) + "\nT: " + Q(other) + "\n");

    // View opens an existing output as a listed file is opened.
    FakeDesktopServices desktop;
    // The fake desktop opens a .fasta file with this command, so the open call can be recorded.
    desktop.commands["fasta"] = "viewer %f";
    ScopedDesktopServices installed(desktop);
    unit<QPushButton>("按钮1")->click();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{data.file("other.codon1.fasta")});
}

// Selecting a row loads its record names in the background and widens the window to 1000 pixels
// while keeping its height.
TEST_F(FilterWindowTest, SelectingAFileWidensTheWindowAndPreviewsItsNamesNumbered) {
    const std::string genes = data.write("genes.fasta", kGenes);
    const std::string other = data.write("other.fa", kOther);
    add(genes);
    add(other);
    window->show();
    list()->setCurrentRow(0);
    list()->setCurrentRow(1);
    ASSERT_TRUE(WaitUntil([&] { return !window->previewPending() && window->width() == 1000; }));
    auto* preview = unit<QPlainTextEdit>("编辑框filter_id_preview");
    // The names are shown without the ">".
    EXPECT_EQ(preview->toPlainText(), "b two\nc\n");
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(window->height(), 480);
    LineNumberGutter* gutter = LineNumberGutter::Of(preview);
    ASSERT_NE(gutter, nullptr);
    ASSERT_GE(gutter->shownNumbers().size(), 2);
    // The second shown line number is 2, so numbering starts at 1.
    EXPECT_EQ(gutter->shownNumbers()[1].number, 2);

    // On the codon page, a selection refreshes the boxes even when they are filled.
    unit<QTabWidget>("高级选择夹1")->setCurrentIndex(2);
    list()->setCurrentRow(0);
    // Selecting a row refreshes the codon boxes even when they already hold names.
    ASSERT_TRUE(
        WaitUntil([&] { return unit<QLineEdit>("编辑框_Codon2")->text() == Q(data.file("genes.codon2.fasta")); }));

    unit<QPushButton>("按钮4")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), preview->toPlainText());
    EXPECT_EQ(window->status(), "Info: Copy successfully!");
}

// The file's blank lines are dropped while the spaces around a are kept, which gives a count of 2.
TEST_F(FilterWindowTest, ListButtonsFillTheBoxesAndThePlaceholderFollowsTheLog) {
    const std::string ids = data.write("ids.txt", " a \n\n\nb\n");
    dialogs->filesToOpen.append(QStringList{Q(ids)});
    unit<QPushButton>("按钮_Filter_Scan")->click();
    auto* names = unit<QPlainTextEdit>("编辑框_IDlist");
    EXPECT_EQ(names->toPlainText(), " a \nb\n");
    EXPECT_EQ(unit<QLabel>("标签22")->text(), "Your query ID list: 2");
    // The ID list file is opened without a filter.
    EXPECT_TRUE(dialogs->fileRequests.last().filter.isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("x\ny"));
    unit<QPushButton>("按钮_Filter_paste")->click();
    // Paste replaces the box's text with the clipboard text as it is.
    EXPECT_EQ(names->toPlainText(), "x\ny");
    unit<QPushButton>("按钮_Filter_Clear")->click();
    EXPECT_EQ(unit<QLabel>("标签22")->text(), "Your query ID list: 0");

    const std::string keys = data.write("keys.txt", "k1\n\nk2");
    dialogs->filesToOpen.append(QStringList{Q(keys)});
    unit<QPushButton>("按钮_filter_key_scan")->click();
    // Keywords are loaded as written, and the empty line counts towards the 3.
    EXPECT_EQ(unit<QPlainTextEdit>("编辑框_Class_User_IDs")->toPlainText(), "k1\n\nk2");
    EXPECT_EQ(unit<QLabel>("标签_filter_key_num")->text(), "Keyword list: 3");

    auto* keyLog = unit<QPlainTextEdit>("编辑框_log_key");
    auto* placeholder = unit<QLabel>("标签_log_key");
    // The placeholder label shows only while the key log is empty.
    EXPECT_FALSE(placeholder->isHidden());
    keyLog->appendPlainText(QStringLiteral("x"));
    EXPECT_TRUE(placeholder->isHidden());
    keyLog->clear();
    EXPECT_FALSE(placeholder->isHidden());
}

TEST_F(FilterWindowTest, TheHelpOpensModallyWithoutOwnerWithItsHeadingsMarked) {
    QList<QWidget*> opened;
    // The hook receives the help window in place of a modal run, so the test can inspect it and
    // then delete it.
    WindowRegistry::instance().setModalHook([&](QWidget* help) { opened.append(help); });
    RegisterBatchWindows();
    unit<QTabWidget>("高级选择夹1")->setCurrentIndex(4);
    auto* picture = unit<QLabel>("图片框1");
    EXPECT_TRUE(picture->isEnabled());
    // A left press on the picture opens the help.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    WindowRegistry::instance().setModalHook({});
    ASSERT_EQ(opened.size(), 1);
    QWidget* help = opened.first();
    EXPECT_EQ(help->windowTitle(), "Corvidane::Help::Filter");
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_EQ(help->size(), QSize(640, 250));
    auto* text = Unit<QTextEdit>(help, "超级编辑框1");
    ASSERT_NE(text, nullptr);
    const QStringList paragraphs = text->toPlainText().split('\n');
    // Two sections, each a heading and a body, with an empty paragraph between them.
    ASSERT_EQ(paragraphs.size(), 5);
    EXPECT_EQ(paragraphs[0], FilterHelpWindow::kAlignmentHeading);
    EXPECT_EQ(paragraphs[2], "");
    EXPECT_EQ(paragraphs[3], FilterHelpWindow::kLengthHeading);
    EXPECT_TRUE(paragraphs[4].contains("\"mean - 3*std\" if there are more than 100 sequences"));
    // Headings are 12 pt, bold and blue; bodies are 10 pt, normal weight and black.
    for (int block : {0, 1, 3, 4}) {
        const QTextCharFormat format = text->document()->findBlockByNumber(block).begin().fragment().charFormat();
        const bool heading = block == 0 || block == 3;
        EXPECT_EQ(format.fontPointSize(), heading ? 12 : 10) << block;
        EXPECT_EQ(format.fontWeight(), heading ? QFont::Bold : QFont::Normal) << block;
        EXPECT_EQ(format.foreground().color(), heading ? QColor(0, 0, 255) : QColor(Qt::black)) << block;
    }
    EXPECT_FALSE(text->textCursor().hasSelection());
    delete help;
}

// 200,000 records per file keep all three runs busy long enough for the window to be deleted
// mid-run.
TEST(FilterWindowClose, ClosingMidRunLeavesNoPartFileAndNoMessage) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    std::string text;
    for (int i = 0; i < 200000; ++i) text += ">n" + std::to_string(i) + " x\nACGTACGT\n";
    auto window = std::make_unique<FilterWindow>(nullptr);
    for (const char* name : {"a.fa", "b.fa", "c.fa"}) window->appendFile(Q(data.write(name, text)), true);
    Unit<QRadioButton>(window.get(), "单选框remove")->click();
    Unit<QPlainTextEdit>(window.get(), "编辑框_IDlist")->setPlainText(QStringLiteral("n7"));
    // "x" matches every record name, so the keyword run has the most to write.
    Unit<QPlainTextEdit>(window.get(), "编辑框_Class_User_IDs")->setPlainText(QStringLiteral("x\nn1"));
    Unit<QPushButton>(window.get(), "按钮_Filter_Run1")->click();
    Unit<QPushButton>(window.get(), "按钮_class_Run")->click();
    Unit<QPushButton>(window.get(), "按钮_Filter_Run2")->click();
    window.reset();                                                                // cancels the runs and lets them go
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // they end on their own
    // Any queued completion message would be delivered here, so the empty check below is a real
    // one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    // Whatever was written is whole; nothing half-written is left behind.
    for (const auto& entry : fs::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with(".")) << name;
        // n7's record goes; every kept line gains a CR; an empty line ends the file.
        if (name.ends_with(".removed.fasta")) {
            // n7's record, ">n7 x\n" plus "ACGTACGT\n", is 15 bytes; IDs match whole names, so n70
            // and the like stay, and the 199,999 kept records gain two CRs each.
            EXPECT_EQ(fs::file_size(entry.path()), text.size() - 15 + 2 * 199999 + 2);
        }
    }
}
