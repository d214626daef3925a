/*
 * Tests for the codeml control text and the run tree. ControlValuesFor turns settings, a run kind
 * and the sequence, tree and output paths into values, and CodemlControlText writes them out as
 * CRLF-ended "name = value" lines. CodemlRunTreeText turns the text of a tree box into the tree
 * written for a run, and HasTree decides from that result whether any tree remains.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/codeml/CodemlControlFile.h"

// The expected text has 28 lines: three paths, three run switches, then the model options. The
// ndata line is still written and counted even though it starts with "*". Only fix_omega and omega
// depend on the Null kind.
TEST(CodemlControlFile, DefaultNullRunWritesTheTwentyEightLinesInCodemlsOrder) {
    const std::string text = CodemlControlText(
        ControlValuesFor(CodemlSettings{}, CodemlRunKind::Null, "/w/gene.paml", "/t/_2codeml.tre", "/w/gene.1.mlc"));
    EXPECT_EQ(text,
              "seqfile = /w/gene.paml\r\n"
              "treefile = /t/_2codeml.tre\r\n"
              "outfile = /w/gene.1.mlc\r\n"
              "noisy = 9\r\nverbose = 9\r\nrunmode = 0\r\n"
              "seqtype = 1\r\nCodonFreq = 2\r\n* ndata = 10\r\nclock = 0\r\naaDist = 0\r\nmodel = 2\r\n"
              "NSsites = 2\r\nicode = 0\r\nMgene = 0\r\nfix_kappa = 0\r\nkappa = 2\r\n"
              "fix_omega = 1\r\nomega = 1\r\n"
              "fix_alpha = 1\r\nalpha = 0\r\nMalpha = 0\r\nncatG = 8\r\ngetSE = 0\r\nRateAncestor = 1\r\n"
              "Small_Diff = .5e-6\r\ncleandata = 1\r\nmethod = 0\r\n");
}

// Each kind is checked by a substring, so only the omega pair and the label are compared here. The
// labels start with a space, so they can follow a file path in log lines.
TEST(CodemlControlFile, RunKindSetsOmegaAndItsFixing) {
    struct Case {
        CodemlRunKind kind;
        const char* lines;
        const char* label;
    };
    for (const Case& c : {Case{CodemlRunKind::Single, "fix_omega = 0\r\nomega = 0.5\r\n", " Null model"},
                          Case{CodemlRunKind::Null, "fix_omega = 1\r\nomega = 1\r\n", " Null model"},
                          Case{CodemlRunKind::Alternative, "fix_omega = 0\r\nomega = 1\r\n", " Alternative model"}}) {
        const std::string text = CodemlControlText(ControlValuesFor(CodemlSettings{}, c.kind, "s", "t", "o"));
        // The kind is streamed as an int so a failure shows which case broke.
        EXPECT_NE(text.find(c.lines), std::string::npos) << static_cast<int>(c.kind);
        EXPECT_STREQ(RunLabelOf(c.kind), c.label);
    }
}

// A kappa of "  2.5 \r\nmodel = 0" must come out as just "2.5". It is trimmed and cut at the line
// break, so the text after the break never becomes a second model line. An empty NSsites still
// writes its line, with nothing after the "=".
TEST(CodemlControlFile, OptionValuesAsChosenAndTyped) {
    CodemlSettings settings;
    settings.seqtype = 2;
    settings.model = 6;     // "6:FromCodon"
    settings.aaDist = -6;   // "-6:linear a(aromaticity)"
    settings.nsSites = "";  // nothing ticked
    settings.kappa = "  2.5 \r\nmodel = 0";  // a line break must not smuggle in a control line
    settings.smallDiff = "1e-6";
    const std::string text = CodemlControlText(ControlValuesFor(settings, CodemlRunKind::Single, "s", "t", "o"));
    for (const char* line : {"\r\nseqtype = 2\r\n", "\r\nmodel = 6\r\n", "\r\naaDist = -6\r\n", "\r\nNSsites = \r\n",
                             "\r\nkappa = 2.5\r\n", "\r\nSmall_Diff = 1e-6\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("model = 0"), std::string::npos);
    // 28 line ends, the same count as with defaults, show that no option added or lost a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 28);
}

TEST(CodemlControlFile, RunTreeDropsNoteLinesAndEveryBlank) {
    const std::string notes =
        "# For example: This tree defines the human as the foreground branch along which positive selection will be "
        "identified.\r\n# Please note the species name in the tree MUST be same as that in above alignments.\r\n"
        "# Detail description can be found in the PAML manual.";
    struct Case {
        std::string box;
        std::string tree;
    };
    const Case cases[] = {
        // The window's default text: notes, an empty line, the example tree.
        {notes + "\r\n\r\n((human #1,chimp),macaca);\r\n", "\r\n((human#1,chimp),macaca);\r\n"},
        {notes, ""},
        {"  # indented note\n(a #1, b,\xE3\x80\x80" "c);\n", "(a#1,b,c);\r\n"},  // LF lines, full-width blank
        {"(a,b);#1 not a note", "(a,b);#1notanote\r\n"},
    };
    // Lines starting with "#" after leading blanks are dropped, and every blank is removed,
    // including the full-width one. A "#" after tree text is kept. The default box's empty line
    // survives as a bare CRLF before the tree.
    for (const Case& c : cases) {
        EXPECT_EQ(CodemlRunTreeText(c.box), c.tree) << c.box;
        // A result that is empty or only a lone CRLF, as from the note-only box, counts as having
        // no tree.
        EXPECT_EQ(HasTree(CodemlRunTreeText(c.box)), !c.tree.empty() && c.tree != "\r\n") << c.box;
    }
}
