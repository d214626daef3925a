#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "batch/filter/FilterWindow.h"
#include "batch/sort/SortWindow.h"
#include "editor/EditorWindow.h"
#include "model/desktop/IniFile.h"
#include "model/desktop/ProgramFolder.h"
#include "model/desktop/ProgramSettings.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/FileDialogs.h"
#include "ui/Units.h"

// A file dialog starts where a file of its kind was last chosen, in any window and after a restart (the
// settings file keeps the folder); the program folder before that, or once that folder is gone.
namespace {
class DialogFolders : public ::testing::Test {
protected:
    void SetUp() override { program.startProgram(); }
    void TearDown() override { EXPECT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(20))); }

    std::string lastFolder() {
        return dialogs->fileRequests.isEmpty() ? std::string() : dialogs->fileRequests.last().folder.toStdString();
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
};
}  // namespace

TEST_F(DialogFolders, EachKindStartsWhereItsLastFileWasChosen) {
    const std::string genes = data.write("genes/gene01.fasta", ">a\nACGT\n");
    const std::string lists = data.write("lists/ids.txt", "a\n");
    const std::string programFolder = ProgramFolder();

    FilterWindow filter(nullptr);
    dialogs->filesToOpen.append(QStringList{Q(genes)});
    Unit<QPushButton>(&filter, "按钮_filter_main_scan")->click();
    EXPECT_EQ(lastFolder(), programFolder) << "nothing chosen before: the program folder";

    // Another window's FASTA dialog starts in the folder of the gene; a cancelled one changes nothing.
    EditorWindow editor(nullptr);
    editor.EditorSaveAs();
    EXPECT_EQ(lastFolder(), data.file("genes"));
    editor.EditorOpen();
    EXPECT_EQ(lastFolder(), data.file("genes"));

    // A list of names is another kind: its dialog has its own folder.
    SortWindow sort(nullptr);
    Unit<QRadioButton>(&sort, "单选框_Sort_User_ID")->click();  // the list's buttons come on
    dialogs->filesToOpen.append(QStringList{Q(lists)});
    Unit<QPushButton>(&sort, "按钮_sort_scan")->click();
    EXPECT_EQ(lastFolder(), programFolder);
    Unit<QPushButton>(&sort, "按钮_sort_scan")->click();
    EXPECT_EQ(lastFolder(), data.file("lists"));
    EXPECT_EQ(DialogStartFolder(FileKind::Fasta).toStdString(), data.file("genes"));

    // The settings file keeps both for the next start.
    IniFile settings;
    ASSERT_TRUE(settings.load(SettingsFilePath()));
    EXPECT_EQ(settings.value("Last folders", "Fasta"), data.file("genes"));
    EXPECT_EQ(settings.value("Last folders", "Lists"), data.file("lists"));

    // A folder that is gone sends the dialog back to the program folder.
    std::filesystem::remove_all(data.file("genes"));
    editor.EditorOpen();
    EXPECT_EQ(lastFolder(), programFolder);
}

// The status counts the listed files after Add files as after a drop.
TEST_F(DialogFolders, AddFilesSaysHowManyFilesAreListed) {
    FilterWindow filter(nullptr);
    dialogs->filesToOpen.append(QStringList{Q(data.write("a.fasta", ">a\nA\n")), Q(data.write("b.fasta", ">b\nC\n"))});
    Unit<QPushButton>(&filter, "按钮_filter_main_scan")->click();
    EXPECT_EQ(filter.status(), "Info: Files contained = 2");
    filter.setStatus(QStringLiteral("Info: before"));
    Unit<QPushButton>(&filter, "按钮_filter_main_scan")->click();  // cancelled
    EXPECT_EQ(filter.status(), "Info: before");
}
