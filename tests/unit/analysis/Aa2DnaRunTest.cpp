/*
 * Tests protein-guided codon alignment. CodonAlignedText lays a coding sequence onto an aligned
 * protein, three nucleotides per letter and three gaps per '-'. CheckPairedLists vets the two file
 * lists before a run. GuidedCodonAlignment takes each ticked protein and coding pair, matches
 * records by name, and writes a .guided_align.fasta file with CRLF lines beside the coding file.
 * It reports outputs, item indices, progress, statuses, log lines and a tally through
 * RecordingReporter, which is what these tests inspect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "analysis/aa2dna/Aa2DnaRun.h"
#include "model/runs/RunTally.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
// Log lines begin with a year-month-day-hour-minute-second stamp joined by dashes. This raw-string
// pattern matches any such stamp, so regex_match can check the rest of a line exactly.
const std::string kTimestamp = R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)";
}  // namespace

// Trace of the fourth case: '-' gives "---", M takes ATG, K takes the last two letters AA, and L
// finds nothing left, so the result is "---ATGAA" with no read past the end.
TEST(CodonAlignedText, LaysCodonsOntoTheProteinGaps) {
    const struct {
        const char* protein;
        const char* coding;
        const char* aligned;
    } cases[] = {
        {"M-K", "ATGAAA", "ATG---AAA"},
        {"MK-", "ATGAAATAA", "ATGAAA---"},      // the stop codon has no protein letter: dropped
        {"M*", "ATGTAA", "ATGTAA"},             // a stop letter takes its codon
        {"-MKL", "ATGAA", "---ATGAA"},          // the coding sequence ends early: no read past its end
        {"M-K", "", "---"},                     // no coding sequence: gaps only
        {"", "ATG", ""},
        {"MX", "ATGNNN", "ATGNNN"},             // letters are not checked against their codons
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodonAlignedText(c.protein, c.coding), c.aligned) << c.protein << " / " << c.coding;
}

TEST(CheckPairedLists, UnequalListsAndIdenticalFirstFilesAreRefused) {
    TempFolder folder;
    const std::string protein = folder.write("p.fas", ">a\nMK\n");
    const std::string coding = folder.write("c.fas", ">a\nATGAAA\n");
    const std::string copy = folder.write("copy.fas", ">a\nMK\n");
    // The files differ in content, so the pair is accepted and the result is the empty string.
    EXPECT_EQ(CheckPairedLists({protein}, {coding}), "");
    EXPECT_EQ(CheckPairedLists({protein, protein}, {coding}), "Error! The file numbers are not equal!");
    // copy.fas has another path but the same bytes as the protein file. The refusal shows the
    // first files are compared by content, not by name.
    EXPECT_EQ(CheckPairedLists({protein}, {copy}), "Error! The files are same!");
    EXPECT_EQ(CheckPairedLists({}, {}), "Error! The files are same!");  // two empty reads
    // Only the first pair is compared.
    EXPECT_EQ(CheckPairedLists({protein, copy}, {coding, copy}), "");
}

TEST(GuidedCodonAlignment, WritesEachTickedPairBesideItsCodingFile) {
    TempFolder folder;
    // "a one" appears twice among the proteins. Both records are written, and each takes the first
    // coding record of that name.
    const std::string protein = folder.write("aa/gene.aln.fas", ">a one\nM-K\n>b\nMK-\n>a one\nKK\n");
    // Names are matched whole; the first of a repeated name counts; '-' in the coding text is dropped.
    const std::string coding = folder.write("nt/gene.fasta", ">b\nATGAAATAA\n>a one\nATG-AAA\n>a one\nCCCCCC\n");
    RecordingReporter reporter;
    // Pair index 1 is what reporter.items records. The 2 reappears as the total in each progress
    // step below.
    GuidedCodonAlignment({{{1, protein, coding}}, 2}, reporter);

    // The output keeps the coding file's folder and base name, with .fasta replaced by
    // .guided_align.fasta.
    const std::string output = folder.file("nt/gene.guided_align.fasta");
    // Trace: ATG-AAA loses its '-' to give ATGAAA, laid on M-K as ATG---AAA. For "b", MK- on
    // ATGAAATAA gives ATGAAA--- and the stop codon is dropped. The second "a one" (KK) again takes
    // ATGAAA, not the CCCCCC record.
    EXPECT_EQ(ReadBytes(output), ">a one\r\nATG---AAA\r\n>b\r\nATGAAA---\r\n>a one\r\nATGAAA\r\n");
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{output});
    EXPECT_EQ(reporter.items, std::vector<int>{1});
    using Step = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(reporter.progressSteps, (std::vector<Step>{{2, 2}, {2, 2}}));
    EXPECT_EQ(reporter.statuses, (std::vector<std::string>{"Info: Parsing " + protein, "Info: All completed!"}));
    // One log line per written pair: the stamp, the coding file's bare name, " => ", then the full
    // output path.
    EXPECT_TRUE(std::regex_match(reporter.logText, std::regex(kTimestamp + ": gene.fasta => " + output + "\r\n")))
        << reporter.logText;
}

TEST(GuidedCodonAlignment, MissingNamesAndLengthMismatchesAreLogged) {
    TempFolder folder;
    // Traces: fits (MK on ATGAAATAA) gives ATGAAA with no warning. short (MKL on ATGAA) has 5
    // nucleotides for 3 letters and is warned but still written. absent has no coding record, so
    // M-K becomes "---". stop kept (MK*) keeps all nine nucleotides.
    const std::string protein = folder.write("p.fas", ">fits\nMK\n>short\nMKL\n>absent\nM-K\n>stop kept\nMK*\n");
    const std::string coding = folder.write("c.fas", ">fits\nATGAAATAA\n>short\nATGAA\n>stop kept\nATGAAATAA\n");
    RecordingReporter reporter;
    GuidedCodonAlignment({{{0, protein, coding}}, 1}, reporter);
    EXPECT_EQ(ReadBytes(folder.file("c.guided_align.fasta")),
              ">fits\r\nATGAAA\r\n>short\r\nATGAA\r\n>absent\r\n---\r\n>stop kept\r\nATGAAATAA\r\n");
    // Warnings name the coding file by its bare name, c.fas, not its full path.
    EXPECT_NE(reporter.logText.find("Warning: short: 5 nucleotides for 3 amino acids in c.fas"), std::string::npos)
        << reporter.logText;
    EXPECT_NE(reporter.logText.find("Warning: absent is not in c.fas"), std::string::npos) << reporter.logText;
    EXPECT_EQ(reporter.logText.find("fits:"), std::string::npos);
    EXPECT_EQ(reporter.logText.find("stop kept:"), std::string::npos);
}

TEST(GuidedCodonAlignment, UnreadableFilesAreLoggedAndSkippedWithoutOutput) {
    TempFolder folder;
    const std::string protein = folder.write("p.fas", ">a\nMK\n");
    const std::string coding = folder.write("c.fas", ">a\nATGAAA\n");
    const std::string good = folder.write("good.fas", ">a\nATGAAA\n");
    RecordingReporter reporter;
    // The first pair's protein file and the second pair's coding file do not exist. The third pair
    // is whole and must still be written after both failures.
    GuidedCodonAlignment({{{0, folder.file("gone.fas"), coding},
                           {1, protein, folder.file("none.fas")},
                           {2, protein, good}},
                          3},
                         reporter);
    // The coding file c.fas exists, yet no output appears for it: a protein that cannot be read
    // stops its pair before anything is written.
    EXPECT_FALSE(std::filesystem::exists(folder.file("c.guided_align.fasta")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.guided_align.fasta")));
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("good.guided_align.fasta")});
    // Read failures are logged with the full path, unlike the warnings, which use the bare name.
    EXPECT_NE(reporter.logText.find("Error: cannot read " + folder.file("gone.fas")), std::string::npos);
    EXPECT_NE(reporter.logText.find("Error: cannot read " + folder.file("none.fas")), std::string::npos);
    EXPECT_EQ(reporter.statuses.back(), "Info: All completed!");
}

TEST(GuidedCodonAlignment, AWronglyPairedFileShowsOnlyTheFirstWarnings) {
    TempFolder folder;
    std::string proteins;
    // Only p0 of the 25 names is in the coding file, so 24 names are missing. p1 to p10 are logged
    // (10 warnings), and the remaining 24 - 10 = 14 are summed up in one line.
    for (int i = 0; i < 25; ++i) proteins += ">p" + std::to_string(i) + "\nMK\n";
    const std::string protein = folder.write("p.fas", proteins);
    const std::string coding = folder.write("c.fas", ">p0\nATGAAA\n>other\nATG\n");
    RecordingReporter reporter;
    GuidedCodonAlignment({{{0, protein, coding}}, 1}, reporter);
    EXPECT_NE(reporter.logText.find("p10 is not in"), std::string::npos);
    EXPECT_EQ(reporter.logText.find("p11 is not in"), std::string::npos);
    EXPECT_NE(reporter.logText.find("... and 14 more warnings"), std::string::npos) << reporter.logText;
}

// A pair in which no protein name is among the coding records would give records of gaps alone: no
// output. The alignment of an earlier run stays, the log says why instead of "written as gaps only"
// and names no output for the pair (only the pair that was written), and the pair is counted once
// among the pairs.
TEST(GuidedCodonAlignment, APairWithoutACommonNameKeepsTheOlderOutputAndNamesNone) {
    TempFolder folder;
    const std::string protein = folder.write("p06.aa.fasta", ">a\nM-K\n>b\nMK\n");
    // The coding names x and y share nothing with a and b. Writing output would give records made
    // only of gaps, so none is written.
    const std::string coding = folder.write("d06.fasta", ">x\nATGAAA\n>y\nATGAAG\n");
    const std::string older = folder.write("d06.guided_align.fasta", ">a\r\nATG---AAA\r\n");
    const std::string goodProtein = folder.write("p07.aa.fasta", ">a\nM-K\n");
    const std::string goodCoding = folder.write("d07.fasta", ">a\nATGAAA\n");
    RecordingReporter reporter;
    GuidedCodonAlignment({{{0, protein, coding}, {1, goodProtein, goodCoding}}, 2}, reporter);
    // The file left by an earlier run is neither overwritten nor removed.
    EXPECT_EQ(ReadBytes(older), ">a\r\nATG---AAA\r\n");
    const std::string written = folder.file("d07.guided_align.fasta");
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{written});
    // The whole log is exactly two lines: the no-output reason, naming the protein file bare and
    // the coding file in full, then the written pair's line.
    EXPECT_TRUE(std::regex_match(
        reporter.logText, std::regex(kTimestamp + ": No output: no record name of p06\\.aa\\.fasta is in " + coding +
                                     "\r\n" + kTimestamp + ": d07\\.fasta => " + written + "\r\n")))
        << reporter.logText;
    // The shortfall sentence uses the noun "pair" and counts the pair without output once among
    // the 2 pairs.
    EXPECT_EQ(ShortfallSentence(reporter.tallied, 2, {.noun = "pair"}), "1 of 2 pairs gave no output: see the log.");
}
