#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "analysis/dna2aa/Dna2AaRun.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
const std::string kTimestamp = R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)";

// Names in the folder, to see that no partial or temporary output stays behind.
std::set<std::string> entries(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.insert(entry.path().filename());
    return names;
}
}  // namespace

TEST(Dna2AaRun, TranslatesEachTickedFileBesideItAndReportsInOrder) {
    TempFolder folder;
    const std::string a = folder.write("A.fas", ">first record\nATGAGAATATGA\n>second\nAAA\n");
    const std::string b = folder.write("B.fas", ">b\nTTTTAA\n");
    RecordingReporter reporter;
    TranslateFiles({{{0, a}, {2, b}}, 1}, reporter);  // selector 1: vertebrate mitochondrial

    EXPECT_EQ(ReadBytes(folder.file("A.aa.fasta")), ">first record\r\nM*MW\r\n>second\r\nK\r\n");
    EXPECT_EQ(ReadBytes(folder.file("B.aa.fasta")), ">b\r\nF*\r\n");
    EXPECT_EQ(reporter.items, (std::vector<int>{0, 2}));
    EXPECT_EQ(reporter.statuses,
              (std::vector<std::string>{"File: " + a, "File: " + b, "Info: Translation completed!"}));
    EXPECT_EQ(reporter.outputs, (std::vector<std::string>{folder.file("A.aa.fasta"), folder.file("B.aa.fasta")}));
    EXPECT_TRUE(std::regex_match(reporter.logText, std::regex(kTimestamp + ": " + folder.file("A.aa.fasta") + "\r\n" +
                                                              kTimestamp + ": " + folder.file("B.aa.fasta") + "\r\n")))
        << reporter.logText;
}

TEST(Dna2AaRun, EchinodermCodeReadsAaaAsAsparagine) {
    TempFolder folder;
    const std::string input = folder.write("g.fasta", ">g\nAAAAGA\n");
    RecordingReporter reporter;
    TranslateFiles({{{0, input}}, SelectorOfCodeItem(6)}, reporter);
    EXPECT_EQ(ReadBytes(folder.file("g.aa.fasta")), ">g\r\nNS\r\n");
}

TEST(Dna2AaRun, UnreadableInputsAndOutputsAreLoggedAndSkipped) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("folder.fas"));
    const std::string good = folder.write("good.fas", ">g\nATG\n");
    // An output that cannot be written: a folder stands where the file would go.
    const std::string blocked = folder.write("blocked.fas", ">b\nATG\n");
    std::filesystem::create_directory(folder.file("blocked.aa.fasta"));
    RecordingReporter reporter;
    TranslateFiles({{{0, folder.file("folder.fas")}, {1, folder.file("missing.fas")}, {2, blocked}, {3, good}}, 0},
                   reporter);
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("good.aa.fasta")});
    EXPECT_NE(reporter.logText.find("Error: not a regular file " + folder.file("folder.fas")), std::string::npos);
    EXPECT_NE(reporter.logText.find("Error: cannot read " + folder.file("missing.fas")), std::string::npos);
    EXPECT_NE(reporter.logText.find("Error: not a regular file " + folder.file("blocked.aa.fasta")), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.file("folder.aa.fasta")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.aa.fasta")));
    EXPECT_EQ(entries(folder),
              (std::set<std::string>{"folder.fas", "good.fas", "good.aa.fasta", "blocked.fas", "blocked.aa.fasta"}));
    EXPECT_EQ(reporter.statuses.back(), "Info: Translation completed!");
}

// A protein file given by mistake is translated as ever, but the records whose letters are mostly not
// nucleotides are named in the log (the first ten of a file, then how many more), and the file counts
// as one that did not fully work.
TEST(Dna2AaRun, RecordsThatLookLikeProteinAreNamedInAWarning) {
    TempFolder folder;
    std::string proteins = ">dna\nATGAAANNNTGA\n>p1 kinase\nMKFLEWIVPQ\n";
    for (int i = 2; i <= 12; ++i) proteins += ">p" + std::to_string(i) + "\nEFILPQ\n";
    const std::string input = folder.write("mixed.fas", proteins);
    RecordingReporter reporter;
    TranslateFiles({{{0, input}}, 0}, reporter);
    EXPECT_NE(reporter.logText.find(": Warning: most letters of p1 kinase in " + input +
                                    " are not nucleotides (A, C, G, T, U, N)\r\n"),
              std::string::npos)
        << reporter.logText;
    EXPECT_EQ(reporter.logText.find("of dna in"), std::string::npos);
    EXPECT_EQ(reporter.logText.find("of p11 in"), std::string::npos);
    EXPECT_NE(reporter.logText.find("    ... and 2 more records like it\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder.file("mixed.aa.fasta")).substr(0, 12), ">dna\r\nMKX*\r\n");
    EXPECT_EQ(reporter.tallied.files(), (std::vector{std::make_pair(input, FileEnd::Partly)}));
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("mixed.aa.fasta")});
}

