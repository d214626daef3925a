#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "analysis/aa2dna/Aa2DnaRun.h"
#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "analysis/dna2aa/Dna2AaRun.h"
#include "analysis/getorf/GetOrfRun.h"
#include "batch/align/IdentityRun.h"
#include "batch/align/TrimmingRun.h"
#include "batch/filter/CodonRun.h"
#include "batch/filter/GapCutRun.h"
#include "batch/filter/IdListRun.h"
#include "batch/filter/KeywordRun.h"
#include "batch/filter/LengthFilterRun.h"
#include "batch/merge/MergeRun.h"
#include "batch/sort/SortRun.h"
#include "model/runs/RunTally.h"
#include "support/BatchRuns.h"
#include "support/OlderOutputs.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

// Files ticked by mistake (empty, plain text, binary) get one log line each in every batch run; the
// run goes on to the files after them, and a good file gets no such line. (Each run judges by its own
// reading rule; these files hold no '>' at all, so every rule agrees.) A binary file is refused as
// binary data before it is read.
TEST(NoFastaRecordRuns, EachRunLogsEveryFileWithoutRecordOnceAndGoesOn) {
    TempFolder folder;
    const std::string empty = folder.write("empty.fas", "");
    const std::string text = folder.write("notes.txt", "primers ordered on Monday\nsee the lab book\n");
    const std::string good = folder.write("good.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
    const std::string binary = folder.write("image.fas", "\x89PNG\r\n\x1A\n\0\0\x01\x02"s);
    const BatchItems items{{0, empty}, {1, text}, {2, good}, {3, binary}};
    const std::vector<std::string> paths{empty, text, good};
    const std::string protein = folder.write("good.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
    const std::vector<Aa2DnaPair> pairs{{0, empty, good}, {1, protein, text}, {2, binary, good}};
    for (const BatchRun& c : BatchRuns(items, folder.path(), pairs)) {
        RecordingReporter reporter;
        c.go(reporter);
        for (const std::string& path : paths)
            EXPECT_EQ(NoRecordLines(reporter.logText, path), path == good ? 0 : 1) << c.run << ": " << path << "\n"
                                                                                   << reporter.logText;
        EXPECT_EQ(BinaryLines(reporter.logText, binary), 1) << c.run << "\n" << reporter.logText;
    }
}

namespace {
// A file a biologist may tick by mistake among the FASTA files: a picture whose bytes hold '>' and
// line ends beside NULs and other control bytes.
std::string PictureBytes() {
    std::string bytes =
        "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02>\x1B[2J\x07\n>\x01\x02"
        "ACGT\n"s;
    for (int i = 0; i < 40; ++i) bytes += "\x7F\x03>\0\n\x1A"s;
    return bytes;
}
}  // namespace

// A binary file (NUL bytes in its first block) ticked among FASTA files: every batch run refuses it
// with the one failure line, before reading it, and counts it as failed; nothing is written or listed
// for it, and the log carries none of its control bytes. The good file
// still works.
TEST(NoFastaRecordRuns, EveryRunRefusesABinaryFileAndCountsIt) {
    TempFolder folder;
    const std::string binary = folder.write("image.fas", PictureBytes());
    const std::string good = folder.write("good.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
    const std::string protein = folder.write("good.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
    const BatchItems items{{0, binary}, {1, good}};
    const std::vector<Aa2DnaPair> pairs{{0, protein, binary}, {1, protein, good}};
    for (const BatchRun& c : BatchRuns(items, folder.path(), pairs)) {
        SCOPED_TRACE(c.run);
        RecordingReporter reporter;
        c.go(reporter);
        EXPECT_EQ(BinaryLines(reporter.logText, binary), 1) << reporter.logText;
        // Counted as failed: the good file beside it is not (though the concatenation's list of IDs
        // finds nothing in it).
        ASSERT_FALSE(reporter.tallied.empty()) << reporter.logText;
        EXPECT_EQ(reporter.tallied.files()[0], std::make_pair(binary, FileEnd::Failed));
        EXPECT_EQ(reporter.tallied.failedCount(), 1u) << reporter.logText;
        EXPECT_EQ(reporter.logText.find_first_of("\0\x01\x02\x03\x07\x1A\x1B\x7F"s), std::string::npos)
            << reporter.logText;
        for (const std::string& output : reporter.outputs) EXPECT_EQ(output.find("image."), std::string::npos);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename();
            EXPECT_TRUE(!name.starts_with("image.") || name == "image.fas") << name;
        }
    }
}

namespace {
// Regular files of a folder that hold nothing, by name.
std::vector<std::string> EmptyFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.file_size() == 0) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

// The ending of every batch run counts its ticked files truthfully: of a file that fails (it is not
// there), one that gives nothing (no record, or none the run can use) and one that works, the tally
// its window turns into the ending names 2 of 3, the log names both files, and nothing empty is
// written or listed for them. With working files only, nothing is counted, so the window keeps its
// own texts.
TEST(NoFastaRecordRuns, EndingsCountTheFilesThatFailedOrGaveNothing) {
    struct Case {
        const char* run;
        std::function<void(const BatchItems&, const std::string& folder, RunReporter&)> go;
        std::string nothing = "";  // what the file that gives nothing holds (default: nothing at all)
        std::string good = ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n";
    };
    const std::string unmatched = ">zz q\nATGAAATTTGGGTGA\n";
    const Case cases[] = {
        {"Dna2Aa",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             TranslateFiles({items, 0}, r);
         }},
        {"GetOrf",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             FindOrfsInFiles({items, 0, 9, OrfKind::All}, r);
         }},
        {"Cmp2Seq",
         [](const BatchItems& items, const std::string& folder, RunReporter& r) {
             ComparePairFiles({items, Cmp2SeqMode::Dna, 0, false, folder}, r);
         }},
        {"Identity",
         [](const BatchItems& items, const std::string&, RunReporter& r) { EstimateAlignmentIdentity(items, r); }},
        {"Codon",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             ExtractCodonPositions({items, {true, true, true}}, r);
         }},
        {"GapCut",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             CutGapColumns({items, 0.25f, GapRegion::AllColumns, GapCutMode::Remove}, r);
         }},
        {"IdList",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             ExtractOrRemoveByIds({items, "a\r\n", false, false}, r);
         },
         unmatched},
        {"IdListRemove",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             ExtractOrRemoveByIds({items, "zz\r\n", false, true}, r);
         },
         unmatched},
        {"Keyword",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             ClassifyByKeywords({items, "x\r\n", false}, r);
         },
         unmatched},
        {"KeywordCombined",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             ClassifyByKeywords({items, "x\r\ny\r\n", true}, r);
         },
         unmatched},
        {"Length",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             FilterByLength({items, true, 10, true, 100, true}, r);
         },
         ">short\nACG\n"},
        {"BadAligned",
         [](const BatchItems& items, const std::string&, RunReporter& r) { ReportBadAlignedSequences(items, r); }},
        {"TooShort",
         [](const BatchItems& items, const std::string&, RunReporter& r) { ReportTooShortSequences(items, r); }},
        {"Sort",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             SortFiles({items, 2, ""}, r);
         }},
        {"SortByList",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             SortFiles({items, 4, "b y\r\na x\r\n"}, r);
         },
         unmatched},
        {"Prefix",
         [](const BatchItems& items, const std::string&, RunReporter& r) { RenameWithPrefix(items, "s", r); }},
        {"Trimming",
         [](const BatchItems& items, const std::string&, RunReporter& r) {
             TrimmingRunOptions options;
             options.items = items;
             options.repeatsText = "10";
             options.seed = 7;
             TrimAlignments(options, r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        TempFolder folder;
        const std::string missing = folder.file("missing.fas");
        const std::string nothing = folder.write("nothing.fas", c.nothing);
        const std::string good = folder.write("good.fas", c.good);
        RecordingReporter reporter;
        c.go({{0, missing}, {1, nothing}, {2, good}}, folder.path(), reporter);

        EXPECT_TRUE(ShortfallSentence(reporter.tallied, 3).starts_with("2 of 3 files ")) << reporter.logText;
        // By name at least: some logs name files without their folder.
        EXPECT_NE(reporter.logText.find("missing.fas"), std::string::npos) << reporter.logText;
        EXPECT_NE(reporter.logText.find("nothing.fas"), std::string::npos) << reporter.logText;
        for (const std::string& output : reporter.outputs) {
            EXPECT_EQ(output.find("missing."), std::string::npos) << output;
            EXPECT_EQ(output.find("nothing."), std::string::npos) << output;
        }
        const std::vector<std::string> expectedEmpty =
            c.nothing.empty() ? std::vector<std::string>{"nothing.fas"} : std::vector<std::string>{};
        EXPECT_EQ(EmptyFiles(folder.path()), expectedEmpty);

        RecordingReporter allGood;
        c.go({{0, good}}, folder.path(), allGood);
        EXPECT_TRUE(allGood.tallied.empty()) << allGood.logText;
    }
}

// A pair run counts pairs, as its window shows them: each pair that did not work once, under the
// first of its files the log names, however many of its files did not work.
TEST(NoFastaRecordRuns, Aa2DnaEndingCountsItsPairs) {
    TempFolder folder;
    const std::string coding = folder.write("good.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
    const std::string protein = folder.write("good.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
    const std::string missing = folder.file("missing.fas");
    const std::string empty = folder.write("nothing.fas", "");
    const std::string notes = folder.write("notes.txt", "primers ordered on Monday\n");
    const std::string alsoEmpty = folder.write("nothing2.fas", "");
    RecordingReporter reporter;
    GuidedCodonAlignment({{{0, missing, coding}, {1, protein, empty}, {2, protein, coding}, {3, notes, alsoEmpty}}, 4},
                         reporter);
    EXPECT_EQ(ShortfallSentence(reporter.tallied, 4, {.noun = "pair"}), "3 of 4 pairs failed: see the log.");
    EXPECT_EQ(reporter.tallied.files(),
              (std::vector{std::make_pair(missing, FileEnd::Failed), std::make_pair(empty, FileEnd::Failed),
                           std::make_pair(notes, FileEnd::Failed)}));
    // The last pair's two files are both named in the log, and the pair counts under the first.
    EXPECT_EQ(NoRecordLines(reporter.logText, notes), 1) << reporter.logText;
    EXPECT_EQ(NoRecordLines(reporter.logText, alsoEmpty), 1) << reporter.logText;
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("good.guided_align.fasta")});
    EXPECT_EQ(EmptyFiles(folder.path()), (std::vector<std::string>{"nothing.fas", "nothing2.fas"}));
}

// Nothing ticked, nothing done: every batch run over no file writes, lists and counts nothing, and
// the ending made from it says that no file is ticked instead of the run's own text.
TEST(NoFastaRecordRuns, NothingTickedWritesNothingAndTheEndingSaysSo) {
    TempFolder folder;
    for (const BatchRun& c : BatchRuns({}, folder.path(), {})) {
        SCOPED_TRACE(c.run);
        RecordingReporter reporter;
        c.go(reporter);
        EXPECT_TRUE(reporter.outputs.empty());
        EXPECT_TRUE(reporter.tallied.empty());
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
        EXPECT_EQ(EndingText("Translation completed!", reporter.tallied, 0), "No file is ticked; nothing was written.");
    }
}

// A ticked file that gives nothing (no record, or records that are names without residues) writes
// nothing in every batch run that writes an output per file: what an earlier run made of a good file
// of that name stays byte for byte and is not listed again, and the ending counts the file (and not
// the good file beside it). (The merges write one file of all inputs, by rules of their own.)
TEST(NoFastaRecordRuns, AFileThatGivesNothingKeepsTheOlderOutputsOfItsName) {
    const std::string good = ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n";
    const struct {
        const char* what;
        std::string bytes;
    } nothings[] = {{"no record", ""}, {"headers only", ">a x\n>b y\n"}};
    const std::size_t runs = BatchRuns({}, "", {}).size();
    for (const auto& nothing : nothings) {
        for (std::size_t r = 0; r < runs; ++r) {
            if (const std::string name = BatchRuns({}, "", {})[r].run; name == "MergeAll" || name == "Concatenate")
                continue;
            TempFolder folder;
            const std::string path = folder.write("nothing.fas", good);
            const std::string other = folder.write("good.fas", good);
            const std::string protein = folder.write("protein.aa", ">a x\nMKFG*\n>b y\nMKFG*\n");
            RecordingReporter earlier;
            BatchRuns({{0, path}}, folder.path(), {{0, protein, path}})[r].go(earlier);
            const std::map<std::string, std::string> older = FilesNamed(folder.path(), "nothing.", "nothing.fas");

            folder.write("nothing.fas", nothing.bytes);
            RecordingReporter reporter;
            const BatchRun run =
                BatchRuns({{0, path}, {1, other}}, folder.path(), {{0, protein, path}, {1, protein, other}})[r];
            run.go(reporter);
            SCOPED_TRACE(std::string(run.run) + ", " + nothing.what);
            EXPECT_EQ(FilesNamed(folder.path(), "nothing.", "nothing.fas"), older) << reporter.logText;
            EXPECT_TRUE(Tallied(reporter.tallied, path)) << reporter.logText;
            EXPECT_FALSE(Tallied(reporter.tallied, other)) << reporter.logText;
            for (const std::string& output : reporter.outputs) EXPECT_EQ(output.find("/nothing."), std::string::npos);
        }
    }
}
