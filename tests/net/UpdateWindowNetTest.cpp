/*
 * Runs the update window against a local HTTP server whose version files and installers are set up
 * in SetUp, while desktop opens, dialog messages and program end codes are recorded for checking.
 * Each test points [Update] VersionFile at one path, clicks 图形按钮1 to check and, once 图形按钮2 shows,
 * clicks it to download. Results are waited for on the status text, button visibility or recorded
 * calls, since the check and download finish after the click returns. Downloads land in
 * g_TempFolder, which workFiles lists to show what a run left behind.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>

#include "app/Startup.h"
#include "app/UpdateWindow.h"
#include "model/desktop/IniFile.h"
#include "model/network/UpdateCheck.h"
#include "support/FakeDesktopServices.h"
#include "support/GuiTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

using namespace std::chrono_literals;

namespace {
// 3 << 20 is 3145728 bytes, so a download reports progress before it ends.
const std::string Installer(3 << 20, 'i');

class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        // End codes are collected here, so the test can check whether the window asked the program
        // to end.
        SetProgramEndHandler([this](int code) { endCodes.push_back(code); });
        ASSERT_NE(server.port(), 0);
        // Uses CR LF lines and names an installer on this same server, so a download goes here
        // too.
        server.set("/newer.txt", {200, "Corvidane\tCorvidane 2.4.0 (20200101)\r\nSetup\t" +
                                           server.url("/corvidane_2.4.0_amd64.deb") + "\r\n"});
        // Carries the current build's date, so the check finds nothing newer.
        server.set("/same.txt", {200, "Corvidane\tCorvidane 2.3.0 (20180301)\nSetup\thttp://h/c.deb\n"});
        server.set("/corvidane_2.4.0_amd64.deb", {200, Installer});
        // Names /gone.deb, which is never served, so the download gets a 404.
        server.set("/broken.txt",
                   {200, "Corvidane\tCorvidane 2.4.0 (20200101)\nSetup\t" + server.url("/gone.deb") + "\n"});
        server.set("/stalled.txt",
                   {200, "Corvidane\tCorvidane 2.4.0 (20200101)\nSetup\t" + server.url("/stall.deb") + "\n"});
        // The installer is set to stall partway, which keeps the download under way for the close
        // test.
        server.set("/stall.deb", {.body = Installer, .stallAfter = 1000});
        server.set("/script.txt",
                   {200, "Corvidane\tCorvidane 2.4.0 (20200101)\nSetup\t" + server.url("/setup.sh") + "\n"});
        // A shell script, which names no installer package.
        server.set("/setup.sh", {200, "#!/bin/sh\n"});
    }
    void TearDown() override {
        // The handler captures this fixture, so it is cleared before the fixture is destroyed.
        SetProgramEndHandler({});
        InitGlobals();
    }
    void versionFile(const std::string& path) {
        ASSERT_TRUE(WriteProfileString(program.file("Corvidane.ini"), "Update", "VersionFile", server.url(path)));
    }
    static QString status(QWidget* window) { return Unit<PartStatusBar>(window, "状态条1")->part(0); }
    // Lists names only, so the tests can assert the folder holds exactly the installer or nothing.
    std::vector<std::string> workFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(g_TempFolder))
            names.push_back(entry.path().filename());
        return names;
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    FakeDesktopServices desktop;
    ScopedDesktopServices desktopScope{desktop};
    LoopbackHttpServer server;
    std::vector<int> endCodes;
};
}  // namespace

TEST_F(UpdateWindowTest, OpensWithTheCurrentVersionAndTheCheckButtonOnTop) {
    ASSERT_TRUE(
        WriteProfileString(program.file("Corvidane.ini"), "Update", "Homepage", "https://corvidane.example.org/"));
    UpdateWindow window;
    EXPECT_EQ(window.windowTitle(), "Corvidane::Update");
    EXPECT_EQ(window.size(), QSize(400, 360));
    EXPECT_EQ(Unit<QLabel>(&window, "标签update1")->text(), "Current version: Corvidane 2.3.0 (20180301)");
    EXPECT_EQ(Unit<QLabel>(&window, "标签_update")->text(), "Corvidane");
    auto* link = Unit<QLabel>(&window, "超级链接框1");
    EXPECT_TRUE(link->text().startsWith("Homepage of Corvidane: "));
    EXPECT_TRUE(link->text().contains("https://corvidane.example.org/"));
    // Activating the homepage link opens its address through the desktop services, which record
    // it.
    emit link->linkActivated(QStringLiteral("https://corvidane.example.org/"));
    EXPECT_EQ(desktop.urls, std::vector<std::string>{"https://corvidane.example.org/"});
    // At first only the check button shows; the download button, progress bar and 外形框1 stay
    // hidden.
    EXPECT_FALSE(Unit<QPushButton>(&window, "图形按钮1")->isHidden());
    EXPECT_TRUE(Unit<QPushButton>(&window, "图形按钮2")->isHidden());
    EXPECT_TRUE(Unit<QProgressBar>(&window, "进度条1")->isHidden());
    EXPECT_TRUE(Unit<QWidget>(&window, "外形框1")->isHidden());
}

TEST_F(UpdateWindowTest, NewerBuildBringsTheDownloadButtonAndABlueLabel) {
    versionFile("/newer.txt");
    UpdateWindow window;
    Unit<QPushButton>(&window, "图形按钮1")->click();
    ASSERT_TRUE(WaitUntil([&] { return status(&window) == "Info: There is a newer version found!"; }));
    auto* newest = Unit<QLabel>(&window, "标签update2");
    EXPECT_EQ(newest->text(), "Newest version: Corvidane 2.4.0 (20200101)");
    // A newer version is marked in blue, and the check button gives way to the download button.
    EXPECT_EQ(newest->styleSheet(), "color: #0000ff;");
    EXPECT_FALSE(Unit<QPushButton>(&window, "图形按钮2")->isHidden());
    EXPECT_TRUE(Unit<QPushButton>(&window, "图形按钮1")->isHidden());
    // The check leaves the newest date and installer address in program-wide values for the
    // download.
    EXPECT_EQ(g_NewestVersionDate, "20200101");
    EXPECT_EQ(g_InstallerUrl, server.url("/corvidane_2.4.0_amd64.deb"));  // no CR from the CR LF file
}

TEST_F(UpdateWindowTest, SameBuildIsTheLatestAndNothingIsOffered) {
    versionFile("/same.txt");
    UpdateWindow window;
    Unit<QPushButton>(&window, "图形按钮1")->click();
    ASSERT_TRUE(WaitUntil([&] { return status(&window) == "Info: The current version is the latest version."; }));
    EXPECT_EQ(Unit<QLabel>(&window, "标签update2")->text(), "Newest version: Corvidane 2.3.0 (20180301)");
    // The same version gets no colour and no download button, and the check can be run again.
    EXPECT_TRUE(Unit<QLabel>(&window, "标签update2")->styleSheet().isEmpty());
    EXPECT_TRUE(Unit<QPushButton>(&window, "图形按钮2")->isHidden());
    EXPECT_TRUE(Unit<QPushButton>(&window, "图形按钮1")->isEnabled());
}

// No VersionFile is written, so there is no address to check and the newest version label stays
// empty.
TEST_F(UpdateWindowTest, WithoutAnAddressTheCheckSaysItCannotCheck) {
    UpdateWindow window;
    Unit<QPushButton>(&window, "图形按钮1")->click();
    ASSERT_TRUE(WaitUntil([&] { return status(&window).startsWith("Error! Cannot check for update"); }));
    EXPECT_TRUE(Unit<QLabel>(&window, "标签update2")->text().isEmpty());
}

TEST_F(UpdateWindowTest, CompleteDownloadIsOpenedAndTheProgramEnds) {
    versionFile("/newer.txt");
    UpdateWindow window;
    Unit<QPushButton>(&window, "图形按钮1")->click();
    ASSERT_TRUE(WaitUntil([&] { return !Unit<QPushButton>(&window, "图形按钮2")->isHidden(); }));
    Unit<QPushButton>(&window, "图形按钮2")->click();
    // The progress bar shows as soon as the download starts.
    EXPECT_FALSE(Unit<QProgressBar>(&window, "进度条1")->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return !endCodes.empty(); }));
    // The installer is saved as Corvidane, the date and _setup.deb in g_TempFolder.
    const std::string installer = g_TempFolder + "Corvidane20200101_setup.deb";
    EXPECT_EQ(desktop.opened, std::vector<std::string>{installer});
    EXPECT_EQ(ReadBytes(installer), Installer);
    EXPECT_EQ(workFiles(), std::vector<std::string>{"Corvidane20200101_setup.deb"});
    // After opening the installer the window asks the program to end with code 0.
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_EQ(Unit<QProgressBar>(&window, "进度条1")->value(), 100);
    EXPECT_EQ(status(&window), "Info: Downloading file with 100%");
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(UpdateWindowTest, FailedDownloadSaysItsCodeAndTheWindowStays) {
    versionFile("/broken.txt");
    UpdateWindow window;
    Unit<QPushButton>(&window, "图形按钮1")->click();
    ASSERT_TRUE(WaitUntil([&] { return !Unit<QPushButton>(&window, "图形按钮2")->isHidden(); }));
    Unit<QPushButton>(&window, "图形按钮2")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    // The box gives the HTTP code, belongs to the window and is an error box; the status carries
    // the full reason.
    EXPECT_EQ(dialogs->messages.first().text, "Error in downloading file with Code 404");
    EXPECT_EQ(dialogs->messages.first().icon, MessageIcon::Error);
    EXPECT_EQ(dialogs->messages.first().owner, &window);
    EXPECT_EQ(status(&window), "Error! Cannot download the installer: HTTP status 404!");
    // No part-file is left, nothing is opened and the program keeps running.
    EXPECT_TRUE(workFiles().empty());
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(endCodes.empty());
    // Waited for, since the button comes back only after the failure has been shown.
    EXPECT_TRUE(WaitUntil([&] { return Unit<QPushButton>(&window, "图形按钮2")->isEnabled(); }));
}

TEST_F(UpdateWindowTest, VersionTextFromTheServerIsPlainBoundedTextAndTheWindowKeepsItsSize) {
    // HTML and 20000 extra letters test that server text is shown plainly and cut short.
    const std::string version = "<h1 style=\"background:red\">Update now!</h1> (20200101) " + std::string(20000, 'w');
    server.set("/html.txt", {200, "Corvidane\t" + version + "\nSetup\t" + server.url("/c.deb") + "\n"});
    versionFile("/html.txt");
    UpdateWindow window;
    window.show();
    Unit<QPushButton>(&window, "图形按钮1")->click();
    ASSERT_TRUE(WaitUntil([&] { return status(&window) == "Info: There is a newer version found!"; }));
    auto* newest = Unit<QLabel>(&window, "标签update2");
    // The label shows the text as plain text, so the tags appear as typed instead of being
    // rendered.
    EXPECT_EQ(newest->textFormat(), Qt::PlainText);
    EXPECT_EQ(newest->text(), Q(NewestVersionLabel(version)));
    EXPECT_TRUE(newest->text().startsWith("Newest version: <h1 style="));
    // The shown text is cut to under 250 characters.
    EXPECT_LT(newest->text().size(), 250);
    // Pending layout events are handled before the size is checked, so a label that grew the
    // window would show here.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(400, 360));
    EXPECT_LE(window.minimumSizeHint().width(), 400);
}

TEST_F(UpdateWindowTest, AnythingButAnInstallerPackageIsRefusedWithAMessage) {
    versionFile("/script.txt");
    UpdateWindow window;
    Unit<QPushButton>(&window, "图形按钮1")->click();
    ASSERT_TRUE(WaitUntil([&] { return !Unit<QPushButton>(&window, "图形按钮2")->isHidden(); }));
    // Counted after the check, so any request made by the download click would show as a
    // difference.
    const int requests = server.requests();
    Unit<QPushButton>(&window, "图形按钮2")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    const QString text =
        Q("Error! The version file names no installer package (.deb, .rpm, .AppImage or an archive "
          "such as .tar.gz), so nothing was downloaded: " +
          server.url("/setup.sh"));
    EXPECT_EQ(dialogs->messages.first().text, text);
    EXPECT_EQ(dialogs->messages.first().icon, MessageIcon::Error);
    EXPECT_EQ(status(&window), text);
    // The refusal comes before any request, and the window does not widen past 400 for the long
    // message.
    EXPECT_EQ(server.requests(), requests);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(endCodes.empty());
    EXPECT_LE(window.minimumSizeHint().width(), 400);
}

TEST_F(UpdateWindowTest, ClosingTheWindowStopsTheDownloadAndLeavesNothing) {
    versionFile("/stalled.txt");
    RegisterUpdateWindow();
    QPointer<QWidget> window = WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Update), nullptr);
    ASSERT_TRUE(window);
    Unit<QPushButton>(window, "图形按钮1")->click();
    ASSERT_TRUE(WaitUntil([&] { return !Unit<QPushButton>(window, "图形按钮2")->isHidden(); }));
    Unit<QPushButton>(window, "图形按钮2")->click();
    // Waiting for 0% makes sure the download is running when the window closes.
    ASSERT_TRUE(WaitUntil([&] { return status(window) == "Info: Downloading file with 0%"; }));
    const auto started = std::chrono::steady_clock::now();
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    // The window went at once; the cancelled download ends on its own and takes its part-file along.
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(10s));
    // The part-file is gone and the program was not asked to end.
    EXPECT_TRUE(workFiles().empty());
    EXPECT_TRUE(endCodes.empty());
    // The one box was the close question, answered Yes: a download going on is asked about.
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith("A run is in progress in Corvidane::Update."));
}
