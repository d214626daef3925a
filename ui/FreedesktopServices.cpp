#include "ui/FreedesktopServices.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include "model/desktop/OpenCommandLookup.h"
#include "ui/WidgetText.h"

namespace {
// What an opener wrote to its standard error is read up to this much: its last line is the reason.
constexpr off_t kMostSaid = 64 * 1024;

// The opener's last line of words, without control bytes, or "".
std::string LastLineSaid(int said) {
    std::string text(static_cast<std::size_t>(kMostSaid), '\0');
    const ssize_t got = said >= 0 ? ::pread(said, text.data(), text.size(), 0) : -1;
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::string last;
    std::string line;
    for (char c : text + '\n') {
        if (c == '\n') {
            if (line.find_first_not_of(' ') != std::string::npos) last = line;
            line.clear();
        } else {
            line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return last.size() > 300 ? last.substr(0, 300) : last;
}

std::string Joined(const std::string& earlier, const std::string& reason) {
    return earlier.empty() ? reason : earlier + "; " + reason;
}

// One opener under way: its standard error in memory (no pipe: a viewer the opener starts may
// outlive it and the program, and must never write into a closed pipe), and whether it was answered.
struct OpenerState {
    int said = -1;
    bool answered = false;
    DesktopAnswer answer;
    std::string earlier;
    std::string program;

    void tell(const Outcome& outcome) {
        if (answered) return;
        answered = true;
        Tell(answer, outcome);
    }
    void closeSaid() {
        if (said >= 0) ::close(said);
        said = -1;
    }
    ~OpenerState() { closeSaid(); }
};
}  // namespace

FreedesktopServices::FreedesktopServices() : FreedesktopServices(Setup{}) {}

FreedesktopServices::FreedesktopServices(Setup setup) : setup_(std::move(setup)), running_(new QObject) {
    if (!setup_.busAddress.isEmpty()) {
        busName_ = QStringLiteral("corvidane-desktop-%1").arg(reinterpret_cast<quintptr>(this));
        QDBusConnection::connectToBus(setup_.busAddress, busName_);
    }
}

FreedesktopServices::~FreedesktopServices() {
    for (QProcess* opener : running_->findChildren<QProcess*>()) {
        opener->disconnect();
        opener->kill();  // the opener only: a viewer it started stays open
        opener->waitForFinished(1000);
    }
    running_.reset();
    if (!busName_.isEmpty()) QDBusConnection::disconnectFromBus(busName_);
}

void FreedesktopServices::ShowItem(const std::string& path, bool, DesktopAnswer answer) {
    // The freedesktop call has no rename mode: the item is only shown selected.
    const QString item = FromBytes(path);
    const QString folder = QFileInfo(item).absolutePath();
    QDBusConnection bus = busName_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busName_);
    if (!bus.isConnected()) {
        open(folder, std::move(answer),
             "no file manager: no D-Bus session (" + ToBytes(bus.lastError().message()) + ")");
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(item).toString()} << QString();
    auto* reply =
        new QDBusPendingCallWatcher(bus.asyncCall(call, static_cast<int>(setup_.busTimeout.count())), running_.get());
    QObject::connect(
        reply, &QDBusPendingCallWatcher::finished, running_.get(), [this, reply, folder, answer = std::move(answer)] {
            reply->deleteLater();
            if (!reply->isError()) {
                Tell(answer, Outcome::Done());
                return;
            }
            // No file manager, or one that does not answer: the folder is opened instead.
            open(folder, answer, "the file manager did not show it (" + ToBytes(reply->error().message()) + ")");
        });
}

std::string FreedesktopServices::CommandForExtension(const std::string& extension) {
    return RegisteredOpenCommand(extension);
}

void FreedesktopServices::OpenWithDefault(const std::string& path, DesktopAnswer answer) {
    open(FromBytes(path), std::move(answer));
}

void FreedesktopServices::OpenUrl(const std::string& url, DesktopAnswer answer) {
    open(FromBytes(url), std::move(answer));
}

void FreedesktopServices::open(const QString& target, DesktopAnswer answer, const std::string& earlier) {
    auto state = std::make_shared<OpenerState>();
    state->answer = std::move(answer);
    state->earlier = earlier;
    state->program = ToBytes(QFileInfo(setup_.opener.value(0)).fileName());
    if (setup_.opener.isEmpty()) {
        state->tell(Outcome::Failed(Joined(earlier, "no opener is set up")));
        return;
    }

    auto* opener = new QProcess(running_.get());
    opener->setProgram(setup_.opener.first());
    opener->setArguments(setup_.opener.mid(1) << target);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    state->said = ::memfd_create("corvidane-opener", MFD_CLOEXEC);
    if (state->said >= 0) opener->setChildProcessModifier([said = state->said] { ::dup2(said, STDERR_FILENO); });

    QObject::connect(opener, &QProcess::finished, opener, [state, opener](int code, QProcess::ExitStatus how) {
        if (state->answered) {
            // Ended after the watch: its viewer has closed, nothing to tell.
        } else if (how == QProcess::NormalExit && code == 0) {
            state->tell(Outcome::Done());
        } else {
            std::string reason = LastLineSaid(state->said);
            if (reason.empty())
                reason = state->program + (how == QProcess::NormalExit ? " ended with status " + std::to_string(code)
                                                                       : std::string(" was ended by a signal"));
            state->tell(Outcome::Failed(Joined(state->earlier, reason)));
        }
        state->closeSaid();
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [state, opener](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // a crash ends in finished
        state->tell(Outcome::Failed(
            Joined(state->earlier, state->program + " could not be started: " + ToBytes(opener->errorString()))));
        state->closeSaid();
        opener->deleteLater();
    });
    // Still running at the end of the watch: it has handed the target to a program that shows it.
    QTimer::singleShot(setup_.watch, opener, [state] {
        state->tell(Outcome::Done());
        state->closeSaid();
    });
    opener->start();
}
