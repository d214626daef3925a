#pragma once
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

class QWidget;

// What the guide's picture program shares: where pictures go, how a window becomes a picture, and
// how the program waits for a window's work. A step that does not come out as the guide says throws
// PictureError: the build stops rather than ship a guide that disagrees with the program.

struct PictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why the window does not show yet what a picture of it is taken for (its work still under way: an
// editor still reading its file, its commands closed; a drop still being listed; a run or a
// computation still going); nothing when it does.
std::optional<std::string> NotReadyForPicture(const QWidget* window);

// The title as the desktop draws it: Qt's "[*]" mark becomes "*" when the window holds unsaved edits
// and goes otherwise.
QString ShownTitle(const QWidget* window);

// Saves the window, as it shows now, to folder/name.png, under a plain title bar with its title.
// Throws when the window is not ready for its picture (NotReadyForPicture): a step waits first.
void SavePicture(QWidget* window, const QString& folder, const QString& name);

// Processes events until the condition holds; throws with the step's name when the time runs out.
void WaitFor(const QString& step, const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::minutes(5));

// Processes events until the window is ready for its picture (NotReadyForPicture); throws when the
// time runs out.
void WaitUntilReady(QWidget* window, std::chrono::milliseconds timeout = std::chrono::minutes(5));
