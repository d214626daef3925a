#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GuiTestSupport.h"
#include "support/RecordingDialogs.h"
#include "ui/BackgroundJob.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/BatchToolWindow.h"

namespace {
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

// Run pressed with files listed but none ticked (a folder dropped again, then "uncheck"): the window
// says that no file is ticked (box, status, log) and writes nothing, never its completion text, and
// Run stays usable.
TEST(NothingTicked, RunSaysSoAndWritesNothing) {
    struct Case {
        const char* title;
        const char* runButton;
        const char* textBox = nullptr;  // a box Run needs filled (the keywords) and its text
        const char* text = nullptr;
    };
    const Case cases[] = {
        {WindowTitle::Align, "按钮_align_run1"},
        {WindowTitle::Align, "按钮_trim_run"},
        {WindowTitle::Align, "按钮_align_run2"},
        {WindowTitle::Dna2Aa, "按钮dna2aa_run"},
        {WindowTitle::Sort, "按钮_Sort_Run"},
        {WindowTitle::Filter, "按钮_cut_run"},
        {WindowTitle::Filter, "按钮_class_Run", "编辑框_Class_User_IDs", "x"},
        {WindowTitle::Filter, "超级按钮1"},
        {WindowTitle::Cmp2Seq, "按钮_Comp_Run"},
        {WindowTitle::GetOrf, "按钮getorf_run"},
        {WindowTitle::Aa2Dna, "按钮aa2dna_run"},
        {WindowTitle::Merge, "按钮merge_run"},
    };
    TestProgramFolder program;
    program.startProgram();
    g_AlignMode = 9;  // as the main window leaves it: no text handed to the Align window
    RegisterEveryWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.runButton);
        TempFolder data;
        const std::string gene = data.write("gene.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
        const std::string coding = data.write("coding.fas", ">a x\nATGAAATTTGGGTGA\n");
        ScopedDialogStub dialogs;
        QWidget owner;
        QPointer<QWidget> opened = WindowRegistry::instance().open(QString::fromUtf8(c.title), &owner);
        auto* window = qobject_cast<BatchToolWindow*>(opened.data());
        ASSERT_NE(window, nullptr);
        // A file in every list, the paired list's its own (a pair of one file twice is refused).
        for (QListWidget* list : window->findChildren<QListWidget*>())
            if (list->objectName().startsWith(QStringLiteral("选择列表框")))
                window->appendFile(Q(list == window->fileList() ? gene : coding), false, list);
        if (c.textBox) Unit<QPlainTextEdit>(window, c.textBox)->setPlainText(QString::fromUtf8(c.text));
        auto* run = Unit<QAbstractButton>(window, c.runButton);
        ASSERT_NE(run, nullptr);
        run->setEnabled(true);  // a page may wait for a choice first; the click is what counts here
        run->click();
        ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::seconds(5)));
        EXPECT_EQ(dialogs->messages.back().text, QStringLiteral("No file is ticked; nothing was written."));
        EXPECT_EQ(window->status(), QStringLiteral("No file is ticked; nothing was written."));
        EXPECT_TRUE(run->isEnabled());
        EXPECT_EQ(FilesIn(data.path()), (std::vector<std::string>{"coding.fas", "gene.fas"}));
        delete opened.data();
        EXPECT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(20)));
    }
}
