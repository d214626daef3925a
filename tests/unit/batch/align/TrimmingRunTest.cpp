/*
 * Runs TrimAlignments end to end on FASTA files written to a temporary folder, then reads back the
 * log, the output list, the statuses and the written bytes through a RecordingReporter. The
 * fixture sets a fixed seed and a fixed timestamp so every log line can be compared exactly. The
 * cases cover codon mode writing .trimC.fasta with masked columns, site mode writing .trimD.fasta
 * in PAML layout, repeat counts that cannot be used, unreadable or non-codon files, and
 * cancellation.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/align/TrimmingRun.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {


// Base30 is ten codons. Gapped30 turns positions 10 to 12, the fourth codon, into gaps, and
// Masked30 has 'N' over those same three positions.
const std::string Base30 = "ATGGCTAAACGTTTGCCAGATGAACTGTAA";
const std::string Gapped30 = "ATGGCTAAA---TTGCCAGATGAACTGTAA";
const std::string Masked30 = "ATGGCTAAANNNTTGCCAGATGAACTGTAA";

class TrimmingRun : public ::testing::Test {
protected:
    // Each item's id is its name's index in the list. The timestamp always returns the same text,
    // which every expected log line repeats.
    TrimmingRunOptions optionsFor(std::vector<std::string> names) {
        TrimmingRunOptions options;
        for (size_t i = 0; i < names.size(); ++i)
            options.items.push_back({static_cast<int>(i), folder_.file(names[i])});
        options.seed = 5;
        options.timestamp = [] { return std::string("2018-03-05-09-07-00"); };
        return options;
    }

    TempFolder folder_;
};

TEST_F(TrimmingRun, LogsEachFileAndListsOnlyWrittenOutputs) {
    folder_.write("gene1.fasta", ">a\n" + Gapped30 + "\n>b\n" + Base30 + "\n");
    // The two records hold 6 and 3 letters, so the file is no alignment, is logged as such and
    // gets no output.
    folder_.write("gene2.fas", ">a\nATGAAA\n>b\nATG\n");
    RecordingReporter reporter;
    TrimAlignments(optionsFor({"gene1.fasta", "gene2.fas"}), reporter);

    EXPECT_EQ(reporter.logText,
              "Time File SimCutoff State\r\n"
              "2018-03-05-09-07-00: gene1.fasta    1; Done!\r\n"
              "2018-03-05-09-07-00: gene2.fas    Not alignment\r\n");
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder_.file("gene1.trimC.fasta")});
    // Output lines end in CRLF. Record b had no gap, yet it is masked over the same codon as a.
    EXPECT_EQ(ReadBytes(folder_.file("gene1.trimC.fasta")), ">a\r\n" + Masked30 + "\r\n>b\r\n" + Masked30 + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder_.file("gene2.trimC.fasta")));
    EXPECT_EQ(reporter.statuses, std::vector<std::string>{"Info: Alignment trimming start!"});
    EXPECT_TRUE(reporter.items.empty());
}

TEST_F(TrimmingRun, SiteModeWritesTrimDAndThePageOptionsReachTheEngine) {
    folder_.write("gene1.fasta", ">a\n" + Gapped30 + "\n>b\n" + Base30 + "\n");
    TrimmingRunOptions options = optionsFor({"gene1.fasta"});
    options.mode = TrimmingMode::Site;
    options.format = "PAML";
    options.keepBoth = false;
    RecordingReporter reporter;
    TrimAlignments(options, reporter);

    EXPECT_EQ(reporter.logText, std::string(TrimmingLogHeader) + "2018-03-05-09-07-00: gene1.fasta    1; Trimmed\r\n");
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder_.file("gene1.trimD.fasta")});
    // With keepBoth false in site mode, positions 10 to 12 are dropped rather than masked, leaving
    // 27 letters. The PAML header "2\t27" gives the record count and that length, and names appear
    // without '>'.
    const std::string kept = Base30.substr(0, 9) + Base30.substr(12);
    EXPECT_EQ(ReadBytes(folder_.file("gene1.trimD.fasta")), "2\t27\r\na\r\n" + kept + "\r\nb\r\n" + kept + "\r\n");
}

TEST_F(TrimmingRun, RepeatsThatAreNoUsableNumberAreReportedPerFile) {
    folder_.write("gene1.fasta", ">a\n" + Base30 + "\n>b\n" + Base30 + "\n");
    struct Case {
        const char* repeats;
        const char* result;
    };
    // "many" and the empty text are not numbers, while 1 and 0 are numbers below two. Each case
    // stops the file before any output is written.
    const Case cases[] = {{"many", "No cutoff: No. of repeats is not a number"},
                          {"", "No cutoff: No. of repeats is not a number"},
                          {"1", "No cutoff: fewer than two repeats"},
                          {"0", "No cutoff: fewer than two repeats"}};
    for (const Case& c : cases) {
        TrimmingRunOptions options = optionsFor({"gene1.fasta"});
        options.repeatsText = c.repeats;
        RecordingReporter reporter;
        TrimAlignments(options, reporter);
        EXPECT_EQ(reporter.logText,
                  std::string(TrimmingLogHeader) + "2018-03-05-09-07-00: gene1.fasta    " + c.result + "\r\n");
        EXPECT_TRUE(reporter.outputs.empty()) << c.repeats;
        EXPECT_FALSE(std::filesystem::exists(folder_.file("gene1.trimC.fasta"))) << c.repeats;
    }
}

TEST_F(TrimmingRun, UnreadableAndNonCodonFilesAreReportedAndTheRunGoesOn) {
    // odd.fasta is an alignment of 4 letters per record, which is not a whole number of codons.
    // The missing file comes first, so the run must go on past two failures to reach good.fasta.
    folder_.write("odd.fasta", ">a\nATGA\n>b\nATGA\n");
    folder_.write("good.fasta", ">a\n" + Base30 + "\n>b\n" + Base30 + "\n");
    RecordingReporter reporter;
    TrimAlignments(optionsFor({"missing.fasta", "odd.fasta", "good.fasta"}), reporter);
    EXPECT_EQ(reporter.logText,
              "Time File SimCutoff State\r\n"
              "2018-03-05-09-07-00: missing.fasta    Cannot read the file\r\n"
              "2018-03-05-09-07-00: odd.fasta    Not codon alignment\r\n"
              "2018-03-05-09-07-00: good.fasta    1; Done!\r\n");
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder_.file("good.trimC.fasta")});
}

TEST_F(TrimmingRun, CancellingStopsWithoutWritingTheCurrentFile) {
    folder_.write("gene1.fasta", ">a\n" + Base30 + "\n>b\n" + Base30 + "\n");
    folder_.write("gene2.fasta", ">a\n" + Base30 + "\n>b\n" + Base30 + "\n");
    RecordingReporter reporter;
    reporter.cancelAfterChecks = 3;  // the check before the first file passes, then the replicates stop
    TrimAlignments(optionsFor({"gene1.fasta", "gene2.fasta"}), reporter);
    // Neither file is written or listed, so cancelling leaves no partial output of the first file.
    EXPECT_TRUE(reporter.outputs.empty());
    EXPECT_FALSE(std::filesystem::exists(folder_.file("gene1.trimC.fasta")));
    EXPECT_FALSE(std::filesystem::exists(folder_.file("gene2.trimC.fasta")));
}

}  // namespace
