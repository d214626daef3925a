// Batch runs through the real windows (offscreen) against their run functions alone.
//
//   window_bench genes DIR FILES RECORDS    writes FILES gene files of RECORDS records into DIR
//   window_bench small DIR FILES            writes FILES small alignment inputs (6 records) into DIR
//   window_bench dna2aa-window DIR          DNA2AA window: drop DIR, Run, wait for the end message
//   window_bench dna2aa-run DIR             the DNA2AA run function alone over DIR's .fas files
//   window_bench pairs DIR FILES            writes FILES two-record inputs (one gene's pair) into DIR
//   window_bench cmp2seq-window DIR         Cmp2Seq window, DNA, aligning each pair first (MUSCLE):
//                                           drop DIR, Run, wait for the message
//   window_bench cmp2seq-run DIR            the pair comparison run function alone, the same options
//   window_bench codeml-inputs DIR FILES    writes FILES codon alignments (3 species) into DIR, the
//                                           tree into DIR.tre and, per alignment, what codeml gets
//                                           from the run (control, PAML copy, tree) into DIR.loop/<i>/
//   window_bench codeml-run DIR WORK        the codeml batch run function (one-ratio model, one run
//                                           per alignment) over DIR's .fas files, work folder WORK
//   window_bench primer-inputs DIR FILES    writes FILES templates into DIR/templates.fas and each
//                                           one's primer3_core input record into DIR/records/
//   window_bench primer-run DIR WORK        the primer design run function over DIR/templates.fas,
//                                           the window's default settings, work folder WORK
//   window_bench align-window DIR           Align window, MUSCLE: drop DIR, Run, wait for the message
//   window_bench align-run DIR              the aligner run function alone, MUSCLE
//   window_bench getorf-window DIR          GetORF window (longest ORF, defaults): drop DIR, Run, wait
//   window_bench getorf-run DIR             the ORF run function alone over DIR's .fas files
//   window_bench sort-window DIR            Sort window (by name): drop DIR, Run, wait for the message
//   window_bench sort-run DIR               the sort run function alone, by name
//   window_bench idsort-window DIR          Sort window, user order: the ID list of DIR.ids in its box,
//                                           drop DIR, Run, wait for the message
//   window_bench idsort-run DIR             the sort run function alone, by the ID list of DIR.ids
//   window_bench rename-run DIR             the prefix renaming run function alone (prefix Corvidane)
//   window_bench merge-window DIR           Merge window, concatenation by the IDs it proposes from
//                                           the first file: drop DIR, wait for the proposal, Run, wait
//   window_bench merge-run DIR OUT          the concatenation run function alone, the same IDs, into OUT
//   window_bench rename-window DIR          Sort window, renaming with the prefix Corvidane: drop DIR,
//                                           Rename, wait until the run has ended
//   window_bench copy-floor DIR             the floor of a batch that writes one output a file: reads
//                                           each .fas file of DIR and writes a copy beside it
//                                           (DIR/<name>.copy.fasta), without syncing
//   window_bench copy-sync-floor DIR        the same, each copy synced (fdatasync) before the next
//   window_bench filter-window PAGE DIR     a Filter page through the window: drop DIR, Run, wait
//   window_bench filter-run PAGE DIR        that page's run function alone over DIR's .fas files
//                                           PAGE: ids (extract by a name list), keyword (two keywords,
//                                           a file each), codon (all three positions), gap (defaults),
//                                           length (1,000 to 5,000 bases), tooshort (the length page's
//                                           check for too short records, "Run for non-alignment")
//
// The window modes print how long filling the list and the run took (seconds) on standard error;
// bench/compare_windows.sh times whole processes with hyperfine and prints the ratios. Outputs of an
// earlier run must be removed first: a drop ticks them as inputs, and aligned files are skipped. The
// Merge window writes beside DIR (DIR_<timestamp>.concatenated.fasta).

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "analysis/cmp2seq/Cmp2SeqWindow.h"
#include "analysis/codeml/CodemlRun.h"
#include "analysis/dna2aa/Dna2AaRun.h"
#include "analysis/dna2aa/Dna2AaWindow.h"
#include "analysis/getorf/GetOrfRun.h"
#include "analysis/getorf/GetOrfWindow.h"
#include "analysis/primer/PrimerRun.h"
#include "batch/align/AlignWindow.h"
#include "batch/align/AlignerRun.h"
#include "batch/filter/CodonRun.h"
#include "batch/filter/FilterWindow.h"
#include "batch/filter/GapCutRun.h"
#include "batch/filter/IdListRun.h"
#include "batch/filter/KeywordRun.h"
#include "batch/filter/LengthFilterRun.h"
#include "batch/merge/MergeDefaults.h"
#include "batch/merge/MergeRun.h"
#include "batch/merge/MergeWindow.h"
#include "batch/sort/SortRun.h"
#include "batch/sort/SortWindow.h"
#include "bench/BenchFiles.h"
#include "model/files/FileHelpers.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/ScratchFolder.h"
#include "model/sequences/SequenceSet.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/RunsGoingOn.h"
#include "ui/Units.h"

