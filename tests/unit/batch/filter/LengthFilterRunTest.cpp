#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "batch/filter/LengthFilterRun.h"
#include "model/files/InputRead.h"
#include "model/sequences/SequenceSet.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {

// Time stamps vary: the log is compared with each one written as "TS".
std::string WithoutTimes(const std::string& log) {
    static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}");
    return std::regex_replace(log, stamp, "TS");
}

std::string Letters(int count) { return std::string(static_cast<std::size_t>(count), 'A'); }

// Whether the log holds a file-failure line for path, whatever its reason.
bool LogsFailure(const std::string& log, const std::string& path) {
    const std::size_t at = log.find(" " + path + "\r\n");
    return at != std::string::npos && log.rfind(": Error: ", at) != std::string::npos &&
           log.rfind("\r\n", at) < log.rfind(": Error: ", at);
}

std::set<std::string> Entries(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.insert(entry.path().filename());
    return names;
}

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
    const std::string text =
        ">l4\n" + Letters(4) + "\n>l5\n" + Letters(5) + "\n>l8\n" + Letters(8) + "\n>l9\n" + Letters(9) + "\n";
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
        {true, ">a  \r\nACGT\r\nx > y\r\nAC GT\r\n"},     // a counts 4, "x > y" 5
        {false, ">a  \r\nAC-G-T\r\nx > y\r\nAC GT\r\n"},  // a counts 6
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
    // Neither a FIFO without a writer nor an endless device may hold the run up.
    const std::string pipe = folder.file("pipe.fas");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string zeros = folder.file("zeros.fas");
    std::filesystem::create_symlink("/dev/zero", zeros);
    const std::string second = folder.write("two.fas", "AAAA\n>c\nAAAAA\n");
    LengthFilterOptions options = Bounds(true, true);
    options.items = {{0, first}, {1, missing}, {2, folder.file("folder.fas")}, {3, pipe}, {4, zeros}, {5, second}};
    RecordingReporter reporter;
    EXPECT_EQ(FilterByLength(options, reporter), LengthFilterEnd::Completed);

    EXPECT_EQ(ReadBytes(folder.file("one.lenflt.fasta")), ">a\r\nAAAAAA\r\n>b\r\nAAAAAA\r\n");
    // Nothing of the first file's last record reaches the second file's first record.
    EXPECT_EQ(ReadBytes(folder.file("two.lenflt.fasta")), ">c\r\nAAAAA\r\n");
    EXPECT_EQ(ReadBytes(folder.file("missing.lenflt.fasta")), ">old\r\nAAAAAA\r\n");
    EXPECT_EQ(reporter.outputs,
              (std::vector<std::string>{folder.file("one.lenflt.fasta"), folder.file("two.lenflt.fasta")}));
    const std::string log = WithoutTimes(reporter.logText);
    EXPECT_NE(log.find("TS: missing: TS: Error: cannot read " + missing), std::string::npos) << log;
    EXPECT_NE(log.find("Error: not a regular file " + folder.file("folder.fas")), std::string::npos) << log;
    EXPECT_TRUE(LogsFailure(log, pipe)) << log;
    EXPECT_TRUE(LogsFailure(log, zeros)) << log;
    EXPECT_FALSE(std::filesystem::exists(folder.file("pipe.lenflt.fasta")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("zeros.lenflt.fasta")));
}

// The page reads FASTA by a line rule of its own, not by the program's reader: a NUL or 0x1A byte
// ends a line (the reader ends the text there), a byte-order mark stays in the header line it starts,
// and any line holding '>' is a header. (The NUL lies past the first block: there it would make the
// file binary data, refused.)
TEST(LengthFilter, ReadsByItsOwnLineRuleNotByTheProgramsReader) {
    using namespace std::string_literals;
    TempFolder folder;
    const std::string start = "AC" + std::string(kTextJudgedBytes, 'C');
    const std::string input = folder.write("x.fas", "\xEF\xBB\xBF>a\r\n" + start + "\0GT\nx>y\r\nAAAA\x1A>b\nCC\r"s);
    LengthFilterOptions options = Bounds(true, false);
    options.minimum = 3;
    options.items = {{0, input}};
    RecordingReporter reporter;
    EXPECT_EQ(FilterByLength(options, reporter), LengthFilterEnd::Completed);
    EXPECT_EQ(ReadBytes(folder.file("x.lenflt.fasta")), "\xEF\xBB\xBF>a\r\n" + start + "GT\r\nx>y\r\nAAAA\r\n");
    EXPECT_EQ(WithoutTimes(reporter.logText), "\r\nTS: x: >b,");

    std::vector<std::string> read;
    ASSERT_TRUE(ReadFastaRecords(input, [&](SequenceRecord&& record) {
        read.push_back(record.name.Text() + "=" + std::string(record.sequence.Residues()));
        return true;
    }));
    EXPECT_EQ(read, std::vector<std::string>{"a=" + start});
}

