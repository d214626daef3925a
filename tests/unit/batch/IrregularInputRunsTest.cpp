#include <gtest/gtest.h>

#include <functional>

#include "analysis/aa2dna/Aa2DnaRun.h"
#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "analysis/dna2aa/Dna2AaRun.h"
#include "analysis/getorf/GetOrfRun.h"
#include "batch/align/IdentityRun.h"
#include "batch/align/TrimmingRun.h"
#include "batch/cmp2align/Cmp2AlignRun.h"
#include "batch/filter/CodonRun.h"
#include "batch/filter/GapCutRun.h"
#include "batch/filter/IdListRun.h"
#include "batch/filter/KeywordRun.h"
#include "batch/filter/LengthFilterRun.h"
#include "batch/merge/MergeRun.h"
#include "batch/sort/SortRun.h"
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

    struct Case {
        const char* run;
        std::function<void(RunReporter&)> go;
        std::string goodOutput;  // what the good file still gives; "" when the run writes nothing beside it
    };
    const Case cases[] = {
        {"Dna2Aa",
         [&](RunReporter& r) {
             TranslateFiles({items, 0}, r);
         },
         folder.file("good.aa.fasta")},
        {"GetOrf",
         [&](RunReporter& r) {
             FindOrfsInFiles({items, 0, 9, OrfKind::All}, r);
         },
         folder.file("good.orf.fasta")},
        {"Cmp2Seq",
         [&](RunReporter& r) {
             ComparePairFiles({items, Cmp2SeqMode::Dna, 0, false, folder.path()}, r);
         },
         ""},
        {"Identity", [&](RunReporter& r) { EstimateAlignmentIdentity(items, r); }, ""},
        {"Trimming",
         [&](RunReporter& r) {
             TrimmingRunOptions options;
             options.items = items;
             options.repeatsText = "10";
             options.seed = 7;
             TrimAlignments(options, r);
         },
         ""},
        {"Codon",
         [&](RunReporter& r) {
             ExtractCodonPositions({items, {true, false, false}}, r);
         },
         folder.file("good.codon1.fasta")},
        {"GapCut",
         [&](RunReporter& r) {
             CutGapColumns({items, 0.25f, GapRegion::AllColumns, GapCutMode::Remove}, r);
         },
         folder.file("good.cut.all.fasta")},
        {"IdList",
         [&](RunReporter& r) {
             ExtractOrRemoveByIds({items, "a\r\n", false, false}, r);
         },
         folder.file("good.extract.fasta")},
        {"Keyword",
         [&](RunReporter& r) {
             ClassifyByKeywords({items, "x\r\n", false}, r);
         },
         folder.file("good.class.x.fasta")},
        {"Length",
         [&](RunReporter& r) {
             FilterByLength({items, true, 3, true, 100, true}, r);
         },
         folder.file("good.lenflt.fasta")},
        {"BadAligned", [&](RunReporter& r) { ReportBadAlignedSequences(items, r); }, ""},
        {"TooShort", [&](RunReporter& r) { ReportTooShortSequences(items, r); }, ""},
        {"Sort",
         [&](RunReporter& r) {
             SortFiles({items, 2, ""}, r);
         },
         folder.file("good.sort.2.1.fasta")},
        {"Prefix", [&](RunReporter& r) { RenameWithPrefix(items, "s", r); }, folder.file("good.fmt.fasta")},
        {"Aa2Dna",
         [&](RunReporter& r) {
             GuidedCodonAlignment({{{0, odd.fifo, good}, {1, protein, odd.zero}, {2, odd.directory, good}}, 3}, r);
         },
         ""},
    };
    for (const Case& c : cases) {
        TokenReporter reporter;
        EXPECT_EQ(RunWithDeadline(c.go, reporter, kAlone, &odd), RunEnding::ByItself) << c.run;
        for (const std::string& path : odd.paths())
            EXPECT_EQ(NotRegularLines(reporter.logText, path), 1) << c.run << ": " << path << "\n" << reporter.logText;
        EXPECT_EQ(NotRegularLines(reporter.logText, good), 0) << c.run;
        if (!c.goodOutput.empty()) {
            EXPECT_TRUE(std::filesystem::exists(c.goodOutput)) << c.run << "\n" << reporter.logText;
            std::filesystem::remove(c.goodOutput);
        }
    }
    // The merges write one file or none: with inputs they cannot read, none.
    for (const bool all : {true, false}) {
        TokenReporter reporter;
        const std::string output = folder.file("merged.fasta");
        const auto merge = [&](RunReporter& r) {
            const MergeOptions options{items, output, "a\r\nb\r\n"};
            if (all)
                (void)MergeAllFiles(options, r);
            else
                (void)ConcatenateByIds(options, r);
        };
        EXPECT_EQ(RunWithDeadline(merge, reporter, kAlone, &odd), RunEnding::ByItself) << all;
        for (const std::string& path : odd.paths()) EXPECT_EQ(NotRegularLines(reporter.logText, path), 1) << path;
        EXPECT_FALSE(std::filesystem::exists(output));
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
