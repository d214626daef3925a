/*
 * Drives the trimming page of the align window in codon and DNA modes. It checks the log, the
 * completion message, the file list and the FASTA files written. Each input is a seeded,
 * reproducible five-record alignment. The parameterized suite gives each mode its radio button
 * name, output suffix and expected log ending. A second test shows the window and checks that a
 * long file name's log line fits the view.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QCoreApplication>
#include <filesystem>
#include <random>

#include "batch/align/AlignWindow.h"
#include "model/sequences/SequenceSet.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
// A codon alignment of closely related records: 100 codons, a few substitutions each.
std::string CodonAlignment(unsigned seed) {
    // Seeding the generator gives the same records on every run, and seeds 1 and 2 give two
    // different alignments.
    std::mt19937 random(seed);
    std::string reference;
    for (int i = 0; i < 300; ++i) reference += "ACGT"[random() % 4];
    std::string text;
    for (int r = 0; r < 5; ++r) {
        std::string copy = reference;
        // A draw may land on the same position twice or write the base already there, so a record
        // differs from the reference in at most six places.
        for (int k = 0; k < 6; ++k) copy[random() % copy.size()] = "ACGT"[random() % 4];
        text += ">rec" + std::to_string(r) + "\r\n" + copy + "\r\n";
    }
    return text;
}

// Holds each mode's radio button name, the suffix its output takes in place of the input's
// extension, and the text the first file's log line ends with.
struct PageCase {
    const char* modeRadio;
    const char* suffix;
    const char* result;
};
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.suffix; }
}  // namespace

class AlignTrimmingPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(AlignTrimmingPage, TrimsTwoFilesAndListsTheirOutputs) {
    const PageCase& c = GetParam();
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    g_AlignMode = 11;
    AlignWindow window(nullptr);
    const std::string first = data.write("one.fasta", CodonAlignment(1));
    const std::string second = data.write("two.fasta", CodonAlignment(2));
    window.appendFile(Q(first), true);
    window.appendFile(Q(second), true);
    Unit<QRadioButton>(&window, c.modeRadio)->click();
    Unit<QLineEdit>(&window, "编辑框2")->setText("200");
    auto* log = Unit<QPlainTextEdit>(&window, "编辑框AlignmentTrim");
    // Old text must be replaced, not added to: the check below expects exactly a header and two
    // file lines.
    log->setPlainText("left from an earlier run");

    Unit<QPushButton>(&window, "按钮_trim_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Alignment trimming completed!");
    EXPECT_EQ(window.status(), "Info: Alignment trimming completed!");

    const QStringList lines = log->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << log->toPlainText().toStdString();
    EXPECT_EQ(lines[0], "Time File SimCutoff State");
    EXPECT_TRUE(lines[1].contains(": one.fasta    ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(c.result)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(": two.fasta    ")) << lines[2].toStdString();

    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    // The two inputs stay in rows 0 and 1, and the run adds each output below them, unticked.
    ASSERT_EQ(list->count(), 4);
    for (int i = 0; i < 2; ++i) {
        // The output sits beside its input with the suffix in place of .fasta, so one.fasta
        // becomes one.trimC.fasta in codon mode.
        const std::string output = data.file(std::string(i == 0 ? "one" : "two") + c.suffix);
        EXPECT_EQ(list->item(2 + i)->text(), Q(output));
        EXPECT_EQ(list->item(2 + i)->checkState(), Qt::Unchecked);
        SequenceSet trimmed;
        ASSERT_TRUE(trimmed.LoadFasta(output));
        EXPECT_EQ(trimmed.Count(), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, AlignTrimmingPage,
                         ::testing::Values(PageCase{"单选框Codon", ".trimC.fasta", "; Done!"},
                                           PageCase{"单选框DNA", ".trimD.fasta", "; Trimmed"}));

// The log of the page, in the window's own size, shows a long gene file's whole line, "Done!" too,
// with nothing to scroll sideways for.
TEST(AlignTrimmingPageLog, LongFileNamesAndTheirEndingStayInView) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    g_AlignMode = 11;
    AlignWindow window(nullptr);
    window.show();
    const std::string name = "gene01_Homo_sapiens_Pan_troglodytes_Mus_musculus_Rattus_norvegicus.muscle.fasta";
    window.appendFile(Q(data.write(name, CodonAlignment(3))), true);
    Unit<QRadioButton>(&window, "单选框Codon")->click();
    Unit<QLineEdit>(&window, "编辑框2")->setText("200");
    Unit<QPushButton>(&window, "按钮_trim_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    QCoreApplication::processEvents();

    auto* log = Unit<QPlainTextEdit>(&window, "编辑框AlignmentTrim");
    ASSERT_TRUE(log->toPlainText().contains(Q(name))) << log->toPlainText().toStdString();
    // A maximum of zero means the horizontal scroll bar has no range, so no line is wider than the
    // view.
    EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0);
    const QTextCursor done = log->document()->find(QStringLiteral("Done!"));
    ASSERT_FALSE(done.isNull());
    EXPECT_LE(log->cursorRect(done).right(), log->viewport()->width());
}
