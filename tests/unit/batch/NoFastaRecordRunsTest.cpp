#include <gtest/gtest.h>

#include <functional>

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
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

// Files ticked by mistake (empty, plain text, binary) get one log line each in every batch run; the
// run goes on to the files after them, and a good file gets no such line. (Each run judges by its own
// reading rule; these files hold no '>' at all, so every rule agrees.)
TEST(NoFastaRecordRuns, EachRunLogsEveryFileWithoutRecordOnceAndGoesOn) {
    TempFolder folder;
    const std::string empty = folder.write("empty.fas", "");
    const std::string text = folder.write("notes.txt", "primers ordered on Monday\nsee the lab book\n");
    const std::string good = folder.write("good.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
    const std::string binary = folder.write("image.fas", "\x89PNG\r\n\x1A\n\0\0\x01\x02"s);
    const BatchItems items{{0, empty}, {1, text}, {2, good}, {3, binary}};
    const std::vector<std::string> paths{empty, text, good, binary};

    struct Case {
        const char* run;
        std::function<void(RunReporter&)> go;
    };
    const Case cases[] = {
        {"Dna2Aa", [&](RunReporter& r) { TranslateFiles({items, 0}, r); }},
        {"GetOrf", [&](RunReporter& r) { FindOrfsInFiles({items, 0, 9, OrfKind::All}, r); }},
        {"Cmp2Seq", [&](RunReporter& r) { ComparePairFiles({items, Cmp2SeqMode::Dna, 0, false, folder.path()}, r); }},
        {"Identity", [&](RunReporter& r) { EstimateAlignmentIdentity(items, r); }},
        {"Trimming",
         [&](RunReporter& r) {
             TrimmingRunOptions options;
             options.items = items;
             options.repeatsText = "10";
             options.seed = 7;
             TrimAlignments(options, r);
         }},
        {"Codon", [&](RunReporter& r) { ExtractCodonPositions({items, {true, true, true}}, r); }},
        {"GapCut", [&](RunReporter& r) { CutGapColumns({items, 0.25f, GapRegion::AllColumns, GapCutMode::Remove}, r); }},
        {"IdList", [&](RunReporter& r) { ExtractOrRemoveByIds({items, "a\r\n", false, false}, r); }},
        {"Keyword", [&](RunReporter& r) { ClassifyByKeywords({items, "x\r\n", false}, r); }},
        {"Length", [&](RunReporter& r) { FilterByLength({items, true, 3, true, 100, true}, r); }},
        {"BadAligned", [&](RunReporter& r) { ReportBadAlignedSequences(items, r); }},
        {"TooShort", [&](RunReporter& r) { ReportTooShortSequences(items, r); }},
        {"MergeAll", [&](RunReporter& r) { MergeAllFiles({items, folder.file("all.fasta"), ""}, r); }},
        {"Concatenate",
         [&](RunReporter& r) { ConcatenateByIds({items, folder.file("concatenated.fasta"), "a\r\nb\r\n"}, r); }},
        {"Sort", [&](RunReporter& r) { SortFiles({items, 2, ""}, r); }},
        {"Prefix", [&](RunReporter& r) { RenameWithPrefix(items, "s", r); }},
        {"Aa2Dna",
         [&](RunReporter& r) {
             const std::string protein = folder.write("good.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
             GuidedCodonAlignment({{{0, empty, good}, {1, protein, text}, {2, binary, good}}, 3}, r);
         }},
    };
    for (const Case& c : cases) {
        RecordingReporter reporter;
        c.go(reporter);
        for (const std::string& path : paths)
            EXPECT_EQ(NoRecordLines(reporter.logText, path), path == good ? 0 : 1)
                << c.run << ": " << path << "\n" << reporter.logText;
    }
}
