// The user's path to a file in the editor: the program started with a file, as `corvidane FILE`,
// until the editor has painted. The program starts as main() starts it (the same windows, the same
// start-up), offscreen, and the process ends right after the paint asked for, so timing the whole
// process (bench/compare_editor_start.sh, hyperfine) times what the user waits for.
//
//   editor_start_gui_bench files DIR              writes tiny.fas, lines60.fas and oneline.fas into DIR
//   editor_start_gui_bench window FOLDER FILE     ends when the editor window first paints
//   editor_start_gui_bench text FOLDER FILE       ends when the editor has painted the file's first page
//
// FOLDER is the program folder (settings and work folder); its settings are made so that the start is
// an ordinary one (no first-run News). lines60.fas: 30,000,000 bytes of records of 1,000,000 letters
// on lines of 60; oneline.fas: one record whose 30 MB of letters stand on one line; tiny.fas: one short
// record, for the program's own start.

#include <unistd.h>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/AnalysisWindows.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "batch/BatchWindows.h"
#include "bench/BenchRandom.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/desktop/ProgramFolder.h"
#include "model/desktop/ProgramSettings.h"
#include "model/files/TextFileWriter.h"

namespace {
constexpr std::size_t kFileBytes = 30'000'000;

std::string Letters(BenchRandom& random, std::size_t count) {
    static constexpr char bases[] = "ACGT";
    std::string letters(count, 'A');
    for (char& letter : letters) letter = bases[random.next() % 4];
    return letters;
}

bool WriteFiles(const std::string& folder) {
    BenchRandom random;
    TextFileWriter tiny(folder + "/tiny.fas");
    tiny.Write(">tiny\r\nACGTACGTAC\r\n");
    TextFileWriter lines(folder + "/lines60.fas");
    // At most kFileBytes: a larger file is refused from the command line.
    std::size_t written = 0;
    for (int record = 1; written + 80 < kFileBytes; ++record) {
        const std::string header = ">contig" + std::to_string(record) + "\r\n";
        lines.Write(header);
        written += header.size();
        for (int line = 0; line < 1'000'000 / 60 && written + 62 <= kFileBytes; ++line) {
            lines.Write(Letters(random, 60) + "\r\n");
            written += 62;
        }
    }
    TextFileWriter oneLine(folder + "/oneline.fas");
    oneLine.Write(">one whole chromosome\r\n");
    oneLine.Write(Letters(random, kFileBytes - 25));
    oneLine.Write("\r\n");
    return tiny.Close() && lines.Close() && oneLine.Close();
}

// Ends the process once the paint asked for is done: a paint event of the editor window (window), or
// of its text box's page while the box holds text (text).
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(bool textPage) : textPage_(textPage) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && wanted(watched))
            // Queued: the paint in hand is drawn and flushed first.
            QMetaObject::invokeMethod(
                qApp, [] { _exit(0); }, Qt::QueuedConnection);
        return false;
    }

private:
    bool wanted(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !qobject_cast<EditorWindow*>(widget->window())) return false;
        if (!textPage_) return true;
        auto* box = qobject_cast<SequenceTextView*>(widget->parentWidget());
        return box && widget == box->viewport() && box->objectName() == QStringLiteral("超级编辑框1") &&
               !box->isEmpty();
    }
    bool textPage_;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "files") == 0) return WriteFiles(argv[2]) ? 0 : 1;
    if (argc != 4 || (std::strcmp(argv[1], "window") != 0 && std::strcmp(argv[1], "text") != 0)) {
        std::fprintf(stderr, "usage: %s files DIR | window FOLDER FILE | text FOLDER FILE\n", argv[0]);
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetProgramFolder(argv[2]);
    for (const Outcome& stored :
         {WriteSetting(Setting::CurrentVersion, VersionText), WriteSetting(Setting::FirstRun, "0")}) {
        if (stored) continue;
        std::fprintf(stderr, "%s\n", stored.why().c_str());
        return 2;
    }

    // The program's command line: its path and the file.
    int programArgc = 2;
    char* programArgv[] = {argv[0], argv[3], nullptr};
    QApplication application(programArgc, programArgv);
    PaintWatcher watcher(std::strcmp(argv[1], "text") == 0);
    application.installEventFilter(&watcher);
    // A start that never shows the editor (a refused file, a question) fails instead of waiting.
    QTimer::singleShot(60'000, &application, [] {
        std::fprintf(stderr, "the editor did not paint within a minute\n");
        _exit(1);
    });
    ProgramStart([] {
        RegisterBatchWindows();
        RegisterAnalysisWindows();
    });
    std::fprintf(stderr, "the editor never painted\n");
    return 1;
}
