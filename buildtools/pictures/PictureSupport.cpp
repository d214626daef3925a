/*
 * Decides whether a window already shows what its picture is for, turns it into a framed PNG, and
 * pumps the event loop while work finishes. NotReadyForPicture answers with the first reason
 * found, checking the editor first, then drops, runs and statistics. WaitFor repeats a condition
 * with event processing between tries, and WaitUntilReady plugs the readiness check into it.
 * SavePicture checks readiness again itself, so a step that skipped the wait fails instead of
 * saving a half-drawn window.
 */
#include "buildtools/pictures/PictureSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "editor/StatisticWindow.h"
#include "ui/RunsGoingOn.h"
#include "ui/toolwindow/BatchToolWindow.h"

namespace {
// Checks run in order and the first that holds is the reason given: loading, then a closed text
// area, then disabled commands, then missing text.
std::optional<std::string> EditorNotReady(const EditorWindow& editor) {
    if (editor.loading()) return "the editor is still reading its file";
    if (!editor.centralWidget()->isEnabled()) return "the editor's text is closed";
    // Separators and actions without text are passed over, so only a named command that is
    // switched off counts as unfinished work.
    for (const QAction* action : editor.findChildren<QAction*>())
        if (!action->isEnabled() && !action->isSeparator() && !action->text().isEmpty())
            return "the editor's command \"" + action->text().toStdString() + "\" is disabled";
    // A file name is set but the text box is still empty, so the file's text has not reached the
    // view yet.
    if (!editor.currentFile().empty() && editor.textBox()->isEmpty()) return "the editor shows no text of its file";
    return std::nullopt;
}
}  // namespace

std::optional<std::string> NotReadyForPicture(const QWidget* window) {
    if (!window->isVisible()) return "the window is not shown";
    // An editor's answer is final: the drop, run and statistic checks below are never asked of it.
    if (const auto* editor = qobject_cast<const EditorWindow*>(window)) return EditorNotReady(*editor);
    if (const auto* tool = qobject_cast<const BatchToolWindow*>(window); tool && tool->dropsPending())
        return "a drop is still being listed";
    if (RunGoingOnIn(window)) return "a run is still going";
    if (const auto* statistic = qobject_cast<const StatisticWindow*>(window); statistic && statistic->computing())
        return "the statistics are still being computed";
    return std::nullopt;
}

QString ShownTitle(const QWidget* window) {
    QString title = window->windowTitle();
    // A title "Align[*]" reads "Align*" while the window is modified and "Align" otherwise.
    return title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
}

void SavePicture(QWidget* window, const QString& folder, const QString& name) {
    // Judged as the step asks for the picture: the events below only draw what the window holds.
    if (const auto notReady = NotReadyForPicture(window))
        throw PictureError(name.toStdString() + ": taken before its window shows what the guide says (" + *notReady +
                           ")");
    // Lets pending layout and paint events land before the grab, so the picture matches the
    // window's current state.
    QCoreApplication::processEvents();
    const QImage content = window->grab().toImage();
    const int bar = 26;
    // One pixel of border left, right and below, and the bar on top: an 800×600 window gives an
    // 802×627 picture.
    QImage picture(content.width() + 2, content.height() + bar + 1, QImage::Format_RGB32);
    // The fill is both the title bar and the border, since the content covers everything else.
    picture.fill(QColor(0x5a, 0x5f, 0x66));
    QPainter painter(&picture);
    painter.drawImage(1, bar, content);
    painter.setPen(Qt::white);
    QFont font = window->font();
    font.setBold(true);
    painter.setFont(font);
    // The title is inset 10 pixels at each end of the bar and centred in its 26-pixel height.
    painter.drawText(QRect(10, 0, picture.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, ShownTitle(window));
    // Painting is finished before the image is written.
    painter.end();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!picture.save(path, "PNG")) throw PictureError("cannot write " + path.toStdString());
}

void WaitFor(const QString& step, const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tried before the clock, so a condition that already holds returns even
        // with a zero timeout.
        if (timer.elapsed() > timeout.count()) throw PictureError("timed out: " + step.toStdString());
        // Up to 20 ms of events per round, then a 5 ms sleep, so the loop does not spin while
        // worker threads finish.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // One more pass after the condition holds, so what the last change caused is also handled
    // before the caller goes on.
    QCoreApplication::processEvents();
}

void WaitUntilReady(QWidget* window, std::chrono::milliseconds timeout) {
    // The timeout message names the window by its title.
    WaitFor(
        window->windowTitle() + QStringLiteral(" ready for its picture"),
        [window] { return !NotReadyForPicture(window).has_value(); }, timeout);
}
