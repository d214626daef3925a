#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <optional>

#include "app/MainWindow.h"
#include "model/desktop/ProgramFolder.h"
#include "support/GuiTestSupport.h"
#include "ui/FreedesktopServices.h"

// The program's own desktop service with a real opener and a real D-Bus daemon: a desktop without a
// file manager, a PDF viewer or a browser says why, however it says it (the opener's exit status and
// words, a D-Bus error, a file manager that never answers), and the user is told where the file or the
// address is. An opener that runs on with the viewer it started has done its work.
namespace {
using namespace std::chrono_literals;

// An opener script: it notes its argument in a file, writes its words to standard error and ends with
// the status (or runs on, as a plain desktop's opener does while its viewer is open).
std::string WriteOpener(const TempFolder& folder, const std::string& name, const std::string& body) {
    const std::string path = folder.write(name, "#!/bin/sh\necho \"$1\" >> \"$0.asked\"\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
}

const char* const kNoMethod = "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";

// A session bus of the test's own: dbus-daemon, ended with the test.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(10000) && daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};
}  // namespace

// A file manager on the bus: it shows what it is asked, or never answers (a hung one).
class FileManagerOnBus : public QDBusVirtualObject {
public:
    explicit FileManagerOnBus(bool answers) : answers_(answers) {}
    QStringList asked;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("ShowItems")) return false;
        asked << message.arguments().value(0).toStringList();
        if (answers_) connection.send(message.createReply());
        return true;  // answered, or left without a reply for the caller to time out on
    }
    QString introspect(const QString&) const override { return {}; }

private:
    bool answers_;
};

namespace {
class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override { program.startProgram(); }
    void TearDown() override {
        if (window) delete window;
    }

    // The service with this opener, a watch of the given length and the bus at the address.
    void useDesktop(const std::string& opener, std::chrono::milliseconds watch, const QString& bus) {
        installed.reset();
        service.emplace(
            FreedesktopServices::Setup{.opener = {Q(opener)}, .watch = watch, .busTimeout = 500ms, .busAddress = bus});
        installed.emplace(*service);
    }
    std::string asked(const std::string& opener) const { return ReadBytes(opener + ".asked"); }
    QAction* menuItem(const QString& menuTitle, const QString& item) const {
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (menu->title() == menuTitle)
                for (QAction* action : menu->actions())
                    if (action->text() == item) return action;
        return nullptr;
    }
    void pressManual() const {
        auto* bar = window->utilityBar();
        qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().value(2)))->click();
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder scripts;
    std::optional<FreedesktopServices> service;
    std::optional<ScopedDesktopServices> installed;
    MainWindow* window = nullptr;
};
}  // namespace

TEST_F(DesktopOpener, HelpThatNothingOpensSaysWhyAndWhere) {
    const std::string guide = program.write("doc/User_guide.pdf", "%PDF-1.4\n");
    const std::string page = program.path() + "/doc/User_guide.html";
    const std::string opener = WriteOpener(scripts, "xdg-open", kNoMethod);
    // No session bus at all: the file manager cannot be asked, so the guide's folder goes to the opener.
    useDesktop(opener, 10s, QStringLiteral("unix:path=") + Q(scripts.file("no-bus")));
    window = new MainWindow;
    struct Case {
        const char* entry;
        std::function<void()> press;
        std::string place;
        std::string opened;  // what the opener was given
        const char* firstReason;
    };
    const Case cases[] = {
        {"Manual", [&] { pressManual(); }, guide, program.path() + "/doc", "no file manager: no D-Bus session"},
        {"Help > User guide", [&] { menuItem("&Help", "User guide")->trigger(); }, guide, program.path() + "/doc",
         "no file manager: no D-Bus session"},
        {"Help > Project page", [&] { menuItem("&Help", "Project page")->trigger(); }, page,
         QUrl::fromLocalFile(Q(page)).toString().toStdString(), "xdg-open: no method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        dialogs->messages.clear();
        std::filesystem::remove(opener + ".asked");
        c.press();
        ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, 15s))
            << "the failure never reached the user";
        EXPECT_EQ(asked(opener), c.opened + "\n");
        const QString text = dialogs->messages[0].text;
        EXPECT_TRUE(text.startsWith(Q("No program of this desktop could open the file. It is at:\n" + c.place + "\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(Q("The desktop said: " + std::string(c.firstReason)))) << text.toStdString();
        EXPECT_TRUE(text.contains(Q("xdg-open: no method available for opening '" + c.opened + "'")))
            << text.toStdString();
        EXPECT_EQ(dialogs->messages[0].owner, window);
    }
}

// Each way a desktop answers, with the answer the program takes from it.
TEST_F(DesktopOpener, EveryWayTheDesktopAnswersIsTaken) {
    const std::string file = program.write("doc/User_guide.pdf", "%PDF-1.4\n");
    const std::string failing = WriteOpener(scripts, "failing", kNoMethod);
    const std::string viewing = WriteOpener(scripts, "viewing", "exec sleep 30\n");  // the viewer runs on
    const std::string opening = WriteOpener(scripts, "opening", "exit 0\n");
    const std::string silent = WriteOpener(scripts, "silent", "exit 4\n");
    struct Case {
        const char* what;
        std::string opener;
        bool ok;
        std::string why;
    };
    const Case cases[] = {
        {"the opener ends well", opening, true, ""},
        {"the opener says why it failed", failing, false, "xdg-open: no method available for opening '" + file + "'"},
        {"the opener fails without a word", silent, false, "silent ended with status 4"},
        {"the opener runs on past the watch", viewing, true, ""},
        {"no opener is installed", scripts.file("missing-opener"), false, "missing-opener could not be started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useDesktop(c.opener, 1s, QString());
        std::optional<Outcome> answer;
        int answers = 0;
        service->OpenWithDefault(file, [&](const Outcome& outcome) {
            answer = outcome;
            ++answers;
        });
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }, 15s));
        EXPECT_EQ(answer->ok(), c.ok);
        EXPECT_TRUE(Q(answer->why()).startsWith(Q(c.why))) << answer->why();
        QTest::qWait(100);
        EXPECT_EQ(answers, 1);
    }
}

