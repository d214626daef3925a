// Batch runs through the real windows (offscreen) against their run functions alone.
//
//   window_bench genes DIR FILES RECORDS    writes FILES gene files of RECORDS records into DIR
//   window_bench small DIR FILES            writes FILES small alignment inputs (6 records) into DIR
//   window_bench dna2aa-window DIR          DNA2AA window: drop DIR, Run, wait for the end message
//   window_bench dna2aa-run DIR             the DNA2AA run function alone over DIR's .fas files
//   window_bench align-window DIR           Align window, MUSCLE: drop DIR, Run, wait for the message
//   window_bench align-run DIR              the aligner run function alone, MUSCLE
//
// The window modes print how long filling the list and the run took (seconds) on standard error;
// bench/compare_windows.sh times whole processes with hyperfine and prints the ratios. Outputs of an
// earlier run must be removed first: a drop ticks them as inputs, and aligned files are skipped.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/dna2aa/Dna2AaRun.h"
#include "analysis/dna2aa/Dna2AaWindow.h"
#include "batch/align/AlignWindow.h"
#include "batch/align/AlignerRun.h"
#include "bench/BenchFiles.h"
#include "model/ProgramFolder.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {

BatchItems ItemsOf(const std::string& folder) {
    BatchItems items;
    for (const std::string& file : BenchFolderInputs(folder)) items.push_back({static_cast<int>(items.size()), file});
    return items;
}

// A private work folder for the aligners, removed at exit.
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvidane-window-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Answers every dialog at once and keeps the titles of the message boxes.
class AnsweringDialogs : public DialogService {
public:
    MessageAnswer message(const MessageRequest& request) override {
        titles.push_back(request.title);
        return MessageAnswer::Ok;
    }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    QString openFile(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }
    QString chooseFolder(const FileDialogRequest&) override { return {}; }
    std::optional<QString> askText(const TextRequest&) override { return std::nullopt; }

    QStringList titles;
};

// Processor time of the calling thread: what the window itself costs, apart from the run's worker.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void ProcessEventsUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Drops the folder on the window's list, presses Run and waits for the end message; prints the times.
int RunWindow(BatchToolWindow& window, const std::string& folder, const char* runButton) {
    const auto dialogs = std::make_shared<AnsweringDialogs>();
    DialogService::install(dialogs);
    window.show();
    QElapsedTimer timer;
    timer.start();
    window.addDroppedFiles({QString::fromStdString(folder)});
    ProcessEventsUntil([&] { return !window.dropsPending(); });
    const double filled = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const int files = window.fileList()->count();

    timer.restart();
    const double guiBefore = ThreadCpuSeconds();
    Unit<QAbstractButton>(&window, runButton)->click();
    ProcessEventsUntil([&] { return !dialogs->titles.isEmpty(); });
    const double ran = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const double gui = ThreadCpuSeconds() - guiBefore;
    std::fprintf(stderr,
                 "%d files listed in %.3f s; run to its end message in %.3f s, of which the window's own thread "
                 "worked %.3f s; %d rows after it\n",
                 files, filled, ran, gui, window.fileList()->count());
    const bool completed = dialogs->titles.first() == "Info:";
    DialogService::install(nullptr);
    return completed ? 0 : 1;
}

int Dna2AaWindowRun(const std::string& folder) {
    Dna2AaWindow window(nullptr);
    return RunWindow(window, folder, "按钮dna2aa_run");
}

int AlignWindowRun(const std::string& folder) {
    const WorkFolder work;
    g_TempFolder = work.path() + "/";
    g_AlignMode = 9;
    AlignWindow window(nullptr);
    Unit<QRadioButton>(&window, "单选框align_muscle")->click();
    return RunWindow(window, folder, "按钮_align_run1");
}

int Dna2AaRunAlone(const std::string& folder) {
    SilentReporter reporter;
    TranslateFiles({ItemsOf(folder), 0}, reporter);
    return 0;
}

int AlignRunAlone(const std::string& folder) {
    const WorkFolder work;
    AlignFilesOptions options;
    options.items = ItemsOf(folder);
    options.aligner = Aligner::Muscle;
    options.workFolder = work.path();
    SilentReporter reporter;
    AlignFiles(options, reporter);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: window_bench genes DIR FILES RECORDS | small DIR FILES | "
                 "dna2aa-window DIR | dna2aa-run DIR | align-window DIR | align-run DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    if (mode == "genes" && argc == 5) {
        const int records = std::atoi(argv[4]);
        return WriteBenchFolder(folder, std::atoi(argv[3]), "gene",
                                [records](BenchRandom& random) { return BenchGeneFile(random, records); })
                   ? 0
                   : 1;
    }
    if (mode == "small" && argc == 4)
        return WriteBenchFolder(folder, std::atoi(argv[3]), "small",
                                [](BenchRandom& random) { return BenchAlignmentInput(random, 6); })
                   ? 0
                   : 1;
    // The aligners are found through the build's program folder, as the tests find them.
    SetProgramFolder(CORVIDANE_BUILD_PROGRAM_DIR);
    if (mode == "dna2aa-run") return Dna2AaRunAlone(folder);
    if (mode == "align-run") return AlignRunAlone(folder);
    if (mode != "dna2aa-window" && mode != "align-window") return Usage();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return mode == "dna2aa-window" ? Dna2AaWindowRun(folder) : AlignWindowRun(folder);
}
