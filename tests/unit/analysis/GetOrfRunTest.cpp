#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "analysis/getorf/GetOrfRun.h"
#include "model/runs/RunTally.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
const std::string kTimestamp = R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)";

// 30 stop-free codons in forward frame 1; every other frame of it meets a stop within 12 codons.
const std::string k30Codons =
    "TATAGAAATACGTTAACCGAATCCGAGACGTATCAGACTAGGCCGCCTCATCTAGATGACTCTACTACCGCTTTAAGGTTGTCTCAAGAG";
}  // namespace

// The default minimum of 90 nucleotides: 29 codons give an empty line, 30 a record with its whole name.
TEST(GetOrfRun, LongestOrfPerRecordWithTheDefaultMinimum) {
    TempFolder folder;
    const std::string input =
        folder.write("genes.fasta", ">short one\n" + k30Codons.substr(0, 87) + "\n>long one\n" + k30Codons + "\n");
    RecordingReporter reporter;
    GetOrfOptions options{{{3, input}}, 0, 90, OrfKind::Longest};
    FindOrfsInFiles(options, reporter);

    const std::string output = folder.file("genes.orf.fasta");
    EXPECT_EQ(ReadBytes(output), "\r\n>long one longest lenth=90 +\r\n" + k30Codons + "\r\n");
    using Step = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(reporter.progressSteps, (std::vector<Step>{{1, 2}, {2, 2}}));
    EXPECT_EQ(reporter.items, std::vector<int>{3});
    EXPECT_EQ(reporter.statuses,
              (std::vector<std::string>{"Info: file = " + input, "Info: ORF prediction completed!"}));
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{output});
    // The log line names the input, not the output.
    EXPECT_TRUE(std::regex_match(reporter.logText, std::regex(kTimestamp + ": " + input + "\r\n"))) << reporter.logText;
}

TEST(GetOrfRun, AllOrfsAreNumberedPerStrandUnderNamePartOne) {
    TempFolder folder;
    const std::string input = folder.write("g.fas", ">gene1 len=900\nATGAAATAG\n");
    RecordingReporter reporter;
    FindOrfsInFiles({{{0, input}}, 0, 6, OrfKind::All}, reporter);
    EXPECT_EQ(ReadBytes(folder.file("g.orf.fasta")),
              ">gene1-1 length=6 +\r\nATGAAA\r\n>gene1-2 length=6 +\r\nGAAATA\r\n"
              ">gene1-1 length=9 -\r\nctatttcat\r\n>gene1-2 length=6 -\r\ntatttc\r\n>gene1-3 length=6 -\r\natttca\r\n");
}

TEST(GetOrfRun, GeneticCodeDecidesWhereOrfsStop) {
    // TGA is a stop in the standard code and tryptophan in vertebrate mitochondria.
    TempFolder folder;
    const std::string input = folder.write("m.fas", ">m\nATGTGATTA\n");
    RecordingReporter reporter;
    FindOrfsInFiles({{{0, input}}, 0, 9, OrfKind::Longest}, reporter);
    EXPECT_FALSE(std::filesystem::exists(folder.file("m.orf.fasta")));  // no ORF at all: no output
    FindOrfsInFiles({{{0, input}}, 1, 9, OrfKind::Longest}, reporter);
    EXPECT_EQ(ReadBytes(folder.file("m.orf.fasta")), ">m longest lenth=9 +\r\nATGTGATTA\r\n");
}

// A file in which no record has an ORF gives nothing, whichever ORFs are asked for: the output of an
// earlier run stays byte for byte and is not listed, and the file is counted with its reason.
TEST(GetOrfRun, AFileWithoutAnOrfKeepsTheOlderOutput) {
    for (const OrfKind kind : {OrfKind::Longest, OrfKind::All}) {
        TempFolder folder;
        const std::string input = folder.write("m.fas", ">m\nATGTGATTA\n>n\nATGTGATTA\n");
        const std::string older = folder.write("m.orf.fasta", ">m longest lenth=9 +\r\nATGTGATTA\r\n");
        const std::string good = folder.write("good.fas", ">g\nATGAAACCCTAG\n");
        RecordingReporter reporter;
        FindOrfsInFiles({{{0, input}, {1, good}}, 0, 9, kind}, reporter);
        EXPECT_EQ(ReadBytes(older), ">m longest lenth=9 +\r\nATGTGATTA\r\n");
        EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("good.orf.fasta")});
        EXPECT_TRUE(
            std::regex_search(reporter.logText, std::regex(kTimestamp + ": No output: found no ORF in " + input)))
            << reporter.logText;
        EXPECT_EQ(ShortfallSentence(reporter.tallied, 2), "1 of 2 files gave no output: see the log.");
    }
}

