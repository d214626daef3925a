/*
 * Drives the settings window through its widgets, found by object name with Unit, and checks that
 * three places agree: the globals g_TempFolder and g_SkinIndex, Corvidane.ini in a per-test
 * program folder, and what the window shows in its edit box and status bar. The fixture starts the
 * program in that folder, stubs the dialogs, and seeds a skin before each test. With the dialogs
 * stubbed, folder browsing is answered from a queue, and requests and messages are recorded for
 * checking. Typed folders are committed only on Return or on close, while browsing and the Go
 * button commit at once. Failures either keep the old folder or keep a choice for the session
 * only, and each failure is reported both in the status bar and as an error message.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "app/SettingWindow.h"
#include "app/Skins.h"
#include "app/Startup.h"
#include "model/desktop/IniFile.h"
#include "support/FileSizeLimit.h"
#include "support/GuiTestSupport.h"
#include "support/XdgTestHomes.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/SpinButtons.h"
#include "ui/Units.h"

namespace {
class SettingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        // A non-default skin index and a stored tone give the Go test values that it must visibly
        // overwrite.
        g_SkinIndex = 2;
        ini("Skin", "Tone", "40");
    }
    // Removing the skin keeps a palette applied by Go from colouring later tests.
    void TearDown() override { RemoveSkin(); }
    std::string ini(const char* section, const char* key) {
        // The "<missing>" default lets a test tell a key that was never written from one written
        // empty.
        return ReadProfileString(program.file("Corvidane.ini"), section, key, "<missing>");
    }
    void ini(const char* section, const char* key, const char* value) {
        // A fatal assertion here returns only from this helper, so the calling test carries on
        // after a failed write.
        ASSERT_TRUE(WriteProfileString(program.file("Corvidane.ini"), section, key, value));
    }
    // Part 0 of the status bar is where the window reports each outcome.
    QString status(SettingWindow& window) { return Unit<PartStatusBar>(&window, "状态条1")->part(0); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
};
}  // namespace

TEST_F(SettingWindowTest, OpensWithTheCurrentValues) {
    SettingWindow window;
    EXPECT_EQ(window.windowTitle(), "Corvidane::Setting");
    EXPECT_EQ(window.size(), QSize(640, 231));
    EXPECT_EQ(Unit<QLineEdit>(&window, "编辑框1")->text(), Q(g_TempFolder));
    EXPECT_EQ(Unit<QComboBox>(&window, "组合框1")->currentText(), "Asus");
    // The box shows "0" even though the fixture stored a tone of 40.
    EXPECT_EQ(Unit<QLineEdit>(&window, "编辑框2")->text(), "0");  // whatever is stored
    EXPECT_EQ(Unit<QLineEdit>(&window, "编辑框3")->text(), "0");
    // Only the presence of these widgets is checked, not their state.
    for (const char* name : {"选择框1", "选择框5", "按钮2"}) EXPECT_NE(Unit<QWidget>(&window, name), nullptr) << name;
}

TEST_F(SettingWindowTest, TypedFolderIsTakenWhenEditingEnds) {
    SettingWindow window;
    auto* box = Unit<QLineEdit>(&window, "编辑框1");
    box->clear();
    const std::string typed = program.path() + "/work";
    // keyClicks sends one character at a time, so each prefix ("w", "wo", ...) passes through the
    // box before Return.
    QTest::keyClicks(box, Q(typed));
    // Nothing half-typed became a folder or a setting.
    EXPECT_FALSE(std::filesystem::exists(program.file("w")));
    EXPECT_FALSE(std::filesystem::exists(program.file("work")));
    EXPECT_EQ(ini("Folder", "tmpFolder"), "<missing>");

    // Return is the commit point, and the stored folder gains a trailing slash, e.g. ".../work"
    // becomes ".../work/".
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(g_TempFolder, typed + "/");
    EXPECT_EQ(ini("Folder", "tmpFolder"), typed + "/");
    EXPECT_EQ(box->text(), Q(typed + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(typed));
    EXPECT_EQ(status(window), Q("Info: current tmp folder is " + typed + "/"));
    // Confirms that no folder named after a partial prefix was created anywhere in the program
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(program.path()))
        EXPECT_TRUE(entry.path().filename() != "w" && entry.path().filename() != "wo") << entry.path();
}

TEST_F(SettingWindowTest, EmptyBoxMeansTheDefaultFolderNeverTheRoot) {
    // A distinct starting folder shows that the empty box falls back to the program's tmp folder,
    // not to the previous value or to "/".
    g_TempFolder = "/somewhere/else/";
    SettingWindow window;
    auto* box = Unit<QLineEdit>(&window, "编辑框1");
    box->clear();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(g_TempFolder, program.path() + "/tmp/");
    EXPECT_EQ(ini("Folder", "tmpFolder"), program.path() + "/tmp/");
    EXPECT_EQ(box->text(), Q(program.path() + "/tmp/"));
}

TEST_F(SettingWindowTest, ClosingTheWindowCommitsATypedFolder) {
    auto* window = new SettingWindow;
    // The window is heap-allocated and deletes itself on close, so it is not touched after
    // close().
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // setText without Return leaves the folder uncommitted until the window closes.
    Unit<QLineEdit>(window, "编辑框1")->setText(Q(program.path() + "/closing"));
    window->close();
    EXPECT_EQ(g_TempFolder, program.path() + "/closing/");
    EXPECT_EQ(ini("Folder", "tmpFolder"), program.path() + "/closing/");
}

TEST_F(SettingWindowTest, BrowsedFolderIsStoredAndCancelKeepsTheCurrentOne) {
    SettingWindow window;
    const std::string before = g_TempFolder;
    // No path is queued yet, so the stubbed folder dialog answers as if cancelled.
    Unit<QPushButton>(&window, "按钮1")->click();  // cancelled
    ASSERT_EQ(dialogs->fileRequests.size(), 1);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Choose a folder as the Corvidane tmp folder for running:");
    EXPECT_EQ(g_TempFolder, before);
    EXPECT_EQ(ini("Folder", "tmpFolder"), "<missing>");

    const std::string chosen = program.path() + "/chosen";
    // The queued path is what the stub returns on the next folder request.
    dialogs->pathsToSave.append(Q(chosen));
    Unit<QPushButton>(&window, "按钮1")->click();
    EXPECT_EQ(g_TempFolder, chosen + "/");
    EXPECT_EQ(ini("Folder", "tmpFolder"), chosen + "/");
    EXPECT_EQ(Unit<QLineEdit>(&window, "编辑框1")->text(), Q(chosen + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_EQ(status(window), Q("Info: current tmp folder is " + chosen + "/"));
}

TEST_F(SettingWindowTest, GoStoresTheSkinWithToneAndLightTextsAsTyped) {
    SettingWindow window;
    Unit<QComboBox>(&window, "组合框1")->setCurrentIndex(0);
    Unit<QLineEdit>(&window, "编辑框2")->setText("500");
    // "-3x" is not a number, yet Go stores it verbatim as the Light value.
    Unit<QLineEdit>(&window, "编辑框3")->setText("-3x");
    Unit<QPushButton>(&window, "按钮3")->click();
    EXPECT_EQ(g_SkinIndex, 0);
    EXPECT_EQ(status(window), "Info: Current skin is 0");
    EXPECT_EQ(ini("Skin", "Index"), "0");
    EXPECT_EQ(ini("Skin", "Tone"), "500");
    EXPECT_EQ(ini("Skin", "Light"), "-3x");

    Unit<QComboBox>(&window, "组合框1")->setCurrentIndex(6);
    Unit<QPushButton>(&window, "按钮3")->click();
    EXPECT_EQ(g_SkinIndex, 6);
    EXPECT_EQ(status(window), "Info: Current skin is 6");
    EXPECT_EQ(ini("Skin", "Index"), "6");
    // g_SkinTone keeps its start-up value of 0 even though Tone 500 was just written to the file.
    EXPECT_EQ(g_SkinTone, 0);  // the start-up values stay until the next start
}

TEST_F(SettingWindowTest, SpinStepsTheNumberWithoutBounds) {
    SettingWindow window;
    auto* tone = Unit<QLineEdit>(&window, "编辑框2");
    auto* light = Unit<QLineEdit>(&window, "编辑框3");
    auto* toneSpin = Unit<SpinButtons>(&window, "调节器1");
    auto* lightSpin = Unit<SpinButtons>(&window, "调节器2");
    tone->setText("180");
    toneSpin->upButton()->click();
    EXPECT_EQ(tone->text(), "181");
    // Non-numeric text counts as 0, so one step down gives "-1".
    light->setText("abc");
    lightSpin->downButton()->click();
    EXPECT_EQ(light->text(), "-1");
    // Each spin steps only its own box, and the tone stays at 181.
    EXPECT_EQ(tone->text(), "181");
}

// Numbers typed past an int: the spin steps from the nearest limit and the skin takes that limit,
// not a number wrapped round (4294967196 as -100 would make the skin black instead of white).
TEST_F(SettingWindowTest, NumbersPastAnIntActAsItsNearestLimit) {
    SettingWindow window;
    auto* tone = Unit<QLineEdit>(&window, "编辑框2");
    auto* light = Unit<QLineEdit>(&window, "编辑框3");
    tone->setText("9223372036854775807");
    Unit<SpinButtons>(&window, "调节器1")->upButton()->click();
    // The text 9223372036854775807 counts as 2147483647, and one step up gives 2147483648.
    EXPECT_EQ(tone->text(), "2147483648");
    light->setText("-9223372036854775808");
    Unit<SpinButtons>(&window, "调节器2")->downButton()->click();
    // The lower limit -2147483648 stepped down gives -2147483649.
    EXPECT_EQ(light->text(), "-2147483649");

    Unit<QComboBox>(&window, "组合框1")->setCurrentIndex(1);
    tone->setText("0");
    // Light 4294967196 counts as the int maximum, so skin 1 comes out white.
    light->setText("4294967196");
    Unit<QPushButton>(&window, "按钮3")->click();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).name().toStdString(), "#ffffff");
}

// The desktop's database tools may take many seconds: they run off the GUI thread. A stand-in for
// update-mime-database that waits for the test's word shows the window answering while it runs.
TEST_F(SettingWindowTest, FileAssociationToolsRunWhileTheWindowStaysResponsive) {
    XdgTestHomes homes;
    const std::string go = homes.file("go");
    const std::string bin = homes.file("bin");
    std::filesystem::create_directories(bin);
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
        const std::string path = homes.write("bin/" + std::string(tool),
                                             "#!/bin/sh\nfor i in $(seq 400); do [ -e '" + go +
                                                 "' ] && exit 0; sleep 0.05; done\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    // Putting bin first on PATH makes these scripts run instead of any installed tools of the same
    // name.
    homes.Set("PATH", bin + ":" + savedPath);

    SettingWindow window;
    auto* button = Unit<QPushButton>(&window, "按钮2");
    button->click();
    // The click came back while the tool still waits: the window is working, not frozen.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(status(window), "");
    // Events are processed while the tool still waits, and the button stays disabled until the
    // work ends.
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->isEnabled());

    // Creating the "go" file lets both scripts exit, so the work can finish and re-enable the
    // button.
    homes.write("go", "");
    ASSERT_TRUE(WaitUntil([button] { return button->isEnabled(); }));
    EXPECT_EQ(status(window), "Info: current default program is ");
    // The MIME package file under the data home shows that the association work ran.
    EXPECT_TRUE(std::filesystem::exists(homes.dataHome() + "/mime/packages/corvidane.xml"));
}

// A folder that cannot be made is never announced as the tmp folder: the one in use stays, in the
// box, the program and the settings file, and the user is told why.
TEST_F(SettingWindowTest, AFolderThatCannotBeMadeIsSaidAndTheCurrentOneStays) {
    SettingWindow window;
    const std::string before = g_TempFolder;
    // A regular file stands where the new folder's parent would be, so creating
    // ".../plain.txt/work" fails with "Not a directory".
    const std::string inTheWay = program.write("plain.txt", "x");
    auto* box = Unit<QLineEdit>(&window, "编辑框1");
    // The same failure is checked for both the typed route and the browsed route.
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "browsed");
        // Messages are cleared each round, so exactly one error is expected per route.
        dialogs->messages.clear();
        if (typed) {
            box->setText(Q(inTheWay + "/work"));
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            dialogs->pathsToSave.append(Q(inTheWay + "/work"));
            Unit<QPushButton>(&window, "按钮1")->click();
        }
        const QString said = Q("Error: cannot create the folder " + inTheWay +
                               "/work/: Not a directory; the tmp "
                               "folder stays " +
                               before);
        EXPECT_EQ(g_TempFolder, before);
        EXPECT_EQ(box->text(), Q(before));
        EXPECT_EQ(ini("Folder", "tmpFolder"), "<missing>");
        EXPECT_EQ(status(window), said);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, said);
        EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    }
}

// A settings file that cannot be written keeps nothing: the choice works for this session, and the
// user is told it will not last.
TEST_F(SettingWindowTest, ASettingsFileThatCannotBeWrittenIsSaid) {
    SettingWindow window;
    // The file's bytes before the limit, compared afterwards to show nothing was written.
    const std::string stored = ReadBytes(program.file("Corvidane.ini"));
    const std::string chosen = program.path() + "/chosen";
    const std::string why = "cannot write " + program.file("Corvidane.ini") + ": File too large";
    {
        // With a file-size limit of 0, every write fails with "File too large" until the scope
        // ends.
        const FileSizeLimit full(0);  // as a full disk: nothing more can be written
        dialogs->pathsToSave.append(Q(chosen));
        Unit<QPushButton>(&window, "按钮1")->click();
        Unit<QComboBox>(&window, "组合框1")->setCurrentIndex(0);
        Unit<QPushButton>(&window, "按钮3")->click();
    }
    EXPECT_EQ(g_TempFolder, chosen + "/");
    EXPECT_EQ(g_SkinIndex, 0);
    EXPECT_EQ(ReadBytes(program.file("Corvidane.ini")), stored);
    // Each failed action gives its own error message, the folder first and then the skin, and the
    // status bar shows the last one.
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[0].text,
              Q("Error: " + why + "; the tmp folder is " + chosen + "/ until the program ends"));
    EXPECT_EQ(dialogs->messages[1].text, Q("Error: " + why + "; the skin lasts until the program ends"));
    EXPECT_EQ(status(window), dialogs->messages[1].text);
}
