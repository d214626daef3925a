#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/basics/IntStack.h"
#include "model/sequences/NewickBranchReader.h"
#include "support/TempFolder.h"

namespace {

using Entries = std::vector<std::pair<std::string, float>>;

Entries EntriesOf(const NewickBranches& tree) {
    Entries entries;
    for (const NewickBranch& branch : tree.branches) entries.emplace_back(branch.label, branch.length);
    return entries;
}

std::optional<NewickBranches> Read(const std::string& text) {
    NewickBranchReader reader;
    reader.SetText(text);
    return reader.BranchLengths();
}

}  // namespace

TEST(IntStack, PopsInReverseOrderAndNothingWhenEmpty) {
    IntStack stack;
    for (int value : {1, 2, 3}) stack.Push(value);
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Pop(), 3);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 1);
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(stack.Pop(), std::nullopt);
    stack.Push(7);
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
}

// Leaf branches with lengths come first in text order, then inner branches in the order of their
// ')', labelled by their clade's text without blanks.
TEST(NewickBranchReader, ReadsRealTreeTexts) {
    struct Case {
        const char* what;
        std::string tree;
        Entries expected;
    };
    const Case cases[] = {
        {"nested, with lengths",
         "((a:0.1,b:0.2):0.3,c:0.4);",
         {{"a", 0.1f}, {"b", 0.2f}, {"c", 0.4f}, {"(a:0.1,b:0.2)", 0.3f}, {"((a:0.1,b:0.2):0.3,c:0.4)", 0.0f}}},
        // codeml's result tree: blanks after ':' and ','; the root holds three children.
        {"codeml, named",
         "((human: 0.000004, chimp: 0.162618): 0.000004, macaca: 0.522655, (mouse: 0.000004, rat: 0.389992): "
         "0.831754);",
         {{"human", 0.000004f},
          {"chimp", 0.162618f},
          {"macaca", 0.522655f},
          {"mouse", 0.000004f},
          {"rat", 0.389992f},
          {"(human:0.000004,chimp:0.162618)", 0.000004f},
          {"(mouse:0.000004,rat:0.389992)", 0.831754f},
          {"((human:0.000004,chimp:0.162618):0.000004,macaca:0.522655,(mouse:0.000004,rat:0.389992):0.831754)", 0.0f}}},
        {"codeml, numbered",
         "((1: 0.000004, 2: 0.162618): 0.000004, 3: 0.522655);",
         {{"1", 0.000004f},
          {"2", 0.162618f},
          {"3", 0.522655f},
          {"(1:0.000004,2:0.162618)", 0.000004f},
          {"((1:0.000004,2:0.162618):0.000004,3:0.522655)", 0.0f}}},
        // Without lengths only the inner branches appear, each with length 0.
        {"no lengths", "((a,b),c);", {{"(a,b)", 0.0f}, {"((a,b),c)", 0.0f}}},
        // codeml's omega tree: "#" values are branch labels, not lengths.
        {"codeml omega marks",
         "((human #0.0001 , chimp #0.0001 ) #0.0001 , macaca #0.0001 , (mouse #0.0001 , rat #0.0001 ) #0.154385 );",
         {{"(human#0.0001,chimp#0.0001)", 0.0f},
          {"(mouse#0.0001,rat#0.0001)", 0.0f},
          {"((human#0.0001,chimp#0.0001)#0.0001,macaca#0.0001,(mouse#0.0001,rat#0.0001)#0.154385)", 0.0f}}},
        // A support value before the length is no leaf; the root's length counts.
        {"support values",
         "((a:0.1,b:0.2)95:0.3,c:0.4)100:0.05;",
         {{"a", 0.1f}, {"b", 0.2f}, {"c", 0.4f}, {"(a:0.1,b:0.2)", 0.3f}, {"((a:0.1,b:0.2)95:0.3,c:0.4)", 0.05f}}},
        // Quoted names keep their blanks and '' is one quote; comments vanish; exponents are read.
        {"quotes, comments, exponents",
         "[&R] (('Homo sapiens':0.1,'O''Brien''s rat':2e-1)[&&NHX:S=x]:0.3,c:1E-05[0.9]);",
         {{"Homo sapiens", 0.1f},
          {"O'Brien's rat", 0.2f},
          {"c", 0.00001f},
          {"('Homo sapiens':0.1,'O''Brien''s rat':2e-1)", 0.3f},
          {"(('Homo sapiens':0.1,'O''Brien''s rat':2e-1):0.3,c:1E-05)", 0.0f}}},
        // Line breaks and tabs between the parts; two trees in one text.
        {"two trees over lines",
         "(a:1,\n\tb:2);\r\n(c:3,d:4);",
         {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"(a:1,b:2)", 0}, {"(c:3,d:4)", 0}}},
        // A node right after another, without ',', is its sibling: the clade's label says so, and
        // joined without its blank the text would read as other numbers.
        {"missing comma",
         "((1: 0.1 2: 0.2)(3,4), 5);",
         {{"1", 0.1f}, {"2", 0.2f}, {"(1:0.1,2:0.2)", 0.0f}, {"(3,4)", 0.0f}, {"((1:0.1,2:0.2),(3,4),5)", 0.0f}}},
        // Blanks between the bytes of a full-width blank never join them into one.
        {"split full-width blank", "(x\xE3\x80 \x80y:1,z:2);", {{"xy", 1}, {"z", 2}, {"(xy:1,z:2)", 0}}},
        {"one leaf", "a:0.5;", {{"a", 0.5f}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tree = Read(c.tree);
        ASSERT_TRUE(tree);
        EXPECT_EQ(EntriesOf(*tree), c.expected);
    }
}

TEST(NewickBranchReader, EachBranchKnowsTheLeavesUnderIt) {
    const auto tree = Read("((a:1,(b:2,c:3)x:4):5,d,(,e:6));");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->leaves, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<bool> leaf;
    for (const NewickBranch& branch : tree->branches) {
        spans.emplace_back(branch.firstLeaf, branch.leafCount);
        leaf.push_back(branch.isLeaf);
    }
    // a b c e, then (b,c) (a,(b,c)) (,e) and the whole tree.
    EXPECT_EQ(spans, (std::vector<std::pair<std::size_t, std::size_t>>{
                         {0, 1}, {1, 1}, {2, 1}, {5, 1}, {1, 2}, {0, 3}, {4, 2}, {0, 6}}));
    EXPECT_EQ(leaf, (std::vector<bool>{true, true, true, true, false, false, false, false}));
}

TEST(NewickBranchReader, MalformedTreesGiveNothing) {
    for (const char* text : {")", "(a:1,b:2));", "((a,b);", "((a,b)", "(a,'b);", "(a[x,b);", "(a,b]);"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Read(text));
    }
}

TEST(NewickBranchReader, LoadsAFileLineByLineUpToANulByte) {
    TempFolder folder;
    const std::string path =
        folder.write("tree.nwk", std::string("((a:0.1,\r\nb:0.2):0.3,\r\nc:0.4);\r\n\0(x:9);", 39));
    NewickBranchReader reader;
    ASSERT_TRUE(reader.Load(path));
    EXPECT_EQ(reader.Text(), "((a:0.1,b:0.2):0.3,c:0.4);");
    const auto tree = reader.BranchLengths();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->branches.size(), 5u);

    EXPECT_FALSE(reader.Load(folder.file("missing.nwk")));
    EXPECT_EQ(reader.Text(), "");
}
