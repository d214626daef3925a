#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch/filter/GapCutRun.h"
#include "batch/filter/LengthFilterRun.h"
#include "model/files/FastaHeaderLine.h"
#include "model/runs/FastaProbe.h"
#include "model/sequences/FastaStreamScanner.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSet.h"
#include "model/files/TextFileWriter.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {

// Lines on which the rules part ways: blanks, CRs, tabs and broken blanks before '>', '>' inside.
const std::string kLines[] = {
    ">a",
    " >a",
    "  >a x",
    "\r>a",
    "\xE3\x80\x80>a",
    "\xE3\x80\x80 \r>a",
    "\t>a",
    "x>y",
    "ACG>T",
    "a",
    "",
    "   ",
    ">",
    "\xE3\x80>a",
    "\xE3>a",
    "> a",
    "-->CGT",
    "\r",
};

std::size_t RecordsRead(const std::string& path) {
    std::size_t records = 0;
    EXPECT_TRUE(ReadFastaRecords(path, [&](SequenceRecord&&) {
        ++records;
        return true;
    }));
    return records;
}

bool LoadsRecords(const std::string& path) {
    SequenceSet set;
    EXPECT_TRUE(set.LoadFasta(path));
    return set.Count() > 0;
}

bool ScannerFindsRecord(const std::string& path) {
    FastaStreamScanner scanner;
    EXPECT_TRUE(scanner.Open(path));
    TempFolder out;
    std::string everything;  // the empty keyword: every header line matches
    FastaScanObserver observer;
    long long matches = 0;
    const ScanOutcome outcome = scanner.ExtractByKeyword(everything, out.file("k.fasta"), observer, false, &matches);
    // A file is written only when a record matched.
    EXPECT_EQ(outcome, matches > 0 ? ScanOutcome::Written : ScanOutcome::NothingToWrite);
    EXPECT_EQ(std::filesystem::exists(out.file("k.fasta")), matches > 0);
    return matches > 0;
}

bool GapPageFindsRecord(const std::string& path) {
    TempFolder out;
    const GapCutOutcome outcome = CutGapColumnsAll(path, out.file("cut.fasta"), 0.25f, GapCutMode::Remove);
    return outcome.records > 0;
}

bool LengthPageFindsRecord(const std::string& path) {
    RecordingReporter reporter;
    FilterByLength({{{0, path}}, true, 0, true, 100, false}, reporter);
    return reporter.logText.find(NoFastaRecordReason) == std::string::npos;
}

bool ShowListingFindsHeader(const std::string& path) {
    int headers = 0;
    EXPECT_TRUE(ForEachLineStartingWith(path, '>', [&](std::string_view) { return ++headers, true; }));
    return headers > 0;
}

}  // namespace

// The program's rule passes over blanks (half- and full-width) and CRs; the scanner's and the length
// page's own rule takes '>' anywhere; the gap page's and the Show listing's own rule looks at the
// first byte alone.
TEST(FastaHeaderLine, TheThreeRules) {
    struct Case {
        std::string line;
        bool program, anywhere, firstByte;
    };
    const Case cases[] = {
        {">a", true, true, true},     {" >a", true, true, false},
        {"\r>a", true, true, false},  {"\xE3\x80\x80>a", true, true, false},
        {"\t>a", false, true, false}, {"x>y", false, true, false},
        {"a", false, false, false},   {"", false, false, false},
        {">", true, true, true},      {"\xE3\x80>a", false, true, false},  // a broken blank is a letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFastaHeaderLine(c.line), c.program) << c.line;
        EXPECT_EQ(HoldsHeaderMark(c.line), c.anywhere) << c.line;
        EXPECT_EQ(IsHeaderByFirstByte(c.line), c.firstByte) << c.line;
    }
}

// Every reader applies its rule, whatever form it takes for speed: the main reader's parser, the
// probes, the stream scanner, the gap and length pages' line reader, the Show listing and the
// one-line text. A byte-order mark before the first line is skipped by the program's readers only:
// for the pages that read by their own rule it is part of the line.
TEST(FastaHeaderLine, EveryReaderFollowsItsRule) {
    TempFolder folder;
    for (const std::string& line : kLines) {
        for (const bool mark : {false, true}) {
            const std::string first = (mark ? std::string(kByteOrderMark) : "") + line;
            const std::string path = folder.write("in.fasta", first + "\nA-CGT\n");
            SCOPED_TRACE((mark ? "BOM + " : "") + line);
            const bool program = IsFastaHeaderLine(line);
            EXPECT_EQ(RecordsRead(path) > 0, program);
            EXPECT_EQ(LoadsRecords(path), program);
            EXPECT_EQ(ProbeFasta(path, FastaRule::Reader) == FastaContent::Records, program);
            EXPECT_EQ(!FastaOneLine(first + "\nA-CGT\n").empty(), program);
            EXPECT_EQ(!RecordNamesText(path).value_or("").empty(), program);

            EXPECT_EQ(ProbeFasta(path, FastaRule::Scanner) == FastaContent::Records, HoldsHeaderMark(first));
            EXPECT_EQ(ScannerFindsRecord(path), HoldsHeaderMark(first));
            EXPECT_EQ(LengthPageFindsRecord(path), HoldsHeaderMark(first));

            EXPECT_EQ(GapPageFindsRecord(path), IsHeaderByFirstByte(first));
            EXPECT_EQ(ShowListingFindsHeader(path), IsHeaderByFirstByte(first));
        }
    }
}

// The record writer never lets a residue line read back as a header, by the program's rule.
TEST(FastaHeaderLine, NoResidueLineIsWrittenAsAHeader) {
    for (const std::string& line : kLines) {
        const std::string_view written = FastaResidueLine(line);
        EXPECT_FALSE(IsFastaHeaderLine(written)) << line;
        EXPECT_TRUE(std::string_view(line).ends_with(written)) << line;  // only letters from the front go
    }
}
