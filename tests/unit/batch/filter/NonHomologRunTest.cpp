#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "batch/filter/NonHomologRun.h"
#include "support/TempFolder.h"

TEST(NonHomologReference, TheBoxGivesItsResiduesAndAPastedRecordOnlyItsOwn) {
    const struct {
        const char* what;
        std::string box;
        std::string residues;
    } cases[] = {
        {"as the loader leaves it", "ACGTACGT\r\n", "ACGTACGT"},
        {"typed over lines with blanks", "ACG TAC\nGT  \n", "ACGTACGT"},
        {"a pasted record", ">NM_000546 Homo sapiens TP53\nacgt\nACGT\n", "acgtACGT"},
        {"a record after blank lines, indented", "\r\n  \n  >ref 1\r\n  ACGT\r\n", "ACGT"},
        {"the second record is not part of it", ">a\nACGT\n>b\nTTTT\n", "ACGT"},
        {"a header after residues ends them", "ACGT\n>b\nTTTT", "ACGT"},
        {"a header alone", ">only a name\n", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReferenceResidues(c.box), c.residues) << c.what;
}

TEST(NonHomologCutoff, GrubbsAtOnePercentNeverBelowAThird) {
    const struct {
        const char* what;
        std::vector<float> identities;
        std::optional<float> cutoff;
    } cases[] = {
        {"no identities", {}, std::nullopt},
        // Too few values to call 0.2 an outlier: the cutoff would be 0.2, and is raised to a third.
        {"low values raised", {0.2f, 0.3f, 0.95f}, 1.0f / 3.0f},
        // No outlier: the smallest identity is the cutoff, so its record stays a homolog.
        {"no outlier", {0.91f, 0.93f, 0.9f, 0.95f, 0.92f}, 0.9f},
        // One far below the others: the cutoff is the smallest identity that is no outlier.
        {"one outlier", {0.95f, 0.96f, 0.94f, 0.97f, 0.95f, 0.96f, 0.95f, 0.94f, 0.55f}, 0.94f},
        // From 50 identities on the cutoff is the mean less three deviations.
        {"many and equal, low", std::vector<float>(50, 0.3f), 1.0f / 3.0f},
    };
    for (const auto& c : cases) {
        const std::optional<float> cutoff = HomologIdentityCutoff(c.identities);
        ASSERT_EQ(cutoff.has_value(), c.cutoff.has_value()) << c.what;
        if (cutoff) {
            EXPECT_FLOAT_EQ(*cutoff, *c.cutoff) << c.what;
        }
    }
    // Mean 0.45 less three deviations of 0.05 is below a third; with more spread it is not.
    std::vector<float> spread, narrow;
    for (int k = 0; k < 50; ++k) spread.push_back(k % 2 == 0 ? 0.4f : 0.5f);
    for (int k = 0; k < 50; ++k) narrow.push_back(k % 2 == 0 ? 0.9f : 0.92f);
    EXPECT_FLOAT_EQ(*HomologIdentityCutoff(spread), 1.0f / 3.0f);
    EXPECT_NEAR(*HomologIdentityCutoff(narrow), 0.91 - 3 * 0.0101, 1e-4);
    // Equal identities hold no outlier, also where their single-precision mean rounds above them.
    for (const float identity : {0.987f, 0.003f, 0.7f})
        for (const std::size_t count : {50u, 60u, 777u}) {
            const std::vector<float> equal(count, identity);
            EXPECT_LE(*HomologIdentityCutoff(equal), std::max(identity, 1.0f / 3.0f)) << identity << " x" << count;
            if (identity > 0.5f) {
                EXPECT_GE(*HomologIdentityCutoff(equal), identity - 1e-4f);
            }
        }
}

TEST(NonHomologReference, LoadedFromTheFirstRecordOfAFile) {
    TempFolder folder;
    EXPECT_EQ(FirstRecordResidues(folder.write("two.fas", "junk\n>first one\nAC GT\nTT\n>second\nGGGG\n")), "ACGTTT");
    EXPECT_EQ(FirstRecordResidues(folder.write("empty.fas", "")), std::nullopt);
    EXPECT_EQ(FirstRecordResidues(folder.file("missing.fas")), std::nullopt);
}
