/*
 * Tests Sequence::FindOrfs, LongestOrf, ClosestOrf and OrfAlignmentScore against fixed examples
 * and against a slow reference built from the definition of an ORF. The reference translates each
 * of the three frames on each strand, splits the peptide at every '*', and cuts the matching
 * nucleotides out of the frame text. FindOrfsByDefinition, LongestByDefinition and
 * ClosestByDefinition then format those pieces as the Sequence methods should. A random test
 * compares the two over many records, genetic codes, minimums and strand choices, so a change to
 * the output format or to the piece order has to be made in the Sequence methods and in these
 * helpers alike.
 */
#include <gtest/gtest.h>

#include <random>

#include "model/sequences/Sequence.h"
#include "model/basics/TextCleaning.h"

namespace {

// The ORFs straight from their definition: translate each frame, split the translation at '*', cut
// each piece out of the frame text. Slow, but independent of the frame scanner.
struct Piece {
    // True for pieces of the reverse-complement strand; these are written in lower case and marked
    // '-'.
    bool reverse;
    // The codons of the piece as cut from the frame text, three letters per amino acid.
    std::string nucleotides;
    // The translation of the piece without its stop; ClosestByDefinition scores this text against
    // the reference.
    std::string peptide;
};

// Pieces come as forward frames 1 to 3 and then reverse frames 1 to 3, the order in which FindOrfs
// lists and numbers them.
std::vector<Piece> PiecesByDefinition(const Sequence& s, int code, bool bothStrands) {
    std::vector<Piece> pieces;
    for (const bool reverse : {false, true}) {
        // The forward pass always runs; the reverse pass is skipped when only one strand is asked
        // for.
        if (reverse && !bothStrands) break;
        for (int frame = 1; frame <= 3; ++frame) {
            std::string frameText = reverse ? s.ReverseComplement() : s.Text();
            // Dropping frame - 1 leading letters makes amino-acid place p start at 3 * p in
            // frameText. The min keeps a short record from going past its end: 'AT' read in frame
            // 3 becomes empty.
            frameText.erase(0, std::min<std::size_t>(frame - 1, frameText.size()));
            const std::string protein = s.Translate(code, "X", frame, reverse);
            std::size_t place = 0;  // 0-based amino-acid place of the current piece
            // Each pass takes the piece from place up to the next '*' or to the end. A '*' right
            // after another gives an empty piece, which is kept: 'TAATAA' yields two empty pieces
            // in frame 1.
            for (std::size_t star = protein.find('*');; star = protein.find('*', place)) {
                const std::size_t end = star == std::string::npos ? protein.size() : star;
                if (star == std::string::npos && end == place) break;  // nothing after a final '*'
                // Place 2 up to end 4 cuts frameText[6, 12); by cutting at the piece's own place,
                // equal peptides found at two places stay apart.
                std::string cut = frameText.substr(3 * place, 3 * (end - place));
                // Reverse pieces are lower-cased, matching the way FindOrfs writes the minus
                // strand.
                if (reverse) cut = AsciiLowerText(cut);
                pieces.push_back({reverse, cut, protein.substr(place, end - place)});
                if (star == std::string::npos) break;
                // Moving one past the '*' keeps the stop codon out of every piece.
                place = end + 1;
            }
        }
    }
    return pieces;
}

// Numbers the pieces that reach the minimum from 1, and starts again at 1 with the first reverse
// piece that qualifies; each entry is a header '>name-k length=n +' or '-' and then the
// nucleotides, each line ended by CR LF.
std::string FindOrfsByDefinition(const Sequence& s, const std::string& name, int code, long long minimum,
                                 bool bothStrands) {
    std::string text;
    int k = 0;
    bool reverseSeen = false;
    for (const auto& piece : PiecesByDefinition(s, code, bothStrands)) {
        // The minimum counts nucleotides, not amino acids, and a negative minimum keeps every
        // piece.
        if (static_cast<long long>(piece.nucleotides.size()) < minimum) continue;
        if (piece.reverse && !reverseSeen) reverseSeen = true, k = 0;
        text += ">" + name + "-" + std::to_string(++k) + " length=" + std::to_string(piece.nucleotides.size()) +
                (piece.reverse ? " -" : " +") + "\r\n" + piece.nucleotides + "\r\n";
    }
    return text;
}

// Takes the first piece of greatest length among all pieces and only then applies the minimum, so
// a longest piece below the minimum gives an empty result instead of a shorter piece. The name 'n'
// and the header are built in, as the random test uses them, and no line end follows the
// nucleotides.
std::string LongestByDefinition(const Sequence& s, int code, long long minimum, bool bothStrands) {
    const auto pieces = PiecesByDefinition(s, code, bothStrands);
    if (pieces.empty()) return "";
    const Piece* best = &pieces.front();
    for (const auto& piece : pieces)
        if (piece.nucleotides.size() > best->nucleotides.size()) best = &piece;
    if (static_cast<long long>(best->nucleotides.size()) < minimum) return "";
    return ">n longest lenth=" + std::to_string(best->nucleotides.size()) + (best->reverse ? " -" : " +") + "\r\n" +
           best->nucleotides;
}

// The first piece starts as the best whatever its length. A later piece replaces it only if it
// reaches the minimum and scores higher; a best that is still too short gives an empty result.
std::string ClosestByDefinition(const Sequence& s, std::string reference, int code, long long minimum,
                                bool bothStrands) {
    const auto pieces = PiecesByDefinition(s, code, bothStrands);
    if (pieces.empty()) return "";
    const auto score = [&](const Piece& piece) {
        // OrfAlignmentScore takes its arguments by non-const reference and cleans them, so the
        // peptide is copied first.
        std::string peptide = piece.peptide;
        return OrfAlignmentScore(peptide, reference);
    };
    const Piece* best = &pieces.front();
    long long bestScore = score(*best);
    for (const auto& piece : pieces) {
        if (static_cast<long long>(piece.nucleotides.size()) < minimum) continue;
        // The strict '>' keeps the earlier piece when two scores are equal.
        if (const long long candidate = score(piece); candidate > bestScore) best = &piece, bestScore = candidate;
    }
    if (static_cast<long long>(best->nucleotides.size()) < minimum) return "";
    return ">n similarest simscore=" + std::to_string(bestScore) + (best->reverse ? " -" : " +") + "\r\n" +
           best->nucleotides;
}

}  // namespace

