#include <gtest/gtest.h>

#include <QApplication>

#include "support/GuiTestSupport.h"
#include "support/ProgramStateGuard.h"

// GUI tests share one QApplication; they run offscreen (ctest sets QT_QPA_PLATFORM).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateGuard);
    RecordOpenedWindows();
    return RUN_ALL_TESTS();
}
