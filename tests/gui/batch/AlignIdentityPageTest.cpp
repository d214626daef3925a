/*
 * Runs the identity estimate of the align window twice over two FASTA files and checks the table
 * text: the header appears once, and each run adds one row per file. Each pass waits for the
 * completion status and then for the run button to be enabled again.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "batch/align/AlignWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

TEST(AlignIdentityPage, EachRunAppendsRowsUnderOneHeader) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    g_AlignMode = 12;
    AlignWindow window(nullptr);
    window.appendFile(Q(data.write("gene.aln.fas", ">a\nACGTACGTAC\n>b\nACGTACGTAA\n>c\nACGTACGTAC\n")), true);
    window.appendFile(Q(data.write("single.fas", ">only\nACGT\n")), true);
    auto* table = Unit<QPlainTextEdit>(&window, "编辑框AlignmentIdentity");
    auto* run = Unit<QPushButton>(&window, "按钮_align_run2");
    for (int pass = 1; pass <= 2; ++pass) {
        window.setStatus("");
        run->click();
        ASSERT_TRUE(WaitUntil([&] { return window.status() == "Info: Alignment identity estimate completed!"; }));
        // The completion text is shown before the job has ended; the next click needs the button back.
        ASSERT_TRUE(WaitUntil([&] { return run->isEnabled(); }));
    }
    const QStringList lines = table->toPlainText().split('\n', Qt::SkipEmptyParts);
    // One header and two rows per pass give five lines, so a second run must not write the header
    // again.
    ASSERT_EQ(lines.size(), 5) << table->toPlainText().toStdString();
    EXPECT_EQ(lines[0], "File\tMin. identity\tMax. identity\tMean pair-wise identity");
    EXPECT_EQ(lines[1], "gene.aln\t0.9\t1\t0.933333\t");  // pairs ab 0.9, ac 1, bc 0.9
    // A file with one record has no pair to compare, so every figure is NA.
    EXPECT_EQ(lines[2], "single\tNA\tNA\tNA\t");
    EXPECT_EQ(lines[3], lines[1]);
    EXPECT_TRUE(dialogs->messages.isEmpty());  // the identity run shows no message box
}
