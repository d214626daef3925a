/*
 * Implements the GUI test helpers: a wait that keeps the Qt event loop turning, a temporary
 * program folder that puts the previous one back when it goes, and a log of window opens for the
 * whole binary. That log is a single function-local list. The observer installed by
 * RecordOpenedWindows appends to it, and ClearOpenedWindows empties it.
 */
#include "support/GuiTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <filesystem>

#include "analysis/AnalysisWindows.h"
#include "app/Startup.h"
#include "batch/BatchWindows.h"
#include "editor/EditorWindow.h"
#include "model/desktop/ProgramFolder.h"
#include "ui/ProgramValues.h"

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested first, so one that already holds returns true even with a zero
        // timeout.
        if (timer.elapsed() > timeout.count()) return false;
        // Handles events for at most 20 ms, then sleeps 2 ms, before testing again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

bool FinishedLoading(EditorWindow& editor) {
    return WaitUntil([&] { return !editor.loading(); });
}

TestProgramFolder::TestProgramFolder() : TempFolder("corvidane-program-"), previous_(ProgramFolder()) {
    std::error_code ignored;
    // A failed link is ignored, and the folder is switched anyway.
    std::filesystem::create_directory_symlink(std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/tools",
                                              file("tools"), ignored);
    SetProgramFolder(path());
}

// Puts back the folder that was in use when this one was made.
TestProgramFolder::~TestProgramFolder() { SetProgramFolder(previous_); }

void TestProgramFolder::startProgram() const {
    InitGlobals();
    g_TempFolder = path() + "/tmp/";
    std::filesystem::create_directories(g_TempFolder);
}

namespace {
QList<WindowRegistry::OpenRecord>& Opened() {
    static QList<WindowRegistry::OpenRecord> opened;
    return opened;
}
}  // namespace

const QList<WindowRegistry::OpenRecord>& OpenedWindows() { return Opened(); }
void ClearOpenedWindows() { Opened().clear(); }
void RecordOpenedWindows() {
    WindowRegistry::instance().setOpenObserver(
        [](const WindowRegistry::OpenRecord& record) { Opened().append(record); });
}

void RegisterEveryWindow() {
    RegisterFrameWindows();
    RegisterBatchWindows();
    RegisterAnalysisWindows();
}
