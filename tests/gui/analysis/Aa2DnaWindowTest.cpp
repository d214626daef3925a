/*
 * Drives the window that pairs two file lists row by row, list 1 holding gapped amino-acid records
 * and list 2 coding sequences, through its buttons, drops and public calls. The dialog stub
 * answers every file request and records every message box, and the data folder holds the files.
 * The tests cover how each list adds files, how a tick is mirrored on the partner row, how the
 * delete buttons remove pairs, when a run is refused, and what a run writes and logs. Drops, runs
 * and the first-file check end on workers, so each test polls with WaitUntil before it reads the
 * window.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "analysis/aa2dna/Aa2DnaWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
// The members are built in declaration order, so the program folder, the dialog stub and the data
// folder exist before the window and are destroyed after it.
class Aa2DnaWindowTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp ends the test before its body when either named list is missing, so the
    // bodies can use both pointers without checking them.
    void SetUp() override {
        proteins = Unit<QListWidget>(&window, "选择列表框1");
        codings = Unit<QListWidget>(&window, "选择列表框2");
        ASSERT_NE(proteins, nullptr);
        ASSERT_NE(codings, nullptr);
    }
    QStringList texts(QListWidget* list) const {
        QStringList result;
        for (int row = 0; row < list->count(); ++row) result << list->item(row)->text();
        return result;
    }
    // Only Qt::Checked counts as ticked; any other state reads as false.
    QList<bool> ticks(QListWidget* list) const {
        QList<bool> result;
        for (int row = 0; row < list->count(); ++row) result << (list->item(row)->checkState() == Qt::Checked);
        return result;
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    Aa2DnaWindow window{nullptr};
    QListWidget* proteins = nullptr;
    QListWidget* codings = nullptr;
};
}  // namespace

// The stub hands out its batches in order: the first click takes the three /d files and the second
// takes the two /n files. Each list sorts its own batch and leaves the other list alone.
TEST_F(Aa2DnaWindowTest, EachListAddsSortedFilesByItsOwnButtonAndDrop) {
    dialogs->filesToOpen = {{"/d/b.fas", "/d/A.fas", "/d/c.fas"}, {"/n/z.fas", "/n/Y.fas"}};
    Unit<QPushButton>(&window, "按钮dna2aa_scan")->click();
    Unit<QPushButton>(&window, "按钮dna2aa_scan1")->click();
    EXPECT_EQ(texts(proteins), (QStringList{"/d/A.fas", "/d/b.fas", "/d/c.fas"}));
    EXPECT_EQ(ticks(proteins), (QList<bool>{true, true, true}));
    EXPECT_EQ(texts(codings), (QStringList{"/n/Y.fas", "/n/z.fas"}));

    // Dropped files go after the rows already listed and are sorted only among themselves, so
    // P.fasta follows /n/z.fas. The status counts the four rows of the list dropped onto.
    window.addDroppedFiles({Q(data.write("q.fasta", "")), Q(data.write("P.fasta", ""))}, codings);
    ASSERT_TRUE(WaitUntil([&] { return !window.dropsPending(); }));
    EXPECT_EQ(texts(codings), (QStringList{"/n/Y.fas", "/n/z.fas", Q(data.file("P.fasta")), Q(data.file("q.fasta"))}));
    EXPECT_EQ(window.status(), "Info: Files contained = 4");
    EXPECT_EQ(proteins->count(), 3);
}

// Ticks are mirrored by row number, so ticking row 2 of list 1 ticks row 2 of list 2, and ticking
// row 0 of list 2 ticks row 0 of list 1.
TEST_F(Aa2DnaWindowTest, TicksAreMirroredAndEitherDeleteButtonRemovesPairs) {
    for (const char* name : {"/p/1.fas", "/p/2.fas", "/p/3.fas", "/p/4.fas"}) window.appendFile(name, false);
    for (const char* name : {"/c/1.fas", "/c/2.fas", "/c/3.fas"}) window.appendFile(name, false, codings);
    proteins->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(ticks(codings), (QList<bool>{false, false, true}));
    codings->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(ticks(proteins), (QList<bool>{true, false, true, false}));
    proteins->item(3)->setCheckState(Qt::Checked);  // no partner: nothing to mirror
    EXPECT_EQ(codings->count(), 3);
    proteins->item(3)->setCheckState(Qt::Unchecked);
    // Adding a ticked file is no tick of the other list.
    window.appendFile("/c/4.fas", true, codings);
    EXPECT_EQ(ticks(proteins), (QList<bool>{true, false, true, false}));

    // Rows 0 and 2, which are ticked in list 1, are removed from both lists. /c/4 is ticked only
    // at row 3 of list 2, and it stays beside /p/4.
    Unit<QPushButton>(&window, "按钮align_del1")->click();
    EXPECT_EQ(texts(proteins), (QStringList{"/p/2.fas", "/p/4.fas"}));
    EXPECT_EQ(texts(codings), (QStringList{"/c/2.fas", "/c/4.fas"}));
    EXPECT_EQ(window.status(), "Info: Delete the selected files completed!");
    // After the first delete, row 1 holds /p/4 and /c/4, so ticking that row and pressing the
    // other delete button leaves a single pair.
    proteins->item(1)->setCheckState(Qt::Checked);
    Unit<QPushButton>(&window, "按钮align_del")->click();
    EXPECT_EQ(texts(proteins), QStringList{"/p/2.fas"});
    EXPECT_EQ(texts(codings), QStringList{"/c/2.fas"});
}

// There are three refusals in turn: two empty lists, then one file against none, then two files
// with the same content under different names. None of them starts a run, so the button stays
// enabled and the log keeps only its heading.
TEST_F(Aa2DnaWindowTest, RunIsRefusedForUnequalListsAndForTheSameFirstFile) {
    auto* run = Unit<QPushButton>(&window, "按钮aa2dna_run");
    // The first files are compared on a worker.
    const auto check = [&] {
        run->click();
        EXPECT_TRUE(WaitUntil([&] { return !window.checkingPair(); }));
    };
    check();  // both empty: two empty reads are the same
    window.appendFile(Q(data.write("p.fas", ">a\nMK\n")), true);
    check();
    window.appendFile(Q(data.write("copy.fas", ">a\nMK\n")), true, codings);
    check();
    ASSERT_EQ(dialogs->messages.size(), 3);
    EXPECT_EQ(dialogs->messages[0].text, "Error! The files are same!");
    EXPECT_EQ(dialogs->messages[1].text, "Error! The file numbers are not equal!");
    EXPECT_EQ(dialogs->messages[2].text, "Error! The files are same!");
    for (const auto& message : dialogs->messages) {
        EXPECT_EQ(message.title, "Error:");
        EXPECT_EQ(message.owner, &window);
    }
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框aa2dna_log")->toPlainText(), "Running process:");
}

// g1 pairs M-K with ATGAAA. Each amino acid takes the next codon and the gap takes three gaps, so
// the output reads ATG---AAA. g2 is unticked in list 1, so it gives no file.
TEST_F(Aa2DnaWindowTest, RunAlignsTheTickedPairsAndListsOutputsUnderTheCodingFiles) {
    window.appendFile(Q(data.write("aa/g1.fas", ">x\nM-K\n")), true);
    window.appendFile(Q(data.write("aa/g2.fas", ">y\nMK\n")), false);
    window.appendFile(Q(data.write("nt/g1.fas", ">x\nATGAAA\n")), true, codings);
    window.appendFile(Q(data.write("nt/g2.fas", ">y\nATGAAA\n")), true, codings);  // list 1's tick decides

    auto* run = Unit<QPushButton>(&window, "按钮aa2dna_run");
    run->click();
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(dialogs->messages[0].text, "All completed!");
    EXPECT_EQ(dialogs->messages[0].title, "Info:");
    EXPECT_EQ(window.status(), "Info: All completed!");

    // The output is written beside the coding file, named from its stem plus .guided_align.fasta,
    // with CRLF line ends.
    const std::string output = data.file("nt/g1.guided_align.fasta");
    EXPECT_EQ(ReadBytes(output), ">x\r\nATG---AAA\r\n");
    EXPECT_FALSE(std::filesystem::exists(data.file("nt/g2.guided_align.fasta")));
    EXPECT_EQ(proteins->count(), 2);
    // The output is appended to list 2 unticked, which leaves list 2 one row longer than list 1;
    // the second run below is refused for that reason.
    ASSERT_EQ(codings->count(), 3);
    EXPECT_EQ(codings->item(2)->text(), Q(output));
    EXPECT_EQ(codings->item(2)->checkState(), Qt::Unchecked);
    // The bar ends at 2 of 2 although only one pair was ticked, and it can reach that value after
    // the dialog appears, so the test waits for it.
    auto* bar = Unit<QProgressBar>(&window, "进度条1");
    EXPECT_TRUE(WaitUntil([&] { return bar->value() == 2; }));
    EXPECT_EQ(bar->maximum(), 2);
    const QString log = Unit<QPlainTextEdit>(&window, "编辑框aa2dna_log")->toPlainText();
    EXPECT_TRUE(log.contains(": g1.fas => " + Q(output))) << log.toStdString();

    // The output now unbalances the lists.
    run->click();
    ASSERT_TRUE(WaitUntil([&] { return !window.checkingPair(); }));
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[1].text, "Error! The file numbers are not equal!");
}

// The ending counts pairs as the lists show them, each pair once whichever of its files did not work,
// and the log names no output for a pair that gave none.
TEST_F(Aa2DnaWindowTest, TheEndingCountsPairs) {
    // Each entry holds the contents of one pair. The loop writes pN.aa.fasta into list 1 and
    // dN.fasta into list 2, and ticks all of them.
    const struct {
        const char* protein;
        const char* coding;
    } pairs[] = {
        {">a\nM-K\n", ">a\nATGAAA\n"},  // works
        {">a\nM-K\n", ">x\nATGAAA\n"},  // no common name: no output
        {"notes\n", "more notes\n"},    // neither file holds a record: both named, the pair counted once
    };
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        window.appendFile(Q(data.write("p" + n + ".aa.fasta", pairs[i].protein)), true);
        window.appendFile(Q(data.write("d" + n + ".fasta", pairs[i].coding)), true, codings);
    }
    Unit<QPushButton>(&window, "按钮aa2dna_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_TRUE(dialogs->messages[0].text.contains("2 of 3 pairs failed or gave no output"))
        << dialogs->messages[0].text.toStdString();
    const std::string log = Unit<QPlainTextEdit>(&window, "编辑框aa2dna_log")->toPlainText().toStdString();
    EXPECT_NE(log.find(": d0.fasta => "), std::string::npos) << log;
    // Pair 1 gets a no-output line instead of an arrow line; that line names the list 1 file by
    // its file name and the list 2 file by its full path.
    EXPECT_EQ(log.find("d1.fasta =>"), std::string::npos) << log;
    EXPECT_NE(log.find("No output: no record name of p1.aa.fasta is in " + data.file("d1.fasta")), std::string::npos)
        << log;
}
