#include "ui/RunsGoingOn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "ui/DialogService.h"
#include "ui/JobGroup.h"

namespace {
// The question for the runs of the windows with these titles, open while stillRunning() holds: a run
// that ends meanwhile closes it, answered Yes, since ending the window then loses nothing.
bool AskEndingRuns(QWidget* owner, const QStringList& titles, std::function<bool()> stillRunning) {
    return DialogService::current().message(
               {.owner = owner,
                .text = QStringLiteral("A run is in progress in %1. Closing ends it: the files it has not finished get "
                                       "no output.\nEnd the run?")
                            .arg(titles.join(QStringLiteral(", "))),
                .title = QStringLiteral("Info:"),
                .icon = MessageIcon::Question,
                .buttons = MessageButtons::YesNo,
                .moot = [stillRunning = std::move(stillRunning)] { return !stillRunning(); },
                .mootAnswer = MessageAnswer::Yes}) == MessageAnswer::Yes;
}

// Sees every close event of the application before the window does: a window that does not let its
// run end ignores it, whatever its own closeEvent would have done.
class CloseQuestion : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !RunGoingOnIn(window)) return false;
        const QPointer<QWidget> asked(window);
        if (AskEndingRuns(window, {window->windowTitle()}, [asked] { return asked && RunGoingOnIn(asked); }))
            return false;
        event->ignore();
        return true;
    }
};
}  // namespace

QStringList WindowsWithRunsGoingOn() {
    QStringList titles;
    for (const JobGroup* group : JobGroup::All())
        if (group->runGoingOn() && group->owner()) {
            const QString title = group->owner()->window()->windowTitle();
            if (!titles.contains(title)) titles << title;
        }
    return titles;
}

bool RunGoingOnIn(const QWidget* window) {
    for (const JobGroup* group : JobGroup::All())
        if (group->owner() && group->owner()->window() == window && group->runGoingOn()) return true;
    return false;
}

bool ConfirmEndingRuns(QWidget* owner, const QStringList& titles) {
    return AskEndingRuns(owner, titles, [titles] {
        const QStringList running = WindowsWithRunsGoingOn();
        return std::any_of(titles.begin(), titles.end(), [&](const QString& title) { return running.contains(title); });
    });
}

void AskBeforeClosingRuns() {
    // One per application: it goes with the application, and a later one gets its own.
    static QPointer<CloseQuestion> installed;
    if (installed || !qApp) return;
    installed = new CloseQuestion(qApp);
    qApp->installEventFilter(installed);
}
