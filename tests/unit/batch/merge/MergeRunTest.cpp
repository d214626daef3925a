#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "batch/merge/MergeRun.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
std::string Letters(size_t count, char letter) { return std::string(count, letter); }

std::set<std::string> Entries(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.insert(entry.path().filename());
    return names;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

// Files that lack some IDs leave those records short of their pieces: the records come out of different
// lengths, and the log and the ending say which IDs each file lacked and that the lengths differ.
TEST(MergeRun, ConcatenatesEachNameAcrossTheFilesInListOrder) {
    TempFolder folder;
    // File 2 lacks a, file 3 lacks b; a's pieces run over one 60-letter line.
    const std::string f1 = folder.write("1.fas", ">a\n" + Letters(50, 'A') + "\n>b\nCCCC\n");
    const std::string f2 = folder.write("2.fas", ">b\r\nGG\r\n>c\r\nTT\r\n");
    const std::string f3 = folder.write("3.fas", ">a\n" + Letters(20, 'T') + "\n");
    RecordingReporter reporter;
    const MergeResult result =
        ConcatenateByIds({{{0, f1}, {1, f2}, {3, f3}}, folder.file("out.fasta"), "a\r\nb\r\n"}, reporter);

    ASSERT_TRUE(result.written) << result.problem;
    EXPECT_EQ(ReadBytes(folder.file("out.fasta")),
              ">a\r\n" + Letters(50, 'A') + Letters(10, 'T') + "\r\n" + Letters(10, 'T') + "\r\n>b\r\nCCCCGG\r\n");
    EXPECT_EQ(reporter.items, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(reporter.statuses.back(),
              "Info:    Concatenate successfully! The concatenated records differ in length.");
    EXPECT_EQ(result.note, "The concatenated records differ in length.");
    // While parsing, the status names the file and the ID in hand.
    const auto said = [&](const std::string& text) {
        return std::find(reporter.statuses.begin(), reporter.statuses.end(), text) != reporter.statuses.end();
    };
    EXPECT_TRUE(said("Info: Parsing file " + f1 + " ID = a"));
    EXPECT_TRUE(said("Info: Parsing file " + f1 + " ID = b"));
    EXPECT_TRUE(said("Info: Parsing file " + f2 + " ID = b"));
    EXPECT_TRUE(said("Info: Parsing file " + f3 + " ID = a"));
    EXPECT_FALSE(said("Info: Parsing file " + f3));
    const std::string log = reporter.logText;
    const std::size_t warning = log.find(": Warning: the concatenated records differ in length (6 to 70 letters)");
    ASSERT_NE(warning, std::string::npos) << log;
    EXPECT_EQ(log.substr(0, log.rfind("\r\n", warning) + 2),
              f2 + ": lacks 1 of the 2 IDs; nothing is added for:\r\n\ta\r\n" + f3 +
                  ": lacks 1 of the 2 IDs; nothing is added for:\r\n\tb\r\n" + "a\t70\r\nb\t6\r\n");
    EXPECT_EQ(reporter.tallied.files(),
              (std::vector<std::pair<std::string, FileEnd>>{{f2, FileEnd::Partly}, {f3, FileEnd::Partly}}));

    // Every file holds every ID: no file is counted, but records that are no alignment still come out
    // of different lengths, and the note says so; records of one length per file agree, and nothing is
    // said.
    RecordingReporter unaligned;
    const MergeResult same = ConcatenateByIds(
        {{{0, f1}, {1, folder.write("4.fas", ">b\nTT\n>a\nGG\n")}}, folder.file("out.fasta"), "a\r\nb\r\n"}, unaligned);
    ASSERT_TRUE(same.written) << same.problem;
    EXPECT_EQ(ReadBytes(folder.file("out.fasta")),
              ">a\r\n" + Letters(50, 'A') + "GG\r\n>b\r\nCCCCTT\r\n");  // 52 and 6: not one length
    EXPECT_EQ(same.note, "The concatenated records differ in length: see the log.");
    EXPECT_TRUE(unaligned.tallied.empty());
    RecordingReporter equal;
    const MergeResult agreed = ConcatenateByIds(
        {{{0, folder.write("5.fas", ">a\nAC\n>b\nGT\n")}, {1, folder.write("6.fas", ">b\nTT\n>a\nGG\n")}},
         folder.file("out.fasta"),
         "a\r\nb\r\n"},
        equal);
    ASSERT_TRUE(agreed.written) << agreed.problem;
    EXPECT_EQ(agreed.note, "");
    EXPECT_EQ(equal.logText.find("Warning"), std::string::npos) << equal.logText;
    EXPECT_EQ(equal.statuses.back(), "Info:    Concatenate successfully!");
}

// A file that holds none of the IDs adds nothing: its ending counts it, and an ID that no file holds
// is named in the log.
TEST(MergeRun, FilesAddingNothingAndIdsFoundNowhereAreTold) {
    TempFolder folder;
    const std::string f1 = folder.write("1.fas", ">a gene1\nAC\n>b gene1\nGG\n");
    const std::string f2 = folder.write("2.fas", ">a gene2\nTT\n>b gene2\nCC\n");
    RecordingReporter reporter;
    const MergeResult result =
        ConcatenateByIds({{{0, f1}, {1, f2}}, folder.file("out.fasta"), "a gene1\r\nb gene1\r\nc\r\n"}, reporter);
    ASSERT_TRUE(result.written) << result.problem;
    EXPECT_EQ(reporter.tallied.files(), (std::vector<std::pair<std::string, FileEnd>>{{f2, FileEnd::GaveNothing}}));
    EXPECT_TRUE(Contains(reporter.logText, "IDs found in no ticked file; their records are empty:\r\n\tc\r\n"))
        << reporter.logText;
}

TEST(MergeRun, RecordsOfFullLinesAndNamesNoFileHolds) {
    TempFolder folder;
    const std::string f1 = folder.write("1.fas", ">x\n" + Letters(60, 'A') + "\n>dup\nAC\n>dup\nGGGG\n");
    const std::string f2 = folder.write("2.fas", ">x\n" + Letters(60, 'C') + "\n");
    RecordingReporter reporter;
    // The list as typed: blanks around names, a header's '>', a blank line, a repeated name.
    const std::string list = " >x \r\n\r\nnobody\r\ndup\r\nx\r\n";
    const MergeResult result = ConcatenateByIds({{{0, f1}, {1, f2}}, folder.file("out.fasta"), list}, reporter);

    ASSERT_TRUE(result.written) << result.problem;
    EXPECT_EQ(ReadBytes(folder.file("out.fasta")),
              ">x\r\n" + Letters(60, 'A') + "\r\n" + Letters(60, 'C') + "\r\n\r\n>nobody\r\n\r\n>dup\r\nAC\r\n");
    EXPECT_TRUE(Contains(reporter.logText, "ID listed more than once, concatenated once: x\r\n"));
    EXPECT_TRUE(Contains(reporter.logText, f1 + ": 2 records named dup; only the first is used\r\n"));
    EXPECT_TRUE(
        Contains(reporter.logText, f2 + ": lacks 2 of the 3 IDs; nothing is added for:\r\n\tnobody\r\n\tdup\r\n"));
    EXPECT_TRUE(Contains(reporter.logText,
                         "IDs found in no ticked file; their records are empty:\r\n\tnobody\r\n"
                         "x\t120\r\nnobody\t0\r\ndup\t2\r\n"))
        << reporter.logText;
    // f2 lacks dup, which f1 holds; nobody is in no file, which is the list's doing, not f1's.
    EXPECT_EQ(reporter.tallied.files(), (std::vector<std::pair<std::string, FileEnd>>{{f2, FileEnd::Partly}}));
}

TEST(MergeRun, ConcatenationNamesReadTheListAsHeaders) {
    std::vector<std::string> repeated;
    EXPECT_EQ(ConcatenationNames("a b\n>c\r\n \n\u3000d\u3000\r\na b\nlast", &repeated),
              (std::vector<std::string>{"a b", "c", "d", "last"}));
    EXPECT_EQ(repeated, std::vector<std::string>{"a b"});
}

// A file without a FASTA record between two others fails and adds nothing: its text would join the
// residues of the record before it.
TEST(MergeRun, MergeAllJoinsTheBytesEachFollowedByALineEnd) {
    TempFolder folder;
    const std::string f1 = folder.write("1.fas", ">a\r\nAC\r\n");
    const std::string notes = folder.write("notes.txt", "primers ordered on Monday\n");
    const std::string f2 = folder.write("2.fas", ">b\nGT");
    RecordingReporter reporter;
    const MergeResult result = MergeAllFiles({{{0, f1}, {1, notes}, {2, f2}}, folder.file("all.fasta"), {}}, reporter);
    ASSERT_TRUE(result.written) << result.problem;
    EXPECT_EQ(ReadBytes(folder.file("all.fasta")), ">a\r\nAC\r\n\r\n>b\nGT\r\n");
    EXPECT_EQ(reporter.statuses.back(), "Info:    Combine successfully!");
    const std::string noRecord = FileFailedLine(notes, NoFastaRecordReason);
    const std::string noRecordLine = noRecord.substr(noRecord.find(": Error"));
    const std::size_t at = reporter.logText.find(noRecordLine);
    ASSERT_NE(at, std::string::npos) << reporter.logText;
    EXPECT_EQ(reporter.logText.substr(0, reporter.logText.rfind("\r\n", at) + 2), f1 + "\r\n");
    EXPECT_TRUE(reporter.logText.ends_with(noRecordLine + f2 + "\r\n")) << reporter.logText;
    EXPECT_EQ(reporter.tallied.files(), (std::vector<std::pair<std::string, FileEnd>>{{notes, FileEnd::Failed}}));
}

// Every way a run can fail leaves the output as it was (here: an earlier output) and says why.
TEST(MergeRun, FailuresWriteNothingAndSayWhy) {
    TempFolder folder;
    const std::string good = folder.write("good.fas", ">a\nAC\n");
    std::filesystem::create_directory(folder.file("folder.fas"));
    const std::string output = folder.write("out.fasta", "earlier output");
    struct Case {
        const char* what;
        MergeOptions options;
        std::string problem;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"unreadable inputs",
         {{{0, folder.file("missing.fas")}, {1, good}, {2, folder.file("folder.fas")}}, output, "a"},
         "2 ticked files could not be read; nothing was written.",
         {"Error: cannot read " + folder.file("missing.fas"),
          "Error: not a regular file " + folder.file("folder.fas")}},
        {"no ticked file", {{}, output, "a"}, "No file is ticked; nothing was written.", {}},
        {"no output path", {{{0, good}}, "", "a"}, "No output file is given; nothing was written.", {}},
        {"output folder missing",
         {{{0, good}}, folder.file("no/out.fasta"), "a"},
         "Cannot write " + folder.file("no/out.fasta") + ": No such file or directory; nothing was written.",
         {}},
    };
    for (const Case& c : cases) {
        for (bool byIds : {true, false}) {
            RecordingReporter reporter;
            const MergeResult result =
                byIds ? ConcatenateByIds(c.options, reporter) : MergeAllFiles(c.options, reporter);
            EXPECT_FALSE(result.written) << c.what;
            EXPECT_EQ(result.problem, c.problem) << c.what;
            EXPECT_EQ(reporter.statuses.back(), "Error: " + c.problem) << c.what;
            for (const std::string& line : c.logged) EXPECT_TRUE(Contains(reporter.logText, line)) << c.what << byIds;
            EXPECT_EQ(ReadBytes(output), "earlier output") << c.what;
            EXPECT_EQ(Entries(folder), (std::set<std::string>{"good.fas", "folder.fas", "out.fasta"})) << c.what;
        }
    }
    RecordingReporter reporter;
    const MergeResult result = ConcatenateByIds({{{0, good}}, output, "\r\n  \r\n"}, reporter);
    EXPECT_EQ(result.problem, "The ID list is empty; nothing was written.");
    EXPECT_EQ(ReadBytes(output), "earlier output");
    // IDs that no ticked file holds would give records without a residue: nothing is written.
    RecordingReporter nowhere;
    const MergeResult none = ConcatenateByIds({{{0, good}}, output, "zz\r\nyy\r\n"}, nowhere);
    EXPECT_FALSE(none.written);
    EXPECT_EQ(none.problem, "None of the listed IDs is in a ticked file; nothing was written.");
    EXPECT_EQ(ReadBytes(output), "earlier output");
}

TEST(MergeRun, CancelledRunsLeaveNoOutput) {
    TempFolder folder;
    const std::string f1 = folder.write("1.fas", ">a\nAC\n>b\nGG\n");
    const std::string f2 = folder.write("2.fas", ">a\nTT\n");
    for (bool byIds : {true, false}) {
        RecordingReporter reporter;
        reporter.cancelAfterChecks = 2;  // the second file never starts
        const MergeOptions options{{{0, f1}, {1, f2}}, folder.file("out.fasta"), "a\r\n"};
        const MergeResult result = byIds ? ConcatenateByIds(options, reporter) : MergeAllFiles(options, reporter);
        EXPECT_FALSE(result.written) << byIds;
        EXPECT_EQ(Entries(folder), (std::set<std::string>{"1.fas", "2.fas"})) << byIds;
        EXPECT_FALSE(reporter.statuses.back().ends_with("successfully!")) << byIds;
    }
}
