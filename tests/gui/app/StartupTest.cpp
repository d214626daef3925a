/*
 * Tests what the program does when it starts and ends. The areas covered are: the settings file
 * written on first start, a modal news window when the stored version differs, status-bar warnings
 * when the settings file or work folder cannot be made, the exit question, a file named on the
 * command line, skin numbers read from settings, and ends requested directly or from another
 * thread. Each test runs in a fresh program folder with dialogs stubbed. A modal hook records each
 * modal window's title, checks its modality and owner, and then answers it with `answer` or closes
 * it. The main window is created the way the program creates it and deletes itself when closed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <filesystem>
#include <thread>

#include "app/MainWindow.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "model/desktop/IniFile.h"
#include "support/FileSizeLimit.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
// A start of the program in its own program folder. Modal windows are answered by `answer`
// (default: closed by their close box) and recorded.
class StartupTest : public ::testing::Test {
protected:
    // Globals are reset and the frame windows registered before the editor is removed. With the
    // editor gone, a start with a file only records the pending file and the opened window.
    void SetUp() override {
        InitGlobals();
        RegisterFrameWindows();
        // The editor has tests of its own; here the pending file shows what it would open.
        registry().remove("Corvidane::Editor");
        ClearOpenedWindows();
        // The hook checks the owner only while a main window exists.
        registry().setModalHook([this](QWidget* window) {
            modalSeen.append(window->windowTitle());
            EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
            if (mainWindow) {
                EXPECT_EQ(window->parentWidget(), mainWindow.data());
            }
            if (answer)
                answer(window);
            else
                window->close();
        });
    }
    // The hook and end handler are cleared so they cannot reach this test object after it ends. If
    // the window is already gone, the QPointer gives null and the delete does nothing.
    void TearDown() override {
        registry().setModalHook({});
        SetProgramEndHandler({});
        delete mainWindow.data();
    }
    static WindowRegistry& registry() { return WindowRegistry::instance(); }

    // WA_DeleteOnClose makes closing delete the window, and the destroyed connection then runs the
    // program's end-of-window step. The QPointer turns null at that point, which is how
    // closeMainWindow sees the window has gone.
    MainWindow* start(const QStringList& arguments = {}) {
        mainWindow = new MainWindow;
        mainWindow->setAttribute(Qt::WA_DeleteOnClose, true);
        QObject::connect(mainWindow, &QObject::destroyed, [] { OnMainWindowDestroyed(); });
        OnMainWindowCreated(*mainWindow, arguments);
        return mainWindow;
    }
    // Closes the main window by its close box; true when it is gone.
    bool closeMainWindow() {
        mainWindow->close();
        // With WA_DeleteOnClose, closing only posts a deferred delete. Sending those events runs
        // the deletion now. A refused exit question keeps the window alive, so the function
        // returns false.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return mainWindow.isNull();
    }
    std::string setting(const char* section, const char* key) {
        // The "<missing>" default tells an absent key apart from an empty value.
        return ReadProfileString(program.file("Corvidane.ini"), section, key, "<missing>");
    }
    QStringList openedTitles() const {
        QStringList titles;
        for (const auto& record : OpenedWindows()) titles.append(record.title);
        return titles;
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    QPointer<MainWindow> mainWindow;
    QStringList modalSeen;
    std::function<void(QWidget*)> answer;
};

void clickButton(QWidget* window, const char* name) {
    auto* button = Unit<QPushButton>(window, name);
    // A failed ASSERT in a void helper returns from the helper only; the failure is still recorded
    // for the test.
    ASSERT_NE(button, nullptr) << name;
    button->click();
}
}  // namespace

TEST_F(StartupTest, FirstStartCreatesDefaultsAndShowsNewsModallyFirst) {
    bool mainVisibleDuringNews = false;
    // The answer records whether the main window is already visible when the news window opens.
    answer = [&](QWidget* window) {
        mainVisibleDuringNews = mainWindow->isVisible();
        window->close();
    };
    start();

    // The whole file is compared byte for byte, including the section order and the CRLF line
    // ends.
    const std::string expected = "[Version]\r\nCurrent version=Corvidane 2.3.0 (20180301)\r\n"
                                 "[Folder]\r\ntmpFolder=" + program.path() + "/tmp/\r\n"
                                 "[Skin]\r\nIndex=0\r\nTone=0\r\nLight=0\r\n"
                                 "[Initialization]\r\nIndex=1\r\n";
    EXPECT_EQ(ReadBytes(program.file("Corvidane.ini")), expected);
    EXPECT_EQ(modalSeen, QStringList{"Corvidane::News"});
    EXPECT_TRUE(mainVisibleDuringNews);
    EXPECT_EQ(g_TempFolder, program.path() + "/tmp/");
    EXPECT_TRUE(std::filesystem::is_directory(program.file("tmp")));
    EXPECT_EQ(g_AlignMode, 9);
    EXPECT_EQ(g_SkinIndex, 0);
    EXPECT_EQ(mainWindow->statusParts()->part(0), QString::fromUtf8(VersionText));
}

// A program folder that takes no settings file, and a work folder that cannot be made, are said at
// start in the main window's status bar; the program starts all the same.
TEST_F(StartupTest, SettingsAndWorkFolderThatCannotBeMadeAreSaidAtStart) {
    {
        // The size limit holds only inside this scope, so it is lifted before the assertions run.
        const FileSizeLimit full(0);  // as a full disk: the settings file cannot be written
        start();
    }
    EXPECT_EQ(mainWindow->statusParts()->part(1),
              Q("Warning: cannot write " + program.file("Corvidane.ini") + ": File too large"));
    EXPECT_FALSE(std::filesystem::exists(program.file("Corvidane.ini")));

    delete mainWindow.data();
    // A plain file sits where the work folder's parent should be, so creating tmp under it fails.
    // The program still keeps that path as its work folder.
    program.write("in the way", "a file");
    program.write("Corvidane.ini", "[Version]\r\nCurrent version=" + std::string(VersionText) +
                                       "\r\n[Folder]\r\ntmpFolder=" + program.file("in the way") + "/tmp/\r\n"
                                       "[Initialization]\r\nIndex=0\r\n");
    start();
    EXPECT_EQ(mainWindow->statusParts()->part(1), Q("Warning: cannot create the folder " + program.file("in the way") +
                                                    "/tmp/: Not a directory"));
    EXPECT_EQ(g_TempFolder, program.file("in the way") + "/tmp/");
}

TEST_F(StartupTest, NewVersionShowsNewsOnceAndNormalExitClearsTheFlag) {
    program.write("Corvidane.ini",
                  "[Version]\r\nCurrent version=Corvidane 2.2.0 (20170101)\r\n"
                  "[Folder]\r\ntmpFolder=" + program.path() + "/work\r\n"
                  "[Initialization]\r\nIndex=0\r\n");
    start();
    EXPECT_EQ(modalSeen, QStringList{"Corvidane::News"});
    EXPECT_EQ(setting("Version", "Current version"), VersionText);
    // The flag reads 1 while the program runs; the normal exit at the end of this test writes 0.
    EXPECT_EQ(setting("Initialization", "Index"), "1");
    // A stored folder without its '/' is completed, so work files land inside it.
    EXPECT_EQ(g_TempFolder, program.path() + "/work/");
    EXPECT_TRUE(std::filesystem::is_directory(program.file("work")));

    answer = [](QWidget* window) { clickButton(window, "按钮1"); };  // "Yes" in the Exit window
    ASSERT_TRUE(closeMainWindow());
    EXPECT_EQ(setting("Initialization", "Index"), "0");

    modalSeen.clear();
    answer = {};
    // Globals are reset as a fresh process would have them. The second start reads the updated
    // version, so no news is shown.
    InitGlobals();
    start();
    EXPECT_TRUE(modalSeen.isEmpty());
}

TEST_F(StartupTest, ExitQuestionKeepsTheProgramUnlessAnsweredYes) {
    start();
    modalSeen.clear();
    // Neither the close box nor "No" may end the program. The flag stays 1 and the window stays
    // visible.
    answer = [](QWidget* window) { window->close(); };  // the Exit window's own close box
    EXPECT_FALSE(closeMainWindow());
    answer = [](QWidget* window) { clickButton(window, "按钮2"); };  // "No"
    EXPECT_FALSE(closeMainWindow());
    EXPECT_FALSE(g_ExitConfirmed);
    EXPECT_EQ(modalSeen, (QStringList{"Exit", "Exit"}));
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(setting("Initialization", "Index"), "1");

    answer = [](QWidget* window) { clickButton(window, "按钮1"); };
    EXPECT_TRUE(closeMainWindow());
    EXPECT_TRUE(g_ExitConfirmed);
    EXPECT_EQ(setting("Initialization", "Index"), "0");
}

TEST_F(StartupTest, CommandLineFileOpensInTheEditorUpToThirtyMillionBytes) {
    const std::string fits = program.write("fits.fas", "");
    // resize_file gives each file an exact size without writing content: 30,000,000 bytes fits and
    // one byte more does not.
    std::filesystem::resize_file(fits, 30'000'000);
    const std::string tooLarge = program.write("large.fas", "");
    std::filesystem::resize_file(tooLarge, 30'000'001);

    // With both files given, the one that fits becomes pending and no size message appears.
    start({Q(fits), Q(tooLarge)});
    EXPECT_EQ(g_EditorPendingFile, fits);
    ASSERT_EQ(OpenedWindows().size(), 2);  // News, then the editor
    EXPECT_EQ(OpenedWindows()[1].title, "Corvidane::Editor");
    EXPECT_EQ(OpenedWindows()[1].modality, Modality::NonModal);
    EXPECT_EQ(OpenedWindows()[1].owner, mainWindow.data());
    EXPECT_TRUE(mainWindow->statusParts()->part(1).isEmpty());
    delete mainWindow.data();

    ClearOpenedWindows();
    g_EditorPendingFile = "/earlier/pending.fas";
    // A file that is too large leaves the earlier pending file untouched, and the editor does not
    // open.
    start({Q(tooLarge)});
    EXPECT_EQ(mainWindow->statusParts()->part(1), "Info: File size too large (>30Mb)!");
    EXPECT_EQ(g_EditorPendingFile, "/earlier/pending.fas");
    EXPECT_FALSE(openedTitles().contains("Corvidane::Editor"));
    delete mainWindow.data();

    ClearOpenedWindows();
    // The opened-windows list is not cleared between these two starts, so the check below covers
    // both the missing file and the folder.
    start({Q(program.file("missing.fas"))});
    delete mainWindow.data();
    start({Q(program.path())});  // a folder is not a file
    EXPECT_FALSE(openedTitles().contains("Corvidane::Editor"));
    EXPECT_EQ(g_EditorPendingFile, "/earlier/pending.fas");
}

TEST_F(StartupTest, SkinNumbersAreLeadingIntegers) {
    struct Case { const char* index; const char* tone; int skin; int toneValue; };
    // Only a leading integer is read: "3x" gives 3, "abc" gives 0 and "9z" gives 9. Light is
    // absent from the file and reads as 0.
    const Case cases[] = {{"3x", "-20", 3, -20}, {"7", "0", 7, 0}, {"abc", "9z", 0, 9}};
    for (const Case& c : cases) {
        program.write("Corvidane.ini", std::string("[Version]\r\nCurrent version=") + VersionText +
                                           "\r\n[Skin]\r\nIndex=" + c.index + "\r\nTone=" + c.tone +
                                           "\r\n[Initialization]\r\nIndex=0\r\n");
        start();
        EXPECT_EQ(g_SkinIndex, c.skin) << c.index;
        EXPECT_EQ(g_SkinTone, c.toneValue) << c.tone;
        EXPECT_EQ(g_SkinLight, 0);
        delete mainWindow.data();
    }
}

TEST_F(StartupTest, ExitNowWritesTheFlagAndEndsWithoutAsking) {
    start();
    int endedWith = -1;
    SetProgramEndHandler([&](int code) { endedWith = code; });
    modalSeen.clear();
    // Ending at once passes code 0 to the handler, shows no question, and still writes the flag as
    // 0.
    ExitProgramNow();
    EXPECT_EQ(endedWith, 0);
    EXPECT_TRUE(modalSeen.isEmpty());
    EXPECT_EQ(setting("Initialization", "Index"), "0");
}

TEST_F(StartupTest, EndRequestedByAWorkerRunsOnTheGuiThread) {
    QThread* endedOn = nullptr;
    SetProgramEndHandler([&](int) { endedOn = QThread::currentThread(); });
    // The request is made from a plain std::thread. The handler must still be called on the
    // application's own thread, which is checked once it has been called.
    std::thread worker([] { RequestProgramEnd(0); });
    worker.join();
    ASSERT_TRUE(WaitUntil([&] { return endedOn != nullptr; }));
    EXPECT_EQ(endedOn, QCoreApplication::instance()->thread());
}
