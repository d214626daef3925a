/*
 * Drives the bug report window end to end against a local SMTP server process built for each test,
 * which keeps every mail it accepts as files in numbered folders of a temporary store. SetUp
 * writes the whole [Mail] section of the program's Corvidane.ini before any window exists, so each
 * send reads the server address, login and CA file from there; tests then change single keys with
 * mail() between sends. Dialog answers are queued before a click and the recorded requests are
 * checked after it, and each send that reaches the server is followed by waiting until the status
 * leaves the sending text. Results are read back part by part, such as body or attachment-1.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <filesystem>

#include "app/ReportBugWindow.h"
#include "app/Startup.h"
#include "model/desktop/IniFile.h"
#include "support/GuiTestSupport.h"
#include "support/LoopbackServer.h"
#include "support/TestCertificate.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

using namespace std::chrono_literals;

namespace {
// Used both as the login the server accepts and as the ini value, so a send succeeds only when the
// two agree; the last password test also searches the ini file for this exact text.
const char* const Password = "pass word 7";

class ReportBugWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called in both SetUp and TearDown, so no program-wide state from an earlier test carries
        // into this one or out of it.
        InitGlobals();
        // Stops the test before any setting is written if the SMTP server did not start, since no
        // send could succeed then.
        ASSERT_TRUE(server.started());
        mail("Server", "127.0.0.1");
        // The server picks its port when it starts, so the port is read back rather than fixed.
        mail("Port", std::to_string(server.port()));
        mail("Account", "reporter");
        mail("Password", Password);
        mail("Sender", "reporter@loopback.test");
        mail("Recipient", "maintainer@loopback.test");
        // Names the certificate the server is given for TLS, so the window can check the server it
        // reaches.
        mail("CaFile", certificate.certificate());
    }
    void TearDown() override { InitGlobals(); }
    // An ASSERT inside a helper only returns from the helper, so a failed write is reported but
    // the calling test keeps running.
    void mail(const char* key, const std::string& value) {
        ASSERT_TRUE(WriteProfileString(program.file("Corvidane.ini"), "Mail", key, value));
    }
    void fill(ReportBugWindow& window, const char* name, const char* email, const char* description) {
        Unit<QLineEdit>(&window, "编辑框1")->setText(QString::fromUtf8(name));
        Unit<QLineEdit>(&window, "编辑框2")->setText(QString::fromUtf8(email));
        Unit<QPlainTextEdit>(&window, "编辑框3")->setPlainText(QString::fromUtf8(description));
    }
    // The window's result text is the first part of its status bar; it is empty until a send
    // reports something.
    static QString status(QWidget* window) { return Unit<PartStatusBar>(window, "状态条1")->part(0); }
    static void send(QWidget* window) { Unit<QPushButton>(window, "按钮1")->click(); }
    // Any text other than empty or the sending text is taken as the outcome; the returned answer
    // from WaitUntil is what the tests assert.
    static bool waitForResult(QWidget* window) {
        return WaitUntil([&] { return !status(window).isEmpty() && status(window) != "Info: Sending ..."; });
    }
    // Mails are numbered from 1 in arrival order, so stored("body") reads store/1/body and
    // stored("body", 2) the second mail.
    std::string stored(const std::string& part, int n = 1) const {
        return ReadBytes(store.path() + "/" + std::to_string(n) + "/" + part);
    }
    // Counts received mails as the store's entries whose names do not begin with a dot.
    int storedCount() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(store.path()))
            count += entry.path().filename().string().front() != '.';
        return count;
    }

    TestProgramFolder program;
    TempFolder store;
    TempFolder files;
    ScopedDialogStub dialogs;
    TestCertificate certificate;
    // Built last because its arguments read the store and certificate paths, and members are built
    // in declaration order.
    LoopbackServer server{"smtp_server.py",
                          {store.path(), "--user", "reporter", "--password", Password, "--tls",
                           certificate.certificate(), certificate.key()}};
};
}  // namespace

TEST_F(ReportBugWindowTest, UnitsAndTheAttachmentList) {
    ReportBugWindow window;
    EXPECT_EQ(window.windowTitle(), "Corvidane::ReportBug");
    EXPECT_EQ(window.size(), QSize(600, 450));
    const std::pair<const char*, const char*> captions[] = {{"标签1", "Your Name:"},
                                                            {"标签2", "Your E-mail:"},
                                                            {"标签3", "Bug description:"},
                                                            {"标签4", "Attached files:"}};
    for (const auto& [unit, caption] : captions) EXPECT_EQ(Unit<QLabel>(&window, unit)->text(), caption) << unit;

    // Each click on 按钮2 takes the next answer from this list; the empty middle entry adds nothing
    // to the list.
    dialogs->filesToOpen = {{Q(files.write("a.fas", ">a\r\nAC\r\n"))}, {}, {Q(files.write("b.fas", ">b\r\nGT\r\n"))}};
    for (int i = 0; i < 3; ++i) Unit<QPushButton>(&window, "按钮2")->click();  // the second is cancelled
    auto* list = Unit<QListWidget>(&window, "列表框1");
    ASSERT_EQ(list->count(), 2);
    // The first file request starts in the program folder.
    EXPECT_EQ(dialogs->fileRequests.first().folder, Q(program.path()));

    // The list's context menu is found by the name file and holds a single delete action.
    auto* menu = Unit<QMenu>(&window, "file");
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Delete this file");
    list->clearSelection();
    menu->actions().first()->trigger();  // nothing selected: nothing goes
    EXPECT_EQ(list->count(), 2);
    // With only a.fas selected the action removes that row and leaves b.fas in place.
    list->item(0)->setSelected(true);
    menu->actions().first()->trigger();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), Q(files.file("b.fas")));
}

TEST_F(ReportBugWindowTest, SentReportCarriesTheFieldsAndTheFilesThatStillExist) {
    ReportBugWindow window;
    fill(window, "Ana Souza", "ana@lab.example", "Merge loses a record.\nSecond line.");
    auto* list = Unit<QListWidget>(&window, "列表框1");
    list->addItem(Q(files.write("genes.fas", ">g1\r\nACGT\r\n")));
    // deleted.fas is never written, so the mail carries only genes.fas and no attachment-2 part.
    list->addItem(Q(files.file("deleted.fas")));
    send(&window);
    ASSERT_TRUE(waitForResult(&window));
    EXPECT_EQ(status(&window), "Info: Send Successfully!");
    EXPECT_EQ(stored("subject"), "Bug report of Corvidane");
    EXPECT_EQ(stored("reply-to"), "ana@lab.example");
    // The description's \n becomes CRLF, then CRLF, a line of 50 stars, CRLF and one line with the
    // name and e-mail follow.
    EXPECT_EQ(stored("body"), "Merge loses a record.\r\nSecond line.\r\n" + std::string(50, '*') +
                                  "\r\nReporter: Ana Souza | Reporter Email: ana@lab.example");
    EXPECT_EQ(stored("attachment-1.name"), "genes.fas");
    EXPECT_EQ(stored("attachment-1"), ">g1\r\nACGT\r\n");
    EXPECT_FALSE(std::filesystem::exists(store.path() + "/1/attachment-2"));
    // Nothing is cleared after sending.
    EXPECT_EQ(Unit<QLineEdit>(&window, "编辑框1")->text(), "Ana Souza");
    // Both rows stay, the missing file included.
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(ReportBugWindowTest, EmptyFieldIsAskedAboutAndCancelSendsNothing) {
    ReportBugWindow window;
    fill(window, "Ana", "", "");  // a name but no description
    // The first send takes Cancel, the next question takes Ok.
    dialogs->answers = {MessageAnswer::Cancel, MessageAnswer::Ok};
    send(&window);
    ASSERT_EQ(dialogs->messages.size(), 1);
    const MessageRequest& question = dialogs->messages.first();
    EXPECT_EQ(question.text, "Warnning! Information empty! Are you sure you want to send it now?");
    EXPECT_EQ(question.title, "Blog Info: ");
    EXPECT_EQ(question.buttons, MessageButtons::OkCancel);
    // The question has no owner window.
    EXPECT_EQ(question.owner, nullptr);
    // The status stays empty, so Cancel stopped the send before it started.
    EXPECT_TRUE(status(&window).isEmpty());

    fill(window, "", "", "");
    send(&window);  // OK this time
    ASSERT_TRUE(waitForResult(&window));
    EXPECT_EQ(status(&window), "Info: Send Successfully!");
    // Only one mail arrived, so the cancelled send reached the server with nothing.
    EXPECT_EQ(storedCount(), 1);
    // An empty description still leaves the leading CRLF before the stars, and an empty name
    // leaves two spaces before the bar.
    EXPECT_EQ(stored("body"), "\r\n" + std::string(50, '*') + "\r\nReporter:  | Reporter Email: ");
    EXPECT_EQ(stored("reply-to"), "");
}

TEST_F(ReportBugWindowTest, RefusedLoginAndMissingSettingsAreSaidInTheStatus) {
    ReportBugWindow window;
    fill(window, "Ana", "ana@lab.example", "text");
    // The server refuses this password; the status names the host and port and says the login was
    // refused.
    mail("Password", "wrong");
    send(&window);
    ASSERT_TRUE(waitForResult(&window));
    EXPECT_EQ(status(&window), Q("Info: Error! Cannot contact smtp server! Please try again later! (127.0.0.1:" +
                                 std::to_string(server.port()) + " refused the login)"));

    mail("Server", "");
    // The status is checked right after the click with no waiting, so a missing server is reported
    // before any connection is tried.
    send(&window);
    EXPECT_EQ(status(&window), "Info: Error! Mail is not set up: [Mail] Server is empty in Corvidane.ini!");
    // Neither send left a mail in the store.
    EXPECT_EQ(storedCount(), 0);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(ReportBugWindowTest, ServerWrittenInTheFormsPeopleUseIsReachedOrTheStatusSaysWhatIsWrong) {
    ReportBugWindow window;
    fill(window, "Ana", "ana@lab.example", "text");
    mail("Port", "1");  // a port written with the server wins
    // The scheme, the port after the colon and the trailing slash are all accepted, and this port
    // replaces the Port key's 1.
    mail("Server", "smtp://127.0.0.1:" + std::to_string(server.port()) + "/");
    send(&window);
    ASSERT_TRUE(waitForResult(&window));
    EXPECT_EQ(status(&window), "Info: Send Successfully!");

    mail("Server", "127.0.0.1 " + std::to_string(server.port()));
    // A host and port split by a space is refused at once, and the status lists the forms that are
    // accepted.
    send(&window);
    EXPECT_EQ(status(&window), Q("Info: Error! [Mail] Server=127.0.0.1 " + std::to_string(server.port()) +
                                 " in Corvidane.ini is not a mail server: write host, host:port, smtp://host or "
                                 "smtps://host!"));
    mail("Server", "127.0.0.1");
    mail("Port", "twenty-five");
    send(&window);
    EXPECT_EQ(status(&window),
              "Info: Error! [Mail] Port=twenty-five in Corvidane.ini is not a port number (1 to 65535)!");
    EXPECT_EQ(storedCount(), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(ReportBugWindowTest, PasswordNotInTheSettingsIsAskedForOnceAndNeverStored) {
    // An empty Password= is no password either.
    program.write("Corvidane.ini",
                  "[Mail]\r\nServer=127.0.0.1\r\nPort=" + std::to_string(server.port()) +
                      "\r\nAccount=reporter\r\nPassword=\r\nRecipient=maintainer@loopback.test\r\nCaFile=" +
                      certificate.certificate() + "\r\n");
    ReportBugWindow window;
    fill(window, "Ana", "ana@lab.example", "text");
    // The whole ini is rewritten, so there is no Sender key and Password is empty.
    send(&window);  // the question is cancelled
    ASSERT_EQ(dialogs->textRequests.size(), 1);
    // The password prompt is marked secret.
    EXPECT_TRUE(dialogs->textRequests.first().secret);
    EXPECT_TRUE(status(&window).isEmpty());

    // The next prompt is answered with the server's password.
    dialogs->textsToGive = {Password};
    send(&window);
    ASSERT_TRUE(waitForResult(&window));
    EXPECT_EQ(status(&window), "Info: Send Successfully!");
    // Clearing the old success text makes the next wait end on the new result instead of at once.
    Unit<PartStatusBar>(&window, "状态条1")->setPart(0, {});
    send(&window);  // not asked again within the window
    ASSERT_TRUE(waitForResult(&window));
    // Still two prompts, the cancelled one and the answered one: the third send reuses the
    // password typed in this window.
    EXPECT_EQ(dialogs->textRequests.size(), 2);
    EXPECT_EQ(storedCount(), 2);
    // The typed password is not in the ini file's bytes.
    EXPECT_EQ(ReadBytes(program.file("Corvidane.ini")).find(Password), std::string::npos);
}

TEST_F(ReportBugWindowTest, ClosingTheWindowStopsTheSendingAtOnce) {
    SilentPort silent;
    // Mail goes to the SilentPort's port, so the send is still under way when the window closes.
    mail("Port", std::to_string(silent.port()));
    RegisterReportBugWindow();
    // The window is opened through the registry, and the QPointer turns null once Qt deletes it.
    QPointer<QWidget> window = WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::ReportBug), nullptr);
    ASSERT_TRUE(window);
    fill(*static_cast<ReportBugWindow*>(window.data()), "Ana", "ana@lab.example", "text");
    send(window);
    EXPECT_EQ(status(window), "Info: Sending ...");
    // The send button stays disabled while a send is under way.
    EXPECT_FALSE(Unit<QPushButton>(window, "按钮1")->isEnabled());
    const auto started = std::chrono::steady_clock::now();
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
    // Closing must get the window deleted within 10 seconds although the send never finished.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}