TEST(SequenceOrfs, FindOrfsListsEveryPieceOnBothStrands) {
    const Sequence s("ATGAAATAG");
    // Frame 2 starts with the stop TGA; with minimum 3 the empty piece in front of it is dropped
    // and AAT is left. The reverse pieces are numbered from 1 again.
    EXPECT_EQ(s.FindOrfs("s", 0, 3),
              ">s-1 length=6 +\r\nATGAAA\r\n"
              ">s-2 length=3 +\r\nAAT\r\n"
              ">s-3 length=6 +\r\nGAAATA\r\n"
              ">s-1 length=9 -\r\nctatttcat\r\n"
              ">s-2 length=6 -\r\ntatttc\r\n"
              ">s-3 length=6 -\r\natttca\r\n");
    EXPECT_EQ(s.FindOrfs("s"), "");
    // Passing false keeps the forward strand only, giving the first three entries above.
    EXPECT_EQ(s.FindOrfs("s", 0, 3, false),
              ">s-1 length=6 +\r\nATGAAA\r\n>s-2 length=3 +\r\nAAT\r\n>s-3 length=6 +\r\nGAAATA\r\n");
}

TEST(SequenceOrfs, RepeatedPeptideIsCutAtItsOwnPlace) {
    // Frame 1 reads MK*MK*: two equal peptides, told apart here by the case of their letters.
    const Sequence s("ATGAAATAAatgaaaTAA");
    const std::string orfs = s.FindOrfs("r", 0, 6, false);
    // If the second piece were found by searching for its equal peptide, it would repeat the
    // upper-case ATGAAA.
    EXPECT_EQ(orfs.substr(0, orfs.find(">r-3")), ">r-1 length=6 +\r\nATGAAA\r\n>r-2 length=6 +\r\natgaaa\r\n");
}

