/*
 * Checks that ProbeFasta gives the same answer as ReadFastaRecords on a table of byte strings,
 * each written to one temporary file that both of them read. It then checks that the Scanner rule
 * accepts a '>' anywhere unless a NUL or end-of-text byte comes before it. Last, it checks that
 * ReportIfNoFastaRecord logs an error only for a readable file that holds no record.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model/runs/FastaProbe.h"
#include "model/sequences/SequenceSet.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

namespace {
// The probe reads in pieces of this size: a line start or a blank cut by a piece boundary is where it
// could go wrong.
constexpr size_t kProbePiece = 64 << 10;

// The callback only raises a flag. The EXPECT_TRUE requires the read itself to succeed, so a file
// without records must read cleanly rather than fail.
bool ReaderFindsARecord(const std::string& path) {
    bool found = false;
    EXPECT_TRUE(ReadFastaRecords(path, [&](SequenceRecord&&) {
        found = true;
        return false;
    })) << path;
    return found;
}
}  // namespace

// The probe answers as the reader does, for what users drop on a window by mistake and for the odd
// but valid starts of FASTA files.
TEST(FastaProbe, AgreesWithTheReaderOnWhatHoldsARecord) {
    // These are the UTF-8 bytes of the ideographic space and of the byte-order mark.
    const std::string fullWidthBlank = "\xE3\x80\x80";
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string bytes;
        bool records;
    };
    // Cases with a NUL byte use the ""s literal, so the std::string keeps the bytes after it. In
    // the piece-boundary case, kProbePiece is 65536, so 65534 newlines put the three-byte blank at
    // offsets 65534 to 65536, across the first boundary.
    const Case cases[] = {
        {"empty file", "", false},
        {"plain text", "gene list\nnotes > later\n", false},
        {"blank lines only", "\n\r\n  \n", false},
        {"binary with '>' after a NUL", "\x01\x02x\0\n>a\nAC\n"s, false},
        {"'>' after an end-of-text byte", "notes\x1A\n>a\nAC\n", false},
        {"NUL within the header's line start", "  \0>a\n"s, false},
        {"plain FASTA", ">a\nACGT\n", true},
        {"text before the first header", "exported by a tool\n>a\nACGT\n", true},
        {"CR LF lines", "\r\n>a\r\nAC\r\n", true},
        {"blanks and CRs before '>'", " \r >a\nAC\n", true},
        {"full-width blank before '>'", fullWidthBlank + ">a\nAC\n", true},
        {"broken full-width blank", "\xE3\x80>a\nAC\n", false},
        {"byte-order mark", bom + ">a\nAC\n", true},
        {"byte-order mark twice", bom + bom + ">a\nAC\n", false},
        {"byte-order mark after a blank", " " + bom + ">a\nAC\n", false},
        {"header after a long first line", std::string(3 * kProbePiece + 7, 'x') + "\n>a\nAC\n", true},
        {"full-width blank across a piece boundary",
         std::string(kProbePiece - 2, '\n') + fullWidthBlank + ">a\nAC\n", true},
        {"long text without header", std::string(2 * kProbePiece, 'n') + "\nmore\n", false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // The reader and the probe read the same path, so they see identical bytes.
        const std::string path = folder.write("probe.txt", c.bytes);
        EXPECT_EQ(ReaderFindsARecord(path), c.records) << c.what << " (the reader)";
        // Every case file exists, so Unreadable is never the expected answer here.
        EXPECT_EQ(ProbeFasta(path), c.records ? FastaContent::Records : FastaContent::NoRecord) << c.what;
    }
}

// The stream scanner of the identifier and keyword pages takes any line holding '>' as a header.
TEST(FastaProbe, ScannerRuleFindsAGreaterThanSignAnywhereBeforeTheEndOfText) {
    struct Case {
        const char* what;
        std::string bytes;
        bool records;
    };
    // The last case puts '>' at offset 65541, in the second piece, with no newline after it.
    const Case cases[] = {
        {"plain text", "gene list\nnotes\n", false},
        {"'>' inside a line", "see page > 3\n", true},
        {"'>' after a NUL", "abc\0>a\n"s, false},
        {"'>' after an end-of-text byte", "abc\x1A>a\n", false},
        {"'>' beyond the first piece", std::string(kProbePiece + 5, 'n') + ">", true},
    };
    TempFolder folder;
    for (const Case& c : cases)
        EXPECT_EQ(ProbeFasta(folder.write("probe.txt", c.bytes), FastaRule::Scanner),
                  c.records ? FastaContent::Records : FastaContent::NoRecord)
            << c.what;
}

TEST(FastaProbe, OnlyAReadableFileWithoutRecordIsReported) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("folder.fas"));
    const std::string text = folder.write("notes.txt", "no sequences here\n");
    const std::string fasta = folder.write("gene.fas", ">a\nAC\n");
    // A folder and a missing path both count as Unreadable, not as NoRecord.
    EXPECT_EQ(ProbeFasta(folder.file("folder.fas")), FastaContent::Unreadable);
    EXPECT_EQ(ProbeFasta(folder.file("missing.fas")), FastaContent::Unreadable);

    RecordingReporter reporter;
    // The same reporter collects everything, so an empty log proves that none of the three paths
    // wrote a line.
    for (const std::string& path : {folder.file("folder.fas"), folder.file("missing.fas"), fasta})
        EXPECT_FALSE(ReportIfNoFastaRecord(path, reporter)) << path;
    EXPECT_EQ(reporter.logText, "");
    EXPECT_TRUE(ReportIfNoFastaRecord(text, reporter));
    // The error line ends in CR LF and follows whatever prefix the reporter puts before ":
    // Error:".
    EXPECT_TRUE(reporter.logText.ends_with(": Error: found no FASTA record in " + text + "\r\n")) << reporter.logText;
}
