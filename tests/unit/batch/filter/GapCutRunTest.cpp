#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "batch/filter/GapCutRun.h"
#include "model/files/InputRead.h"
#include "support/IrregularInputs.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {

// Runs one cut over the text and returns the file written ("<none>" when nothing was).
std::string Cut(const std::string& text, GapRegion region, GapCutMode mode, float threshold = 0.25f,
                GapCutOutcome* outcome = nullptr) {
    TempFolder folder;
    const std::string input = folder.write("in.fas", text);
    const std::string output = folder.file("out.fas");
    const GapCutOutcome result = region == GapRegion::AllColumns ? CutGapColumnsAll(input, output, threshold, mode)
                                                                 : CutGapColumnsAtEnds(input, output, threshold, mode);
    if (outcome) *outcome = result;
    return std::filesystem::exists(output) ? ReadBytes(output) : "<none>";
}

std::string Fasta(std::initializer_list<std::pair<const char*, const char*>> records) {
    std::string text;
    for (const auto& [name, residues] : records) text += std::string(">") + name + "\r\n" + residues + "\r\n";
    return text;
}

}  // namespace

TEST(GapCut, AllColumnsByShareOfGaps) {
    // Column 5 holds one gap in four records (0.25), column 2 two (0.5), column 7 three (0.75).
    const std::string alignment = ">a\nACGTAC-T\n>b\nA-GT-CGT\n>c\nA-GTAC-T\n>d\nACGTACGT\n";
    struct Case {
        const char* what;
        GapCutMode mode;
        float threshold;
        std::string expected;
    };
    const Case cases[] = {
        {"share equal to the threshold stays", GapCutMode::Remove, 0.25f,
         Fasta({{"a", "AGTACT"}, {"b", "AGT-CT"}, {"c", "AGTACT"}, {"d", "AGTACT"}})},
        {"threshold 0 removes every gappy column", GapCutMode::Remove, 0.0f,
         Fasta({{"a", "AGTCT"}, {"b", "AGTCT"}, {"c", "AGTCT"}, {"d", "AGTCT"}})},
        {"threshold 1 removes nothing", GapCutMode::Remove, 1.0f,
         Fasta({{"a", "ACGTAC-T"}, {"b", "A-GT-CGT"}, {"c", "A-GTAC-T"}, {"d", "ACGTACGT"}})},
        {"replace turns every gap into N", GapCutMode::ReplaceWithN, 0.25f,
         Fasta({{"a", "ACGTACNT"}, {"b", "ANGTNCGT"}, {"c", "ANGTACNT"}, {"d", "ACGTACGT"}})},
        {"remove then replace leaves no gap", GapCutMode::RemoveThenReplace, 0.25f,
         Fasta({{"a", "AGTACT"}, {"b", "AGTNCT"}, {"c", "AGTACT"}, {"d", "AGTACT"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cut(alignment, GapRegion::AllColumns, c.mode, c.threshold), c.expected);
    }
}

TEST(GapCut, EndsWalkInFromBothSidesOnly) {
    // Left: column 1 holds three gaps of four (goes), column 2 one (stops the walk), column 3 three
    // (stays: the walk has stopped). Right: the last column holds two (goes), the one before none.
    const std::string alignment = ">a\n-A-CA-\n>b\n-C-CA-\n>c\n-G-CAA\n>d\nTTACAA\n";
    struct Case {
        GapCutMode mode;
        std::string expected;
    };
    const Case cases[] = {
        {GapCutMode::Remove, Fasta({{"a", "A-CA"}, {"b", "C-CA"}, {"c", "G-CA"}, {"d", "TACA"}})},
        // Only leading and trailing runs of each record become N; inner gaps stay.
        {GapCutMode::ReplaceWithN, Fasta({{"a", "NA-CAN"}, {"b", "NC-CAN"}, {"c", "NG-CAA"}, {"d", "TTACAA"}})},
        {GapCutMode::RemoveThenReplace, Fasta({{"a", "A-CA"}, {"b", "C-CA"}, {"c", "G-CA"}, {"d", "TACA"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(Cut(alignment, GapRegion::Ends, c.mode), c.expected);
    }
    // A record that is all gaps after the cut becomes all N, and a threshold below 0 still ends.
    EXPECT_EQ(Cut(">a\n--\n>b\nAC\n", GapRegion::Ends, GapCutMode::ReplaceWithN, 0.9f),
              Fasta({{"a", "NN"}, {"b", "AC"}}));
    EXPECT_EQ(Cut(">a\nAC\n>b\nAC\n", GapRegion::Ends, GapCutMode::Remove, -1.0f), Fasta({{"a", ""}, {"b", ""}}));
}

TEST(GapCut, StopResiduesSurviveTheRemoval) {
    // A protein alignment whose '*' are stop codons, not marks: only the gappy columns go.
    const std::string alignment = ">p1\nMK-L*\n>p2\nMR-L*\n>p3\nM*-I*\n";
    for (GapRegion region : {GapRegion::AllColumns, GapRegion::Ends})
        EXPECT_EQ(Cut(alignment, region, GapCutMode::Remove, region == GapRegion::Ends ? 0.0f : 0.5f),
                  region == GapRegion::Ends ? Fasta({{"p1", "MK-L*"}, {"p2", "MR-L*"}, {"p3", "M*-I*"}})
                                            : Fasta({{"p1", "MKL*"}, {"p2", "MRL*"}, {"p3", "M*I*"}}));
}

TEST(GapCut, ReadsItsOwnLineRule) {
    // Text before the first header is skipped; headers stay exactly as read (trailing blanks too);
    // residue lines lose half- and full-width blanks but keep tabs; NUL and 0x1A end lines.
    const std::string text =
        std::string("junk\r\n>one  \r\nA C\xE3\x80\x80G\r\nT\t\n>two\x1A") + "AC" + std::string(1, '\0') + "GT\t\r\n";
    EXPECT_EQ(Cut(text, GapRegion::AllColumns, GapCutMode::Remove), ">one  \r\nACGT\t\r\n>two\r\nACGT\t\r\n");
}

TEST(GapCut, NothingToCutWritesNothing) {
    struct Case {
        const char* what;
        std::string text;
        GapCutStatus status;
    };
    const Case cases[] = {
        {"no header", "ACGT\nACGT\n", GapCutStatus::NoColumns},
        {"empty file", "", GapCutStatus::NoColumns},
        {"empty first record", ">a\n>b\nAC\n", GapCutStatus::NoColumns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GapCutOutcome outcome;
        EXPECT_EQ(Cut(c.text, GapRegion::AllColumns, GapCutMode::RemoveThenReplace, 0.25f, &outcome), "<none>");
        EXPECT_EQ(outcome.status, c.status);
    }
}

TEST(GapCutRun, ListsEachOutputAndLogsFilesThatCannotBeCut) {
    TempFolder folder;
    const std::string good = folder.write("good.fasta", ">a\nA-C\n>b\nA-C\n");
    const std::string empty = folder.write("empty.fas", "no records here\n");
    const std::string missing = folder.file("missing.fas");
    // An output of an earlier run stays when the input can no longer be cut.
    folder.write("empty.cut.all.fasta", ">old\r\nAC\r\n");
    RecordingReporter reporter;
    GapCutOptions options;
    options.items = {{0, good}, {1, empty}, {2, missing}};
    options.region = GapRegion::AllColumns;
    options.mode = GapCutMode::Remove;
    EXPECT_TRUE(CutGapColumns(options, reporter));

    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("good.cut.all.fasta")});
    EXPECT_EQ(ReadBytes(folder.file("good.cut.all.fasta")), ">a\r\nAC\r\n>b\r\nAC\r\n");
    EXPECT_EQ(ReadBytes(folder.file("empty.cut.all.fasta")), ">old\r\nAC\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.cut.all.fasta")));
    EXPECT_EQ(reporter.items, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(reporter.logText.find(": " + good + "\r\n"), std::string::npos) << reporter.logText;
    EXPECT_NE(reporter.logText.find("Error: found no FASTA record in " + empty), std::string::npos) << reporter.logText;
    EXPECT_NE(reporter.logText.find("Error: cannot read " + missing), std::string::npos) << reporter.logText;
    EXPECT_EQ(reporter.statuses.back(), "Info:  Cut alignment completed!");
    EXPECT_EQ(reporter.progressSteps.back(), std::make_pair(std::int64_t{3}, std::int64_t{3}));
}

TEST(GapCutRun, ThresholdBoxText) {
    EXPECT_FLOAT_EQ(GapThresholdFromText(""), 0.25f);
    EXPECT_FLOAT_EQ(GapThresholdFromText("0.5"), 0.5f);
    EXPECT_FLOAT_EQ(GapThresholdFromText("0.1x"), 0.1f);
    EXPECT_FLOAT_EQ(GapThresholdFromText("abc"), 0.0f);
    // Words are no leading number: the threshold is then 0, which removes every gappy column.
    for (const char* word : {"inf", "-inf", "nan", "infinity"}) EXPECT_EQ(GapThresholdFromText(word), 0.0f) << word;
    EXPECT_EQ(GapThresholdFromText("1e99"), std::numeric_limits<float>::max());
}

// A cut can leave a record's residues beginning with '>' ("-->CGT" once its two gap columns are
// gone): written as such, the line would read back as a fourth header. The record writer drops the
// mark, so the output keeps its three records.
TEST(GapCut, NoResidueLineIsWrittenAsAHeader) {
    const std::string alignment = ">s1\n--ACGT\n>s2\n-->CGT\n>s3\n--ACGT\n";
    for (GapRegion region : {GapRegion::Ends, GapRegion::AllColumns}) {
        const std::string cut = Cut(alignment, region, GapCutMode::Remove);
        EXPECT_EQ(cut, Fasta({{"s1", "ACGT"}, {"s2", "CGT"}, {"s3", "ACGT"}})) << static_cast<int>(region);
    }
}

// Records of different lengths are no alignment: there are no columns to judge. Whatever the region
// and the method, such a file fails with that reason (naming the first record that differs), nothing
// is written and the output of an earlier run stays; the aligned file beside it is cut.
TEST(GapCutRun, AnUnalignedFileFailsAndKeepsTheOlderOutput) {
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"a shorter record", ">a\nA-GT\n>b x\nA-G\n>c\nA-\n",
         "found no alignment (b x has 3 letters, the first record 4) in"},
        {"a longer record", ">a\nA-GT\n>b\nA-GT\n>c\nA-GTTT\n",
         "found no alignment (c has 6 letters, the first record 4) in"},
        {"a record without a name", ">a\nA-GT\n>\n\n",
         "found no alignment (record 2 has 0 letters, the first record 4) in"},
    };
    for (const auto& c : cases) {
        for (const GapRegion region : {GapRegion::AllColumns, GapRegion::Ends}) {
            for (const GapCutMode mode :
                 {GapCutMode::Remove, GapCutMode::ReplaceWithN, GapCutMode::RemoveThenReplace}) {
                SCOPED_TRACE(std::string(c.what) + ", region " + std::to_string(static_cast<int>(region)) + ", mode " +
                             std::to_string(static_cast<int>(mode)));
                TempFolder folder;
                const std::string unaligned = folder.write("gene.fas", c.text);
                const std::string aligned = folder.write("other.fas", ">a\nA-GT\n>b\nA-GA\n");
                const std::string older = folder.write(
                    std::filesystem::path(GapCutOutputPath(unaligned, region)).filename().string(), ">old\r\nAGT\r\n");
                GapCutOptions options;
                options.items = {{0, unaligned}, {1, aligned}};
                options.region = region;
                options.mode = mode;
                options.threshold = 0.0f;
                RecordingReporter reporter;
                EXPECT_TRUE(CutGapColumns(options, reporter));
                EXPECT_EQ(ReadBytes(older), ">old\r\nAGT\r\n");
                EXPECT_EQ(reporter.outputs, std::vector<std::string>{GapCutOutputPath(aligned, region)});
                EXPECT_NE(reporter.logText.find(": Error: " + c.reason + " " + unaligned + "\r\n"), std::string::npos)
                    << reporter.logText;
                EXPECT_EQ(reporter.tallied.files(), (std::vector{std::make_pair(unaligned, FileEnd::Failed)}));
            }
        }
    }
}

// The gap counts of a column hold any number of records: a column of gaps in every one of 256 or
// 65,536 records is all gaps, not none.
TEST(GapCut, ColumnCountsHoldEveryRecordCount) {
    for (const int records : {255, 256, 65'535, 65'536}) {
        std::string alignment;
        for (int r = 0; r < records; ++r) alignment += ">r" + std::to_string(r) + "\n-A\n";
        GapCutOutcome outcome;
        const std::string cut = Cut(alignment, GapRegion::AllColumns, GapCutMode::Remove, 0.99f, &outcome);
        EXPECT_EQ(outcome.removedColumns, 1) << records;
        EXPECT_EQ(cut.substr(0, 8), ">r0\r\nA\r\n") << records;
    }
}

// A cancel reaches the reading inside a file: a file of eight gigabytes of NUL bytes (each one a
// line end by the page's rule) after a first block of text is left within a second, and nothing is
// written.
TEST(GapCutRun, CancelStopsInsideAFileAndWritesNothing) {
    TempFolder folder;
    const std::string input = folder.write("huge.fasta", ">a\nA-C\n>b\nAAC\n" + std::string(kTextJudgedBytes, 'N'));
    std::filesystem::resize_file(input, 8ull << 30);  // sparse: takes no room on the disk
    GapCutOptions options;
    options.items = {{0, input}};
    options.region = GapRegion::AllColumns;
    TokenReporter reporter;
    bool completed = true;
    const RunEnding ending = RunWithDeadline([&](RunReporter& r) { completed = CutGapColumns(options, r); }, reporter,
                                             std::chrono::milliseconds(200));
    EXPECT_EQ(ending, RunEnding::AfterCancel);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(std::filesystem::exists(GapCutOutputPath(input, GapRegion::AllColumns)));
    EXPECT_TRUE(reporter.outputs.empty());
}
