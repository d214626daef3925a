/*
 * Tests the streaming FASTA scanner's identifier extraction, identifier removal and keyword
 * extraction against reference rules that hold the whole file in memory. RunIds and RunKeyword
 * write the input into a temporary folder, open a fresh scanner, run one scan with a
 * RecordingObserver, and read back whatever output was written. PlainIdScan and PlainKeywordScan
 * apply the same rules line by line over a fully split file. Randomized inputs, including very
 * long lines and headers placed near large offsets, must give byte-identical output both ways.
 * Other tests pin identifier matching, failure outcomes that leave files untouched, a single kept
 * file handle, and a peak-memory bound.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "model/sequences/FastaStreamScanner.h"
#include "model/sequences/Sequence.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/ResidueLetters.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

namespace {

// Records every callback into its fields so tests can compare them afterwards. cancelled counts
// its calls and reports true once the count passes cancelAfterChecks, and zero never cancels. With
// cancelAfterChecks = 1, the first call raises checks to 1 (not above 1, false) and the second
// raises it to 2 (true).
struct RecordingObserver : FastaScanObserver {
    void headerExamined(std::string_view header) override { headers.emplace_back(header); }
    void matched(int count, int total) override { progress.emplace_back(count, total); }
    void logLine(std::string text) override { log += text; }
    void statusText(std::string text) override { statuses.push_back(std::move(text)); }
    // checks is mutable because cancelled is a const override yet must count its calls.
    bool cancelled() const override { return cancelAfterChecks > 0 && ++checks > cancelAfterChecks; }

    std::vector<std::string> headers;
    std::vector<std::pair<int, int>> progress;
    std::string log;
    std::vector<std::string> statuses;
    int cancelAfterChecks = 0;
    mutable int checks = 0;
};

// The leading "text" line precedes every header and is never copied; ">A.1" is also taken by the
// identifier "a", because the test below shows ">A." counting as that identifier.
const std::string kSample = "text\n>a x\nAC\nGT\n>b\nTT\n>A.1\nGG\n";

struct Scan {
    std::string written;
    bool exists = false;  // the output file is there
    ScanOutcome outcome;
    RecordingObserver observer;
};

// Runs one identifier scan in a fresh folder; remove selects RemoveIds over ExtractIds. The output
// is read and checked for existence even when the scan wrote nothing, and the tests then expect
// empty text and no file.
Scan RunIds(const std::string& input, const std::vector<std::string>& ids, bool remove, int options = 0) {
    TempFolder folder;
    const std::string path = folder.write("in.fasta", input);
    FastaStreamScanner scanner;
    EXPECT_TRUE(scanner.Open(path));
    Scan scan;
    const std::string output = folder.file("out.fasta");
    scan.outcome = remove ? scanner.RemoveIds(ids, options, output, scan.observer)
                          : scanner.ExtractIds(ids, options, output, scan.observer);
    scan.written = ReadBytes(output);
    scan.exists = std::filesystem::exists(output);
    return scan;
}

Scan RunKeyword(const std::string& input, std::string keyword) {
    TempFolder folder;
    const std::string path = folder.write("in.fasta", input);
    FastaStreamScanner scanner;
    EXPECT_TRUE(scanner.Open(path));
    Scan scan;
    scan.outcome = scanner.ExtractByKeyword(keyword, folder.file("out.fasta"), scan.observer);
    scan.written = ReadBytes(folder.file("out.fasta"));
    return scan;
}

// --- The rules written out plainly, holding the whole file: what the streaming scans must equal. ---

std::vector<std::string> PlainLines(std::string bytes) {
    // Everything from the first NUL or 0x1A byte on is dropped. find gives npos when a byte is
    // absent, so with neither present the min is npos and substr keeps the whole string.
    bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.find('\x1A')));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // One trailing CR is dropped so CR LF and LF split alike; a last line without a newline is
        // still taken, because end falls back to the size.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A '>' anywhere in a line makes it a header, not only at its start; the "NNN>NNN" cases rely on
// this.
bool IsHeader(const std::string& line) { return line.find('>') != std::string::npos; }

std::string PlainIdScan(const std::string& bytes, const std::vector<std::string>& entries, bool remove, bool revcomp) {
    // The raw entries go through the same trimming and '>'-marking the scanner uses, so matching
    // here is over the identical list.
    std::vector<std::string> list = ScannerIdentifierList(entries);
    const std::vector<std::string> lines = PlainLines(bytes);
    std::string out;
    bool held = false;  // a record written holds a residue: without one the scan writes nothing
    std::size_t i = 0;
    while (i < lines.size() && !IsHeader(lines[i])) ++i;
    // No header at all, or an extraction with nothing to find, yields empty output; the lines
    // before the first header are skipped.
    if (i == lines.size() || (!remove && list.empty())) return out;
    // Decides one whole record once its end is known. FindHeaderInIdList returns a 1-based
    // position or -1, so removal drops matches and extraction drops non-matches. Extraction erases
    // the matched entry (found - 1 turns it 0-based), so a listed identifier takes one record per
    // listing: {"a","a"} takes two of three ">a" records.
    auto settle = [&](const std::string& header, const std::string& record, bool last) {
        const int found = FindHeaderInIdList(list, header);
        if (remove ? found >= 0 : found < 0) return;
        if (!remove) list.erase(list.begin() + (found - 1));
        out += header + "\r\n";
        // With reverse complement, the record's lines are cleaned and reverse-complemented and
        // then written as a single line, as in the "ac"/"gt" case that becomes "ACGT".
        if (revcomp) {
            std::string residues = record;
            CleanResidueText(residues);
            const std::string reversed = ReverseComplementText(residues);
            held = held || HoldsResidue(reversed);
            out += reversed + "\r\n";
        } else {
            held = held || HoldsResidue(record);
            out += record;
            // Only a removal without reverse complement adds a blank line, and only after the
            // record that closes the file; when that record is removed, no blank line follows.
            if (remove && last) out += "\r\n";
        }
    };
    std::string header = lines[i];
    std::string record;
    for (++i; i < lines.size(); ++i) {
        // Extraction stops as soon as every identifier has been used, leaving the remaining lines
        // unread, like the streamed scan.
        if (!remove && list.empty()) return held ? out : "";
        if (!IsHeader(lines[i])) {
            record += lines[i] + "\r\n";
            continue;
        }
        settle(header, record, false);
        header = lines[i];
        record.clear();
    }
    settle(header, record, true);
    // Output whose records hold no residue counts as nothing written, which the streamed scan
    // reports as NothingToWrite with no file.
    return held ? out : "";
}

// Reference keyword rule: the keyword is trimmed and loses one leading '>'. Each header switches
// copying on or off by a case-insensitive search, and every line up to the next header follows
// that decision.
std::string PlainKeywordScan(const std::string& bytes, std::string keyword) {
    keyword = std::string(TrimBlanks(keyword));
    if (!keyword.empty() && keyword[0] == '>') keyword.erase(0, 1);
    std::string out;
    bool copying = false;
    bool held = false;
    for (const std::string& line : PlainLines(bytes)) {
        const bool header = IsHeader(line);
        if (header) copying = FindIgnoringCase(line, keyword) != std::string::npos;
        if (!copying) continue;
        // Only residue lines can make the output count as holding something; headers alone never
        // do.
        held = held || (!header && HoldsResidue(line));
        out += line + "\r\n";
    }
    return held ? out : "";
}

}  // namespace

// The list walk returns a 1-based position, and IdentifierIndex returns the 0-based one for the
// same header, hence the c.expected - 1.
TEST(FindHeaderInIdList, MatchesWholeIdentifiersFollowedByADelimiterIgnoringCase) {
    const std::vector<std::string> ids = {">gene1"};
    const struct {
        std::string header;
        int expected;
    } cases[] = {
        {">gene1", 1},
        {">GENE1 len=30", 1},
        {">gene1.2", 1},
        {">gene1|x", 1},
        {">gene12", -1},
        {">GENE1", -1},
        {"x >gene1 y", 1},
        {">gene1\t", -1},
        {">gene", -1},
        {"", -1},
        // A full-width blank ends an identifier as a half-width one does: the list trims both.
        {">gene1\xE3\x80\x80len=30", 1},
        {"x >GENE1\xE3\x80\x80", 1},
        {">gene1\xE3\x80", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindHeaderInIdList(ids, c.header), c.expected) << c.header;
        IdentifierIndex index(ids);
        EXPECT_EQ(index.Find(c.header), c.expected < 0 ? -1 : c.expected - 1) << c.header;
    }
    // The first identifier in list order wins, whichever occurs first in the line.
    EXPECT_EQ(FindHeaderInIdList({">b", ">a"}, ">a >b x"), 1);
}

// The fixed seed makes every round repeatable. The index keeps original positions after Remove,
// while erasing from walked shifts later entries, so positions maps each walked slot back to its
// original index.
TEST(FindHeaderInIdList, IndexAgreesWithTheListWalkAlsoAsIdentifiersLeave) {
    std::mt19937 random(7);
    const std::vector<std::string> pool = {">g1",   ">G1",    ">g1.2", ">g1 x", ">g12", ">>g1", ">",
                                           ">g1|a", ">a b.c", ">g",    ">G1.2", ">x|y", ">g1 "};
    const std::string pieces[] = {
        ">", "g", "G", "1", "2", " ", ".", "|", "x", "a", "b", "c", "\t", "y", "\xE3\x80\x80", "\xE3", "\x80"};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> ids;
        const int n = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < n; ++i) ids.push_back(pool[random() % pool.size()]);
        IdentifierIndex index(ids);
        std::vector<std::string> walked = ids;
        std::vector<int> positions(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) positions[i] = static_cast<int>(i);
        for (int line = 0; line < 20 && !walked.empty(); ++line) {
            std::string header;
            const int length = static_cast<int>(random() % 12);
            for (int k = 0; k < length; ++k) header += pieces[random() % std::size(pieces)];
            const int plain = FindHeaderInIdList(walked, header);
            const int indexed = index.Find(header);
            // A miss must be -1 in both, and a hit must name the same original entry.
            ASSERT_EQ(indexed, plain < 0 ? -1 : positions[plain - 1]) << "header '" << header << "'";
            if (plain > 0) {
                index.Remove(indexed);
                walked.erase(walked.begin() + (plain - 1));
                positions.erase(positions.begin() + (plain - 1));
            }
        }
    }
}

// Blanks are trimmed, full-width ones included, and empty entries dropped. '>' is added only when
// missing, duplicates stay, and a trailing tab is kept.
TEST(ScannerIdentifierList, TrimsDropsEmptiesAndAddsTheMark) {
    EXPECT_EQ(ScannerIdentifierList({" gene1 ", "", "   ", ">b",
                                     "\xE3\x80\x80"
                                     "c",
                                     "gene1", "a\t"}),
              (std::vector<std::string>{">gene1", ">b", ">c", ">gene1", ">a\t"}));
}

// Extraction logs each match as its count, a tab and the padded identifier, and reports progress
// as (found, listed).
TEST(FastaStreamScanner, ExtractsListedRecordsAndStopsOnceAllAreFound) {
    const Scan scan = RunIds(kSample, {"a", "b"}, false);
    EXPECT_EQ(scan.outcome, ScanOutcome::Written);
    EXPECT_EQ(scan.written, ">a x\r\nAC\r\nGT\r\n>b\r\nTT\r\n");
    EXPECT_EQ(scan.observer.log, "1\t    >a\r\n2\t    >b\r\n");
    EXPECT_EQ(scan.observer.progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    // The header of >A.1 was never examined: reading ended with the list.
    EXPECT_EQ(scan.observer.headers, (std::vector<std::string>{">a x", ">b"}));
}

// The removed record's closing line is written, so the output ends with a blank line.
TEST(FastaStreamScanner, RemovesEveryMatchingRecordAndEndsWithAnEmptyLine) {
    const Scan b = RunIds(kSample, {"b"}, true);
    EXPECT_EQ(b.written, ">a x\r\nAC\r\nGT\r\n>A.1\r\nGG\r\n\r\n");
    EXPECT_EQ(b.observer.log, "1\t>b\r\n");
    // >A.1 holds ">A." and goes with >a x; the last record is not written, so no empty line follows.
    const Scan a = RunIds(kSample, {"a"}, true);
    EXPECT_EQ(a.written, ">b\r\nTT\r\n");
    EXPECT_EQ(a.observer.log, "1\t>a\r\n2\t>a\r\n");
    EXPECT_EQ(a.observer.progress, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
}

// Each case is checked for outcome, file existence and exact bytes; an empty expected text means
// NothingToWrite and no file.
TEST(FastaStreamScanner, EdgeListsAndRecordShapes) {
    const struct {
        std::string name;
        std::string input;
        std::vector<std::string> ids;
        bool remove;
        int options;
        std::string written;
    } cases[] = {
        {"reverse complement on one upper-case line",
         ">r\nac\ngt\n>s\nAA\n",
         {"r"},
         false,
         FastaStreamScanner::kReverseComplement,
         ">r\r\nACGT\r\n"},
        {"removing every record writes nothing",
         ">r\nAAC \n>s\nGG\n",
         {"s", "r"},
         true,
         FastaStreamScanner::kReverseComplement,
         ""},
        {"a '>' inside a line starts a record", ">a\nAC\nNNN>NNN\nGG\n", {"a"}, false, 0, ">a\r\nAC\r\n"},
        {"the mid-line header is a record of its own", ">a\nAC\nNNN>NNN x\nGG\n", {"NNN"}, true, 0, ">a\r\nAC\r\n"},
        {"nothing to find writes no file", kSample, {"", "  "}, false, 0, ""},
        {"nothing to remove copies every record",
         kSample,
         {},
         true,
         0,
         ">a x\r\nAC\r\nGT\r\n>b\r\nTT\r\n>A.1\r\nGG\r\n\r\n"},
        {"no match writes no file", kSample, {"zzz"}, false, 0, ""},
        {"no header at all", "ACGT\nTT\n", {"a"}, true, 0, ""},
        {"lines are copied untrimmed, CR LF taken",
         ">a \r\n AC \r\n\r\nGT",
         {"a"},
         false,
         0,
         ">a \r\n AC \r\n\r\nGT\r\n"},
        {"a NUL ends the input", ">a\nAC\n>b\nG\0T\n>c\nA\n"s, {"b", "c"}, false, 0, ">b\r\nG\r\n"},
        {"0x1A ends the input", ">a\nAC\x1A\n>b\nT\n", {"a", "b"}, false, 0, ">a\r\nAC\r\n"},
        {"a CR ending the last line goes", ">a\r\nAC\r", {"a"}, false, 0, ">a\r\nAC\r\n"},
        {"a repeated identifier takes two records",
         ">a\nA\n>a\nC\n>a\nG\n",
         {"a", "a"},
         false,
         0,
         ">a\r\nA\r\n>a\r\nC\r\n"},
    };
    for (const auto& c : cases) {
        // A scan that writes no record leaves no file (an older one stays) and says so.
        const Scan scan = RunIds(c.input, c.ids, c.remove, c.options);
        EXPECT_EQ(scan.outcome, c.written.empty() ? ScanOutcome::NothingToWrite : ScanOutcome::Written) << c.name;
        EXPECT_EQ(scan.exists, !c.written.empty()) << c.name;
        EXPECT_EQ(scan.written, c.written) << c.name;
    }
}

// Every matched header yields one status line numbered from 1, and the final header, lacking a
// newline, still counts.
TEST(FastaStreamScanner, KeywordScanIgnoresCaseAndTakesTheLastLine) {
    const std::string input = "x\n>Homo SAPIENS 1\nAC\n>mus\nGG\n>HOMO sapiens 2\nTT\nNN\n>homo sapiens 3";
    const Scan scan = RunKeyword(input, "  >Homo sapiens ");
    EXPECT_EQ(scan.outcome, ScanOutcome::Written);
    EXPECT_EQ(scan.written, ">Homo SAPIENS 1\r\nAC\r\n>HOMO sapiens 2\r\nTT\r\nNN\r\n>homo sapiens 3\r\n");
    EXPECT_EQ(scan.observer.statuses,
              (std::vector<std::string>{"Info: Matched (1) >Homo SAPIENS 1", "Info: Matched (2) >HOMO sapiens 2",
                                        "Info: Matched (3) >homo sapiens 3"}));
    // The keyword is trimmed and loses its '>' in the caller's variable too; an empty one takes all.
    std::string keyword = "\xE3\x80\x80>mus ";
    FastaStreamScanner scanner;
    EXPECT_EQ(RunKeyword(input, "").written, PlainKeywordScan(input, ""));
    TempFolder folder;
    ASSERT_TRUE(scanner.Open(folder.write("in.fa", input)));
    RecordingObserver quiet;
    // Set to -1 so the test can see that the scan overwrote it with the match count.
    long long matches = -1;
    // One writer is shared by two scans, so the output file holds both results in order.
    TextFileWriter out(folder.file("out.fa"));
    // The false argument keeps the observer's status lines empty, as the next checks expect.
    EXPECT_EQ(scanner.ExtractByKeyword(keyword, out, quiet, false, &matches), ScanOutcome::Written);
    EXPECT_EQ(keyword, "mus");
    EXPECT_EQ(matches, 1);
    EXPECT_TRUE(quiet.statuses.empty());
    // One open scanner serves scan after scan from the start of the file.
    std::string again = "homo";
    EXPECT_EQ(scanner.ExtractByKeyword(again, out, quiet, false, &matches), ScanOutcome::Written);
    EXPECT_EQ(matches, 3);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(ReadBytes(folder.file("out.fa")), ">mus\r\nGG\r\n" + PlainKeywordScan(input, "homo"));
}

// Builds random files where about a quarter of lines are headers, some headers sit mid-line, some
// lines are empty, and a few are 70,000 to 270,000 letters long. About a third of line ends are CR
// LF, and a NUL or 0x1A is sometimes inserted. All four identifier-scan modes and one keyword scan
// must match the reference rules.
TEST(FastaStreamScanner, StreamedScansEqualThePlainRulesAcrossReadBlocks) {
    std::mt19937 random(11);
    const std::vector<std::string> names = {"g1", "G1", "g12", "g1.2", "g1|x", "g2 desc", "A.1", "a", "b"};
    for (int round = 0; round < 24; ++round) {
        std::string input;
        const int lines = 200 + static_cast<int>(random() % 400);
        for (int i = 0; i < lines; ++i) {
            const int kind = static_cast<int>(random() % 20);
            std::string line;
            if (kind < 5)
                line = ">" + names[random() % names.size()];
            else if (kind == 5)
                line = "NN>" + names[random() % names.size()];
            else if (kind == 6)
                line = "";
            else if (kind == 7 && random() % 8 == 0)
                line = std::string(70'000 + random() % 200'000, 'C');
            else
                line = std::string(1 + random() % 90, "ACGTacgt- "[random() % 10]);
            input += line + (random() % 3 == 0 ? "\r\n" : "\n");
        }
        if (random() % 4 == 0) input.insert(random() % input.size(), 1, random() % 2 ? '\0' : '\x1A');
        std::vector<std::string> ids;
        // One to four identifiers, each with a leading blank so trimming is exercised.
        for (int i = static_cast<int>(random() % 4); i >= 0; --i) ids.push_back(" " + names[random() % names.size()]);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(input.size()) + " bytes");
        for (const bool remove : {false, true})
            for (const int options : {0, static_cast<int>(FastaStreamScanner::kReverseComplement)})
                ASSERT_EQ(RunIds(input, ids, remove, options).written, PlainIdScan(input, ids, remove, options != 0))
                    << (remove ? "remove" : "extract") << " options " << options;
        const std::string keyword = names[random() % names.size()];
        ASSERT_EQ(RunKeyword(input, keyword).written, PlainKeywordScan(input, keyword)) << keyword;
    }
}

TEST(FastaStreamScanner, HeaderLinesThatStraddleAReadBlock) {
    // The starts sit a few bytes either side of 262,144 and at 524,287, so the wanted header line
    // falls on both sides of those offsets.
    for (const std::size_t start : {262'140u, 262'143u, 262'144u, 262'145u, 524'287u}) {
        std::string input = ">first\n";
        // The filler line is sized so "xx>second" begins exactly at start. For 262,140: ">first\n"
        // is 7 bytes, then 262,132 letters and a newline, giving 262,140.
        input += std::string(start - input.size() - 1, 'A') + "\n";
        input += "xx>second wanted\nGG\n>third\nTT\n";
        ASSERT_EQ(input.find("xx>second"), start);
        const Scan scan = RunIds(input, {"second"}, false);
        EXPECT_EQ(scan.written, "xx>second wanted\r\nGG\r\n") << start;
        EXPECT_EQ(RunKeyword(input, "WANTED").written, "xx>second wanted\r\nGG\r\n") << start;
    }
}

// Each failure returns its own outcome and leaves the output as it was, or absent.
TEST(FastaStreamScanner, UnreadableInputsAndUnwritableOutputsLeaveFilesAsTheyWere) {
    TempFolder folder;
    FastaStreamScanner scanner;
    RecordingObserver observer;
    EXPECT_FALSE(scanner.Open(folder.file("missing.fa")));
    EXPECT_FALSE(scanner.Open(folder.path()));  // a folder is no input
    EXPECT_FALSE(scanner.IsOpen());
    // With no file open, both scans report InputUnreadable, and the keyword is still trimmed.
    EXPECT_EQ(scanner.ExtractIds({"a"}, 0, folder.file("out.fa"), observer), ScanOutcome::InputUnreadable);
    std::string keyword = " k";
    EXPECT_EQ(scanner.ExtractByKeyword(keyword, folder.file("out.fa"), observer), ScanOutcome::InputUnreadable);
    EXPECT_EQ(keyword, "k");
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.fa")));

    // A write-protected input is still read.
    const std::string input = folder.write("in.fa", kSample);
    // The input becomes read-only, which opening for reading must tolerate.
    std::filesystem::permissions(input, std::filesystem::perms::owner_read);
    ASSERT_TRUE(scanner.Open(input));
    EXPECT_EQ(scanner.ExtractIds({"b"}, 0, folder.file("missing/out.fa"), observer), ScanOutcome::OutputUnwritable);
    // A full disk (a file size limit here): the old output stays whole.
    const std::string old = folder.write("old.fa", "old\r\n");
    {
        // The size limit lasts only for this block, so later scans write normally.
        FileSizeLimit limit(8);
        EXPECT_EQ(scanner.RemoveIds({"b"}, 0, old, observer), ScanOutcome::OutputUnwritable);
    }
    EXPECT_EQ(ReadBytes(old), "old\r\n");
    keyword = "a";
    EXPECT_EQ(scanner.ExtractByKeyword(keyword, folder.file("missing/k.fa"), observer), ScanOutcome::OutputUnwritable);
    // A cancelled scan leaves the old file.
    RecordingObserver cancelling;
    // The first cancellation check passes and the second cancels.
    cancelling.cancelAfterChecks = 1;
    EXPECT_EQ(scanner.RemoveIds({"b"}, 0, old, cancelling), ScanOutcome::Cancelled);
    EXPECT_EQ(ReadBytes(old), "old\r\n");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    // Only in.fa and old.fa remain: no output or partial file was left by any failed or cancelled
    // scan.
    EXPECT_EQ(entries, 2u);  // nothing half-written beside them
}

TEST(FastaStreamScanner, OpeningFileAfterFileKeepsOneHandle) {
    TempFolder folder;
    const std::string input = folder.write("in.fa", kSample);
    const auto openHandles = [] {
        std::size_t count = 0;
        // Counts this process's open descriptors; the iterator's own descriptor appears in every
        // count alike.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
        return count;
    };
    const std::size_t before = openHandles();
    {
        FastaStreamScanner scanner;
        RecordingObserver observer;
        // Reopening 1200 times would exhaust a 1024-descriptor limit if each Open kept its
        // previous handle.
        for (int i = 0; i < 1200; ++i) {  // more than the usual limit of 1024 open files
            ASSERT_TRUE(scanner.Open(input)) << i;
            std::string keyword = "b";
            ASSERT_EQ(scanner.ExtractByKeyword(keyword, folder.file("out.fa"), observer), ScanOutcome::Written);
        }
        // While the scanner lives it holds exactly one descriptor, and after it is destroyed none
        // remain.
        EXPECT_EQ(openHandles(), before + 1);
    }
    EXPECT_EQ(openHandles(), before);
}

TEST(FastaStreamScanner, MemoryDoesNotGrowWithTheFile) {
    // 64 MB passing through a removal (every record written): the peak resident size may grow by the
    // read block and the writer's buffer, never by the file.
    TempFolder folder;
    const std::string input = folder.file("big.fa");
    {
        std::ofstream out(input, std::ios::binary);
        const std::string line(60, 'A');
        // 65,536 records, each a header plus 16 lines of 61 bytes, make a file well over 64 MB.
        for (int record = 0; record < 64 * 1024; ++record) {
            out << ">r" << record << " long record\n";
            for (int k = 0; k < 16; ++k) out << line << '\n';
        }
    }
    const auto peakKb = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        return -1L;
    };
    // Writing "5" to clear_refs resets the peak resident size (VmHWM), so the later reading
    // measures only this scan; where that fails, the test is skipped.
    const int reset = ::open("/proc/self/clear_refs", O_WRONLY);
    if (reset < 0 || ::write(reset, "5", 1) != 1) GTEST_SKIP() << "the peak resident size cannot be reset here";
    ::close(reset);
    const long before = peakKb();
    FastaStreamScanner scanner;
    ASSERT_TRUE(scanner.Open(input));
    // The base observer is used directly, so no callback records anything.
    FastaScanObserver quiet;
    ASSERT_EQ(scanner.RemoveIds({"nothing"}, 0, folder.file("out.fa"), quiet), ScanOutcome::Written);
    // Every record is kept, and LF line ends become CR LF, so the output outgrows the input.
    EXPECT_GT(std::filesystem::file_size(folder.file("out.fa")), std::filesystem::file_size(input));
    // The peak may rise by less than 16 MB, a fraction of the input's size.
    EXPECT_LT(peakKb() - before, 16 * 1024) << "kB";
}