TEST(SequenceOrfs, MinimumLengthIsInNucleotides) {
    const std::string piece33 = std::string(33 * 3, 'C');  // 33 prolines, no stop in frame 1
    const Sequence s(piece33 + "TAA");
    struct Case { long long minimum; bool found; };
    // A minimum of 99 still admits the 99-nucleotide piece while 100 does not, so the test is an
    // inclusive comparison on nucleotides.
    const Case cases[] = {{100, false}, {99, true}, {98, true}, {0, true}, {-5, true}};
    for (const auto& c : cases)
        EXPECT_EQ(s.FindOrfs("p", 0, c.minimum, false).find(">p-1 length=99 +") == 0, c.found) << c.minimum;
}

TEST(SequenceOrfs, ZeroMinimumKeepsEmptyPiecesBetweenStops) {
    // Frame 1 reads two stops, so two empty pieces are listed under minimum 0; frames 2 and 3 give
    // AAT and ATA.
    EXPECT_EQ(Sequence("TAATAA").FindOrfs("z", 0, 0, false),
              ">z-1 length=0 +\r\n\r\n>z-2 length=0 +\r\n\r\n>z-3 length=3 +\r\nAAT\r\n>z-4 length=3 +\r\nATA\r\n");
}

TEST(SequenceOrfs, GeneticCodeDecidesTheStops) {
    const Sequence s("ATGTGAAAA");  // TGA: a stop in the standard code, W in the vertebrate mitochondrial one
    EXPECT_EQ(s.FindOrfs("g", 0, 9, false), "");
    EXPECT_EQ(s.FindOrfs("g", 1, 9, false), ">g-1 length=9 +\r\nATGTGAAAA\r\n");
    EXPECT_EQ(s.FindOrfs("g", 10, 9, false), "");  // NCBI 11 translates as the standard code
}

TEST(SequenceOrfs, ReverseOrfsAreLowerCaseComplements) {
    // Complements of ambiguity letters and of U (A, as for T) are lower-cased too; anything else is n.
    EXPECT_EQ(Sequence("RYU-ac").FindOrfs("x", 0, 6), ">x-1 length=6 +\r\nRYU-ac\r\n>x-1 length=6 -\r\ngt-ary\r\n");
    EXPECT_EQ(Sequence("RY?-ac").FindOrfs("x", 0, 6), ">x-1 length=6 +\r\nRY?-ac\r\n>x-1 length=6 -\r\ngt-nry\r\n");
}

TEST(SequenceOrfs, LongestOrf) {
    const Sequence s("ATGAAATAG");
    // The reverse frame-1 piece of 9 nucleotides beats the forward pieces of 6.
    EXPECT_EQ(s.LongestOrf("s", true, 0, 3), ">s longest lenth=9 -\r\nctatttcat");
    // Without the header, only the nucleotides come back.
    EXPECT_EQ(s.LongestOrf("s", false, 0, 3), "ctatttcat");
    EXPECT_EQ(s.LongestOrf("s", true, 0, 12), "");
    // Forward only: frames 1 and 3 both give 6 nucleotides; the first one wins.
    EXPECT_EQ(s.LongestOrf("s", true, 0, 3, false), ">s longest lenth=6 +\r\nATGAAA");
    // 'AT' holds no full codon in any frame, so there are no pieces at all.
    EXPECT_EQ(Sequence("AT").LongestOrf("s", true, 0, 0), "");
    // 'TAA' gives one empty piece before its stop; under minimum 0 it is still written, as length
    // 0 with nothing after the header line.
    EXPECT_EQ(Sequence("TAA").LongestOrf("s", true, 0, 0, false), ">s longest lenth=0 +\r\n");
}

