#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "batch/filter/LengthFilterRun.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {

// Time stamps vary: the log is compared with each one written as "TS".
std::string WithoutTimes(const std::string& log) {
    static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}");
    return std::regex_replace(log, stamp, "TS");
}

std::string Letters(int count) { return std::string(static_cast<std::size_t>(count), 'A'); }

LengthFilterOptions Bounds(bool useMinimum, bool useMaximum, bool countNonGapOnly = true) {
    LengthFilterOptions options;
    options.useMinimum = useMinimum;
    options.minimum = 5;
    options.useMaximum = useMaximum;
    options.maximum = 8;
    options.countNonGapOnly = countNonGapOnly;
    return options;
}

}  // namespace

TEST(LengthFilter, KeepsRecordsWithinTheTickedBounds) {
    // Lengths 4, 5, 8 and 9 around the bounds 5 and 8 (both inclusive).
    const std::string text = ">l4\n" + Letters(4) + "\n>l5\n" + Letters(5) + "\n>l8\n" + Letters(8) + "\n>l9\n" + Letters(9) + "\n";
    struct Case {
        bool useMinimum, useMaximum;
        std::string kept, droppedLog;
    };
    const Case cases[] = {
        {true, true, "l5 l8", ">l4,>l9,"},
        {true, false, "l5 l8 l9", ">l4,"},
        {false, true, "l4 l5 l8", ">l9,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        TempFolder folder;
        const std::string input = folder.write("genes.fasta", text);
        LengthFilterOptions options = Bounds(c.useMinimum, c.useMaximum);
        options.items = {{3, input}};
        RecordingReporter reporter;
        EXPECT_EQ(FilterByLength(options, reporter), LengthFilterEnd::Completed);

        std::string expected;
        for (const char* name : {"l4", "l5", "l8", "l9"})
            if (c.kept.find(name) != std::string::npos)
                expected += std::string(">") + name + "\r\n" + Letters(name[1] - '0') + "\r\n";
        const std::string output = folder.file("genes.lenflt.fasta");
        EXPECT_EQ(ReadBytes(output), expected);
        EXPECT_EQ(reporter.outputs, std::vector<std::string>{output});
        EXPECT_EQ(reporter.items, std::vector<int>{3});
        EXPECT_EQ(WithoutTimes(reporter.logText), "\r\nTS: genes: " + c.droppedLog);
    }
}

TEST(LengthFilter, ReadsHeadersAnywhereAndCountsGapsOnlyWhenAsked) {
    // A header is any line holding '>'; it is written back as read. Text before it is skipped; a
    // wrapped record is written on one line; blanks in residue lines are kept and counted.
    const std::string text = "note\n>a  \nAC-G\n-T\nx > y\nAC GT\n>short\nA-C\n";
    struct Case {
        bool countNonGapOnly;
        std::string written;
    };
    const Case cases[] = {
        {true, ">a  \r\nACGT\r\nx > y\r\nAC GT\r\n"},      // a counts 4, "x > y" 5
        {false, ">a  \r\nAC-G-T\r\nx > y\r\nAC GT\r\n"},   // a counts 6
    };
    for (const Case& c : cases) {
        TempFolder folder;
        LengthFilterOptions options = Bounds(false, false, c.countNonGapOnly);
        options.useMinimum = true;
        options.minimum = 4;
        options.items = {{0, folder.write("x.fa", text)}};
        RecordingReporter reporter;
        FilterByLength(options, reporter);
        EXPECT_EQ(ReadBytes(folder.file("x.lenflt.fasta")), c.written);
        EXPECT_EQ(WithoutTimes(reporter.logText), "\r\nTS: x: >short,");
    }
}

TEST(LengthFilter, EachFileStartsAfreshAndUnreadableFilesGetNoOutput) {
    TempFolder folder;
    const std::string first = folder.write("one.fas", ">a\nAAAAAA\n>b\nAAAAAA\n");
    const std::string missing = folder.file("missing.fas");
    folder.write("missing.lenflt.fasta", ">old\r\nAAAAAA\r\n");
    std::filesystem::create_directory(folder.file("folder.fas"));
    const std::string second = folder.write("two.fas", "AAAA\n>c\nAAAAA\n");
    LengthFilterOptions options = Bounds(true, true);
    options.items = {{0, first}, {1, missing}, {2, folder.file("folder.fas")}, {3, second}};
    RecordingReporter reporter;
    EXPECT_EQ(FilterByLength(options, reporter), LengthFilterEnd::Completed);

    EXPECT_EQ(ReadBytes(folder.file("one.lenflt.fasta")), ">a\r\nAAAAAA\r\n>b\r\nAAAAAA\r\n");
    // Nothing of the first file's last record reaches the second file's first record.
    EXPECT_EQ(ReadBytes(folder.file("two.lenflt.fasta")), ">c\r\nAAAAA\r\n");
    EXPECT_EQ(ReadBytes(folder.file("missing.lenflt.fasta")), ">old\r\nAAAAAA\r\n");
    EXPECT_EQ(reporter.outputs, (std::vector<std::string>{folder.file("one.lenflt.fasta"), folder.file("two.lenflt.fasta")}));
    const std::string log = WithoutTimes(reporter.logText);
    EXPECT_NE(log.find("TS: missing: TS: Error: cannot read " + missing), std::string::npos) << log;
    EXPECT_NE(log.find("Error: cannot read " + folder.file("folder.fas")), std::string::npos) << log;
}

TEST(LengthFilter, NoBoundWritesNothing) {
    TempFolder folder;
    LengthFilterOptions options = Bounds(false, false);
    options.items = {{0, folder.write("x.fa", ">a\nAC\n")}};
    RecordingReporter reporter;
    EXPECT_EQ(FilterByLength(options, reporter), LengthFilterEnd::RangeNotSet);
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.lenflt.fasta")));
    EXPECT_TRUE(reporter.outputs.empty());
}

TEST(SequenceChecks, AlignmentCheckReportsTheBlockAndTheBadRecord) {
    TempFolder folder;
    // "bad" holds gaps where every other record has letters: leaving it out lengthens the block.
    const std::string alignment = folder.write("aln.fasta",
                                               ">s1\nACGTACGTAC\n>s2\nACGTACGTAC\n>s3\nACGAACGTAC\n>s4\nACGTACGTAA\n"
                                               ">bad\nAC------AC\n");
    const std::string single = folder.write("one.fas", ">only\nAC-T\n");
    const std::string gappy = folder.write("gappy.fas", ">x\nA-\n>y\n-C\n");
    RecordingReporter reporter;
    EXPECT_TRUE(ReportBadAlignedSequences({{0, alignment}, {1, single}, {2, gappy}, {3, folder.file("none.fas")}}, reporter));
    EXPECT_EQ(WithoutTimes(reporter.logText),
              "===>TS: aln\r\n"
              "    No. of sequences:                5\r\n"
              "    Total alignment length:          10\r\n"
              "    Total block length:              4\r\n"
              "    Mean identity score:             0.45\r\n"
              "    Potentially bad sequences:       bad\r\n"
              "===>TS: one\r\n"
              "    No. of sequences:                1\r\n"
              "    Total alignment length:          4\r\n"
              "    Total block length:              3\r\n"
              "    Mean identity score:             NA\r\n"
              "    Potentially bad sequences:       NA\r\n"
              "===>TS: gappy\r\n"
              "    No. of sequences:                2\r\n"
              "    Total alignment length:          2\r\n"
              "    Total block length:              0\r\n"
              "    Mean identity score:             NA\r\n"
              "    Potentially bad sequences:       NA\r\n"
              "===>TS: none\r\n"
              "TS: Error: cannot read " + folder.file("none.fas") + "\r\n");
    EXPECT_EQ(reporter.statuses.back(), "Info: Filtration Completed!");
    EXPECT_TRUE(reporter.outputs.empty());
}

TEST(SequenceChecks, LengthCheckNamesTheTooShortRecords) {
    TempFolder folder;
    std::string text;
    for (int k = 0; k < 9; ++k) text += ">g" + std::to_string(k) + "\n" + Letters(100 + k) + "\n";
    text += ">tiny\n" + Letters(10) + "\n";
    const std::string input = folder.write("genes.fa", text);
    RecordingReporter reporter;
    EXPECT_TRUE(ReportTooShortSequences({{0, input}}, reporter));
    EXPECT_EQ(WithoutTimes(reporter.logText),
              "===>TS: genes.fa\r\n"
              "    No. of sequences:                10\r\n"
              "    Potentially bad sequences:       tiny\r\n");
    EXPECT_EQ(reporter.statuses.back(), "Info: Filtration Completed!");
}
