#include <gtest/gtest.h>

#include <filesystem>

#include "batch/align/AlignmentTrimming.h"
#include "model/basics/NumberText.h"
#include "model/sequences/SequenceSet.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

enum class Mode { Codon, Site };

struct Record {
    std::string name;
    std::string residues;
};
using Records = std::vector<Record>;

SequenceSet SetOf(const Records& records) {
    SequenceSet set;
    for (const Record& record : records) set.AddRecord(record.name, record.residues);
    return set;
}

std::string FastaOf(const Records& records) {
    std::string text;
    for (const Record& record : records) text += ">" + record.name + "\r\n" + record.residues + "\r\n";
    return text;
}

// Positions from..to (1-based, inclusive) replaced by `letter`.
std::string Replaced(std::string text, int from, int to, char letter = 'N') {
    for (int p = from; p <= to; ++p) text[p - 1] = letter;
    return text;
}

// Positions from..to shifted round A -> C -> G -> T -> A: records shifted by different amounts
// differ at every one of those positions.
std::string Rotated(std::string text, int from, int to, int shift) {
    static const std::string bases = "ACGT";
    for (int p = from; p <= to; ++p) text[p - 1] = bases[(bases.find(text[p - 1]) + shift) % 4];
    return text;
}

const std::string Base30 = "ATGGCTAAACGTTTGCCAGATGAACTGTAA";
const std::string Base45 = Base30 + "GGCATCCTGAAGTGA";

struct Trimmed {
    TrimmingResult result;
    bool fileWritten = false;
    std::string output;
};

class AlignmentTrimming : public ::testing::Test {
protected:
    Trimmed trim(Mode mode, const Records& records, TrimmingParameters parameters, std::uint64_t seed = 7) {
        const std::string path = folder_.file("out.fasta");
        std::filesystem::remove(path);
        TrimmingRandom random(seed);
        const SequenceSet set = SetOf(records);
        Trimmed trimmed;
        trimmed.result = mode == Mode::Codon ? TrimCodonAlignment(set, path, parameters, random)
                                             : TrimSiteAlignment(set, path, parameters, random);
        trimmed.fileWritten = std::filesystem::exists(path);
        if (trimmed.fileWritten) trimmed.output = ReadBytes(path);
        return trimmed;
    }
    Trimmed trim(Mode mode, const Records& records) {
        return trim(mode, records, mode == Mode::Codon ? TrimmingParameters{} : SiteTrimmingDefaults());
    }

    TempFolder folder_;
};

// Alignments whose gap-free columns are identical: every replicate scores 1, so the cutoff is
// exactly 1 whatever the draws, and only identical windows stop a gap region's edges.
struct GapCase {
    const char* what;
    Mode mode;
    Records input;
    Records masked;
};

TEST_F(AlignmentTrimming, GapRegionsAreMaskedInEveryRecord) {
    const std::string lower = "atggctaaacgtttgccagatgaactgtaa";
    const GapCase cases[] = {
        {"a codon gap with identical neighbours masks exactly its columns", Mode::Codon,
         {{"a", Replaced(Base30, 10, 12, '-')}, {"b", Base30}, {"c lower", lower}},
         {{"a", Replaced(Base30, 10, 12)}, {"b", Replaced(Base30, 10, 12)}, {"c lower", Replaced(lower, 10, 12)}}},
        {"gaps at the first and the last column mask to the ends, no record grows", Mode::Codon,
         {{"a", Base30}, {"b", Replaced(Base30, 1, 3, '-')}, {"c", Replaced(Base30, 28, 30, '-')}},
         {{"a", Replaced(Replaced(Base30, 1, 3), 28, 30)},
          {"b", Replaced(Replaced(Base30, 1, 3), 28, 30)},
          {"c", Replaced(Replaced(Base30, 1, 3), 28, 30)}}},
        {"site mode masks single gap columns at both ends", Mode::Site,
         {{"a", Base30}, {"b", Replaced(Base30, 1, 1, '-')}, {"c", Replaced(Base30, 29, 30, '-')}},
         {{"a", Replaced(Replaced(Base30, 1, 1), 29, 30)},
          {"b", Replaced(Replaced(Base30, 1, 1), 29, 30)},
          {"c", Replaced(Replaced(Base30, 1, 1), 29, 30)}}},
    };
    for (const GapCase& c : cases) {
        const Trimmed trimmed = trim(c.mode, c.input);
        EXPECT_EQ(trimmed.result.text, c.mode == Mode::Codon ? "1; Done!" : "1; Trimmed") << c.what;
        EXPECT_EQ(trimmed.output, FastaOf(c.masked)) << c.what;
    }
}

