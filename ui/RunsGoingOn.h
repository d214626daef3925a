#pragma once
#include <QStringList>

class QWidget;

// Runs still going on, whatever the window that started them: found through the job groups
// (JobGroup) of every window and of the pages inside it, never through a window's class.
// Closing a window while one of its own runs goes on asks first (a run may be hours of work); an idle
// window closes without a word. The program's end asks once for all its windows (ConfirmEndingWork).

// The titles of the windows with a run going on, each once, in the order their work was made.
QStringList WindowsWithRunsGoingOn();
// A run of the window itself or of a page inside it goes on (not one of a window it owns).
bool RunGoingOnIn(const QWidget* window);
// Asks whether the runs of the windows with these titles may end (closing ends a run, and the files
// it has not finished get no output). True on Yes, and when those runs end by themselves while it
// asks (the question then closes; its default button, No, keeps them running).
bool ConfirmEndingRuns(QWidget* owner, const QStringList& titles);
// Puts the question before every window's close, once for the application (each JobGroup asks for it).
void AskBeforeClosingRuns();