// The file manager over a real bus: one that shows the item needs no opener; one that is missing or never
// answers leaves the item's folder to the opener, whose failure then names both.
TEST_F(DesktopOpener, FileManagerOverDBusOrTheFolderThroughTheOpener) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    const std::string item = program.write("doc/User_guide.pdf", "%PDF-1.4\n");
    const std::string opener = WriteOpener(scripts, "xdg-open", kNoMethod);
    struct Case {
        const char* what;
        std::optional<bool> fileManagerAnswers;  // nothing: no file manager on the bus
        bool ok;
        const char* busReason;
    };
    const Case cases[] = {
        {"a file manager shows it", true, true, ""},
        {"no file manager", std::nullopt, false, "the file manager did not show it (The name org.freedesktop."},
        {"a file manager that never answers", false, false, "the file manager did not show it ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(opener + ".asked");
        const QString name = QStringLiteral("file-manager-side");
        QDBusConnection side = QDBusConnection::connectToBus(bus.address(), name);
        ASSERT_TRUE(side.isConnected());
        FileManagerOnBus fileManager(c.fileManagerAnswers.value_or(true));
        if (c.fileManagerAnswers) {
            ASSERT_TRUE(side.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
            ASSERT_TRUE(side.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        }
        useDesktop(opener, 10s, bus.address());
        std::optional<Outcome> answer;
        ShowInExplorer(item, false, [&](const Outcome& outcome) { answer = outcome; });
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }, 15s));
        EXPECT_EQ(answer->ok(), c.ok) << answer->why();
        if (c.fileManagerAnswers) {
            EXPECT_EQ(fileManager.asked, QStringList{QUrl::fromLocalFile(Q(item)).toString()});
        }
        if (c.ok) {
            EXPECT_FALSE(std::filesystem::exists(opener + ".asked"));
        } else {
            EXPECT_EQ(asked(opener), program.path() + "/doc\n");
            EXPECT_TRUE(Q(answer->why()).startsWith(c.busReason)) << answer->why();
            EXPECT_TRUE(Q(answer->why())
                            .endsWith(Q("; xdg-open: no method available for opening '" + program.path() + "/doc'")))
                << answer->why();
        }
        installed.reset();
        service.reset();
        side.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::disconnectFromBus(name);
    }
}

// A window closed before the desktop answered gets no box; the service going ends the openers it watches.
TEST_F(DesktopOpener, AnAnswerAfterItsWindowClosedIsDropped) {
    const std::string guide = program.write("doc/User_guide.pdf", "%PDF-1.4\n");
    const std::string slow = WriteOpener(scripts, "slow", "sleep 1\n" + std::string(kNoMethod));
    useDesktop(slow, 10s, QStringLiteral("unix:path=") + Q(scripts.file("no-bus")));
    window = new MainWindow;
    menuItem("&Help", "Project page")->trigger();
    delete window;
    window = nullptr;
    QTest::qWait(1500);
    EXPECT_TRUE(dialogs->messages.isEmpty());

    const std::string viewing = WriteOpener(scripts, "viewing", "exec sleep 30\n");
    useDesktop(viewing, 10s, QString());
    int answers = 0;
    service->OpenUrl("https://example.org/", [&](const Outcome&) { ++answers; });
    const auto started = std::chrono::steady_clock::now();
    installed.reset();
    service.reset();  // ends the opener at once, without an answer
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    QTest::qWait(100);
    EXPECT_EQ(answers, 0);
}