// Column 1 differs between records, so a gap at column 2 has a left window that no cutoff passes:
// the region grows to the first column, and no further to the right than the gap itself.
TEST_F(AlignmentTrimming, GapAtColumnTwoWithADissimilarLeftWindowMasksFromColumnOne) {
    const Records input = {{"a", "A-" + Base30.substr(2)}, {"b", "TT" + Base30.substr(2)}, {"c", Base30}};
    const Records masked = {
        {"a", "NN" + Base30.substr(2)}, {"b", "NN" + Base30.substr(2)}, {"c", "NN" + Base30.substr(2)}};
    for (Mode mode : {Mode::Codon, Mode::Site}) {
        for (std::uint64_t seed : {1, 2, 3}) {
            const Trimmed trimmed =
                trim(mode, input, mode == Mode::Codon ? TrimmingParameters{} : SiteTrimmingDefaults(), seed);
            EXPECT_EQ(trimmed.output, FastaOf(masked)) << "seed " << seed;
            ASSERT_TRUE(trimmed.result.cutoff.has_value());
            EXPECT_GE(*trimmed.result.cutoff, 0.4f);
            EXPECT_LT(*trimmed.result.cutoff, 1.0f);
        }
    }
}

TEST_F(AlignmentTrimming, DeletingMaskedColumnsKeepsEveryRecordAsLongAndKeepsTheirOwnLetters) {
    // Record a holds an N of its own and record b a '?': letters like any other, they stay; only
    // the columns masked around record c's gap go.
    const Records input = {{"a", Replaced(Base30, 5, 5, 'N')}, {"b", Replaced(Base30, 20, 20, '?')},
                           {"c", Replaced(Base30, 10, 12, '-')}};
    TrimmingParameters parameters;
    parameters.keepBoth = false;
    const Trimmed trimmed = trim(Mode::Codon, input, parameters);
    const auto deleted = [](const std::string& text) { return text.substr(0, 9) + text.substr(12); };
    EXPECT_EQ(trimmed.output, FastaOf({{"a", deleted(input[0].residues)},
                                       {"b", deleted(input[1].residues)},
                                       {"c", deleted(input[2].residues)}}));
    EXPECT_EQ(trimmed.result.text.substr(trimmed.result.text.find(';')), "; Done!");
}

TEST_F(AlignmentTrimming, AnAlignmentWithoutGapsOrDissimilarWindowsIsWrittenUnchanged) {
    const Records input = {{"a one", Base45}, {"b", Base45}, {"c", Base45}};
    for (Mode mode : {Mode::Codon, Mode::Site}) {
        const Trimmed trimmed = trim(mode, input);
        EXPECT_EQ(trimmed.result.outcome, TrimmingOutcome::Written);
        EXPECT_EQ(trimmed.result.text, mode == Mode::Codon ? "1; Done!" : "1; Trimmed");
        EXPECT_EQ(trimmed.output, FastaOf(input));
    }
    // Site mode has no codon test.
    const Records uneven = {{"a", "ACGTACG"}, {"b", "ACGTACG"}};
    EXPECT_EQ(trim(Mode::Site, uneven).result.text, "1; Trimmed");
}

