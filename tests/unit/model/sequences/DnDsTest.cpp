/*
 * Tests the DnDs estimate for two codon sequences under one genetic-code selector. EstimateDnDs
 * walks the sequences codon by codon and sums the site counts N and S and the difference counts n
 * and s; RatioText prints the ratio or "NA" when there is none. In these cases N and S always
 * match the first codon's row of the site table. CountCodonDifferences is also called on its own
 * for single codon pairs, for example pairs whose every pathway passes a stop. Other tests cover
 * gaps, unknown letters, lower case and U, pieces of codons, a shorter second sequence,
 * single-precision sums, concurrent calls with different codes, and random pairs that must never
 * give NaN or infinity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>

#include "model/sequences/DnDs.h"
#include "model/basics/NumberText.h"

namespace {
// Site numbers as the tables print them, summed in single precision as the engine does.
float singleSum(std::initializer_list<float> values) {
    // Adding in float and in this order gives the same bits as the engine, so the tests can
    // compare with EXPECT_EQ and need no tolerance.
    float sum = 0;
    for (float value : values) sum += value;
    return sum;
}

CodonDifferences differences(int selector, const std::string& codon1, const std::string& codon2) {
    // The amino-acid map is built from the selector's table text, so direct pair counts use the
    // same code as EstimateDnDs.
    return CountCodonDifferences(codon1, codon2, CodonAminoAcidMap(GeneticCodeTableText(selector)));
}
}  // namespace

TEST(DnDs, IdenticalSequencesHaveSitesButNoRatio) {
    const std::string sequence = "ATGTTTCTAGGG";
    DnDsResult result = EstimateDnDs(sequence, sequence, 0);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.n, 0.0f);
    EXPECT_EQ(result.s, 0.0f);
    // These are the site-table rows of ATG, TTT, CTA and GGG; with no differences, n = s = 0 and
    // no ratio is formed.
    EXPECT_EQ(result.N, singleSum({3.0f, 2.66667f, 1.66667f, 2.0f}));
    EXPECT_EQ(result.S, singleSum({0.0f, 0.333333f, 1.33333f, 1.0f}));
    EXPECT_FALSE(result.ratio.has_value());
    EXPECT_EQ(RatioText(result), "NA");
}

TEST(DnDs, CodonPairs) {
    struct Case { int selector; const char* first; const char* second; float n; float s; float N; float S; };
    // N and S come from the first codon only: CAG gives 2.66667|0.333333 because only CAA keeps Q.
    const Case cases[] = {
        {0, "ATG", "ATA", 1, 0, 3, 0},                      // M -> I
        {0, "CTT", "TTA", 1, 1, 2, 1},                      // through TTT (F) or CTA (L)
        {1, "AGA", "AGG", 0, 1, 2.66667f, 0.333333f},       // stop -> stop in vertebrate mitochondria
        {0, "AGA", "AGG", 0, 1, 2.33333f, 0.666667f},       // R -> R
        {0, "AGA", "CGA", 0, 1, 2.33333f, 0.666667f},       // R -> R
        {1, "AGA", "CGA", 1, 0, 2.66667f, 0.333333f},       // stop -> R
        {0, "TGG", "CAG", 2, 0, 3, 0},                      // TAG is a stop: only through CGG (R)
        {0, "TGG", "AAA", 2, 1, 3, 0},                      // four of six pathways meet a first stop
        {0, "CAG", "TGA", 7.0f / 3.0f, 2.0f / 3.0f, 2.66667f, 0.333333f},  // CAA then TAA is a stop
        {0, "ATG", "---", 2, 1, 3, 0},                      // intermediates are no codons
        {0, "ATG", "ANG", 1, 0, 3, 0},                      // an unknown codon is a change of amino acid
        {0, "---", "ATG", 0, 0, 0, 0},                      // gap codons of the first are skipped
        {0, "ANG", "ATG", 0, 0, 0, 0},                      // so are codons with other letters
        {0, "ANG", "---", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selector) + " " + c.first + " " + c.second);
        DnDsResult result = EstimateDnDs(c.first, c.second, c.selector);
        EXPECT_TRUE(result.ok);
        EXPECT_FLOAT_EQ(result.n, c.n);
        EXPECT_FLOAT_EQ(result.s, c.s);
        EXPECT_FLOAT_EQ(result.N, c.N);
        EXPECT_FLOAT_EQ(result.S, c.S);
    }
}

TEST(DnDs, PairWhoseEveryPathwayMeetsAStopIsAveragedOverAllPathways) {
    // TAA -> TGG passes TGA or TAG, both stops: each path is * -> * (synonymous), * -> W.
    for (auto [from, to] : {std::pair{"TAA", "TGG"}, std::pair{"TGG", "TAA"}}) {
        CodonDifferences pair = differences(0, from, to);
        EXPECT_TRUE(pair.onlyThroughStops) << from;
        EXPECT_EQ(pair.n, 1.0f) << from;
        EXPECT_EQ(pair.s, 1.0f) << from;
    }
    EXPECT_FALSE(differences(0, "TGG", "CAG").onlyThroughStops);

    // Both stop-only pairs are still counted (n = 2, s = 2) and reported in
    // codonPairsOnlyThroughStops; the identical ATG adds sites only.
    DnDsResult result = EstimateDnDs("TAATAAATG", "TGGTGGATG", 0);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.codonPairsOnlyThroughStops, 2);
    EXPECT_EQ(result.n, 2.0f);
    EXPECT_EQ(result.s, 2.0f);
    ASSERT_TRUE(result.ratio.has_value());
    EXPECT_TRUE(std::isfinite(*result.ratio));
}

TEST(DnDs, RatioOfAMixedPair) {
    // ATG -> ATA non-synonymous, CTT -> CTC synonymous; N = 3 + 2, S = 0 + 1.
    DnDsResult result = EstimateDnDs("ATGCTT", "ATACTC", 0);
    ASSERT_TRUE(result.ratio.has_value());
    EXPECT_FLOAT_EQ(*result.ratio, 0.2f);
    EXPECT_EQ(RatioText(result), "0.2");

    // Differences at non-synonymous positions only: s = 0, no ratio.
    EXPECT_EQ(RatioText(EstimateDnDs("ATGCTT", "ATACTT", 0)), "NA");
}

TEST(DnDs, EachCallCountsWithItsOwnCode) {
    // The same standard-code call gives the same answer after a selector-1 call, so no code is
    // left behind by the call before.
    EXPECT_EQ(EstimateDnDs("AGA", "CGA", 0).s, 1.0f);
    EXPECT_EQ(EstimateDnDs("AGA", "CGA", 1).n, 1.0f);
    EXPECT_EQ(EstimateDnDs("AGA", "CGA", 0).s, 1.0f);

    // Two callers with different codes at once never see each other's code.
    std::string first, second;
    // The comma operator appends to both strings; this makes 200 codon pairs that are synonymous
    // in code 0 and stop-to-R in code 1.
    for (int i = 0; i < 200; ++i) first += "AGA", second += "CGA";
    auto run = [&](int selector, float expectedN, float expectedS, bool& allAsExpected) {
        allAsExpected = true;
        for (int round = 0; round < 200; ++round) {
            DnDsResult result = EstimateDnDs(first, second, selector);
            allAsExpected = allAsExpected && result.n == expectedN && result.s == expectedS;
        }
    };
    bool standardOk = false, mitochondrialOk = false;
    // std::ref lets the thread write the caller's bool; std::thread otherwise copies its
    // arguments.
    std::thread standard(run, 0, 0.0f, 200.0f, std::ref(standardOk));
    std::thread mitochondrial(run, 1, 200.0f, 0.0f, std::ref(mitochondrialOk));
    standard.join();
    mitochondrial.join();
    EXPECT_TRUE(standardOk);
    EXPECT_TRUE(mitochondrialOk);
}

TEST(DnDs, PiecesOfCodonsAreNotEstimated) {
    struct Case { const char* first; const char* second; float n; float N; };
    const Case cases[] = {
        {"ATGATGA", "ATGATGA", 0, 0},  // not whole codons: all zero
        {"ATGATG", "ATGA", 0, 0},
        {"ATGA-G", "ATAATG", 1, 3},    // one gap: the codons before it stay counted
        {"ATGATG", "ATAA-G", 1, 3},
        {"ATG--G", "ATAATG", 1, 3},
        {"ATGATG", "ATA--G", 1, 3},
    };
    for (const Case& c : cases) {
        // An inner gap ends the estimate as not ok but keeps the codons before it (ATG against
        // ATA: n = 1, N = 3); a length that is not a multiple of three zeroes every sum.
        DnDsResult result = EstimateDnDs(c.first, c.second, 0);
        EXPECT_FALSE(result.ok) << c.first << " " << c.second;
        EXPECT_EQ(result.n, c.n) << c.first << " " << c.second;
        EXPECT_EQ(result.N, c.N) << c.first << " " << c.second;
        EXPECT_EQ(result.s, 0.0f);
        EXPECT_FALSE(result.ratio.has_value());
    }
    DnDsResult tenBytes = EstimateDnDs("ATGATGATGA", "ATGATGATGA", 0);
    EXPECT_FALSE(tenBytes.ok);
    EXPECT_EQ(tenBytes.N, 0.0f);
    EXPECT_EQ(tenBytes.S, 0.0f);
}

TEST(DnDs, LowerCaseAndUReadAsUpperCaseAndT) {
    // Only the case and T/U spellings differ from the upper-case pair, and s > 0 makes sure the
    // ratio is really compared.
    DnDsResult upper = EstimateDnDs("ATGCTTTTAGGG", "ATACTCCTTGGA", 0);
    DnDsResult lower = EstimateDnDs("augcuuuuaggg", "AuACuCCutgga", 0);
    EXPECT_TRUE(lower.ok);
    EXPECT_EQ(lower.n, upper.n);
    EXPECT_EQ(lower.s, upper.s);
    EXPECT_EQ(lower.N, upper.N);
    EXPECT_EQ(lower.S, upper.S);
    EXPECT_EQ(lower.ratio, upper.ratio);
    EXPECT_GT(upper.s, 0.0f);
}

TEST(DnDs, ShorterSecondSequenceComparesWithEmptyCodons) {
    // TTT against nothing: TTT -> (absent) -> (absent) -> (absent): one change of amino acid, two
    // steps between absent codons.
    DnDsResult result = EstimateDnDs("ATGTTT", "ATG", 0);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.n, 1.0f);
    EXPECT_EQ(result.s, 2.0f);
    EXPECT_EQ(result.N, singleSum({3.0f, 2.66667f}));
    EXPECT_EQ(result.S, singleSum({0.0f, 0.333333f}));

    // An empty second sequence counts each codon against absence: ATG and TTT give n = 1 each, so
    // n = 2.
    DnDsResult empty = EstimateDnDs("ATGTTT", "", 0);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.n, 2.0f);
}

TEST(DnDs, SitesAreSummedInSinglePrecision) {
    std::string sequence;
    float synonymous = 0, nonSynonymous = 0;
    // 3000 rows of 0.333333f, added in float, drift away from 1000, so the printed S must not
    // round to "1000".
    for (int i = 0; i < 3000; ++i) {
        sequence += "TTT";
        synonymous += 0.333333f;
        nonSynonymous += 2.66667f;
    }
    DnDsResult result = EstimateDnDs(sequence, sequence, 0);
    EXPECT_EQ(result.S, synonymous);
    EXPECT_EQ(result.N, nonSynonymous);
    EXPECT_NE(FormatSingle(result.S), "1000");
}

TEST(DnDs, RandomCodonPairsNeverGiveNaN) {
    // A fixed seed keeps the 10000 pairs the same on every run; the letters repeat ACGT so that
    // most codons are plain.
    std::mt19937 random(20240613);
    const std::string letters = "ACGTACGTACGTacgtUuN-";
    auto randomCodon = [&] {
        // One draw in twenty gives a gap codon and one gives an empty codon; an empty first codon
        // is replaced so the first sequence always holds one.
        switch (std::uniform_int_distribution<int>(0, 19)(random)) {
        case 0: return std::string("---");
        case 1: return std::string();
        default: {
            std::string codon;
            for (int k = 0; k < 3; ++k)
                codon += letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(random)];
            return codon;
        }
        }
    };
    const int selectors[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11};
    auto finite = [](const DnDsResult& r) {
        return std::isfinite(r.n) && std::isfinite(r.N) && std::isfinite(r.s) && std::isfinite(r.S) &&
               (!r.ratio || std::isfinite(*r.ratio));
    };
    std::string firstAll, secondAll;
    for (int pair = 0; pair < 10000; ++pair) {
        std::string first = randomCodon(), second = randomCodon();
        if (first.empty()) first = "ACG";
        int selector = selectors[pair % 10];
        DnDsResult result = EstimateDnDs(first, second, selector);
        ASSERT_TRUE(finite(result)) << first << " " << second << " " << selector;
        const std::string ratio = RatioText(result);
        // A ratio printed as "inf" or "nan" would hold one of these letters.
        ASSERT_EQ(ratio.find_first_of("in"), std::string::npos) << ratio;

        // Every counted pair spreads exactly its differing positions over n and s.
        bool plain = first.find_first_not_of("ACGT") == std::string::npos &&
                     second.size() == 3 && second.find_first_not_of("ACGT") == std::string::npos;
        if (plain) {
            int differing = (first[0] != second[0]) + (first[1] != second[1]) + (first[2] != second[2]);
            ASSERT_FLOAT_EQ(result.n + result.s, static_cast<float>(differing)) << first << " " << second;
            // The site texts have six digits (2.66667 + 0.333333 = 3.000003), hence the tolerance.
            ASSERT_NEAR(result.N + result.S, 3.0f, 1e-5f) << first;  // six-digit site texts
        }
        // Only whole codons or full gap codons go into the joined sequences, and each second codon
        // becomes "---" unless it is whole or a full gap, so the joined pair keeps its frame and
        // must come out ok.
        if (first.find('-') == std::string::npos || first == "---") {
            firstAll += first;
            secondAll += second.size() == 3 && (second.find('-') == std::string::npos || second == "---")
                             ? second : "---";
        }
    }
    for (int selector : selectors) {
        DnDsResult result = EstimateDnDs(firstAll, secondAll, selector);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(finite(result));
        EXPECT_TRUE(result.ratio.has_value());
    }
}
