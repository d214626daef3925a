#pragma once
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stdexcept>

class QWidget;

// What the guide's picture program shares: where pictures go, how a window becomes a picture, and
// how the program waits for a window's work. A step that does not come out as the guide says throws
// PictureError: the build stops rather than ship a guide that disagrees with the program.

struct PictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Saves the window, as it shows now, to folder/name.png, under a plain title bar with its title.
void SavePicture(QWidget* window, const QString& folder, const QString& name);

// Processes events until the condition holds; throws with the step's name when the time runs out.
void WaitFor(const QString& step, const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::minutes(5));