namespace {

BatchItems ItemsOf(const std::string& folder) {
    BatchItems items;
    for (const std::string& file : BenchFolderInputs(folder)) items.push_back({static_cast<int>(items.size()), file});
    return items;
}

// Prefix of the private work folder of a run (aligners' and other external programs' files),
// removed when the run ends.
constexpr const char* kWorkFolderPrefix = "corvidane-window-bench";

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

// Drops the folder on the window's list, waits until it is listed and ready (what a window still
// reads after a drop), presses Run and waits for the end message; prints the times. The run completed
// when the first message has the window's completion title. A run that ends without a message (its
// status says it) is waited for until it ends, and completed when the status is completedStatus.
int RunWindow(BatchToolWindow& window, const std::string& folder, const char* runButton,
              const QString& completedTitle = QStringLiteral("Info:"), const std::function<bool()>& ready = {},
              const QString& completedStatus = {}) {
    const auto dialogs = std::make_shared<AnsweringDialogs>();
    DialogService::install(dialogs);
    window.show();
    QElapsedTimer timer;
    timer.start();
    window.addDroppedFiles({QString::fromStdString(folder)});
    ProcessEventsUntil([&] { return !window.dropsPending() && (!ready || ready()); });
    const double filled = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const int files = window.fileList()->count();

    timer.restart();
    const double guiBefore = ThreadCpuSeconds();
    Unit<QAbstractButton>(&window, runButton)->click();
    if (completedStatus.isEmpty())
        ProcessEventsUntil([&] { return !dialogs->titles.isEmpty(); });
    else
        ProcessEventsUntil([&] { return !RunGoingOnIn(&window); });
    const double ran = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const double gui = ThreadCpuSeconds() - guiBefore;
    std::fprintf(stderr,
                 "%d files listed in %.3f s; run to its end message in %.3f s, of which the window's own thread "
                 "worked %.3f s; %d rows after it\n",
                 files, filled, ran, gui, window.fileList()->count());
    const bool completed = completedStatus.isEmpty() ? dialogs->titles.first() == completedTitle
                                                     : dialogs->titles.isEmpty() && window.status() == completedStatus;
    DialogService::install(nullptr);
    return completed ? 0 : 1;
}

int Dna2AaWindowRun(const std::string& folder) {
    Dna2AaWindow window(nullptr);
    return RunWindow(window, folder, "按钮dna2aa_run");
}

int AlignWindowRun(const std::string& folder) {
    const ScratchFolder work("", kWorkFolderPrefix);
    g_TempFolder = work.path() + "/";
    g_AlignMode = 9;
    AlignWindow window(nullptr);
    Unit<QRadioButton>(&window, "单选框align_muscle")->click();
    return RunWindow(window, folder, "按钮_align_run1");
}

int Cmp2SeqWindowRun(const std::string& folder) {
    const ScratchFolder work("", kWorkFolderPrefix);
    g_TempFolder = work.path() + "/";
    Cmp2SeqWindow window(nullptr);
    Unit<QAbstractButton>(&window, "选择框1")->setChecked(false);  // not aligned: align each pair first
    return RunWindow(window, folder, "按钮_Comp_Run");
}

int GetOrfWindowRun(const std::string& folder) {
    GetOrfWindow window(nullptr);
    return RunWindow(window, folder, "按钮getorf_run");
}

int SortWindowRun(const std::string& folder) {
    SortWindow window(nullptr);
    return RunWindow(window, folder, "按钮_Sort_Run", QStringLiteral("Inf:"));
}

// The list of the ID-list sort: the file beside the folder, DIR.ids.
std::string IdListOf(const std::string& folder) { return ReadTextFile(folder + ".ids").text; }

int IdSortWindowRun(const std::string& folder) {
    SortWindow window(nullptr);
    Unit<QRadioButton>(&window, "单选框_Sort_User_ID")->click();
    Unit<QPlainTextEdit>(&window, "编辑框_Sort_User_IDs")->setPlainText(QString::fromStdString(IdListOf(folder)));
    return RunWindow(window, folder, "按钮_Sort_Run", QStringLiteral("Inf:"));
}

int MergeWindowRun(const std::string& folder) {
    MergeWindow window(nullptr);
    return RunWindow(window, folder, "按钮merge_run", QStringLiteral("Inf:"), [&] { return !window.namesPending(); });
}

// Drops the folder on the Sort window, presses Rename and waits until the run has ended (the
// renaming ends without a message box).
int RenameWindowRun(const std::string& folder) {
    SortWindow window(nullptr);
    window.show();
    QElapsedTimer timer;
    timer.start();
    window.addDroppedFiles({QString::fromStdString(folder)});
    ProcessEventsUntil([&] { return !window.dropsPending(); });
    const double filled = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    const double guiBefore = ThreadCpuSeconds();
    Unit<QAbstractButton>(&window, "按钮2")->click();
    ProcessEventsUntil([&] { return !window.runsPending(); });
    std::fprintf(stderr,
                 "%d files listed in %.3f s; run to its end in %.3f s, of which the window's own thread worked %.3f s\n",
                 window.fileList()->count(), filled, static_cast<double>(timer.nsecsElapsed()) / 1e9,
                 ThreadCpuSeconds() - guiBefore);
    return 0;
}

// Reads each input whole and writes a copy beside it: what any batch that writes one output a file
// cannot do without. With sync, each copy is on the disk before the next is read.
int CopyFloor(const std::string& folder, bool sync) {
    for (const std::string& input : BenchFolderInputs(folder)) {
        const std::optional<std::string> bytes = ReadWholeFile(input);
        const std::string copy = PathWithoutExtension(input) + ".copy.fasta";
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (!bytes || fd < 0) return 1;
        const bool written = ::write(fd, bytes->data(), bytes->size()) == static_cast<ssize_t>(bytes->size()) &&
                             (!sync || ::fdatasync(fd) == 0);
        if (::close(fd) != 0 || !written) return 1;
    }
    return 0;
}

int GetOrfRunAlone(const std::string& folder) {
    GetOrfOptions options;
    options.items = ItemsOf(folder);
    SilentReporter reporter;
    FindOrfsInFiles(options, reporter);
    return 0;
}

int SortRunAlone(const std::string& folder) {
    SortOptions options;
    options.items = ItemsOf(folder);
    options.method = 1;
    SilentReporter reporter;
    SortFiles(options, reporter);
    return reporter.shortfalls == 0 ? 0 : 1;
}

int IdSortRunAlone(const std::string& folder) {
    SortOptions options;
    options.items = ItemsOf(folder);
    options.method = 4;  // by the ID list
    options.idList = IdListOf(folder);
    SilentReporter reporter;
    SortFiles(options, reporter);
    return reporter.shortfalls == 0 ? 0 : 1;
}

int RenameRunAlone(const std::string& folder) {
    SilentReporter reporter;
    RenameWithPrefix(ItemsOf(folder), "Corvidane", reporter);
    return reporter.shortfalls == 0 ? 0 : 1;
}

// The IDs come from the first file, as the window proposes them.
int MergeRunAlone(const std::string& folder, const std::string& output) {
    MergeOptions options;
    options.items = ItemsOf(folder);
    if (options.items.empty()) return 1;
    options.outputPath = output;
    options.namesText =
        MergeDefaultOutput(options.items.front().path, MergeMode::ConcatenateByIds, "").namesText.value_or("");
    SilentReporter reporter;
    return ConcatenateByIds(options, reporter).written ? 0 : 1;
}

int Dna2AaRunAlone(const std::string& folder) {
    SilentReporter reporter;
    TranslateFiles({ItemsOf(folder), 0}, reporter);
    return 0;
}

int AlignRunAlone(const std::string& folder) {
    const ScratchFolder work("", kWorkFolderPrefix);
    AlignFilesOptions options;
    options.items = ItemsOf(folder);
    options.aligner = Aligner::Muscle;
    options.workFolder = work.path();
    SilentReporter reporter;
    AlignFiles(options, reporter);
    return 0;
}

// The Filter pages that work on many files without an external program, each with the same options
// through the window and through its run function alone. The gene files name their records
// "species<r> gene", r from 0 to 49.
constexpr const char* kFilterIds = "species3\r\nspecies17\r\nspecies42\r\n";
constexpr const char* kFilterKeywords = "species1\r\nspecies2\r\n";
constexpr long long kFilterMinimumLength = 1000;
constexpr long long kFilterMaximumLength = 5000;

int FilterWindowRun(const std::string& page, const std::string& folder) {
    FilterWindow window(nullptr);
    const auto show = [&](int index) { window.pages()->setCurrentIndex(index); };
    if (page == "ids") {
        show(0);
        Unit<QPlainTextEdit>(&window, "编辑框_IDlist")->setPlainText(QString::fromLatin1(kFilterIds));
        return RunWindow(window, folder, "按钮_Filter_Run1");
    }
    if (page == "keyword") {
        show(1);
        Unit<QPlainTextEdit>(&window, "编辑框_Class_User_IDs")->setPlainText(QString::fromLatin1(kFilterKeywords));
        return RunWindow(window, folder, "按钮_class_Run");
    }
    if (page == "codon") {
        show(2);
        return RunWindow(window, folder, "按钮_Filter_Run2");
    }
    if (page == "gap") {
        show(3);
        return RunWindow(window, folder, "按钮_cut_run", QStringLiteral("Info: "));
    }
    if (page == "length") {
        show(4);
        Unit<QLineEdit>(&window, "编辑框filter_len_1")->setText(QString::number(kFilterMinimumLength));
        Unit<QLineEdit>(&window, "编辑框filter_len_2")->setText(QString::number(kFilterMaximumLength));
        return RunWindow(window, folder, "超级按钮1");
    }
    if (page == "tooshort") {
        show(4);
        return RunWindow(window, folder, "超级按钮3", {}, {}, QStringLiteral("Info: Filtration Completed!"));
    }
    return 2;
}

int FilterRunAlone(const std::string& page, const std::string& folder) {
    SilentReporter reporter;
    if (page == "ids") {
        IdListOptions options{ItemsOf(folder), kFilterIds};
        ExtractOrRemoveByIds(options, reporter);
        return reporter.shortfalls == 0 ? 0 : 1;
    }
    if (page == "keyword") {
        KeywordOptions options{ItemsOf(folder), kFilterKeywords};
        ClassifyByKeywords(options, reporter);
        return reporter.shortfalls == 0 ? 0 : 1;
    }
    if (page == "codon") {
        ExtractCodonPositions({ItemsOf(folder)}, reporter);
        return reporter.shortfalls == 0 ? 0 : 1;
    }
    if (page == "gap") return CutGapColumns({ItemsOf(folder)}, reporter) ? 0 : 1;
    if (page == "length") {
        LengthFilterOptions options{ItemsOf(folder)};
        options.minimum = kFilterMinimumLength;
        options.maximum = kFilterMaximumLength;
        return FilterByLength(options, reporter) == LengthFilterEnd::Completed ? 0 : 1;
    }
    if (page == "tooshort") return ReportTooShortSequences(ItemsOf(folder), reporter) && reporter.shortfalls == 0 ? 0 : 1;
    return 2;
}

// codeml's settings for the batch: the one-ratio model, one run per alignment, equal codon
// frequencies and a fixed kappa, so that a run is short and the program's own time shows.
CodemlSettings CodemlBenchSettings() {
    CodemlSettings settings;
    settings.model = 0;
    settings.nsSites = "0";
    settings.codonFreq = 0;
    settings.fixKappa = 1;
    return settings;
}

// Alignments of three species of one gene (30 codons, a few changes each) and their tree; beside
// them, per alignment, the folder a plain loop runs codeml in, holding what the run gives codeml.
int WriteCodemlInputs(const std::string& folder, int files) {
    const std::string tree = "(s0,s1,s2);\r\n";
    if (!WriteBenchFolder(folder, files, "gene", [](BenchRandom& random) {
            static const char* const kCodons[] = {"ATG", "AAA", "CCC", "GGG", "TTT", "CTG", "GCT", "GAA"};
            std::string gene;
            for (int c = 0; c < 30; ++c) gene += kCodons[random.next() % 8];
            std::string text;
            for (int s = 0; s < 3; ++s) {
                std::string copy = gene;
                for (int change = 0; change < 2 * s; ++change)  // another sense codon: no stop codon
                    copy.replace(3 * (random.next() % 30), 3, kCodons[random.next() % 8]);
                text += ">s" + std::to_string(s) + "\n" + copy + "\n";
            }
            return text;
        }))
        return 1;
    std::ofstream(folder + ".tre", std::ios::binary) << tree;
    const CodemlSettings settings = CodemlBenchSettings();
    const std::string control =
        CodemlControlText(ControlValuesFor(settings, CodemlRunKind::Single, "input.paml", "tree.tre", "result.mlc"));
    for (const std::string& input : BenchFolderInputs(folder)) {
        const std::string loop = folder + ".loop/" + PathWithoutExtension(FileNameOfPath(input), false);
        std::filesystem::create_directories(loop);
        SequenceSet set;
        if (!set.LoadFasta(input) || !set.SavePaml(loop + "/input.paml")) return 1;
        std::ofstream(loop + "/tree.tre", std::ios::binary) << CodemlRunTreeText(tree);
        std::ofstream(loop + "/codeml.ctl", std::ios::binary) << control;
    }
    return 0;
}

int CodemlRunAlone(const std::string& folder, const std::string& work) {
    CodemlBatchOptions options;
    options.items = ItemsOf(folder);
    options.treeText = ReadTextFile(folder + ".tre").text;
    options.tempFolder = work + "/";
    options.outputPath = work + "/table.out";
    options.program = CodemlProgram();
    options.settings = CodemlBenchSettings();
    SilentReporter reporter;
    const CodemlBatchResult result = RunCodemlBatch(options, reporter);
    return result.tableWritten && result.failedRuns == 0 ? 0 : 1;
}

// Templates of 700 bases, and each one's input record as the run hands it to primer3_core.
int WritePrimerInputs(const std::string& folder, int files) {
    std::filesystem::create_directories(folder + "/records");
    BenchRandom random;
    std::string templates;
    const std::string settings = Primer3SettingsText(PrimerSettingsBoxes{});
    for (int f = 0; f < files; ++f) {
        PrimerTemplate primerTemplate{"template" + std::to_string(f), std::string(700, 'A')};
        for (char& base : primerTemplate.residues) base = "ACGT"[random.next() & 3];
        templates += ">" + primerTemplate.name + "\n" + primerTemplate.residues + "\n";
        char name[32];
        std::snprintf(name, sizeof name, "/records/%05d.txt", f);
        std::ofstream(folder + name, std::ios::binary) << Primer3InputRecord(primerTemplate, settings);
    }
    std::ofstream(folder + "/templates.fas", std::ios::binary) << templates;
    return 0;
}

int PrimerRunAlone(const std::string& folder, const std::string& work) {
    std::filesystem::create_directories(work);
    PrimerRunOptions options;
    options.inputText = ReadTextFile(folder + "/templates.fas").text;
    options.bareName = "template";
    options.settingsFile = Primer3SettingsPath(work + "/");
    options.workFolder = work;
    SilentReporter reporter;
    int failed = 0;
    const bool ran =
        DesignPrimers(options, reporter, [&](PrimerTemplateResult result) { failed += !result.error.empty(); }).ran;
    return ran && failed == 0 ? 0 : 1;
}

int Cmp2SeqRunAlone(const std::string& folder) {
    const ScratchFolder work("", kWorkFolderPrefix);
    Cmp2SeqOptions options;
    options.items = ItemsOf(folder);
    options.alignFirst = true;
    options.workFolder = work.path() + "/";
    SilentReporter reporter;
    // A pair that cannot be compared fails on its own and the run goes on: judged by what it counted.
    return ComparePairFiles(options, reporter) == Cmp2SeqOutcome::Completed && reporter.shortfalls == 0 ? 0 : 1;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: window_bench genes DIR FILES RECORDS | small DIR FILES | "
        "dna2aa-window DIR | dna2aa-run DIR | align-window DIR | align-run DIR | getorf-window DIR | "
        "getorf-run DIR | sort-window DIR | sort-run DIR | idsort-window DIR | idsort-run DIR | rename-window DIR | "
        "rename-run DIR | copy-floor DIR | copy-sync-floor DIR | merge-window DIR | merge-run DIR OUT | "
        "pairs DIR FILES | cmp2seq-window DIR | cmp2seq-run DIR | codeml-inputs DIR FILES | "
        "codeml-run DIR WORK | primer-inputs DIR FILES | primer-run DIR WORK | filter-window PAGE DIR | "
        "filter-run PAGE DIR\n");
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
    if (mode == "pairs" && argc == 4)
        return WriteBenchFolder(folder, std::atoi(argv[3]), "pair",
                                [](BenchRandom& random) { return BenchAlignmentInput(random, 2); })
                   ? 0
                   : 1;
    if (mode == "small" && argc == 4)
        return WriteBenchFolder(folder, std::atoi(argv[3]), "small",
                                [](BenchRandom& random) { return BenchAlignmentInput(random, 6); })
                   ? 0
                   : 1;
    // The aligners are found through the build's program folder, as the tests find them.
    SetProgramFolder(CORVIDANE_BUILD_PROGRAM_DIR);
    if (mode == "codeml-inputs" && argc == 4) return WriteCodemlInputs(folder, std::atoi(argv[3]));
    if (mode == "primer-inputs" && argc == 4) return WritePrimerInputs(folder, std::atoi(argv[3]));
    if (mode == "codeml-run") return argc == 4 ? CodemlRunAlone(folder, argv[3]) : Usage();
    if (mode == "primer-run") return argc == 4 ? PrimerRunAlone(folder, argv[3]) : Usage();
    if (mode == "copy-floor") return CopyFloor(folder, false);
    if (mode == "copy-sync-floor") return CopyFloor(folder, true);
    if (mode == "cmp2seq-run") return Cmp2SeqRunAlone(folder);
    if (mode == "dna2aa-run") return Dna2AaRunAlone(folder);
    if (mode == "align-run") return AlignRunAlone(folder);
    if (mode == "getorf-run") return GetOrfRunAlone(folder);
    if (mode == "sort-run") return SortRunAlone(folder);
    if (mode == "idsort-run") return IdSortRunAlone(folder);
    if (mode == "rename-run") return RenameRunAlone(folder);
    if (mode == "merge-run") return argc == 4 ? MergeRunAlone(folder, argv[3]) : Usage();
    if (mode == "filter-run") return argc == 4 ? FilterRunAlone(argv[2], argv[3]) : Usage();
    const std::map<std::string, std::function<int(const std::string&)>> windows = {
        {"dna2aa-window", Dna2AaWindowRun}, {"align-window", AlignWindowRun},     {"getorf-window", GetOrfWindowRun},
        {"sort-window", SortWindowRun},     {"cmp2seq-window", Cmp2SeqWindowRun}, {"merge-window", MergeWindowRun},
        {"idsort-window", IdSortWindowRun}, {"rename-window", RenameWindowRun}};
    const auto window = windows.find(mode);
    if (window == windows.end() && !(mode == "filter-window" && argc == 4)) return Usage();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (mode == "filter-window") return FilterWindowRun(argv[2], argv[3]);
    return window->second(folder);
}
