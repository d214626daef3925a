/*
 * These tests drive a MergeWindow through its widgets, found by object name, and check what it
 * writes to disk, shows in its boxes and reports in message boxes. Each fixture test gets a
 * program folder, a dialog stub that records messages and file requests, and a temporary data
 * folder. Dropping files and proposing IDs run in the background, so tests wait on settled()
 * before reading the ID list or output name. After Run they wait for a recorded message before
 * checking the ending. Two free tests cover closing the window mid-run and opening it through the
 * window registry.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <chrono>
#include <filesystem>

#include "batch/BatchWindows.h"
#include "batch/merge/MergeWindow.h"
#include "support/FakeDesktopServices.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/ReadableColors.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
// Matches the timestamp placed in proposed output names: four digits followed by five two-digit
// fields, each joined by a dash.
const QString kTimestamp = QStringLiteral(R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)");

class MergeWindowTest : public ::testing::Test {
protected:
    QLineEdit* output() const { return Unit<QLineEdit>(&window, "编辑框merge_out"); }
    QPlainTextEdit* names() const { return Unit<QPlainTextEdit>(&window, "编辑框_merge_IDlist"); }
    QPlainTextEdit* results() const { return Unit<QPlainTextEdit>(&window, "编辑框1"); }
    QPushButton* run() const { return Unit<QPushButton>(&window, "按钮merge_run"); }
    QListWidget* list() const { return Unit<QListWidget>(&window, "选择列表框1"); }
    // True only when neither dropped files nor the ID proposal are still pending; tests wait on
    // this before reading the ID list or the proposed output name.
    bool settled() const { return !window.dropsPending() && !window.namesPending(); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    // Declared last, so it is constructed after the program folder, dialog stub and data folder
    // and destroyed before them.
    MergeWindow window{nullptr};
};
}  // namespace

TEST_F(MergeWindowTest, DroppedFolderIsConcatenatedByTheProposedIds) {
    data.write("genes/1.fasta", ">a\nAAAA\n>b\nCC\n");
    data.write("genes/2.fasta", ">b\nGG\n");
    data.write("genes/3.fasta", ">a\nTT\n");
    // The folder is expanded into its three files, which is what the status line counts.
    window.addDroppedFiles({Q(data.file("genes"))});
    ASSERT_TRUE(WaitUntil([&] { return settled(); }));
    EXPECT_EQ(window.status(), "Info: Files contained = 3");
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(Q(data.file("genes_"))) + kTimestamp +
                                   R"(\.concatenated\.fasta$)")
                    .match(output()->text())
                    .hasMatch())
        << output()->text().toStdString();
    // The proposed IDs are the first file's names in order: file 1 holds a then b.
    EXPECT_EQ(names()->toPlainText(), "a\nb\n");

    const QString out = Q(data.file("merged.fasta"));
    output()->setText("  " + out + " ");  // blanks around a typed path do not count
    run()->click();
    // Run is greyed while the merge is in progress and comes back once the ending message is
    // shown.
    EXPECT_FALSE(run()->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    // File 2 lacks a and file 3 lacks b, which the others hold: the records differ in length, and the
    // ending counts the two files instead of a plain success (the log says how the lengths differ).
    EXPECT_EQ(dialogs->messages[0].text, "Merge did not fully work for 2 of 3 files: see the log.");
    EXPECT_EQ(dialogs->messages[0].title, "Warning:");
    EXPECT_EQ(dialogs->messages[0].owner, &window);
    EXPECT_TRUE(run()->isEnabled());
    EXPECT_EQ(window.status(), "Warning: Merge did not fully work for 2 of 3 files: see the log.");
    // Each ID's pieces are joined in file order with CRLF line ends: a is AAAA plus TT, since file
    // 2 has no a; b is CC plus GG, since file 3 has no b.
    EXPECT_EQ(ReadBytes(out.toStdString()), ">a\r\nAAAATT\r\n>b\r\nCCGG\r\n");
    const std::string box = results()->toPlainText().toStdString();
    // The log lists each ID with its concatenated length, here 4+2=6 for a and 2+2=4 for b.
    EXPECT_NE(box.find("a\t6\nb\t4\n"), std::string::npos) << box;
    EXPECT_NE(box.find(": Warning: the concatenated records differ in length (4 to 6 letters)"), std::string::npos)
        << box;
    EXPECT_NE(box.find("    did not fully work: " + data.file("genes/2.fasta") + "\n"), std::string::npos) << box;
    auto* progress = Unit<QProgressBar>(&window, "进度条merge");
    // After the run the progress bar stands full.
    EXPECT_EQ(progress->value(), progress->maximum());
    EXPECT_EQ(list()->count(), 3);                // the output is not listed
    EXPECT_EQ(names()->toPlainText(), "a\nb\n");  // the run's current file does not refill the ID list
}

// Twenty gene alignments whose headers carry the gene after the species: the proposed IDs are the
// first file's whole names, so the other nineteen files add nothing. The ending says so instead of a
// plain success, and the log names every such file.
TEST_F(MergeWindowTest, TwentyGenesWithDescribedHeadersEndByCountingTheFilesThatAddedNothing) {
    std::vector<std::string> files;
    for (int gene = 1; gene <= 20; ++gene) {
        // Two-digit numbers give gene01 to gene20; the names proposed below come from gene01, the
        // first file.
        const std::string id = (gene < 10 ? "gene0" : "gene") + std::to_string(gene);
        files.push_back(data.write("genes/" + id + ".fasta",
                                   ">Homo_sapiens " + id + "\nATGAAA\n>Pan_troglodytes " + id + "\nATGAAG\n"));
    }
    window.addDroppedFiles({Q(data.file("genes"))});
    ASSERT_TRUE(WaitUntil([&] { return settled(); }));
    ASSERT_EQ(names()->toPlainText(), "Homo_sapiens gene01\nPan_troglodytes gene01\n");
    const QString out = Q(data.file("merged.fasta"));
    output()->setText(out);
    run()->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Merge gave no output for 19 of 20 files: see the log.");
    EXPECT_EQ(dialogs->messages[0].title, "Error:");
    EXPECT_EQ(window.status(), "Error: Merge gave no output for 19 of 20 files: see the log.");
    const std::string log = results()->toPlainText().toStdString();
    // Starting at k=1 skips gene01, which supplied the names; each of the other nineteen must be
    // logged as giving no output.
    for (size_t k = 1; k < files.size(); ++k)
        EXPECT_NE(log.find("    gave no output: " + files[k] + "\n"), std::string::npos) << files[k] << "\n" << log;
    EXPECT_EQ(log.find("gave no output: " + files[0]), std::string::npos);
    // Only gene01's records reach the output, because no other file holds a header equal to a
    // proposed name.
    EXPECT_EQ(ReadBytes(out.toStdString()), ">Homo_sapiens gene01\r\nATGAAA\r\n>Pan_troglodytes gene01\r\nATGAAG\r\n");

    // Names that every file holds: all twenty add their piece, and the window's own texts stand as they are.
    for (int gene = 1; gene <= 20; ++gene)
        TempFolder::WriteFile(files[static_cast<size_t>(gene - 1)], ">Homo_sapiens\nATG\n>Pan_troglodytes\nATG\n");
    // Typed names replace the proposed ones; each rewritten file now holds both.
    names()->setPlainText("Homo_sapiens\nPan_troglodytes\n");
    // Cleared so that the wait below sees only this run's message.
    dialogs->messages.clear();
    run()->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Merge Finished!");
    EXPECT_EQ(window.status(), "Info:    Concatenate successfully!");
}

TEST_F(MergeWindowTest, MergeModeJoinsTheFilesAndGreysTheIdList) {
    const std::string one = data.write("in/one.fas", ">x\nAC\n");
    // This file ends without a newline, which shows up in the merged bytes below.
    const std::string two = data.write("in/two.fas", ">y\nGT");
    // The stubbed open-file dialog answers the scan button's single request with both files.
    dialogs->filesToOpen.append(QStringList{Q(one), Q(two)});
    Unit<QPushButton>(&window, "按钮merge_scan")->click();
    ASSERT_TRUE(WaitUntil([&] { return settled(); }));
    ASSERT_EQ(dialogs->fileRequests.size(), 1);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Please select your Fasta files to sort:");
    EXPECT_EQ(list()->count(), 2);
    EXPECT_EQ(names()->toPlainText(), "x\n");
    EXPECT_TRUE(output()->text().endsWith(".concatenated.fasta"));

    auto* mergeAll = Unit<QRadioButton>(&window, "单选框2");
    // Merge-all mode greys the ID list, colours the chosen radio button blue and the other black,
    // and renames the output with an allMerged suffix.
    mergeAll->click();
    EXPECT_FALSE(names()->isEnabled());
    EXPECT_EQ(mergeAll->styleSheet(), "color: #0000ff;");
    EXPECT_EQ(Unit<QRadioButton>(&window, "单选框1")->styleSheet(), "color: #000000;");
    EXPECT_EQ(ShownCaptionColor(Unit<QLabel>(&window, "标签49")), QColor(128, 128, 128));
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(Q(data.file("in/"))) + kTimestamp +
                                   R"(\.allMerged\.fasta$)")
                    .match(output()->text())
                    .hasMatch())
        << output()->text().toStdString();

    run()->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Merge Finished!");
    EXPECT_EQ(window.status(), "Info:    Combine successfully!");
    // Merge mode copies each file's bytes as they are and adds CRLF after each: ">x\nAC\n" plus
    // "\r\n", then ">y\nGT" plus "\r\n".
    EXPECT_EQ(ReadBytes(output()->text().toStdString()), ">x\nAC\n\r\n>y\nGT\r\n");
}

TEST_F(MergeWindowTest, SelectingAFileShowsItsNamesWhateverItsSize) {
    const std::string big = data.write("big.fasta", ">big1\nAC\n>big2\nGG\n");
    std::filesystem::resize_file(big, 30'000'001);  // NUL padding ends the records
    window.appendFile(Q(data.write("small.fas", ">s\nA\n")), true);
    window.appendFile(Q(big), true);
    // A .txt file is listed at index 2 even though its content looks like FASTA.
    window.appendFile(Q(data.write("notes.txt", ">n\nA\n")), true);
    names()->setPlainText("typed");
    window.previewItem(2);  // no FASTA name: the list stays
    ASSERT_TRUE(WaitUntil([&] { return settled(); }));
    EXPECT_EQ(names()->toPlainText(), "typed");
    // The big file, over 30,000,000 bytes, still has its names read into the ID list.
    window.previewItem(1);
    ASSERT_TRUE(WaitUntil([&] { return settled(); }));
    EXPECT_EQ(names()->toPlainText(), "big1\nbig2\n");
}

TEST_F(MergeWindowTest, FailedRunSaysWhyAndViewNeedsAnOutput) {
    window.appendFile(Q(data.write("a.fas", ">a\nAC\n")), true);
    // gone.fas is never written, so the run cannot read it and must leave out.fasta unwritten.
    window.appendFile(Q(data.file("gone.fas")), true);
    names()->setPlainText("a");
    output()->setText(Q(data.file("out.fasta")));
    run()->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].title, "Error:");
    EXPECT_EQ(dialogs->messages[0].text, "1 ticked file could not be read; nothing was written.");
    EXPECT_TRUE(results()->toPlainText().contains("Error: cannot read " + Q(data.file("gone.fas"))));
    EXPECT_FALSE(std::filesystem::exists(data.file("out.fasta")));

    FakeDesktopServices desktop;
    ScopedDesktopServices scoped(desktop);
    // With no output file on disk, View reports an error instead of opening anything.
    Unit<QPushButton>(&window, "按钮merge_view")->click();
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[1].text, "Out file not found!");
    EXPECT_EQ(dialogs->messages[1].title, "Error:");

    // Registers a viewer for the fasta extension; once the output exists, View hands its path to
    // the desktop services.
    desktop.commands["fasta"] = "viewer %f";
    data.write("out.fasta", ">a\nAC\n");
    Unit<QPushButton>(&window, "按钮merge_view")->click();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{data.file("out.fasta")});
}

TEST(MergeWindowClose, ClosingMidRunWritesNothing) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    // Each input is ">g\n" followed by 200,000 letters with no newline, so the run lasts long
    // enough to be closed while it is still merging.
    const std::string block(200'000, 'A');
    auto* window = new MergeWindow(nullptr);
    for (int i = 0; i < 400; ++i)
        window->appendFile(Q(data.write("g" + std::to_string(i) + ".fas", ">g\n" + block)), true);
    // Merge-all mode, so every file is copied whole.
    Unit<QRadioButton>(window, "单选框2")->click();
    Unit<QLineEdit>(window, "编辑框merge_out")->setText(Q(data.file("all.fasta")));
    Unit<QPushButton>(window, "按钮merge_run")->click();
    // Waits until the run reports merging a file, so the delete below comes mid-run.
    ASSERT_TRUE(WaitUntil([&] { return window->status().startsWith("Info: Merging file"); }));
    delete window;
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // the run, let go, ends
    EXPECT_TRUE(dialogs->messages.isEmpty());
    // A busy machine may finish the merge before the close reaches it: then the output is whole.
    // Never is a part of it left, under its name or a temporary one.
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        if (name == "all.fasta")
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 400 * (3 + block.size() + 2)) << entry.path();
        else
            EXPECT_TRUE(name.starts_with("g")) << entry.path();
    }
}

TEST(MergeWindowRegistry, OpensByTitle) {
    TestProgramFolder program;
    // Registration must come before the registry can open the window by its title.
    RegisterBatchWindows();
    QWidget* window = WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Merge), nullptr);
    ASSERT_NE(window, nullptr);
    // The registry opens the window at 800 by 480.
    EXPECT_EQ(window->size(), QSize(800, 480));
    delete window;
}