TEST(SequenceOrfs, ClosestOrfScoresPeptidesAgainstTheReference) {
    // Forward frame 1: MKV (ATGAAAGTT) * then MW (ATGTGG); the reverse strand adds others.
    const Sequence s("ATGAAAGTTTAAATGTGG");
    std::string reference = "M\r\nK\nV";
    // The reference loses its CR and LF, leaving MKV; against the MKV peptide that scores 10 per
    // matching letter, 30.
    EXPECT_EQ(s.ClosestOrf(reference, "c", true, 0, 6), ">c similarest simscore=30 +\r\nATGAAAGTT");
    EXPECT_EQ(reference, "MKV");
    std::string mw = "MW";
    // The MW piece is 6 nucleotides long, so it reaches the minimum.
    EXPECT_EQ(s.ClosestOrf(mw, "c", false, 0, 6), "ATGTGG");
    // The first piece of forward frame 1 starts as the best even when too short; when no qualifying
    // piece beats it, nothing is returned.
    std::string mkv = "MKV";
    EXPECT_EQ(s.ClosestOrf(mkv, "c", true, 0, 12), "");
    // 'AT' yields no pieces, so there is no best to start from.
    EXPECT_EQ(Sequence("AT").ClosestOrf(mkv, "c", true, 0, 0), "");
}

TEST(SequenceOrfs, AlignmentScore) {
    struct Case { std::string a, b; long long score; };
    // A match adds 10 and a gap costs 1, so MKV against MV is 10 + 10 - 1 = 19, and an empty text
    // against ABC is three gaps, -3. Case counts, so mkv against MKV earns no match.
    const Case cases[] = {{"MKV", "MKV", 30}, {"MKV", "MV", 19}, {"", "ABC", -3}, {"ABC", "", -3},
                          {"", "", 0},       {"mkv", "MKV", -6}, {"AAAA", "TTTT", -8}};
    for (const auto& c : cases) {
        std::string a = c.a, b = c.b;
        EXPECT_EQ(OrfAlignmentScore(a, b), c.score) << c.a << " / " << c.b;
    }
    // CR and LF are removed from both arguments in place before scoring, which the caller sees
    // afterwards.
    std::string a = "M\r\nK", b = "MK\n";
    EXPECT_EQ(OrfAlignmentScore(a, b), 20);
    EXPECT_EQ(a, "MK");
    EXPECT_EQ(b, "MK");
}

// Random records, rich in stops, ambiguity letters, gaps and lower case, against the definition.
TEST(SequenceOrfs, AgreeWithTheDefinitionOnRandomRecords) {
    // A fixed seed makes a failing round repeat.
    std::mt19937 random(20240611);
    const std::string letters = "ACGTTAGATGAacgtagNnRy-U";
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::uniform_int_distribution<int> length(0, 48);
    const int codes[] = {0, 1, 2, 5, 9, 11};
    const long long minimums[] = {0, 3, 6, 12};
    for (int round = 0; round < 1500; ++round) {
        std::string residues(static_cast<std::size_t>(length(random)), ' ');
        for (char& c : residues) c = letters[letter(random)];
        const Sequence s(residues);
        const int code = codes[round % 6];
        const long long minimum = minimums[round / 6 % 4];
        // The code changes with every round, the minimum every six rounds, and every fifth round
        // covers the forward strand only.
        const bool both = round % 5 != 0;
        // Taking the first four letters of the frame-1 translation makes it likely that some piece
        // scores well.
        const std::string reference = s.Translate(code).substr(0, 4);
        ASSERT_EQ(s.FindOrfs("n", code, minimum, both), FindOrfsByDefinition(s, "n", code, minimum, both))
            << residues << " code " << code << " min " << minimum;
        ASSERT_EQ(s.LongestOrf("n", true, code, minimum, both), LongestByDefinition(s, code, minimum, both))
            << residues;
        // ClosestOrf cleans its reference argument, so it gets a copy and the definition gets the
        // untouched reference.
        std::string ref = reference;
        ASSERT_EQ(s.ClosestOrf(ref, "n", true, code, minimum, both),
                  ClosestByDefinition(s, reference, code, minimum, both))
            << residues << " ref " << reference;
    }
}