// Columns 13 to 27 differ in every pair of records. The scan compares windows with the floor and
// narrows a failing window from both ends past the units that are alike enough.
TEST_F(AlignmentTrimming, DissimilarWindowsAreNarrowedAndMasked) {
    const Records input = {{"a", Base45}, {"b", Rotated(Base45, 13, 27, 1)}, {"c", Rotated(Base45, 13, 27, 2)}};
    const auto masked = [&](int from, int to) {
        Records records = input;
        for (Record& record : records) record.residues = Replaced(record.residues, from, to);
        return FastaOf(records);
    };
    // Codon mode: the window 7..27 fails; whole codons 7..12 are alike, so 13..27 is masked.
    EXPECT_EQ(trim(Mode::Codon, input).output, masked(13, 27));
    // Site mode, W = 15: the window 8..22 is the first to fail. Its left end moves while a unit of
    // three columns scores at least 2/3 (11..13 still does), the right end stays; the windows after
    // it see the mask and pass.
    EXPECT_EQ(trim(Mode::Site, input).output, masked(12, 22));
}

TEST_F(AlignmentTrimming, SiteModeScanNeedsAFullWindow) {
    // Columns that differ in every pair: 14 of them are shorter than the window of 15, 15 fill it.
    const auto dissimilar = [](int length) {
        const std::string a(static_cast<size_t>(length), 'A');
        return Records{{"a", a}, {"b", Rotated(a, 1, length, 1)}, {"c", Rotated(a, 1, length, 2)}};
    };
    EXPECT_EQ(trim(Mode::Site, dissimilar(14)).output, FastaOf(dissimilar(14)));
    Records masked = dissimilar(15);
    for (Record& record : masked) record.residues = std::string(15, 'N');
    const Trimmed trimmed = trim(Mode::Site, dissimilar(15));
    EXPECT_EQ(trimmed.output, FastaOf(masked));
    EXPECT_EQ(trimmed.result.text, "0.4; Trimmed");  // every draw scores 0: the floor holds
}

TEST_F(AlignmentTrimming, PamlOutputStartsWithCountAndLength) {
    const Records input = {{"a one", Replaced(Base30, 10, 12, '-')}, {"b", Base30}};
    TrimmingParameters parameters;
    parameters.format = "PAML";
    EXPECT_EQ(trim(Mode::Codon, input, parameters).output,
              "2\t30\r\na one\r\n" + Replaced(Base30, 10, 12) + "\r\nb\r\n" + Replaced(Base30, 10, 12) + "\r\n");
    parameters.keepBoth = false;
    EXPECT_EQ(trim(Mode::Codon, input, parameters).output,
              "2\t27\r\na one\r\n" + Base30.substr(0, 9) + Base30.substr(12) + "\r\nb\r\n" + Base30.substr(0, 9) +
                  Base30.substr(12) + "\r\n");
}

