#pragma once
#include <gtest/gtest.h>

#include <QListWidget>
#include <chrono>
#include <memory>

#include "support/GuiTestSupport.h"
#include "support/RecordingDialogs.h"
#include "ui/BackgroundJob.h"
#include "ui/Units.h"

// One tool window of type W with a program folder, answered message boxes and a data folder of the
// test's own; the window goes first, and a run it let go ends before the folders it may still write to.
template <class W>
class ToolWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<W>(nullptr); }
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));
    }

    template <class T>
    T* unit(const char* name) const {
        T* found = Unit<T>(window.get(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The shared file list of a batch tool window.
    QListWidget* list() const { return unit<QListWidget>("选择列表框1"); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    std::unique_ptr<W> window;
};
