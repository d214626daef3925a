#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "batch/cmp2align/Cmp2AlignRun.h"
#include "support/BatchRuns.h"
#include "support/ChangingInput.h"
#include "support/IrregularInputs.h"
#include "support/TempFolder.h"

namespace {
// How long a run over a few small files may take on a busy machine before it counts as stuck.
constexpr std::chrono::milliseconds kAlone(5000);
}  // namespace

// A FIFO, a link to /dev/zero and a folder named like FASTA files, ticked among good files: every
// batch run refuses each one with its failure line, without opening it, ends by itself (no run may
// wait on the FIFO or read /dev/zero for ever) and still does its work on the good files.
TEST(IrregularInputRuns, EveryRunRefusesEachWithItsFailureLineAndEnds) {
    TempFolder folder;
    const IrregularInputs odd(folder.path());
    ASSERT_TRUE(odd.ok);
    const std::string good = folder.write("good.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
    const std::string protein = folder.write("good.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
    const BatchItems items{{0, odd.fifo}, {1, good}, {2, odd.zero}, {3, odd.directory}};
    const std::vector<Aa2DnaPair> pairs{{0, odd.fifo, good}, {1, protein, odd.zero}, {2, odd.directory, good}};
    // What the good file still gives where the run writes a file of its own for it; the merges write
    // one file of all inputs or none: with inputs they cannot read, none.
    const std::map<std::string, std::pair<std::string, bool>> outputs{
        {"Dna2Aa", {folder.file("good.aa.fasta"), true}},
        {"GetOrf", {folder.file("good.orf.fasta"), true}},
        {"Codon", {folder.file("good.codon1.fasta"), true}},
        {"GapCut", {folder.file("good.cut.all.fasta"), true}},
        {"IdList", {folder.file("good.extract.fasta"), true}},
        {"Keyword", {folder.file("good.class.x.fasta"), true}},
        {"Length", {folder.file("good.lenflt.fasta"), true}},
        {"Sort", {folder.file("good.sort.2.1.fasta"), true}},
        {"Prefix", {folder.file("good.fmt.fasta"), true}},
        {"MergeAll", {folder.file("all.fasta"), false}},
        {"Concatenate", {folder.file("concatenated.fasta"), false}},
    };
    for (const BatchRun& c : BatchRuns(items, folder.path(), pairs)) {
        SCOPED_TRACE(c.run);
        TokenReporter reporter;
        EXPECT_EQ(RunWithDeadline(c.go, reporter, kAlone, &odd), RunEnding::ByItself);
        for (const std::string& path : odd.paths())
            EXPECT_EQ(NotRegularLines(reporter.logText, path), 1) << path << "\n" << reporter.logText;
        EXPECT_EQ(NotRegularLines(reporter.logText, good), 0);
        if (const auto output = outputs.find(c.run); output != outputs.end()) {
            const auto& [path, written] = output->second;
            EXPECT_EQ(std::filesystem::exists(path), written) << path << "\n" << reporter.logText;
            std::filesystem::remove(path);
        }
    }
}

// Where a batch run writes for a good file, names that hold no regular file of their own: a FIFO
// and a symbolic link to a file elsewhere (see OutputKind). Every run ends by itself; it refuses the
// FIFO with a failure line that names it and counts the file as failed, and it replaces the link
// itself with its output, leaving the file the link pointed at as it was.
TEST(IrregularInputRuns, EveryRunRefusesAFifoOutputAndReplacesALinkedOne) {
    const auto inputs = [](const TempFolder& folder) {
        folder.write("good.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
        folder.write("good.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
    };
    const auto runs = [](const TempFolder& folder) {
        return BatchRuns({{0, folder.file("good.fas")}}, folder.path(),
                         {{0, folder.file("good.aa.fas"), folder.file("good.fas")}});
    };
    TempFolder probe;
    inputs(probe);
    const std::map<std::string, std::string> before = FilesBelow(probe.path());
    const std::vector<BatchRun> probeRuns = runs(probe);
    for (std::size_t r = 0; r < probeRuns.size(); ++r) {
        // What the run writes for the good file, found by running it once.
        RecordingReporter first;
        probeRuns[r].go(first);
        std::map<std::string, std::string> written;
        for (const auto& [name, bytes] : FilesBelow(probe.path()))
            if (!before.contains(name)) written.emplace(name, bytes);
        for (const auto& [name, bytes] : written) std::filesystem::remove(probe.file(name));
        if (written.empty()) continue;  // a run that only logs
        // A merge's output is no ticked file's: its failure is the run's.
        const bool merged = written.contains("all.fasta") || written.contains("concatenated.fasta");
        for (const OutputKind kind : {OutputKind::Fifo, OutputKind::LinkElsewhere}) {
            TempFolder folder;
            TempFolder elsewhere;
            inputs(folder);
            const BatchRun run = runs(folder)[r];
            SCOPED_TRACE(std::string(run.run) + (kind == OutputKind::Fifo ? ": FIFO" : ": link"));
            std::vector<std::string> planted;
            for (const auto& [name, bytes] : written) planted.push_back(folder.file(name));
            SCOPED_TRACE("planted at: " + ::testing::PrintToString(planted));
            ASSERT_TRUE(PlantOutputs(kind, planted, elsewhere.path()));
            TokenReporter reporter;
            EXPECT_EQ(RunWithDeadline(run.go, reporter, kAlone, [&] { ReleaseFifoWriters(planted); }),
                      RunEnding::ByItself);
            for (const auto& [name, bytes] : written)
                EXPECT_EQ(CheckPlantedOutput(kind, folder.file(name), bytes), "") << reporter.logText;
            if (kind == OutputKind::Fifo) {
                EXPECT_TRUE(FailureLineNamesOneOf(reporter.logText, planted)) << reporter.logText;
                if (!merged) {
                    EXPECT_FALSE(reporter.tallied.empty()) << "the file whose output was refused is not counted";
                }
                for (const std::string& output : reporter.outputs)
                    EXPECT_EQ(std::count(planted.begin(), planted.end(), output), 0) << output << " is listed";
            }
            for (const auto& [name, bytes] : FilesBelow(elsewhere.path())) EXPECT_EQ(bytes, "another's file") << name;
        }
    }
}

// Cmp2Align takes two files: either one refused ends the comparison with its failure line.
TEST(IrregularInputRuns, Cmp2AlignRefusesEitherFile) {
    TempFolder folder;
    const IrregularInputs odd(folder.path());
    ASSERT_TRUE(odd.ok);
    const std::string good = folder.write("good.fas", ">a\nAC-GT\n>b\nACCGT\n");
    for (const std::string& path : odd.paths()) {
        for (const bool first : {true, false}) {
            TokenReporter reporter;
            Cmp2AlignResult result;
            const auto compare = [&](RunReporter& r) {
                result = first ? CompareTwoAlignments(path, good, r) : CompareTwoAlignments(good, path, r);
            };
            EXPECT_EQ(RunWithDeadline(compare, reporter, kAlone, &odd), RunEnding::ByItself) << path;
            EXPECT_FALSE(result.ok) << path;
            EXPECT_EQ(NotRegularLines(reporter.logText, path), 1) << path << "\n" << reporter.logText;
        }
    }
}

// A ticked file that another program writes while a run reads it (here it grows by a record after the
// first block of every reading): every batch run fails it with "changed while it was read", counts it,
// and gives nothing for it, however much of it was read; the good file beside it still works. (The
// trimming page words its one line per file its own way.)
TEST(IrregularInputRuns, EveryRunFailsAFileThatChangesWhileItIsRead) {
    TempFolder folder;
    const std::string good = folder.write("good.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
    const std::string changing = folder.write("changing.fas", ">a x\nATGAAACTTGGGTGA\n>b y\nATGAAGCTTGGCTGA\n");
    const std::string protein = folder.write("good.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
    const BatchItems items{{0, changing}, {1, good}};
    const std::vector<Aa2DnaPair> pairs{{0, protein, changing}, {1, protein, good}};
    const ChangingInput whileRead(changing, ChangingInput::Change::Grows);
    for (const BatchRun& c : BatchRuns(items, folder.path(), pairs)) {
        SCOPED_TRACE(c.run);
        const int changesBefore = ChangingInput::Changes();
        TokenReporter reporter;
        EXPECT_EQ(RunWithDeadline(c.go, reporter, kAlone), RunEnding::ByItself);
        ASSERT_GT(ChangingInput::Changes(), changesBefore) << "the run never read the file";
        const std::string line = c.run == std::string("Trimming")
                                     ? "changing.fas    The file changed while it was read\r\n"
                                     : ": Error: " + std::string(ChangedWhileReadReason) + " " + changing + "\r\n";
        EXPECT_EQ(Occurrences(reporter.logText, line), 1) << reporter.logText;
        // Counted as failed: the good file beside it is not (though the concatenation's list of IDs
        // finds nothing in it).
        ASSERT_FALSE(reporter.tallied.empty()) << reporter.logText;
        EXPECT_EQ(reporter.tallied.files()[0], std::make_pair(changing, FileEnd::Failed));
        EXPECT_EQ(reporter.tallied.failedCount(), 1u) << reporter.logText;
        for (const std::string& output : reporter.outputs) EXPECT_EQ(output.find("changing."), std::string::npos);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename();
            EXPECT_TRUE(!name.starts_with("changing.") || name == "changing.fas") << name;
        }
    }
}