// Cases where no cutoff or no score is defined: the engine says why and writes nothing.
TEST_F(AlignmentTrimming, UndefinedCasesWriteNothing) {
    TrimmingParameters oneRepeat;
    oneRepeat.repeats = 1;
    TrimmingParameters noRepeats;
    noRepeats.repeats = 0;
    TrimmingParameters shortWindow;
    shortWindow.gapWindowLength = 2;
    struct Case {
        Mode mode;
        Records records;
        TrimmingParameters parameters;
        TrimmingOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {Mode::Codon, {}, {}, TrimmingOutcome::TooFewRecords, "Not alignment: fewer than two sequences"},
        {Mode::Site, {{"a", "ATG"}}, {}, TrimmingOutcome::TooFewRecords, "Not alignment: fewer than two sequences"},
        {Mode::Codon, {{"a", "ATGAAA"}, {"b", "ATG"}}, {}, TrimmingOutcome::NotAlignment, "Not alignment"},
        {Mode::Site, {{"a", "ATGA"}, {"b", "ATG"}}, {}, TrimmingOutcome::NotAlignment, "Not alignment"},
        {Mode::Codon, {{"a", "ATGA"}, {"b", "ATGA"}}, {}, TrimmingOutcome::NotCodonAlignment, "Not codon alignment"},
        {Mode::Codon,
         {{"a", Base30}, {"b", Base30}},
         oneRepeat,
         TrimmingOutcome::TooFewRepeats,
         "No cutoff: fewer than two repeats"},
        {Mode::Site,
         {{"a", Base30}, {"b", Base30}},
         noRepeats,
         TrimmingOutcome::TooFewRepeats,
         "No cutoff: fewer than two repeats"},
        // Only column 3 is free of gaps: no whole codon to draw, but one column.
        {Mode::Codon,
         {{"a", "-AC"}, {"b", "A-C"}},
         {},
         TrimmingOutcome::NothingToSample,
         "No cutoff: no gap-free codon"},
        {Mode::Site, {{"a", "-A"}, {"b", "A-"}}, {}, TrimmingOutcome::NothingToSample, "No cutoff: no gap-free column"},
        {Mode::Codon,
         {{"a", Base30}, {"b", Base30}},
         shortWindow,
         TrimmingOutcome::BadWindow,
         "No cutoff: window shorter than one codon"},
    };
    for (const Case& c : cases) {
        const Trimmed trimmed = trim(c.mode, c.records, c.parameters);
        EXPECT_EQ(trimmed.result.outcome, c.outcome) << c.text;
        EXPECT_EQ(trimmed.result.text, c.text);
        EXPECT_FALSE(trimmed.result.cutoff.has_value()) << c.text;
        EXPECT_FALSE(trimmed.fileWritten) << c.text;
    }
    // One gap-free column is enough in site mode.
    EXPECT_TRUE(trim(Mode::Site, {{"a", "-AC"}, {"b", "A-C"}}).result.written());
}

TEST_F(AlignmentTrimming, AnUnwritableOutputFailsWithTheCutoff) {
    const SequenceSet set = SetOf({{"a", Base30}, {"b", Base30}});
    TrimmingRandom random(1);
    const TrimmingResult codon = TrimCodonAlignment(set, folder_.file("missing/out.fasta"), {}, random);
    EXPECT_EQ(codon.outcome, TrimmingOutcome::WriteFailed);
    EXPECT_EQ(codon.text, "1; Failed!");
    EXPECT_EQ(TrimSiteAlignment(set, folder_.file("missing/out.fasta"), SiteTrimmingDefaults(), random).text,
              "1; Failed!");
}

