/*
 * Checks SequenceName through tables of cases: how a header is trimmed and loses one leading '>',
 * how Part splits the name at spaces, and how Matches compares a query for each match type. Each
 * case builds a SequenceName from the header and reads back Text, Part, PartLength or Matches, so
 * the expected strings fix the behaviour that a change has to keep.
 */
#include <gtest/gtest.h>

#include "model/sequences/SequenceName.h"

TEST(SequenceName, SetTrimsAndDropsOneHeaderMark) {
    struct Case { const char* header; const char* name; };
    // Blanks are trimmed first and then one '>' is dropped, so ' >gene1 len=300 ' loses both its
    // blanks and its mark, '>>x' keeps its second '>', and '> x' keeps the blank after the mark.
    const Case cases[] = {
        {" >gene1 len=300 ", "gene1 len=300"},
        {">>x", ">x"},
        {"> x", " x"},
        {"\xE3\x80\x80>g\xE3\x80\x80", "g"},
        {"\t>g", "\t>g"},  // a tab is no blank
        {"", ""},
        {">", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SequenceName(c.header).Text(), c.name) << c.header;
}

TEST(SequenceName, Parts) {
    struct Case { const char* name; int part; const char* text; };
    // Part 0 and any number outside 1 and 2 (3, -1) give the whole name. Part 1 runs up to the
    // first space and part 2 starts after the run of spaces, so 'gene1  abc' gives 'abc'. A name
    // with no space gives itself for both parts, and a tab does not split.
    const Case cases[] = {
        {"gene1 len=300", 0, "gene1 len=300"}, {"gene1 len=300", 1, "gene1"},
        {"gene1 len=300", 2, "len=300"},       {"gene1 len=300", 3, "gene1 len=300"},
        {"gene1 len=300", -1, "gene1 len=300"},
        {"gene1", 1, "gene1"},                 {"gene1", 2, "gene1"},
        {"gene1  abc", 1, "gene1"},            {"gene1  abc", 2, "abc"},
        {"> x", 1, ""},                        {"> x", 2, "x"},
        {"g\xE3\x80\x80 x", 1, "g"},           {"g\tx y", 1, "g\tx"},
    };
    for (const auto& c : cases) {
        const SequenceName name(c.name);
        EXPECT_EQ(name.Part(c.part), c.text) << c.name << " part " << c.part;
        // PartLength must equal the byte size of the text that Part returns, for every case.
        EXPECT_EQ(name.PartLength(c.part), std::string(c.text).size());
    }
}

TEST(SequenceName, MatchesDropsHeaderMarkFromQuery) {
    const SequenceName name("Gene1.2");
    // Matches takes the query by reference and strips its leading '>' in place, so the caller sees
    // the shorter query afterwards.
    std::string query = ">gene1";
    EXPECT_TRUE(name.Matches(query, 1));
    EXPECT_EQ(query, "gene1");
    query = ">Gene1.2";
    EXPECT_TRUE(name.Matches(query));
    EXPECT_EQ(query, "Gene1.2");
}

TEST(SequenceName, MatchTypes) {
    struct Case { const char* name; const char* query; int type; bool matches; };
    // Type 0 is exact, type 1 is anchored at the start and ignores case, and type 2 is anchored at
    // the end; types 3 and -1 match nothing.
    const Case cases[] = {
        {"Gene1.2", "gene1", 0, false},  // exact match counts case
        {"Gene1.2", "Gene1.2", 0, true},
        {"Gene1.2", "Gene1", 0, false},
        {"Gene1.2", "gene1", 1, true},
        {"Gene1.2", "1.2", 2, true},
        {"Gene1.2", "g.ne1", 1, true},   // the query is a pattern: '.' is any letter
        {"Gene1.2", "ene1", 1, false},   // type 1 anchors at the start
        {"Gene1.2", "gene", 2, false},   // type 2 anchors at the end
        {"sp|P1|X", "sp", 1, true},
        {"xyz", "a|x", 1, true},         // "|" is alternation: "a" or "x[ .|]*.*"
        {"Gene1", "gene(", 1, false},    // no valid pattern: matches nothing
        {"Gene1", "Gene1", 3, false},
        {"Gene1", "Gene1", -1, false},
    };
    // The query is a temporary string, so its in-place trimming is not seen here.
    for (const auto& c : cases)
        EXPECT_EQ(SequenceName(c.name).Matches(std::string(c.query), c.type), c.matches)
            << c.name << " / " << c.query << " type " << c.type;
}
