/*
 * GUI tests for CodemlWindow that drive it the way a user would: they add an alignment, type a
 * tree and an output path into widgets found by their object names, and press Run. The run then
 * goes on in the background, so each test waits for the stubbed dialog service to receive a
 * message, or for codeml processes to appear. Each test then checks the table file, the status
 * line and the log widget. The fixture points g_TempFolder at a fresh folder under the test
 * program folder before every test, and codeml works below that folder.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "analysis/codeml/CodemlWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace fs = std::filesystem;

namespace {
// Four species, with no rat; the trees in these tests name exactly these four, with human marked
// as foreground branch #1.
const char* kAlignment =
    ">human\nATGAAACCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGGTTTAAACCCGGGTTTTCT\n"
    ">chimp\nATGAAACCAGGGTTTAAACCCGGGTTCTCTATGAAGCCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGCTTTAAACCCGGGTTTTCT\n"
    ">macaca\nATGAAGCCCGGGTTTAAACCCGGATTTTCTATGAAACCCGGGTTTAAACCTGGGTTTTCTATGCAACCCGGGTTTAAACCCGAGTTTTCT\n"
    ">mouse\nATGAAGCCAGGATTTAAACCTGGATTCTCAATGAAACCGGGGTTTCAACCTGGGTTTTCTATGCAACCCGGGTATAAACCCGAGTTTTCA\n";

// Processes (other than this one) whose current folder lies under the folder: codeml runs there.
int ProcessesWorkingUnder(const std::string& folder) {
    int found = 0;
    std::error_code error;
    // With the error_code overload, an unreadable /proc gives an empty loop and a count of 0
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::error_code ignored;
        // Processes that have already exited, or whose cwd link may not be read, set the error and
        // are not counted.
        const auto cwd = fs::read_symlink(entry.path() / "cwd", ignored);
        // rfind at position 0 is a prefix test, so a process working in any folder below the given
        // one counts.
        if (!ignored && cwd.string().rfind(folder, 0) == 0) ++found;
    }
    return found;
}

class CodemlWindowTools : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name holds a blank, and it ends in a slash because callers append file names
        // to it directly.
        g_TempFolder = program.path() + "/tmp folder/";
        fs::create_directories(g_TempFolder);
    }
    TestProgramFolder program;
    ScopedDialogStub dialogs;
};
}  // namespace

TEST_F(CodemlWindowTools, RunWritesTheTableAndReportsCompletion) {
    CodemlWindow window(nullptr);
    window.appendFile(Q(program.write("data/gene.fas", kAlignment)), true);
    Unit<QPlainTextEdit>(&window, "编辑框tree")->setPlainText("((human #1,chimp),macaca,mouse);");
    const std::string output = program.file("table out.txt");
    // The blanks around the path must be trimmed by the window: the status check below names the
    // path without them.
    Unit<QLineEdit>(&window, "编辑框paml_out")->setText(Q("  " + output + " "));
    auto* run = Unit<QPushButton>(&window, "按钮_Comp_Run");
    run->click();
    // The button stays disabled while the background run lasts, and is enabled again by the time
    // the completion message is shown.
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::minutes(2)));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(dialogs->messages[0].text, "PAML analyses completed!");
    EXPECT_EQ(dialogs->messages[0].title, "Info:");
    EXPECT_EQ(window.status(), Q("Info: The final output is saved as " + output));
    const std::string table = ReadBytes(output);
    // A prefix test on the table: the header, then the row for gene.fas, whose first value is a
    // negative log-likelihood.
    EXPECT_EQ(table.rfind("GeneID\tLn Null\tLn Alternative\tDeta\tSig.\r\ngene.fas\t-", 0), 0u) << table;
    const QString log = Unit<QPlainTextEdit>(&window, "编辑框log")->toPlainText();
    // The log widget shows lines ending in "\n", while the table file keeps "\r\n".
    EXPECT_TRUE(log.startsWith("Running Process:\n"));
    EXPECT_TRUE(log.contains("gene.paml Null model\n") && log.contains("gene.paml Alternative model\n"));
}

TEST_F(CodemlWindowTools, ClosingDuringARunKillsCodeml) {
    auto window = std::make_unique<CodemlWindow>(nullptr);
    window->appendFile(Q(program.write("data/gene.fas", kAlignment)), true);
    Unit<QPlainTextEdit>(window.get(), "编辑框tree")->setPlainText("((human #1,chimp),macaca,mouse);");
    const std::string output = program.file("table.txt");
    Unit<QLineEdit>(window.get(), "编辑框paml_out")->setText(Q(output));
    Unit<QPushButton>(window.get(), "按钮_Comp_Run")->click();
    // Closing only matters mid-run, so the test first waits until codeml is actually working under
    // the temp folder.
    ASSERT_TRUE(WaitUntil([&] { return ProcessesWorkingUnder(g_TempFolder) > 0; }));
    window.reset();  // returns at once; the run, let go, kills codeml and ends
    // The checks below hold only once the released worker has finished killing codeml and ending.
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(20)));
    EXPECT_EQ(ProcessesWorkingUnder(g_TempFolder), 0);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(g_TempFolder + "paml_out/gene.1.ok"));
    // A run that ends because its window closed shows no dialog, neither success nor failure.
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// A tree that names other species stops codeml for every file. Each is a failed file, the log says
// why in codeml's own words, and no table is announced or written over an older one.
TEST_F(CodemlWindowTools, NamesTheTreeDoesNotKnowFailEveryFileAndNoTableIsAnnounced) {
    CodemlWindow window(nullptr);
    const std::string one = program.write("data/one.fas", kAlignment);
    const std::string two = program.write("data/two.fas", kAlignment);
    window.appendFile(Q(one), true);
    window.appendFile(Q(two), true);
    Unit<QPlainTextEdit>(&window, "编辑框tree")->setPlainText("((dog #1,cat),cow,pig);");
    // This older table must survive a batch in which every file fails.
    const std::string output = program.write("table.txt", "an older table\r\n");
    Unit<QLineEdit>(&window, "编辑框paml_out")->setText(Q(output));
    Unit<QPushButton>(&window, "按钮_Comp_Run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::minutes(2)));
    EXPECT_EQ(dialogs->messages[0].text, "PAML analysis failed for 2 of 2 files: see the log.");
    EXPECT_EQ(window.status(), "Error: PAML analysis failed for 2 of 2 files: see the log.");
    EXPECT_EQ(ReadBytes(output), "an older table\r\n");
    const std::string log = Unit<QPlainTextEdit>(&window, "编辑框log")->toPlainText().toStdString();
    EXPECT_NE(log.find(": Error: no file gave a result; nothing was saved to " + output + "\n"), std::string::npos)
        << log;
    // Each file gets its own error line, carrying codeml's reason and exit status, and its own
    // "failed" line.
    for (const std::string& file : {one, two}) {
        EXPECT_NE(log.find("Error: " + file + " Null model: codeml gave no log-likelihood: Species dog? (exit status"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("    failed: " + file + "\n"), std::string::npos) << log;
    }
}
