/*
 * Tests the gap, length and similarity pages of the Filter window, each test working on files in
 * its own data folder. The fixture points the global temp folder into the program folder for each
 * test and restores it afterwards. Most runs are started through runAndWait, which waits for the
 * run's message box. Runs that end without a message box use runUntilEnabledAgain, which waits for
 * the run button to come back. The tests check the outputs on disk, the list of files with its
 * appended outputs, the logs with time stamps replaced by T, and the status line.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

#include "gui/batch/FilterWindowFixture.h"
#include "model/desktop/ProgramFolder.h"
#include "model/runs/ExternalAligners.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace fs = std::filesystem;

namespace {

// The gap, length and similarity pages of one Filter window over files in a folder of their own.
class FilterPagesTest : public FilterWindowFixture {
protected:
    // g_TempFolder is global, so its old value is kept and the runs get a folder inside the
    // program folder; it is created before the base SetUp builds the window.
    void SetUp() override {
        savedTempFolder_ = g_TempFolder;
        g_TempFolder = program.path() + "/tmp/";
        fs::create_directories(g_TempFolder);
        FilterWindowFixture::SetUp();
    }
    // The window is destroyed first, so it is gone before g_TempFolder goes back to the saved
    // value.
    void TearDown() override {
        window.reset();
        g_TempFolder = savedTempFolder_;
    }

    // The first assertion proves the click actually started a run, since the button is disabled
    // only while one is going; the wait then covers its end.
    void runUntilEnabledAgain(const char* runButton) {
        auto* button = unit<QPushButton>(runButton);
        button->click();
        ASSERT_FALSE(button->isEnabled());
        ASSERT_TRUE(WaitUntil([&] { return button->isEnabled(); }));
    }
    // A caption counts as highlighted when its style sheet names the colour #0000ff.
    bool blue(const char* name) const { return unit<QWidget>(name)->styleSheet().contains("#0000ff"); }

private:
    std::string savedTempFolder_;
};

}  // namespace

// The batch holds a DNA alignment, a protein alignment with stop marks and a path that does not
// exist, all ticked.
TEST_F(FilterPagesTest, GapPageCutsABatchAndKeepsStopResidues) {
    const std::string dna = data.write("dna.fasta", ">a\nAC-T-\n>b\nA--TG\n>c\nACGTG\n>d\nAC-TG\n");
    const std::string protein = data.write("protein.fas", ">p1\nMK-L*\n>p2\nMR-L*\n>p3\nM*-I*\n");
    const std::string missing = data.file("missing.fas");
    for (const std::string& path : {dna, protein, missing}) add(path);
    unit<QCheckBox>("选择框rmAll")->click();
    unit<QRadioButton>("单选框rm")->click();
    // A column is cut once its gap share is above 0.5.
    unit<QLineEdit>("编辑框_extr_file5")->setText(QStringLiteral("0.5"));
    runAndWait("按钮_cut_run");

    // The missing file makes the ending count it.
    EXPECT_EQ(dialogs->messages.last().text, "Gap-column cut failed for 1 of 3 files: see the log.");
    EXPECT_EQ(dialogs->messages.last().title, "Error:");
    EXPECT_EQ(window->status(), "Error: Gap-column cut failed for 1 of 3 files: see the log.");
    // Column 3 (three gaps of four) goes; columns 2 and 5 (one gap each) stay.
    EXPECT_EQ(ReadBytes(data.file("dna.cut.all.fasta")), ">a\r\nACT-\r\n>b\r\nA-TG\r\n>c\r\nACTG\r\n>d\r\nACTG\r\n");
    // A stop is a residue, not a mark: only the gap column goes.
    EXPECT_EQ(ReadBytes(data.file("protein.cut.all.fasta")), ">p1\r\nMKL*\r\n>p2\r\nMRL*\r\n>p3\r\nM*I*\r\n");
    // Each output is appended to the list after all the inputs; the missing file adds nothing.
    EXPECT_EQ(listed(), (QStringList{Q(dna), Q(protein), Q(missing), Q(data.file("dna.cut.all.fasta")),
                                     Q(data.file("protein.cut.all.fasta"))}));
    // The appended protein output comes in unticked.
    EXPECT_EQ(list()->item(4)->checkState(), Qt::Unchecked);
    EXPECT_EQ(log("编辑框_runlog3"), "T: " + Q(dna) + "\nT: " + Q(protein) + "\nT: " + Q(missing) +
                                         "\nT: Error: cannot read " + Q(missing) +
                                         "\nT: 1 of 3 files failed:\n    failed: " + Q(missing) + "\n");
    EXPECT_EQ(unit<QLabel>("标签进度")->text(), "3/3");
    EXPECT_FALSE(fs::exists(data.file("missing.cut.all.fasta")));

    // Both methods at the ends: no end column is over 0.25, so only end gaps become N; inner gaps stay.
    unit<QCheckBox>("选择框rmEnd")->click();
    unit<QRadioButton>("单选框rm_rp")->click();
    unit<QLineEdit>("编辑框_extr_file5")->clear();  // an empty box means 0.25
    // Unticking the protein and missing files leaves the DNA alignment as the only input left to
    // cut.
    list()->item(1)->setCheckState(Qt::Unchecked);
    list()->item(2)->setCheckState(Qt::Unchecked);
    runAndWait("按钮_cut_run");
    // Column 5 has one gap in four, which is 0.25 and not above the limit, so the column stays and
    // a's trailing gap becomes N; the inner gaps of column 3 are left.
    EXPECT_EQ(ReadBytes(data.file("dna.cut.end.fasta")),
              ">a\r\nAC-TN\r\n>b\r\nA--TG\r\n>c\r\nACGTG\r\n>d\r\nAC-TG\r\n");
    EXPECT_EQ(listed().last(), Q(data.file("dna.cut.end.fasta")));
}

// The two region boxes act as a pair: ticking one unticks the other, and the last clicked caption
// is blue.
TEST_F(FilterPagesTest, GapRegionsArePairedAndNoRegionFlashesInsteadOfRunning) {
    auto* all = unit<QCheckBox>("选择框rmAll");
    auto* ends = unit<QCheckBox>("选择框rmEnd");
    // On opening, the end-region box is the ticked and highlighted one.
    EXPECT_TRUE(blue("选择框rmEnd"));
    all->click();
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(ends->isChecked());
    EXPECT_TRUE(blue("选择框rmAll"));
    EXPECT_FALSE(blue("选择框rmEnd"));
    // Unticking the clicked box leaves both unticked, the clicked caption blue.
    all->click();
    EXPECT_FALSE(all->isChecked());
    EXPECT_FALSE(ends->isChecked());
    EXPECT_TRUE(blue("选择框rmAll"));
    unit<QRadioButton>("单选框rp")->click();
    EXPECT_TRUE(blue("单选框rp"));
    EXPECT_FALSE(blue("单选框rm_rp"));

    add(data.write("a.fas", ">a\nA-\n"));
    auto* run = unit<QPushButton>("按钮_cut_run");
    run->click();
    // With neither region ticked, the run stops at once with a status error, and the run button is
    // never disabled.
    EXPECT_EQ(window->status(), "Info:        Error! Please choose which region's gaps to remove/replace!");
    EXPECT_TRUE(run->isEnabled());
    // Instead of a message box, the frame blinks; it must show and then hide again, each within
    // half a second.
    auto* bar = unit<QFrame>("外形框1");
    EXPECT_TRUE(WaitUntil([&] { return !bar->isHidden(); }, std::chrono::milliseconds(500)));
    EXPECT_TRUE(WaitUntil([&] { return bar->isHidden(); }, std::chrono::milliseconds(500)));
    WaitUntil([] { return false; }, std::chrono::milliseconds(1000));  // the six blinks are over
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(unit<QFrame>("外形框2")->isHidden());
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(list()->count(), 1);
}

// Record lengths are 4, 5 (six with the gap), 8 (split over two lines) and 9.
TEST_F(FilterPagesTest, LengthPageFiltersAndReportsTheDroppedRecords) {
    const std::string genes = data.write("genes.fasta", ">l4\nAAAA\n>l5\nAA-AAA\n>l8\nAAAA\nAAAA\n>l9\nAAAAAAAAA\n");
    add(genes);
    add(data.file("gone.fa"));
    unit<QLineEdit>("编辑框filter_len_1")->setText(QStringLiteral("5"));
    // The "8bp" text still gives an upper bound of 8, as the kept l8 shows.
    unit<QLineEdit>("编辑框filter_len_2")->setText(QStringLiteral("8bp"));
    // The run replaces the old text in this log rather than appending to it.
    unit<QPlainTextEdit>("编辑框_runlog4")->setPlainText(QStringLiteral("an older report"));
    runAndWait("超级按钮1");

    EXPECT_EQ(dialogs->messages.last().text, "Length filtration failed for 1 of 2 files: see the log.");
    EXPECT_EQ(dialogs->messages.last().title, "Error:");
    EXPECT_EQ(window->status(), "Error: Length filtration failed for 1 of 2 files: see the log.");
    // When gaps are not counted, l5 keeps its five letters and loses its gap, and l8's two lines
    // are joined into one.
    EXPECT_EQ(ReadBytes(data.file("genes.lenflt.fasta")), ">l5\r\nAAAAA\r\n>l8\r\nAAAAAAAA\r\n");
    EXPECT_EQ(listed(), (QStringList{Q(genes), Q(data.file("gone.fa")), Q(data.file("genes.lenflt.fasta"))}));
    // The log opens with a header, then lists each file's dropped IDs; l4 and l9 fall outside 5 to
    // 8.
    EXPECT_EQ(log("编辑框_runlog4"), "Time\tFileName\tBadIDs\nT: genes: >l4,>l9,\nT: gone: T: Error: cannot read " +
                                         Q(data.file("gone.fa")) +
                                         "\nT: 1 of 2 files failed:\n    failed: " + Q(data.file("gone.fa")) + "\n");
    EXPECT_EQ(unit<QLabel>("标签进度")->text(), "2/4");

    // Gaps counted: l5 has six letters and stays with its gap.
    unit<QCheckBox>("选择框3")->click();
    // Unticking the missing file leaves genes.fasta as the only input, so its output is written
    // again.
    list()->item(1)->setCheckState(Qt::Unchecked);
    runAndWait("超级按钮1");
    EXPECT_EQ(ReadBytes(data.file("genes.lenflt.fasta")), ">l5\r\nAA-AAA\r\n>l8\r\nAAAAAAAA\r\n");
}

// After clicking both bound boxes, the length range is unset.
TEST_F(FilterPagesTest, LengthFilterWithoutABoundSaysSoAndWritesNothing) {
    add(data.write("genes.fasta", ">a\nAC\n"));
    unit<QCheckBox>("选择框1")->click();
    unit<QCheckBox>("选择框2")->click();
    unit<QPushButton>("超级按钮1")->click();
    EXPECT_EQ(window->status(), "Info: Error! Length range not set!");
    // Exactly one message box appears, together with the status error; no file is written and the
    // list is unchanged.
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages.last().text, "Length range not set!");
    EXPECT_EQ(dialogs->messages.last().title, "Error:");
    EXPECT_TRUE(unit<QPushButton>("超级按钮1")->isEnabled());
    EXPECT_FALSE(fs::exists(data.file("genes.lenflt.fasta")));
    EXPECT_EQ(list()->count(), 1);
}

// The fifth record is mostly gaps; the other four differ from one another at only a few sites.
TEST_F(FilterPagesTest, TheChecksAppendTheirReportsToTheSharedLog) {
    add(data.write("aln.fasta",
                   ">s1\nACGTACGTAC\n>s2\nACGTACGTAC\n>s3\nACGAACGTAC\n>s4\nACGTACGTAA\n>bad\nAC------AC\n"));
    auto* logBox = unit<QPlainTextEdit>("编辑框_runlog4");
    logBox->setPlainText(QStringLiteral("kept"));
    // These checks raise no message box, so their end is seen by the button being enabled again.
    runUntilEnabledAgain("超级按钮2");
    EXPECT_EQ(window->status(), "Info: Filtration Completed!");
    runUntilEnabledAgain("超级按钮3");
    // Each report is appended after the existing text with its own "===>" mark; the first check
    // names the file without its extension, the second with it.
    EXPECT_EQ(log("编辑框_runlog4"),
              "kept===>T: aln\n"
              "    No. of sequences:                5\n"
              "    Total alignment length:          10\n"
              "    Total block length:              4\n"
              "    Mean identity score:             0.45\n"
              "    Potentially bad sequences:       bad\n"
              "===>T: aln.fasta\n"
              "    No. of sequences:                5\n"
              "    Potentially bad sequences:       bad\n");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(list()->count(), 1);

    // Ctrl+A selects the whole log, read-only as it is.
    logBox->setFocus();
    // The log is read-only, yet the shortcut still has to select its whole text.
    QTest::keyClick(logBox, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(logBox->textCursor().selectedText().size(), logBox->toPlainText().size());
}

// Any text in the reference box other than blanks enables the align and identify steps and the run
// button.
TEST_F(FilterPagesTest, TheReferenceBoxSwitchesTheSimilarityStepsAndRun) {
    auto* reference = unit<QPlainTextEdit>("编辑框1");
    auto* align = unit<QCheckBox>("选择框sim_align");
    auto* identify = unit<QCheckBox>("选择框sim_homo");
    auto* run = unit<QPushButton>("按钮sim_RUN");
    reference->setPlainText(QStringLiteral("A"));
    for (QCheckBox* box : {align, identify}) {
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_TRUE(run->isEnabled());
    // Unticked by hand, every change of the box ticks them again.
    align->click();
    reference->insertPlainText(QStringLiteral("C"));
    EXPECT_TRUE(align->isChecked());
    // The ideographic space counts as blank as well.
    reference->setPlainText(QStringLiteral("  \u3000 "));  // blanks only
    for (QCheckBox* box : {align, identify}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_FALSE(run->isEnabled());
    EXPECT_FALSE(unit<QCheckBox>("选择框sim_mis")->isEnabled());

    // Loading a file: its name and its first record's residues, on one line.
    const std::string refFile = data.write("my ref.fasta", "\n>first one\nACGT\nTTGA\n>second\nCCCC\n");
    dialogs->filesToOpen = {QStringList{Q(refFile)}};
    unit<QPushButton>("按钮6")->click();
    ASSERT_TRUE(WaitUntil([&] { return !reference->toPlainText().trimmed().isEmpty(); }));
    EXPECT_EQ(reference->toPlainText(), "ACGTTTGA\n");
    EXPECT_EQ(unit<QLabel>("标签ref_name")->text(), "my ref.fasta: 1st seq");
    EXPECT_EQ(dialogs->fileRequests.last().filter, "Fasta files (*.fa*);;All files (*)");
    // The open dialog starts in the program folder.
    EXPECT_EQ(dialogs->fileRequests.last().folder, Q(ProgramFolder()));
    EXPECT_TRUE(run->isEnabled());
    // A file without a record leaves the box as it was.
    dialogs->filesToOpen = {QStringList{Q(data.write("empty.fa", "no records"))}};
    unit<QPushButton>("按钮6")->click();
    ASSERT_TRUE(WaitUntil([&] { return window->status().startsWith("Error:"); }));
    EXPECT_EQ(reference->toPlainText(), "ACGTTTGA\n");
}

// With both steps unticked, the run still ends with its completion message.
TEST_F(FilterPagesTest, SimilarityRunWithBothStepsUntickedDoesNothing) {
    const std::string genes = data.write("genes.fasta", ">a\nACGT\n");
    add(genes);
    unit<QPlainTextEdit>("编辑框1")->setPlainText(QStringLiteral("ACGT"));
    unit<QCheckBox>("选择框sim_align")->click();
    unit<QCheckBox>("选择框sim_homo")->click();
    runAndWait("按钮sim_RUN");
    EXPECT_EQ(dialogs->messages.last().text, "Filtration completed!");
    EXPECT_EQ(dialogs->messages.last().title, "Info:");
    EXPECT_EQ(listed(), QStringList{Q(genes)});
    // The data folder still holds only genes.fasta, so nothing was written.
    EXPECT_EQ(std::distance(fs::directory_iterator(data.path()), fs::directory_iterator()), 1);
}

TEST_F(FilterPagesTest, WithoutMuscleTheSimilarityRunStopsBeforeTheFirstFile) {
    // Without the tools in the program folder, no aligner can be found.
    fs::remove(program.file("tools"));
    add(data.write("genes.fasta", ">a\nACGT\n"));
    unit<QPlainTextEdit>("编辑框1")->setPlainText(QStringLiteral("ACGT"));
    // The error comes whether or not the align step is ticked, so the check happens before any
    // file is read.
    for (bool align : {true, false}) {
        if (!align) unit<QCheckBox>("选择框sim_align")->click();
        runUntilEnabledAgain("按钮sim_RUN");
        // The status shows what MissingAligner reports, or "runs" when it reports nothing.
        EXPECT_EQ(window->status(), Q("Error: " + MissingAligner(Aligner::Muscle).value_or("runs")));
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(list()->count(), 1);
}
