#pragma once
#include <QString>
#include <chrono>
#include <functional>

#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"
#include "ui/WindowRegistry.h"

class EditorWindow;

// Processes events until the condition holds or the time runs out; returns the condition.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Waits until the editor has read the file it opens; false when it takes too long.
bool FinishedLoading(EditorWindow& editor);

// A temporary program folder: the program's settings and work folder go there, and its tools/
// links point at the build's program folder, so tests never touch the real one or each other.
class TestProgramFolder : public TempFolder {
public:
    TestProgramFolder();
    ~TestProgramFolder();

    // The program's globals as it sets them at start, with this folder's tmp/ as the work folder,
    // made as the program makes it.
    void startProgram() const;

private:
    std::string previous_;
};

// Registers every window the program has (frame, batch and analysis), as the program does at start.
void RegisterEveryWindow();

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// Every window open request made through the registry since the last ClearOpenedWindows(), in order
// (recorded for the whole test binary; each test starts with an empty record).
const QList<WindowRegistry::OpenRecord>& OpenedWindows();
void ClearOpenedWindows();
void RecordOpenedWindows();  // installs the recorder; GuiTestMain does it once
