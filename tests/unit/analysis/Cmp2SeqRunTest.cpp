/*
 * Tests the two-sequence comparison. It covers the counts of differing positions and codons, the
 * block of values the log prints, the PairView built for the viewer with its row of marks, cell
 * colours by palette, loading a listed file or its aligned companion, comparison of two typed
 * texts, and ComparePairFiles. ComparePairFiles runs over ticked files, writing for each a header
 * and then either the counts or a failure line into the log, and tallying the failures. Escaped,
 * Header and Failure turn expected log text into regular expressions, so only the timestamps may
 * vary.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "model/desktop/ProgramFolder.h"
#include "model/runs/ExternalAligners.h"
#include "model/runs/RunTally.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
// Matches a year-month-day-hour-minute-second stamp joined by dashes, the prefix of each
// timestamped log line.
const std::string kTimestamp = R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)";

// A text as a regular expression that matches it alone.
std::string Escaped(const std::string& text) {
    // $& in the replacement is the whole match, so each metacharacter gets a backslash in front of
    // it. For example, "a.fas" becomes "a\.fas" and "(s)" becomes "\(s\)".
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// The log header of one file, as a regular expression.
std::string Header(const std::string& path) { return "\r\n\\*{50}\r\n" + kTimestamp + ": " + Escaped(path) + "\r\n"; }

// The failure line of a file, as a regular expression.
std::string Failure(const std::string& reason, const std::string& path) {
    // A failure line has the form "<stamp>: Error: <reason> <path>" followed by CRLF. Reason and
    // path are escaped because both can hold regex metacharacters such as '.'.
    return kTimestamp + ": Error: " + Escaped(reason) + " " + Escaped(path) + "\r\n";
}

// The label plus padding is 41 characters, so the value always starts in column 42. With a
// one-digit count and CRLF, the line is 44 characters, the length the typed-pair test cuts at.
std::string DnaLine(long long k) { return "No. of mutations identified:             " + std::to_string(k) + "\r\n"; }
}  // namespace

TEST(Cmp2SeqCounting, PositionsAndCodonsCountToTheLongerTextExactly) {
    struct Case {
        const char* first;
        const char* second;
        long long positions;
        long long codons;
    } cases[] = {
        {"ACGTAC", "ACGTAC", 0, 0},
        {"ACGTACGTAC", "ACGAACGTACGG", 3, 2},  // one inside, two beyond the shorter text; codons 2 and 4
        {"acgt", "ACGT", 4, 1},                // case counts
        {"ATGAAA", "", 6, 2},                  // a file with one record
        {"", "", 0, 0},
        {"ATGAA", "ATGAAT", 1, 1},  // the second codon cut short differs
    };
    // Counting is case-sensitive ("acgt" against "ACGT" counts all 4), and every position beyond
    // the shorter text counts. For "ATGAAA" against "", that gives 6 positions and 2 codons.
    for (const Case& c : cases) {
        EXPECT_EQ(CountDifferingPositions(c.first, c.second), c.positions) << c.first << " / " << c.second;
        EXPECT_EQ(CountDifferingCodons(c.first, c.second), c.codons) << c.first << " / " << c.second;
    }
}

TEST(Cmp2SeqLog, DesignTextLinesUpTheValues) {
    // Each label is padded to the same width, as in DnaLine. With nothing compared, the counts are
    // 0 and the ratio is NA.
    EXPECT_EQ(Cmp2SeqDesignLogText(),
              "No. of mutations identified:             0\r\n"
              "******************************************\r\n"
              "No. of sysnonymous mutations (s):        0\r\n"
              "No. of non-sysnonymous mutations (n):    0\r\n"
              "No. of total sysnonymous sites (S):      0\r\n"
              "No. of total non-sysnonymous sites (N):  0\r\n"
              "Estimated (n/N)/(s/S):                   NA");
}

TEST(Cmp2SeqPairView, MarksDifferingColumnsAndCodonsOverUnequalLengths) {
    // DNA: the viewer upper-cases, so a and A are no difference there; beyond the shorter text every column differs.
    PairView dna = MakePairView("one", "two", "acgTACGTAC", "ACGAACGTACGG", Cmp2SeqMode::Dna, 0);
    EXPECT_EQ(dna.row1, "ACGTACGTAC");
    EXPECT_EQ(dna.columns(), 12u);
    EXPECT_EQ(dna.marks, "   *      **");
    EXPECT_EQ(dna.differences, 3);

    // Codon: same amino acid '@', other amino acid '#', a codon against nothing '#'.
    PairView codon = MakePairView("a", "b", "ATGAAACTTCCC", "atgAAGTTAGGG", Cmp2SeqMode::Codon, 0);
    EXPECT_EQ(codon.marks, "   @@@@@@###");  // AAA/AAG both K, CTT/TTA both L, CCC/GGG P/G
    EXPECT_EQ(codon.differences, 3);
    PairView shorter = MakePairView("a", "b", "ATGAAA", "ATG", Cmp2SeqMode::Codon, 0);
    EXPECT_EQ(shorter.marks, "   ###");
    // Vertebrate mitochondrial code: AGA and AGG are both stops, ATA is M there.
    EXPECT_EQ(MakePairView("a", "b", "AGAATA", "AGGATG", Cmp2SeqMode::Codon, 1).marks, "@@@@@@");
    // With code 0, AGA and AGG both stay arginine, but ATA (isoleucine) against ATG (methionine)
    // differs. The last argument therefore picks the genetic code.
    EXPECT_EQ(MakePairView("a", "b", "AGAATA", "AGGATG", Cmp2SeqMode::Codon, 0).marks, "@@@###");
}

TEST(Cmp2SeqPairView, CellColoursByPalette) {
    struct Case {
        char letter;
        std::uint32_t window;
        std::uint32_t typed;
    } cases[] = {{'A', 0x00FF00, 0x00FF00}, {'T', 0x0000FF, 0x0000FF}, {'G', 0xFF8080, 0xFF0090},
                 {'C', 0xFFFF00, 0xFF0000}, {'-', 0xC0C0C0, 0x00FFFF}, {'\0', 0xC0C0C0, 0x00FFFF}};
    for (const Case& c : cases) {
        // Each palette maps a letter to a 0xRRGGBB value. '-' and the zero character get the same
        // colour in both palettes.
        EXPECT_EQ(BaseCellColor(c.letter, GridPalette::Window), c.window) << c.letter;
        EXPECT_EQ(BaseCellColor(c.letter, GridPalette::Typed), c.typed) << c.letter;
    }
}

TEST(Cmp2SeqPairView, LoadsTheFileOrItsCompanionAndReportsWhatIsMissing) {
    TempFolder folder;
    const std::string listed = folder.write("gene.fasta", ">first one\nACGT\n>second\nACGA\n");
    // Without a companion, the first two records of the listed file are compared. ACGT against
    // ACGA marks only column 4.
    PairViewLoad plain = LoadPairView(listed, false, Cmp2SeqMode::Dna, 0);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.view.name1, "first one");
    EXPECT_EQ(plain.view.name2, "second");
    EXPECT_EQ(plain.view.marks, "   *");

    // Asking for the companion when none exists fails with a status, rather than falling back to
    // the listed file.
    PairViewLoad missing = LoadPairView(listed, true, Cmp2SeqMode::Dna, 0);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, "Info: Erorr! Codon-Aligned file not found!");

    // DNA mode prefers MUSCLE's companion, Codon mode always takes PRANK's.
    folder.write("gene.2align.best.fas", ">seq1\nATG\n>seq2\nATA\n");
    // Here only gene.2align.best.fas exists, so DNA mode takes it. Once gene.2align.fas is
    // written, DNA mode switches to it, while Codon mode keeps the .best file.
    EXPECT_EQ(PairViewSource(listed, true, Cmp2SeqMode::Dna), folder.file("gene.2align.best.fas"));
    folder.write("gene.2align.fas", ">seq1\nA-CGT\n>seq2\nAACGT\n");
    EXPECT_EQ(PairViewSource(listed, true, Cmp2SeqMode::Dna), folder.file("gene.2align.fas"));
    EXPECT_EQ(PairViewSource(listed, true, Cmp2SeqMode::Codon), folder.file("gene.2align.best.fas"));
    // The loaded row keeps its '-', showing the companion is displayed as it stands, with no gap
    // removal.
    EXPECT_EQ(LoadPairView(listed, true, Cmp2SeqMode::Dna, 0).view.row1, "A-CGT");

    // A file without records and one that cannot be read (gone since it was listed) say different things.
    const std::string empty = folder.write("empty.fas", "no records here\n");
    const std::string gone = folder.file("gone.fas");
    const std::pair<std::string, std::string> cases[] = {
        {empty, "Error! There is no sequence in this file, please check the file format!"},
        {gone, "Error: cannot read " + gone},
    };
    // A file with no FASTA header and a file that is missing each get their own status, never the
    // other's.
    for (const auto& [path, status] : cases) {
        PairViewLoad none = LoadPairView(path, false, Cmp2SeqMode::Dna, 0);
        EXPECT_FALSE(none.ok) << path;
        EXPECT_EQ(none.status, status);
    }
}

TEST(Cmp2SeqTypedPair, CleansTheTextsAndReportsSevenLines) {
    // CR LF pairs and blanks go; a lone LF stays and counts as a residue.
    EXPECT_EQ(CleanTypedSequence("AC GT\r\nAC\xE3\x80\x80GT\r\n"), "ACGTACGT");
    EXPECT_EQ(CleanTypedSequence("ACG\nT"), "ACG\nT");

    // Typed texts are named Seq1 and Seq2. Against "acgA", only the last column differs, because
    // the view ignores case.
    TypedPairResult dna = CompareTypedPair("ACGT", "acgA", Cmp2SeqMode::Dna, 0);
    EXPECT_EQ(dna.view.name1, "Seq1");
    EXPECT_EQ(dna.view.marks, "   *");
    EXPECT_EQ(dna.logText.substr(0, 44), "No. of mutations identified:             1\r\n");
    EXPECT_TRUE(dna.logText.ends_with("Estimated (n/N)/(s/S):                   NA"));

    TypedPairResult codon = CompareTypedPair("ATGAAA", "ATGAAG", Cmp2SeqMode::Codon, 0);
    EXPECT_EQ(codon.view.marks, "   @@@");
    // S + N = 6, the sites of the two-codon text. s = 1 and n = 0, so the estimate (0/N)/(1/S) is
    // 0.
    EXPECT_EQ(codon.logText,
              "No. of mutations identified:             1\r\n"
              "******************************************\r\n"
              "No. of sysnonymous mutations (s):        1\r\n"
              "No. of non-sysnonymous mutations (n):    0\r\n"
              "No. of total sysnonymous sites (S):      0.333333\r\n"
              "No. of total non-sysnonymous sites (N):  5.66667\r\n"
              "Estimated (n/N)/(s/S):                   0");

    // 300 letters pasted as five lines of 60 are 100 codons.
    std::string lines, joined;
    // Each line is ATG plus 17 A's, then 37 C's plus GGG: 60 letters and CR LF. Five lines clean
    // to 300 letters, or 100 whole codons.
    for (int i = 0; i < 5; ++i)
        lines += std::string(20, 'A').replace(0, 3, "ATG") + std::string(40, 'C').replace(37, 3, "GGG") + "\r\n";
    TypedPairResult pasted = CompareTypedPair(lines, lines, Cmp2SeqMode::Codon, 0);
    EXPECT_EQ(pasted.view.columns(), 300u);
    EXPECT_FALSE(pasted.codonLengthError);

    // Seven letters are not whole codons. The flag is set and no log text is made, but the view
    // still holds all 7 columns.
    TypedPairResult seven = CompareTypedPair("ATGAAAC", "ATGAAA", Cmp2SeqMode::Codon, 0);
    EXPECT_TRUE(seven.codonLengthError);
    EXPECT_EQ(seven.view.columns(), 7u);  // the viewer still shows the pair
    EXPECT_EQ(seven.logText, "");

    // " \r\n" cleans to nothing and the second text is empty, so there is nothing to compare.
    EXPECT_TRUE(CompareTypedPair(" \r\n", "", Cmp2SeqMode::Dna, 0).nothingToCompare);
    // One empty side is still compared: each of ACG's 3 columns stands against nothing and counts
    // as a difference.
    TypedPairResult oneSided = CompareTypedPair("", "ACG", Cmp2SeqMode::Dna, 0);
    EXPECT_FALSE(oneSided.nothingToCompare);
    EXPECT_EQ(oneSided.view.differences, 3);
}

// A file that cannot be compared fails with its reason, and the run goes on with the next: one
// record is no pair (it was once compared with nothing, every position a mutation), and neither are
// records without residues or of protein.
TEST(Cmp2SeqRun, DnaModeLogsEachTickedPairAndFailsEachFileWithoutOne) {
    TempFolder folder;
    const std::string a = folder.write("a.fas", ">x\nACGTACGTAC\n>y\nACGAACGTACGG\n>z\nTTTT\n");
    const std::string single = folder.write("single.fas", ">only\nACGTA\n");
    const std::string gone = folder.file("gone.fas");
    const std::string lower = folder.write("lower.fas", ">p\nacgt\n>q\nACGT\n");
    const std::string names = folder.write("names.fas", ">p\n>q\n");
    const std::string protein = folder.write("protein.fas", ">p\nMKLWQE\n>q\nMKLWQD\n");
    const std::string empty = folder.write("empty.fas", "");
    RecordingReporter reporter;
    // The fields are the ticked (index, path) pairs, the mode, genetic code 0, align-first off,
    // and the work folder. Index 2 is skipped on purpose.
    Cmp2SeqOptions options{{{0, a}, {1, single}, {3, gone}, {4, lower}, {5, names}, {6, protein}, {7, empty}},
                           Cmp2SeqMode::Dna,
                           0,
                           false,
                           folder.path()};
    EXPECT_EQ(ComparePairFiles(options, reporter), Cmp2SeqOutcome::Completed);

    // Items follow the listed indices (3 follows 1), and every file is reported, failed or not.
    EXPECT_EQ(reporter.items, (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(reporter.statuses.back(), "Info: Estimation of mutaions completed!");
    EXPECT_EQ(reporter.statuses.front(), "File: " + a);
    // Only the first two records of a.fas are compared, giving 3. lower.fas counts 4, because
    // counting is case-sensitive even though the view is not. Records without residues, records of
    // protein, and a file with no records each fail with their own reason.
    const std::string expected = Header(a) + DnaLine(3) + Header(single) +
                                 Failure("found fewer than two sequences to compare in", single) + Header(gone) +
                                 Failure("cannot read", gone) + Header(lower) + DnaLine(4) + Header(names) +
                                 Failure("found no pair of nucleotide sequences in", names) + Header(protein) +
                                 Failure("found no pair of nucleotide sequences in", protein) + Header(empty) +
                                 Failure("found no FASTA record in", empty);
    EXPECT_TRUE(std::regex_match(reporter.logText, std::regex(expected))) << reporter.logText;
    // single, gone, names, protein and empty fail, so 5 of the 7 files failed.
    EXPECT_EQ(ShortfallSentence(reporter.tallied, 7), "5 of 7 files failed: see the log.");
    // DNA mode only logs; no output file is named.
    EXPECT_TRUE(reporter.outputs.empty());
}

// A pair that is not made of whole codons fails on its own; the files after it are still compared,
// and the ending names the files that failed.
TEST(Cmp2SeqRun, CodonModeCountsEachFileOnItsOwnAndGoesOnAfterBrokenCodons) {
    TempFolder folder;
    const std::string one = folder.write("one.fas", ">a\nATGAAA\n>b\nATGAAG\n");
    // "ATGA-A" is six characters long yet fails the codon-length check, so the '-' is not counted
    // as a nucleotide there.
    const std::string broken = folder.write("broken.fas", ">a\nATGA-A\n>b\nATGAAA\n");
    const std::string single = folder.write("single.fas", ">a\nATGAAA\n");
    const std::string two = folder.write("two.fas", ">a\nATGATGCCC\n>b\nATAATGCCC\n");
    RecordingReporter reporter;
    Cmp2SeqOptions options{{{0, one}, {1, broken}, {2, single}, {3, two}}, Cmp2SeqMode::Codon, 0, false, folder.path()};
    EXPECT_EQ(ComparePairFiles(options, reporter), Cmp2SeqOutcome::Completed);

    // Unlike the typed-pair text, the per-file log block has no row of asterisks. In two.fas, ATG
    // against ATA is one non-synonymous change with s = 0, so the estimate is NA.
    const std::string expected = Header(one) +
                                 "No. of mutations identified:             1\r\n"
                                 "No. of sysnonymous mutations \\(s\\):        1\r\n"
                                 "No. of non-sysnonymous mutations \\(n\\):    0\r\n"
                                 "No. of total sysnonymous sites \\(S\\):      0.333333\r\n"
                                 "No. of total non-sysnonymous sites \\(N\\):  5.66667\r\n"
                                 "Estimated \\(n/N\\)/\\(s/S\\):                   0\r\n" +
                                 Header(broken) + Failure("codon length is not in multiples of 3 in", broken) +
                                 Header(single) + Failure("found fewer than two sequences to compare in", single) +
                                 Header(two) +
                                 "No. of mutations identified:             1\r\n"
                                 "No. of sysnonymous mutations \\(s\\):        0\r\n"
                                 "No. of non-sysnonymous mutations \\(n\\):    1\r\n"
                                 "No. of total sysnonymous sites \\(S\\):      1\r\n"
                                 "No. of total non-sysnonymous sites \\(N\\):  8\r\n"
                                 "Estimated \\(n/N\\)/\\(s/S\\):                   NA\r\n";
    EXPECT_TRUE(std::regex_match(reporter.logText, std::regex(expected))) << reporter.logText;
    // The broken file also puts its own error in the statuses, besides its log line.
    EXPECT_NE(
        std::find(reporter.statuses.begin(), reporter.statuses.end(), "ERROR! Codon length is not in multiples of 3!"),
        reporter.statuses.end());
    EXPECT_EQ(reporter.statuses.back(), "Info: Estimation of mutaions completed!");
    EXPECT_EQ(reporter.items, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ShortfallSentence(reporter.tallied, 4), "2 of 4 files failed: see the log.");
    // The ending log lists each failed file in run order, after the given prefix and the count.
    EXPECT_EQ(EndingLogText(reporter.tallied, 4, "T"),
              "T: 2 of 4 files failed:\r\n    failed: " + broken + "\r\n    failed: " + single + "\r\n");
}

TEST(Cmp2SeqRun, AlignFirstWithoutTheAlignerStopsBeforeWritingAnything) {
    TempFolder program, data;
    const std::string saved = ProgramFolder();
    // An empty program folder leaves both aligners missing. The saved folder is put back at the
    // end, since the setting outlives this test.
    SetProgramFolder(program.path());
    const std::string input = data.write("g.fas", ">a\nATG\n>b\nATG\n");
    // The status and, once for the run, the log name the program and its real path under the program folder.
    for (auto [mode, missing] : {std::pair{Cmp2SeqMode::Dna, MissingAligner(Aligner::Muscle).value_or("runs")},
                                 std::pair{Cmp2SeqMode::Codon, MissingAligner(Aligner::Prank).value_or("runs")}}) {
        RecordingReporter reporter;
        EXPECT_EQ(ComparePairFiles({{{0, input}, {1, input}}, mode, 0, true, data.path()}, reporter),
                  Cmp2SeqOutcome::AlignerMissing);
        EXPECT_EQ(reporter.statuses.back(), "Error: " + missing);
        EXPECT_EQ(Occurrences(reporter.logText, ": Error: " + missing + "\r\n"), 1) << reporter.logText;
        // Only the first file is reported as an item: the missing aligner is detected before the
        // second file is started.
        EXPECT_EQ(reporter.items, std::vector<int>{0});
    }
    // Nothing is written before the run stops, so only the input file remains in the data folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()), {}), 1);  // only g.fas
    SetProgramFolder(saved);
}

TEST(Cmp2SeqRun, StopsBeforeTheNextFileWhenCancelled) {
    TempFolder folder;
    const std::string a = folder.write("a.fas", ">a\nACGT\n>b\nACGA\n");
    RecordingReporter reporter;
    // With one check allowed, the first file is compared and the run stops before the second. The
    // outcome is Cancelled rather than Completed.
    reporter.cancelAfterChecks = 1;
    EXPECT_EQ(ComparePairFiles({{{0, a}, {1, a}, {2, a}}, Cmp2SeqMode::Dna, 0, false, folder.path()}, reporter),
              Cmp2SeqOutcome::Cancelled);
    EXPECT_EQ(reporter.items, std::vector<int>{0});
}
