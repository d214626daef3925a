/*
 * Tests the GenBank window, a file picker that lists chosen paths with tick boxes. It opens
 * through the window registry by title and starts with fixed labels and defaults. Its Scan, Clear,
 * check-all and uncheck units change only the list. The fixture builds a program folder and a
 * dialog stub before the window, so each dialog the window asks for is answered from queued
 * replies. The Run buttons and a double-click are checked to leave the list, log, status,
 * messages, desktop calls and program folder untouched.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>

#include "analysis/AnalysisWindows.h"
#include "analysis/genbank/GenBankWindow.h"
#include "support/FakeDesktopServices.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
// Snapshot of a list widget, one entry per row in row order, so a whole list can be compared in
// one expectation.
struct ListState {
    QStringList paths;
    QList<bool> ticked;
};
// Reads each row's text and whether its check state is exactly Qt::Checked; a partially checked
// row counts as unticked.
ListState StateOf(const QListWidget* list) {
    ListState state;
    for (int row = 0; row < list->count(); ++row) {
        state.paths << list->item(row)->text();
        state.ticked << (list->item(row)->checkState() == Qt::Checked);
    }
    return state;
}

class GenBankWindowTest : public ::testing::Test {
protected:
    QListWidget* list() const { return window.fileList(); }
    void click(const char* unit) { Unit<QAbstractButton>(&window, unit)->click(); }

    // Members are built in declaration order, so the program folder and the dialog stub exist
    // before the window is constructed and are destroyed after it.
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    GenBankWindow window;
};
}  // namespace

TEST(GenBankWindowRegistry, OpensByTitleNonModallyOwnedByTheOpeningWindow) {
    TestProgramFolder program;
    // Registration must come before open, or the registry has no entry for the GenBank title.
    RegisterAnalysisWindows();
    QWidget mainWindow;
    QPointer<QWidget> opened =
        WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::GenBank), &mainWindow, Modality::NonModal);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(qobject_cast<GenBankWindow*>(opened.data()));
    EXPECT_EQ(opened->windowTitle(), "Corvidane::GenBank");
    EXPECT_EQ(opened->parentWidget(), &mainWindow);
    EXPECT_TRUE(opened->isWindow());
    EXPECT_FALSE(opened->isModal());
    EXPECT_EQ(opened->size(), QSize(800, 480));
    // Looking the title up again returns the very window just opened.
    EXPECT_EQ(WindowRegistry::instance().find(QString::fromUtf8(WindowTitle::GenBank)), opened.data());
    // Closed before mainWindow, its parent, goes out of scope.
    opened->close();
}

TEST_F(GenBankWindowTest, StartsWithThePartsUnitsAndNoDeleteOrDrop) {
    EXPECT_EQ(Unit<QLabel>(&window, "标签1")->text(), "GenBank files to analyze:");
    EXPECT_EQ(Unit<QPushButton>(&window, "按钮1")->text(), "Scan");
    EXPECT_EQ(Unit<QPushButton>(&window, "按钮align_clear")->text(), "Clear");
    EXPECT_EQ(Unit<QRadioButton>(&window, "单选框1")->text(), "check all");
    EXPECT_EQ(Unit<QRadioButton>(&window, "单选框2")->text(), "uncheck");
    EXPECT_EQ(Unit<QGroupBox>(&window, "分组框1")->title(), "Extraction based on species/gene:");
    EXPECT_EQ(Unit<QGroupBox>(&window, "分组框2")->title(), "Extraction based on accession numbers:");
    EXPECT_EQ(Unit<QComboBox>(&window, "组合框1")->currentText(), "Fasta");
    EXPECT_EQ(Unit<QComboBox>(&window, "组合框2")->currentText(), "GenBank");
    EXPECT_EQ(Unit<QPushButton>(&window, "按钮2")->text(), "=== Run ===");
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框4")->toPlainText(), "Running Process:");
    // There is no delete button and no drop target, and the list refuses drops, so files enter the
    // list only through Scan.
    EXPECT_EQ(Unit<QPushButton>(&window, "按钮align_del"), nullptr);
    EXPECT_EQ(window.findChild<QObject*>(QStringLiteral("拖放对象1")), nullptr);
    EXPECT_FALSE(list()->acceptDrops());
}

TEST_F(GenBankWindowTest, ScanReplacesTheListAndCancelKeepsIt) {
    // Each Scan click takes the next queued reply: the first two clicks get two paths and one
    // path, and the third finds the queue empty and acts as a cancelled dialog.
    dialogs->filesToOpen = {{"/gb/b.gb", "/gb/a.gb"}, {"/gb/c.gb"}};
    click("按钮1");
    EXPECT_EQ(StateOf(list()).paths, (QStringList{"/gb/b.gb", "/gb/a.gb"}));  // in the dialog's order
    // Newly scanned rows start ticked.
    EXPECT_EQ(StateOf(list()).ticked, (QList<bool>{true, true}));
    click("按钮1");
    EXPECT_EQ(StateOf(list()).paths, QStringList{"/gb/c.gb"});
    click("按钮1");  // cancelled
    EXPECT_EQ(StateOf(list()).paths, QStringList{"/gb/c.gb"});
    // The cancelled request is recorded too, hence three requests.
    ASSERT_EQ(dialogs->fileRequests.size(), 3);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Seletect files to analyse:");
    EXPECT_EQ(dialogs->fileRequests[0].filter, "GenBank files (*.gb);;All files (*)");

    click("按钮align_clear");
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(GenBankWindowTest, UncheckInvertsEachTickAndCheckAllTicksEvery) {
    dialogs->filesToOpen = {{"/gb/1.gb", "/gb/2.gb"}};
    click("按钮1");
    list()->item(1)->setCheckState(Qt::Unchecked);
    // Uncheck flips each row, so ticks {true, false} become {false, true}, instead of clearing
    // them all.
    click("单选框2");
    EXPECT_EQ(StateOf(list()).ticked, (QList<bool>{false, true}));
    click("单选框1");
    EXPECT_EQ(StateOf(list()).ticked, (QList<bool>{true, true}));
}

TEST_F(GenBankWindowTest, RunButtonsAndDoubleClickChangeNothingAndWriteNothing) {
    FakeDesktopServices desktop;
    ScopedDesktopServices scoped(desktop);
    // A real file is listed so that any step that read it or wrote beside it would show in the
    // folder listing below.
    const std::string gb = program.write("x.gb", "LOCUS       X\n//\n");
    dialogs->filesToOpen = {{Q(gb)}};
    click("按钮1");
    // Forgets windows opened earlier, so the later check sees only windows opened by these clicks.
    ClearOpenedWindows();

    click("按钮2");
    click("按钮3");
    list()->setCurrentRow(0);
    // The fake desktop services record any show or open request, so a double-click that opened the
    // file would show up there.
    emit list()->itemDoubleClicked(list()->item(0));

    EXPECT_EQ(StateOf(list()).paths, QStringList{Q(gb)});
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框4")->toPlainText(), "Running Process:");
    EXPECT_EQ(window.status(), "");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_TRUE(OpenedWindows().isEmpty());
    EXPECT_TRUE(desktop.shown.empty());
    EXPECT_TRUE(desktop.opened.empty());
    // Nothing but the listed file, the tools link and the settings file, which keeps the dialog's folder.
    std::vector<std::string> entries;
    // Exactly three names may be present; the settings file exists because the Scan dialog's
    // folder is stored in it.
    for (const auto& entry : std::filesystem::directory_iterator(program.path()))
        entries.push_back(entry.path().filename());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Corvidane.ini", "tools", "x.gb"}));
}
