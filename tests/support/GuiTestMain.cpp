#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <cstdio>

#include "support/GuiTestSupport.h"
#include "support/ProgramStateGuard.h"
#include "ui/BackgroundJob.h"

namespace {
// A window closed during a run lets its worker go, which then ends on its own: the next test does not
// begin while such a worker still works, and one that never ends is named.
class ReleasedWorkersGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60))) return;
        std::fprintf(stderr, "[ WORKERS  ] %s.%s left a worker running a minute after its window closed\n",
                     test.test_suite_name(), test.name());
    }
};
}  // namespace

// GUI tests share one QApplication; they run offscreen (ctest sets QT_QPA_PLATFORM), on a screen of a
// laptop's size, 1366 x 768, where every window must open within the screen.
int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" CORVIDANE_SOURCE_DIR "/tests/support/offscreen-laptop.json");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateGuard);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleasedWorkersGuard);
    RecordOpenedWindows();
    return RUN_ALL_TESTS();
}
