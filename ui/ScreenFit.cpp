#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// What the desktop adds round a window, before the window is shown and its real frame known.
constexpr QMargins kDesktopFrame(4, 40, 4, 4);
}  // namespace

void FitOnScreen(QWidget* window, const QRect& available) {
    if (QLayout* layout = window->layout()) layout->activate();  // the size its contents need
    const QSize room = available.size().shrunkBy(kDesktopFrame);
    const QSize size = window->size();
    if (size.width() <= room.width() && size.height() <= room.height()) return;
    window->resize(size.boundedTo(room));
    // A window's position is its frame's corner; the window and its frame lie within the area.
    const QSize needed = window->size().grownBy(kDesktopFrame);
    const QPoint at = window->frameGeometry().topLeft();
    const int x = std::clamp(at.x(), available.left(),
                             std::max(available.left(), available.x() + available.width() - needed.width()));
    const int y = std::clamp(at.y(), available.top(),
                             std::max(available.top(), available.y() + available.height() - needed.height()));
    window->move(x, y);
}

void FitOnScreen(QWidget* window) {
    const QWidget* owner = window->parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) FitOnScreen(window, screen->availableGeometry());
}
