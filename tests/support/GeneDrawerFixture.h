#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <string>

#include "analysis/genedrawer/GeneDrawerWindow.h"
#include "analysis/genedrawer/SequenceDrawingWidget.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingDialogs.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

// The GeneDrawer window on its sequences page, with a program folder, a work folder inside it,
// answered dialogs and a data folder of the test's own (the program state guard puts the work folder
// back). run() draws from the page's text and waits for the placements.
class GeneDrawerFixture : public ::testing::Test {
protected:
    GeneDrawerFixture() {
        g_TempFolder = program.path() + "/tmp/";
        std::filesystem::create_directories(g_TempFolder);
    }

    void run(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        Unit<QPushButton>(&window, "按钮8")->click();
        EXPECT_FALSE(Unit<QPushButton>(&window, "按钮8")->isEnabled()) << "Run is off while the drawing runs";
        ASSERT_TRUE(WaitUntil([&] { return !page()->isRunning() && page()->placements(); }, timeout));
        QCoreApplication::processEvents();
    }
    void run(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        page()->text()->setPlainText(Q(text));
        run(timeout);
    }
    SequenceDrawingWidget* page() const { return window.sequencePage(); }
    QRgb pixel(int x, int y) const { return page()->board().pixel(x, y); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    GeneDrawerWindow window;
};