// A file in which no record is found gives no output: nothing is written or listed, and an older
// translation stays.
TEST(Dna2AaRun, AFileWithoutRecordsWritesAndListsNothing) {
    TempFolder folder;
    const std::string empty = folder.write("empty.fas", "");
    const std::string older = folder.write("empty.aa.fasta", ">old\r\nM\r\n");
    RecordingReporter reporter;
    TranslateFiles({{{0, empty}}, 0}, reporter);
    EXPECT_TRUE(reporter.outputs.empty());
    EXPECT_EQ(ReadBytes(older), ">old\r\nM\r\n");
    EXPECT_EQ(reporter.tallied.failedCount(), 1u);
}

// Translating record by record as the file is read writes what translating the loaded set writes.
TEST(Dna2AaRun, StreamedOutputEqualsTheTranslationOfTheLoadedSet) {
    std::string bytes =
        "\xEF\xBB\xBFnotes\n>a\rname with CR\r\nATGNNN---AT\r\nGTAA\n>\n>empty\n>unknown codons\nAUGRYK\n";
    std::string big;
    for (int i = 0; i < 3300000; ++i) big += "ATGGCCTGA"[i % 9];  // a protein line past the writer's buffer
    bytes += ">big record\n";
    for (size_t at = 0; at < big.size(); at += 60) bytes.append(big, at, 60).append("\n");
    bytes += ">after big\nTTTGGG\n";
    TempFolder folder;
    const std::string input = folder.write("mixed.fas", bytes);
    for (GeneticCodeSelector code : {0, 1, 8}) {
        RecordingReporter reporter;
        TranslateFiles({{{0, input}}, code}, reporter);
        SequenceSet set;
        ASSERT_TRUE(set.LoadFasta(input));
        ASSERT_TRUE(SaveTranslation(set, folder.file("expected.fasta"), code));
        EXPECT_TRUE(ReadBytes(folder.file("mixed.aa.fasta")) == ReadBytes(folder.file("expected.fasta"))) << code;
    }
}

namespace {
// Cancels the run as soon as it makes a given file current: the cancel then comes while that file is
// in hand, before or while it is read.
class CancelAtItem : public TokenReporter {
public:
    explicit CancelAtItem(int item) : item_(item) {}
    void currentItem(int index) override {
        TokenReporter::currentItem(index);
        if (index == item_) token.cancel();
    }

private:
    int item_;
};
}  // namespace

// A cancel while a file is in hand leaves no output of it, and no completion; the files before it
// keep theirs.
TEST(Dna2AaRun, CancelInsideAFileLeavesItNoOutput) {
    TempFolder folder;
    const std::string a = folder.write("a.fas", ">a\nATG\n");
    const std::string b = folder.write("b.fas", ">b\nATG\n>c\nATG\n");
    CancelAtItem reporter(1);
    TranslateFiles({{{0, a}, {1, b}}, 0}, reporter);
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("a.aa.fasta")});
    EXPECT_EQ(entries(folder), (std::set<std::string>{"a.fas", "b.fas", "a.aa.fasta"}));
    EXPECT_NE(reporter.statuses.back(), "Info: Translation completed!");
}

// An output whose name takes 250 of the 255 bytes a name may have is written like any other.
TEST(Dna2AaRun, AnOutputWithALongNameIsWritten) {
    TempFolder folder;
    const std::string stem(250 - std::string(".aa.fasta").size(), 'g');
    const std::string input = folder.write(stem + ".fas", ">a\nATGAAA\n");
    const std::string output = folder.file(stem + ".aa.fasta");
    ASSERT_EQ(FileNameOfPath(output).size(), 250u);
    RecordingReporter reporter;
    TranslateFiles({{{0, input}}, 0}, reporter);
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{output}) << reporter.logText;
    EXPECT_EQ(ReadBytes(output), ">a\r\nMK\r\n");
    EXPECT_EQ(entries(folder), (std::set<std::string>{stem + ".fas", stem + ".aa.fasta"}));
}
