#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "analysis/dna2aa/Dna2AaWindow.h"
#include "batch/sort/SortWindow.h"
#include "support/GuiTestSupport.h"
#include "support/NoFileOverride.h"
#include "ui/BackgroundJob.h"
#include "ui/Units.h"
#include "ui/toolwindow/BatchToolWindow.h"

namespace fs = std::filesystem;

namespace {
// A task of a window, with the texts its ending has when every file worked (the program's own) and the
// name it gives the work when some did not.
struct Task {
    const char* name;
    std::function<std::unique_ptr<BatchToolWindow>()> open;
    const char* runButton;
    const char* log;
    QString box;  // empty: the task shows no box
    QString boxTitle;
    QString status;
    QString what;
};

// Whether the outputs could be written: none, some or all of the files lie in a folder that refuses
// them.
struct Outcome {
    const char* name;
    int lockedFiles;  // of two
};
}  // namespace

// Every output failing (a read-only folder) must not end in words of success: the box and the status
// line keep the window's own texts only when every ticked file worked; otherwise neither claims a
// success, both count the files the same way, and the log names them.
TEST(RunEndingWindows, SuccessIsSaidOnlyWhenEveryFileWorked) {
    const Task tasks[] = {
        {"Sort", [] { return std::make_unique<SortWindow>(nullptr); }, "按钮_Sort_Run", "编辑框_sort_log",
         "Sort & Rename Successfully!", "Inf:", "Info:        Sort successfully!", "Sort"},
        {"Rename",
         [] { return std::make_unique<SortWindow>(nullptr); },
         "按钮2",
         "编辑框_sort_log",
         {},
         {},
         "Info: Rename completed for all files!",
         "Rename"},
        {"DNA2AA", [] { return std::make_unique<Dna2AaWindow>(nullptr); }, "按钮dna2aa_run", "编辑框dna2aa_log",
         "Translation completed!", "Info:", "Info: Translation completed!", "Translation"},
    };
    const Outcome outcomes[] = {{"all worked", 0}, {"some failed", 1}, {"none worked", 2}};
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    for (const Task& task : tasks) {
        for (const Outcome& outcome : outcomes) {
            SCOPED_TRACE(std::string(task.name) + ", " + outcome.name);
            TempFolder data;
            std::unique_ptr<BatchToolWindow> window = task.open();
            for (int file = 0; file < 2; ++file) {
                const std::string folder = file < outcome.lockedFiles ? "locked" : "open";
                window->appendFile(
                    Q(data.write(folder + "/gene" + std::to_string(file) + ".fasta", ">b\nATGGCTTGG\n>a\nATGAAA\n")),
                    true);
            }
            if (fs::exists(data.file("locked")))
                fs::permissions(data.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
            dialogs->messages.clear();
            auto* run = Unit<QAbstractButton>(window.get(), task.runButton);
            {
                ScopedNoFileOverride asAnyUser;  // the run's thread starts within
                run->click();
            }
            ASSERT_TRUE(WaitUntil([&] { return run->isEnabled(); }));
            if (fs::exists(data.file("locked"))) fs::permissions(data.file("locked"), fs::perms::owner_all);

            if (outcome.lockedFiles == 0) {
                EXPECT_EQ(window->status(), task.status);
                if (!task.box.isEmpty()) {
                    ASSERT_EQ(dialogs->messages.size(), 1);
                    EXPECT_EQ(dialogs->messages[0].text, task.box);
                    EXPECT_EQ(dialogs->messages[0].title, task.boxTitle);
                }
                continue;
            }
            const QString ending =
                QStringLiteral("%1 failed for %2 of 2 files: see the log.").arg(task.what).arg(outcome.lockedFiles);
            EXPECT_EQ(window->status(), "Error: " + ending);
            if (task.box.isEmpty()) {
                EXPECT_TRUE(dialogs->messages.isEmpty());
            } else {
                ASSERT_EQ(dialogs->messages.size(), 1);
                EXPECT_EQ(dialogs->messages[0].text, ending);
                EXPECT_EQ(dialogs->messages[0].title, "Error:");
            }
            const QString log = Unit<QPlainTextEdit>(window.get(), task.log)->toPlainText();
            EXPECT_TRUE(log.contains(QStringLiteral(": %1 of 2 files failed:\n    failed: ").arg(outcome.lockedFiles) +
                                     Q(data.file("locked/gene0.fasta"))))
                << log.toStdString();
            window.reset();
            ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(20)));
        }
    }
}
