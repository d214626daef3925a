#include <gtest/gtest.h>

#include "model/sequences/AlignedOutputCheck.h"
#include "support/TempFolder.h"

namespace {

// An input as a biologist has it: a name with a blank and Newick marks, a stop '*', a '?' and lower
// case.
const std::string kInput = ">gene one (x)\nATGAAACCC*\n>gene2\nATGAAA?CCCGGG\n>g3\natgccc\n";

// Whether every prefix of a complete file that drops a byte other than blanks and line ends is
// refused: whatever point a full disk cuts a file at, the cut file never counts.
template <typename Check>
void EveryCutIsRefused(const std::string& complete, TempFolder& temp, const Check& check) {
    const std::string path = temp.file("cut");
    ASSERT_EQ(check(temp.write("cut", complete)), "") << complete;
    const size_t lastContent = complete.find_last_not_of(" \r\n");
    for (size_t size = 0; size <= lastContent; ++size)
        EXPECT_NE(check(temp.write("cut", complete.substr(0, size))), "") << "cut at " << size << ":\n"
                                                                           << complete.substr(0, size);
}

}  // namespace

TEST(AlignedOutputCheck, WhatEachAlignerWritesCountsAndEveryCutDoesNot) {
    TempFolder temp;
    const std::string input = temp.write("in.fas", kInput);
    struct Case {
        const char* what;
        std::string output;
        bool codon;
    };
    const Case cases[] = {
        // MUSCLE reorders, upper-cases and drops '*' and '?'.
        {"MUSCLE", ">g3\nATG---CCC----\n>gene2\nATGAAACCCGGG-\n>gene one (x)\nATGAAACCC----\n", false},
        // MAFFT writes lower case.
        {"MAFFT", ">gene one (x)\natgaaaccc----\n>gene2\natgaaacccggg-\n>g3\natg---ccc----\n", false},
        // PRANK turns blanks and Newick marks into '_', and '*' and '?' into X.
        {"PRANK", ">gene2\nATGAAAXCCCGGG\n>gene_one__x_\nATGAAACCCX---\n>g3\nATG---CCC----\n", false},
        // PRANK's codon mode may leave out a final stop.
        {"PRANK codon", ">gene_one__x_\nATGAAA-------\n>gene2\nATGAAA?CCCGGG\n>g3\nATG---CCC----\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EveryCutIsRefused(c.output, temp,
                          [&](const std::string& path) { return CheckAlignedOutput(input, path, c.codon); });
    }
}

