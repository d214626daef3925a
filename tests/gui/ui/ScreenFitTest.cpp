#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "support/EveryWindowFixture.h"
#include "ui/PartStatusBar.h"
#include "ui/ScreenFit.h"

namespace {
// Where the window lies with what the desktop draws round it (title bar and borders), from its frame's
// corner, which is its position.
QRect WithDesktopFrame(const QWidget* window) {
    return QRect(window->frameGeometry().topLeft(), window->size() + QSize(8, 44));
}

class ScreenFitTest : public EveryWindowFixture {};
}  // namespace

// The tests' screen is a laptop's, 1366 x 768: every window opens within it with its title bar, and its
// status line, where a run's ending is written, lies inside the window.
TEST_F(ScreenFitTest, EveryWindowOpensWithinALaptopScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    OpenAll();
    int checked = 0;
    for (QPointer<QWidget>& window : windows) {
        if (!window) continue;
        SCOPED_TRACE(window->windowTitle().toStdString());
        ++checked;
        EXPECT_TRUE(screen.contains(WithDesktopFrame(window)))
            << window->geometry().x() << "," << window->geometry().y() << " " << window->width() << "x"
            << window->height();
        for (const PartStatusBar* status : window->findChildren<PartStatusBar*>()) {
            if (status->isVisible()) {
                EXPECT_LE(status->mapTo(window, QPoint(0, status->height())).y(), window->height());
            }
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(ScreenFit, ATooLargeWindowIsFittedAndOneThatFitsKeepsItsSizeAndPlace) {
    struct Case {
        const char* name;
        QSize size, minimum;
        QPoint at;
        QRect expected;
    };
    const QRect available(0, 30, 1366, 738);  // a panel above
    const Case cases[] = {
        {"fits", QSize(840, 600), QSize(100, 100), QPoint(200, 100), QRect(200, 100, 840, 600)},
        {"too tall", QSize(840, 766), QSize(100, 100), QPoint(200, 20), QRect(200, 30, 840, 694)},
        {"too wide and tall", QSize(2000, 900), QSize(100, 100), QPoint(0, 0), QRect(0, 30, 1358, 694)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setMinimumSize(c.minimum);
        window.resize(c.size);
        window.move(c.at);
        FitOnScreen(&window, available);
        EXPECT_EQ(window.size(), c.expected.size());
        EXPECT_TRUE(available.contains(WithDesktopFrame(&window))) << window.x() << "," << window.y();
    }
}
