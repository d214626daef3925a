/*
 * Tests the primer design window, which keeps a Primer3 settings file in g_TempFolder. The window
 * rewrites that file from its option boxes when the template text changes, when Clear is pressed,
 * at Run if a box changed since the last write, and before the settings link opens the editor.
 * Hand edits to the file survive a Run while no box has changed, and the file is removed when the
 * window is destroyed. Templates come from the open dialog or the first dropped file, and the
 * result list saves as tab-separated lines. A missing primer3_core stops Run before any result or
 * message.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "analysis/primer/PrimerDesignWindow.h"
#include "analysis/primer/PrimerRun.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
class PrimerDesignWindowTest : public ::testing::Test {
protected:
    // The window derives its settings path from g_TempFolder, so the folder is set and created
    // before any window is built; registering lets the window's links open other windows through
    // the registry.
    PrimerDesignWindowTest() {
        g_TempFolder = program.path() + "/tmp/";
        std::filesystem::create_directories(g_TempFolder);
        RegisterPrimerDesignWindow();
    }
    // The modal hook is process-wide state; clearing it keeps one test's hook from catching
    // another test's windows.
    ~PrimerDesignWindowTest() override { WindowRegistry::instance().setModalHook({}); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
};
}  // namespace

TEST_F(PrimerDesignWindowTest, SettingsFileFollowsTheTemplatesNotTheBoxes) {
    // Allocated on the heap so the test can delete it and check that the settings file goes with
    // it.
    auto* window = new PrimerDesignWindow(nullptr);
    const std::string settings = window->settingsFile();
    EXPECT_EQ(settings, g_TempFolder + "_2Primer.ctl");
    EXPECT_FALSE(std::filesystem::exists(settings));  // nothing is written when the window opens

    auto* input = Unit<QPlainTextEdit>(window, "编辑框PCR_DNA");
    input->setPlainText("ACGT");
    // Setting the template text writes the file from the boxes as they stand, here all defaults.
    EXPECT_EQ(ReadBytes(settings), Primer3SettingsText({}));

    // A box edited after the last change of the templates waits for the next one.
    Unit<QLineEdit>(window, "编辑框PCR_TM")->setText("52-58");
    Unit<QCheckBox>(window, "选择框1")->setChecked(true);
    // Box edits alone write nothing, so the file still holds the defaults.
    EXPECT_EQ(ReadBytes(settings), Primer3SettingsText({}));
    PrimerSettingsBoxes edited;
    edited.tmRange = "52-58";
    edited.explain = true;
    // Dropped text replaces the template, and that change writes the edited boxes.
    window->takeDroppedText(">x\nAC\n");
    EXPECT_EQ(input->toPlainText(), ">x\nAC\n");
    EXPECT_EQ(ReadBytes(settings), Primer3SettingsText(edited));

    // Clearing rewrites it too, even when the box was empty already.
    Unit<QLineEdit>(window, "编辑框PCR_NP")->setText("2");
    // Clear empties the template. The second Clear, with the box already empty, still writes, so
    // pairCount 3 reaches the file.
    Unit<QPushButton>(window, "按钮align_clear")->click();
    Unit<QLineEdit>(window, "编辑框PCR_NP")->setText("3");
    Unit<QPushButton>(window, "按钮align_clear")->click();
    edited.pairCount = "3";
    EXPECT_EQ(input->toPlainText(), "");
    EXPECT_EQ(ReadBytes(settings), Primer3SettingsText(edited));

    delete window;
    EXPECT_FALSE(std::filesystem::exists(settings));
}

// Run designs with what the boxes show: a box changed after the templates came in is written at
// Run. Hand edits made to the file through the link stay while the boxes are as they were.
TEST_F(PrimerDesignWindowTest, RunWritesBoxesChangedSinceTheTemplatesCameIn) {
    // With tools removed, Run fails its primer3_core check only after it has written the settings.
    std::filesystem::remove(program.file("tools"));  // Run stops at the missing primer3_core, after the write
    PrimerDesignWindow window(nullptr);
    const std::string settings = window.settingsFile();
    Unit<QPlainTextEdit>(&window, "编辑框PCR_DNA")->setPlainText(">t\nACGT");
    Unit<QLineEdit>(&window, "编辑框Primer_LH")->setText("28-32");
    auto* run = Unit<QPushButton>(&window, "按钮2");
    run->click();
    PrimerSettingsBoxes shown;
    shown.primerLength = "28-32";
    EXPECT_EQ(ReadBytes(settings), Primer3SettingsText(shown));

    const std::string handEdited = Primer3SettingsText(shown) + "PRIMER_MAX_POLY_X=3\r\n";
    data.write("hand.ctl", handEdited);
    // Overwrites the file as if it had been edited through the link; no box has changed since the
    // last write, so the next Run keeps the edit.
    std::filesystem::copy_file(data.file("hand.ctl"), settings, std::filesystem::copy_options::overwrite_existing);
    run->click();
    EXPECT_EQ(ReadBytes(settings), handEdited);

    // A box changed since the last write makes Run rewrite the file from the boxes, dropping the
    // hand edit.
    Unit<QLineEdit>(&window, "编辑框PCR_GC")->setText("45-55");
    run->click();
    shown.gcRange = "45-55";
    EXPECT_EQ(ReadBytes(settings), Primer3SettingsText(shown));
}

TEST_F(PrimerDesignWindowTest, TemplatesComeFromTheDialogOrTheFirstDroppedFile) {
    const std::string first = data.write("one.fasta", ">one\nACGT\n");
    const std::string second = data.write("two.fasta", ">two\nTTTT\n");
    PrimerDesignWindow window(nullptr);
    auto* input = Unit<QPlainTextEdit>(&window, "编辑框PCR_DNA");

    // An empty reply queue acts as a cancelled dialog: the text and status stay empty.
    Unit<QPushButton>(&window, "按钮3")->click();  // cancelled: nothing changes
    EXPECT_EQ(input->toPlainText(), "");
    EXPECT_EQ(window.status(), "");
    dialogs->filesToOpen.append(QStringList{Q(second)});
    Unit<QPushButton>(&window, "按钮3")->click();
    ASSERT_TRUE(WaitUntil([&] { return !window.loading(); }));
    EXPECT_EQ(input->toPlainText(), ">two\nTTTT\n");
    EXPECT_EQ(window.status(), Q("Info: File = " + second));
    EXPECT_EQ(dialogs->fileRequests.last().filter, "Fasta Files (*.fa*);;All Files (*.*)");

    // Of two dropped files only the first is loaded, and loading it writes the settings file.
    window.takeDroppedFiles({Q(first), Q(second)});
    ASSERT_TRUE(WaitUntil([&] { return !window.loading(); }));
    EXPECT_EQ(input->toPlainText(), ">one\nACGT\n");
    EXPECT_EQ(window.status(), Q("Info: File = " + first));
    EXPECT_TRUE(std::filesystem::exists(window.settingsFile()));
}

TEST_F(PrimerDesignWindowTest, SavedListHasEveryRowAndAFailedSaveSaysSo) {
    PrimerDesignWindow window(nullptr);
    auto* list = Unit<QTreeWidget>(&window, "超级列表框1");
    ASSERT_EQ(list->columnCount(), 10);
    EXPECT_EQ(list->headerItem()->text(1), "5' Primer");
    EXPECT_EQ(list->columnWidth(9), 120);
    (new QTreeWidgetItem(list))->setText(0, "===>g1");
    auto* pair = new QTreeWidgetItem(list);
    for (int column = 0; column < 10; ++column) pair->setText(column, QString::number(column));

    const std::string saved = data.file("primers.txt");
    // The second path's folder does not exist, so the second save fails.
    dialogs->pathsToSave = {Q(saved), Q(data.file("no folder/primers.txt"))};
    Unit<QPushButton>(&window, "按钮1")->click();
    EXPECT_EQ(window.status(), "Info: Saved sccessfully.");
    // Each row becomes one line of ten tab-separated cells ending in CRLF.
    EXPECT_EQ(ReadBytes(saved), "===>g1\t\t\t\t\t\t\t\t\t\r\n0\t1\t2\t3\t4\t5\t6\t7\t8\t9\r\n");
    Unit<QPushButton>(&window, "按钮1")->click();
    EXPECT_EQ(window.status(), "Info: Error: Saved failed.");
}

TEST_F(PrimerDesignWindowTest, MissingPrimer3StopsBeforeTheRun) {
    std::filesystem::remove(program.file("tools"));
    PrimerDesignWindow window(nullptr);
    Unit<QPlainTextEdit>(&window, "编辑框PCR_DNA")->setPlainText("ACGT");
    auto* run = Unit<QPushButton>(&window, "按钮2");
    run->click();
    // The expected text comes from MissingPrimer3 itself. Run stays enabled and no message box is
    // shown.
    EXPECT_EQ(window.status(), Q("Error: " + MissingPrimer3().value_or("runs")));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(PrimerDesignWindowTest, LinksOpenTheSettingsInTheEditorAndTheLicenceModally) {
    PrimerDesignWindow window(nullptr);
    ClearOpenedWindows();
    emit Unit<QLabel>(&window, "超级链接框1")->linkActivated("#");
    // The settings link writes the file before handing its path to the editor through
    // g_EditorPendingFile, which the test then clears for other tests.
    EXPECT_EQ(g_EditorPendingFile, window.settingsFile());
    EXPECT_TRUE(std::filesystem::exists(window.settingsFile()));  // written first, so the editor shows it
    ASSERT_FALSE(OpenedWindows().isEmpty());
    EXPECT_EQ(OpenedWindows().last().title, "Corvidane::Editor");
    g_EditorPendingFile.clear();

    QString licence;
    QWidget* owner = nullptr;
    // The licence window opens modally; the hook reads its text and owner, then closes it so the
    // emit returns.
    WindowRegistry::instance().setModalHook([&](QWidget* shown) {
        licence = Unit<QPlainTextEdit>(shown, "编辑框1")->toPlainText();
        owner = shown->parentWidget();
        EXPECT_EQ(shown->windowTitle(), "License::Primer3");
        shown->close();
    });
    emit Unit<QLabel>(&window, "超级链接框2")->linkActivated("#");
    EXPECT_EQ(owner, &window);
    EXPECT_TRUE(licence.contains("GNU General Public License, version 2 (GPL-2.0)")) << licence.toStdString();
    EXPECT_EQ(OpenedWindows().last().modality, Modality::Modal);
}