// Records far longer than the output's buffer are written before they can be judged: a dropped one is
// taken back whole, whether it turned out too long part way or too short at its end.
TEST(LengthFilter, LongRecordsAreKeptOrTakenBackWhole) {
    const std::string line =
        "ACGTACGTAC"
        "ACGTACGTAC"
        "ACGTACGTAC"
        "ACGTACGTAC"
        "ACGTACGTAC"
        "ACGTACGTAC";
    std::string text = "intro\n>long\n";
    std::string joined;
    for (int i = 0; i < 50000; ++i) {  // 3,000,000 letters counted, a gap on every line
        text += line + "-\n";
        joined += line;
    }
    text += ">s\nAAAAAA\n";
    struct Case {
        bool useMinimum, useMaximum;
        long long minimum, maximum;
        bool longKept, shortKept;
    };
    const Case cases[] = {
        {true, false, 5, 0, true, true},
        {false, true, 0, 2'000'000, false, true},
        {true, false, 4'000'000, 0, false, false},
        {true, true, 5, 3'000'000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minimum) + " " + std::to_string(c.maximum));
        TempFolder folder;
        LengthFilterOptions options = Bounds(c.useMinimum, c.useMaximum);
        options.minimum = c.minimum;
        options.maximum = c.maximum;
        options.items = {{0, folder.write("long.fas", text)}};
        RecordingReporter reporter;
        EXPECT_EQ(FilterByLength(options, reporter), LengthFilterEnd::Completed);
        const std::string expected =
            (c.longKept ? ">long\r\n" + joined + "\r\n" : "") + (c.shortKept ? ">s\r\nAAAAAA\r\n" : "");
        EXPECT_TRUE(ReadBytes(folder.file("long.lenflt.fasta")) == expected);
        // Keeping nothing writes no empty file and says so.
        EXPECT_EQ(std::filesystem::exists(folder.file("long.lenflt.fasta")), !expected.empty());
        const std::string nothing =
            expected.empty() ? "TS: No output: no record within the length range in " + folder.file("long.fas") + "\r\n"
                             : "";
        EXPECT_EQ(WithoutTimes(reporter.logText),
                  std::string("\r\nTS: long: ") + (c.longKept ? "" : ">long,") + (c.shortKept ? "" : ">s,") + nothing);
        const std::pair<std::int64_t, std::int64_t> judged{c.longKept + c.shortKept, 2};
        EXPECT_EQ(reporter.progressSteps.back(), judged);
    }
}

// The log names a file's first 10,000 dropped records and counts the rest: all names go on one line
// of the log box, which a gigabyte of short reads would otherwise make megabytes long.
TEST(LengthFilter, LogNamesTenThousandDroppedRecordsAndCountsTheRest) {
    TempFolder folder;
    std::string text;
    std::string named;
    for (int i = 0; i < 10003; ++i) {
        const std::string header = ">r" + std::to_string(i);
        text += header + "\nA\n";
        if (i < 10000) named += header + ",";
    }
    text += ">kept\n" + Letters(5) + "\n";
    LengthFilterOptions options = Bounds(true, false);
    options.items = {{0, folder.write("short.fas", text)}};
    RecordingReporter reporter;
    EXPECT_EQ(FilterByLength(options, reporter), LengthFilterEnd::Completed);
    EXPECT_EQ(WithoutTimes(reporter.logText), "\r\nTS: short: " + named + "... and 3 more");
    EXPECT_EQ(ReadBytes(folder.file("short.lenflt.fasta")), ">kept\r\n" + Letters(5) + "\r\n");
}

// A cancel is heeded inside a file: the run stops part way and the file's old output stays as it was.
TEST(LengthFilter, ACancelInsideAFileKeepsItsOldOutput) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 4000; ++i) text += ">r" + std::to_string(i) + "\n" + Letters(1000) + "\n";
    const std::string input = folder.write("many.fas", text);
    const std::string output = folder.write("many.lenflt.fasta", "old");
    LengthFilterOptions options = Bounds(true, true);
    options.maximum = 5000;
    options.items = {{0, input}};
    RecordingReporter reporter;
    reporter.cancelAfterChecks = 3;
    EXPECT_EQ(FilterByLength(options, reporter), LengthFilterEnd::Cancelled);
    EXPECT_EQ(ReadBytes(output), "old");
    EXPECT_TRUE(reporter.outputs.empty());
    ASSERT_FALSE(reporter.progressSteps.empty());
    EXPECT_LT(reporter.progressSteps.back().second, 4000);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"many.fas", "many.lenflt.fasta"}));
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
    EXPECT_TRUE(
        ReportBadAlignedSequences({{0, alignment}, {1, single}, {2, gappy}, {3, folder.file("none.fas")}}, reporter));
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
              "TS: Error: cannot read " +
                  folder.file("none.fas") + "\r\n");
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
