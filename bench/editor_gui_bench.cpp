// The sequence editor on large files, offscreen: the time from asking for a file to its first page
// drawn, and from pressing "1Line" to the sequential view drawn. Inner figures: what the user waits
// for, the program started with a file until the page shows, is bench/compare_editor_start.sh.
//
//   editor_gui_bench [benchmark flags]
//
// Two generated files of 30,000,000 bytes (the largest the program opens from its callers):
// "lines60": records of 1,000,000 letters on lines of 60, so the sequential view makes lines of a
// million letters; "oneline": one record whose 30 MB of letters stand on one line.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchRandom.h"
#include "editor/EditorWindow.h"
#include "model/basics/HugePages.h"
#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "ui/ProgramValues.h"

namespace {
constexpr std::size_t kFileBytes = 30'000'000;

// The bench's files, removed at exit.
std::string Folder() {
    static const ScratchFolder folder("", "corvidane-editor-bench");
    return folder.path();
}

std::string Letters(BenchRandom& random, std::size_t count) {
    static constexpr char bases[] = "ACGT";
    std::string letters(count, 'A');
    for (char& letter : letters) letter = bases[random.next() % 4];
    return letters;
}

// The file of a kind, made once.
std::string File(bool oneLine) {
    const std::string path = Folder() + (oneLine ? "/oneline.fas" : "/lines60.fas");
    if (std::filesystem::exists(path)) return path;
    BenchRandom random;
    TextFileWriter out(path);
    if (oneLine) {
        out.Write(">one whole chromosome\r\n");
        out.Write(Letters(random, kFileBytes - 25));
        out.Write("\r\n");
    } else {
        std::size_t written = 0;
        for (int record = 1; written < kFileBytes; ++record) {
            const std::string header = ">contig" + std::to_string(record) + "\r\n";
            out.Write(header);
            written += header.size();
            for (int line = 0; line < 1'000'000 / 60 && written < kFileBytes; ++line) {
                out.Write(Letters(random, 60) + "\r\n");
                written += 62;
            }
        }
    }
    if (!out.Close()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

// The editor reads its file on a worker: waits until the text is there.
void WaitForText(EditorWindow& editor) {
    while (editor.loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Draws what the editor shows, as the screen would.
void DrawWindow(EditorWindow& editor) {
    QImage image = editor.grab().toImage();
    benchmark::DoNotOptimize(image.constBits());
}

void BM_OpenToFirstPage(benchmark::State& state) {
    const std::string path = File(state.range(0) == 1);
    for (auto _ : state) {
        g_EditorPendingFile = path;
        EditorWindow editor(nullptr);
        editor.show();
        WaitForText(editor);
        DrawWindow(editor);
        state.PauseTiming();
        editor.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "oneline" : "lines60");
}

void BM_SequentialView(benchmark::State& state) {
    g_EditorPendingFile = File(state.range(0) == 1);
    EditorWindow editor(nullptr);
    editor.show();
    WaitForText(editor);
    DrawWindow(editor);
    QAction* oneLine = editor.toolBarAction(EditorWindow::OneLineButton);
    for (auto _ : state) {
        oneLine->trigger();
        DrawWindow(editor);
        state.PauseTiming();
        oneLine->trigger();  // back to the text as opened
        DrawWindow(editor);
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "oneline" : "lines60");
}

BENCHMARK(BM_OpenToFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SequentialView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    g_TempFolder = Folder() + "/";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