TEST_F(AlignmentTrimming, AFailedWriteKeepsThePreviousGoodOutput) {
    const SequenceSet set = SetOf({{"a", Base30 + Base30}, {"b", Base30 + Base30}});
    const std::string path = folder_.write("out.trimC.fasta", ">a\r\nGOOD\r\n>b\r\nGOOD\r\n");
    TrimmingRandom random(1);
    TrimmingResult result;
    {
        const FileSizeLimit fullDisk(40);  // the new output, about 130 bytes, cannot be written whole
        result = TrimCodonAlignment(set, path, {}, random);
    }
    EXPECT_EQ(result.outcome, TrimmingOutcome::WriteFailed);
    EXPECT_EQ(ReadBytes(path), ">a\r\nGOOD\r\n>b\r\nGOOD\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

// One record in four carries a third-position change in every fifth gap-free codon. Drawing 7
// codons, the fewest equal letters per replicate is 21 minus a Binomial(7, 1/5) count, so the
// replicates' mean is 1 - 1.4/21 and their deviation sqrt(7 * 0.2 * 0.8)/21: the cutoff lies near
// 0.9333 - 2.5 * 0.0504 = 0.807. Replicates that repeated one draw would give no spread at all.
TEST_F(AlignmentTrimming, CutoffComesFromIndependentReplicatesAndAFixedSeedRepeatsIt) {
    std::string changed = Base45 + Base45;  // 30 codons, 6 of them changed
    for (int codon = 1; codon <= 30; codon += 5) changed = Rotated(changed, codon * 3, codon * 3, 1);
    const Records input = {{"a", Base45 + Base45}, {"b", Base45 + Base45}, {"c", changed}, {"d", Base45 + Base45}};
    TrimmingParameters parameters;
    parameters.repeats = 4000;
    for (Mode mode : {Mode::Codon, Mode::Site}) {
        const Trimmed first = trim(mode, input, parameters, 11);
        ASSERT_TRUE(first.result.cutoff.has_value());
        if (mode == Mode::Codon) EXPECT_NEAR(*first.result.cutoff, 0.807f, 0.01f);
        // Site mode draws 21 single columns: Binomial(21, 1/15) changes.
        else
            EXPECT_NEAR(*first.result.cutoff, 1.0 - 1.4 / 21 - 2.5 * std::sqrt(21 * (1.0 / 15) * (14.0 / 15)) / 21,
                        0.01);
        const Trimmed again = trim(mode, input, parameters, 11);
        EXPECT_EQ(again.result.text, first.result.text);
        EXPECT_EQ(again.output, first.output);
        EXPECT_NE(trim(mode, input, parameters, 12).result.cutoff, first.result.cutoff);
    }
}

// A small alignment with changes, a codon gap in b, and a gap in d whose left neighbour codon is
// changed in c. Fixed seed, so the cutoff and the masks are known; the values were checked against
// a slow, literal implementation of the rules. Codon mode widens d's region by the bad codon 25..27;
// site mode walks one column at a time and stops at column 26.
TEST_F(AlignmentTrimming, FixedSeedGivesKnownCutoffsAndMasks) {
    const Records input = {{"a", "ATGGCTAAACGTTTGCCAGATGAACTGTAAGGCATCCTGAAGTGA"},
                           {"b", "ATGGCAAAACGT---CCAGATGAGCTGTAAGGCATCCTGAAGTGA"},
                           {"c", "ATGGCTAAGCGTTTGCCTGACGAAGCTTAAGGAATCCTGAAGTGA"},
                           {"d", "ATGGCTAAACGTTTGCCAGATGAACTG------ATCCTGAAGTGA"}};
    TrimmingParameters parameters;
    parameters.windowLength = 9;
    parameters.gapWindowLength = 15;
    parameters.repeats = 100;
    const Trimmed codon = trim(Mode::Codon, input, parameters, 2024);
    EXPECT_EQ(codon.result.text, "0.463612; Done!");
    EXPECT_EQ(codon.output, FastaOf({{"a", "ATGGCTAAACGTNNNCCAGATGAANNNNNNNNNATCCTGAAGTGA"},
                                     {"b", "ATGGCAAAACGTNNNCCAGATGAGNNNNNNNNNATCCTGAAGTGA"},
                                     {"c", "ATGGCTAAGCGTNNNCCTGACGAANNNNNNNNNATCCTGAAGTGA"},
                                     {"d", "ATGGCTAAACGTNNNCCAGATGAANNNNNNNNNATCCTGAAGTGA"}}));
    parameters.gapWindowLength = 12;
    const Trimmed site = trim(Mode::Site, input, parameters, 2024);
    EXPECT_EQ(site.result.text, "0.44377; Trimmed");
    EXPECT_EQ(site.output, FastaOf({{"a", "ATGGCTAAACGTNNNCCAGATGAACNNNNNNNNATCCTGAAGTGA"},
                                    {"b", "ATGGCAAAACGTNNNCCAGATGAGCNNNNNNNNATCCTGAAGTGA"},
                                    {"c", "ATGGCTAAGCGTNNNCCTGACGAAGNNNNNNNNATCCTGAAGTGA"},
                                    {"d", "ATGGCTAAACGTNNNCCAGATGAACNNNNNNNNATCCTGAAGTGA"}}));
}

}  // namespace