TEST(GetOrfRun, UnreadableInputsAndOutputsAreLoggedAndSkipped) {
    TempFolder folder;
    const std::string good = folder.write("good.fas", ">g\nATGAAATAG\n");
    const std::string blocked = folder.write("blocked.fas", ">b\nATGAAATAG\n");
    std::filesystem::create_directory(folder.file("blocked.orf.fasta"));  // the output cannot be written
    RecordingReporter reporter;
    FindOrfsInFiles({{{0, folder.file("missing.fas")}, {1, blocked}, {2, good}}, 0, 3, OrfKind::Longest}, reporter);
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("good.orf.fasta")});
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.orf.fasta")));
    EXPECT_NE(reporter.logText.find("Error: cannot read " + folder.file("missing.fas")), std::string::npos);
    EXPECT_NE(reporter.logText.find("Error: not a regular file " + folder.file("blocked.orf.fasta")),
              std::string::npos);
    EXPECT_EQ(reporter.statuses.back(), "Info: ORF prediction completed!");
}

// A cancel is heeded between the records of a file: the file in hand keeps its old output.
TEST(GetOrfRun, CancelInsideAFileKeepsItsOldOutput) {
    // Cancels once the second record of the three-record file has been searched.
    class CancelAtProgress : public RecordingReporter {
    public:
        void progress(std::int64_t done, std::int64_t total) override {
            RecordingReporter::progress(done, total);
            if (done == 2 && total == 3) cancel_ = true;
        }
        bool cancelled() const override { return cancel_; }

    private:
        bool cancel_ = false;
    };
    TempFolder folder;
    const std::string b = folder.write("b.fas", ">b1\nATGAAATAG\n>b2\nATGAAATAG\n>b3\nATGAAATAG\n");
    folder.write("b.orf.fasta", "old");
    CancelAtProgress reporter;
    FindOrfsInFiles({{{0, b}}, 0, 3, OrfKind::Longest}, reporter);
    EXPECT_EQ(reporter.progressSteps.back(), (std::pair<std::int64_t, std::int64_t>{2, 3}));
    EXPECT_TRUE(reporter.outputs.empty());
    EXPECT_EQ(ReadBytes(folder.file("b.orf.fasta")), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);  // no part file left
    EXPECT_NE(reporter.statuses.back(), "Info: ORF prediction completed!");
}

// A cancel while a file of a batch is in hand ends the run there: that file keeps its old output, and
// no later file gets one, though other threads may have searched them meanwhile.
TEST(GetOrfRun, CancelInABatchKeepsTheOldOutputsFromTheFileInHandOn) {
    class CancelAtItem : public TokenReporter {
    public:
        void currentItem(int index) override {
            TokenReporter::currentItem(index);
            if (index == 1) token.cancel();
        }
    };
    TempFolder folder;
    const std::string a = folder.write("a.fas", ">a\nATGAAATAG\n");
    const std::string b = folder.write("b.fas", ">b1\nATGAAATAG\n>b2\nATGAAATAG\n>b3\nATGAAATAG\n");
    folder.write("b.orf.fasta", "old");
    const std::string c = folder.write("c.fas", ">c\nATGAAATAG\n");
    CancelAtItem reporter;
    FindOrfsInFiles({{{0, a}, {1, b}, {2, c}}, 0, 3, OrfKind::Longest}, reporter);
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("a.orf.fasta")});
    EXPECT_EQ(ReadBytes(folder.file("b.orf.fasta")), "old");
    EXPECT_FALSE(std::filesystem::exists(folder.file("c.orf.fasta")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 5);  // no part file left
    EXPECT_NE(reporter.statuses.back(), "Info: ORF prediction completed!");
}