TEST(AlignedOutputCheck, OutputsThatLoseOrChangeRecordsAreRefused) {
    TempFolder temp;
    const std::string input = temp.write("in.fas", kInput);
    struct Case {
        const char* what;
        std::string output;
        std::string reason;
    };
    const Case cases[] = {
        {"a record missing", ">gene2\nATGAAACCCGGG\n>g3\nATGCCC------\n",
         "the output lacks record 'gene_one__x_'"},
        {"a record short", ">gene one (x)\nATGAAACC-\n>gene2\nATGAAACCCGGG\n>g3\nATGCCC---\n"
                           "",  "its rows differ in length"},
        {"a record short, rows even",
         ">gene one (x)\nATGAAACC----\n>gene2\nATGAAACCCGGG\n>g3\nATGCCC------\n",
         "record 'gene_one__x_' is not whole (8 letters for 9)"},
        {"a stop dropped outside codon mode",
         ">gene one (x)\nATGAAA------\n>gene2\nATGAAACCCGGG\n>g3\nATGCCC------\n",
         "record 'gene_one__x_' is not whole (6 letters for 9)"},
        {"a record too many",
         ">gene one (x)\nATGAAACCC---\n>gene2\nATGAAACCCGGG\n>g3\nATGCCC------\n>g4\nATG---------\n",
         "the output holds records that are not in its input"},
        {"no record", "MUSCLE wrote this\n", "the output holds no record"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckAlignedOutput(input, temp.write("out.fas", c.output)), c.reason) << c.what;
    EXPECT_EQ(CheckAlignedOutput(temp.file("missing.fas"), temp.file("out.fas")), "its input cannot be read");
    EXPECT_EQ(CheckAlignedOutput(input, temp.file("missing.fas")), "the output cannot be read");
}

TEST(AlignedOutputCheck, ConvertedFormatsCountOnlyWhenWhole) {
    TempFolder temp;
    const std::string alignment =
        temp.write("aln.fas", ">gene one\nATGAAACCCGGG\n>gene2\nATG---CCCGGG\n>g3\nATGAAACCC---\n");
    struct Case {
        ConvertedFormat format;
        std::string text;  // as PRANK writes it, blocks of 6 columns here
    };
    const Case cases[] = {
        {ConvertedFormat::PhylipInterleaved,
         "3 12\ngene one   ATGAAA\ngene2      ATG---\ng3         ATGAAA\n\nCCCGGG\nCCCGGG\nCCC---\n"},
        {ConvertedFormat::PhylipSequential, "3 12\ngene one  \nATGAAA\nCCCGGG\ngene2     \nATG---\nCCCGGG\n"
                                            "g3        \nATGAAA\nCCC---\n"},
        {ConvertedFormat::Paml, "3 12\ngene one\nATGAAACCCGGG\ngene2\nATG---CCCGGG\ng3\nATGAAACCC---\n"},
        {ConvertedFormat::Nexus,
         "#NEXUS\nbegin data;\ndimensions ntax=3 nchar=12;\nformat datatype=dna interleave=yes gap=-;\nmatrix\n\n"
         "'gene one'  ATGAAA\n'gene2'     ATG---\n'g3'        ATGAAA\n\n'gene one'  CCCGGG\n'gene2'     CCCGGG\n"
         "'g3'        CCC---\n;\nend;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EveryCutIsRefused(c.text, temp, [&](const std::string& path) {
            return CheckConvertedAlignment(alignment, path, c.format);
        });
    }
    EXPECT_EQ(CheckConvertedAlignment(alignment, temp.write("bad.phy", "3 13\n"), ConvertedFormat::Paml),
              "its first line does not declare 3 records of 12 columns");
}

// PRANK writes an apostrophe of a name inside the NEXUS quotes as it is; NEXUS doubles it. Either way
// the name is read whole, so the record's columns are counted right; a row of another length is
// named with the way it differs.
TEST(AlignedOutputCheck, NexusNamesWithAnApostropheAreReadWhole) {
    TempFolder temp;
    const std::string alignment = temp.write("aln.fas", ">Mus's\nATGAAA\n>Homo sapiens\nATGAAG\n>rat\nATGCCC\n");
    const auto nexus = [](const std::string& rows) {
        return "#NEXUS\nbegin data;\ndimensions ntax=3 nchar=6;\nformat datatype=dna interleave=yes gap=-;\n"
               "matrix\n\n\n" +
               rows + ";\nend;\n";
    };
    struct Case {
        const char* what;
        std::string rows;
        std::string reason;
    };
    const Case cases[] = {
        {"PRANK's quotes", "'Mus's'        ATGAAA\n'Homo sapiens' ATGAAG\n'rat'          ATGCCC\n", ""},
        {"NEXUS quotes", "'Mus''s'       ATGAAA\n'Homo sapiens' ATGAAG\n'rat'          ATGCCC\n", ""},
        {"a row too long", "'Mus's'        ATGAAACC\n'Homo sapiens' ATGAAG\n'rat'          ATGCCC\n",
         "record 'Mus's' holds 8 columns, 2 more than the 6 declared"},
        {"a row cut short", "'Mus's'        ATGAAA\n'Homo sapiens' ATGA\n'rat'          ATGCCC\n",
         "record 'Homo sapiens' is cut short (4 of 6 columns)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckConvertedAlignment(alignment, temp.write("out.nex", nexus(c.rows)), ConvertedFormat::Nexus),
                  c.reason)
            << c.what;
    EXPECT_EQ(
        CheckConvertedAlignment(alignment, temp.write("out.phy", "3 6\nMus's\nATGAAACCC\n"), ConvertedFormat::Paml),
        "record 1 holds 9 columns, 3 more than the 6 declared");
}
