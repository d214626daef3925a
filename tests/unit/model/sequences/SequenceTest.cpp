/*
 * Checks Sequence against fixed expectations: cleaning of residue text on assignment, the
 * complement tables, clipped sub-texts at 1-based positions, lengths with and without gaps, GC
 * share, codon lookup, in-place replacement and line wrapping. Each test builds its own Sequence
 * from literal text, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "model/sequences/Sequence.h"

TEST(Sequence, SetResiduesCleansAndWritesBack) {
    std::string text = "AC GT\r\nac\tgt";
    Sequence s;
    s.SetResidues(text);
    // Spaces, CR and LF are dropped, but the tab stays and letter case is kept.
    EXPECT_EQ(s.Residues(), "ACGTac\tgt");
    // SetResidues takes the text by reference and writes the cleaned form back into the caller's
    // string.
    EXPECT_EQ(text, "ACGTac\tgt");

    // Full-width blanks (U+3000) go too, also one that line breaks had split.
    std::string wide = "A\xE3\x80\x80" "C\xE3\r\n\x80\x80G";
    s.SetResidues(wide);
    EXPECT_EQ(s.Residues(), "ACG");

    // A constant or temporary text is cleaned the same way.
    const std::string constant = "a c";
    s.SetResidues(constant);
    EXPECT_EQ(s.Residues(), "ac");
    // A temporary is accepted too, so cleaning does not depend on being able to write back.
    EXPECT_EQ(Sequence("T T\n").Residues(), "TT");
}

TEST(Sequence, ComplementTables) {
    const Sequence s("acgtRYKMBVDHWS-NU");
    // Ambiguity codes map to their partners (R and Y, K and M, B and V, D and H), W, S, gap and N
    // map to themselves, and lower case comes out upper.
    EXPECT_EQ(s.ReverseComplement(), "AN-SWDHBVKMRYACGT");
    EXPECT_EQ(s.Complement(), "TGCAYRMKVBHDWS-NA");
    // U pairs with A as T does: an RNA strand's complement loses nothing.
    EXPECT_EQ(Sequence("aTu").Complement(), "TAA");
    // Every other byte, and each byte of a multi-byte character, becomes N.
    EXPECT_EQ(Sequence("x?.\xE4\xB8\xAD" "9").Complement(), "NNNNNNN");
    // Neither complement changes the stored residues.
    EXPECT_EQ(s.Residues(), "acgtRYKMBVDHWS-NU");
}

TEST(Sequence, SubTexts) {
    const Sequence s("ACGTACGTAC");
    struct Case { std::string got, expected; };
    // Left and Right give the whole text for a count past the length 10 and empty text for zero or
    // negative counts. Mid takes a 1-based start, so a start of 0, below 0 or past 10 gives empty
    // text, and Mid(8, 10) stops at the end after three letters.
    const Case cases[] = {
        {s.Left(3), "ACG"},       {s.Left(50), "ACGTACGTAC"}, {s.Left(0), ""},   {s.Left(-2), ""},
        {s.Right(3), "TAC"},      {s.Right(50), "ACGTACGTAC"}, {s.Right(0), ""}, {s.Right(-1), ""},
        {s.Mid(2, 3), "CGT"},     {s.Mid(8, 10), "TAC"},       {s.Mid(10, 1), "C"},
        {s.Mid(11, 1), ""},       {s.Mid(0, 3), ""},           {s.Mid(-1, 3), ""},
        {s.Mid(2, 0), ""},        {s.Mid(2, -1), ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(Sequence, LengthAndResidueEnds) {
    const Sequence gapped("AC--GT");
    EXPECT_EQ(gapped.Length(), 6);
    EXPECT_EQ(gapped.Length(false), 4);
    EXPECT_EQ(gapped.Residues(), "AC--GT");

    struct Case { const char* text; long long first, last; };
    // Positions are 1-based, and gaps-only or empty text gives 0 for both ends; in "--AC-G--" the
    // first residue is the third byte and the last is the sixth.
    const Case cases[] = {{"--AC-G--", 3, 6}, {"----", 0, 0}, {"", 0, 0}, {"A", 1, 1}};
    for (const auto& c : cases) {
        const Sequence s(c.text);
        EXPECT_EQ(s.FirstResiduePosition(), c.first) << c.text;
        EXPECT_EQ(s.LastResiduePosition(), c.last) << c.text;
    }
}

TEST(Sequence, GcContentCountsSAndIgnoresGaps) {
    // Lower-case s counts with G and C, making three of five residues, and the gap is left out of
    // the divisor: 3 / 5 = 0.6.
    EXPECT_FLOAT_EQ(Sequence("GC-ATs").GcContent(), 0.6f);
    EXPECT_FLOAT_EQ(Sequence("gcgc").GcContent(), 1.0f);
    // No residue: 0 instead of a division by zero.
    EXPECT_EQ(Sequence("---").GcContent(), 0.0f);
    EXPECT_EQ(Sequence().GcContent(), 0.0f);
}

TEST(Sequence, CodonAtReadingFrameOne) {
    const Sequence s("ATGGCCTAA");
    // Codons are counted from position 1 in frame one, so positions 4 to 6 all give the second
    // codon.
    for (long long p : {4, 5, 6}) EXPECT_EQ(s.CodonAt(p), "GCC") << p;
    EXPECT_EQ(s.CodonAt(1), "ATG");
    EXPECT_EQ(s.CodonAt(9), "TAA");
    EXPECT_EQ(s.CodonAt(10), "");
    EXPECT_EQ(s.CodonAt(0), "");
    // A last codon cut short is returned as far as it goes.
    EXPECT_EQ(Sequence("ATGGC").CodonAt(5), "GC");
}

TEST(Sequence, ReplaceInPlace) {
    Sequence s("ACGTACGT");
    // ReplaceAt takes a 1-based start and a length: "GT" at positions 3 and 4 becomes "nnn", so
    // the text grows by one.
    EXPECT_TRUE(s.ReplaceAt(3, 2, "nnn"));
    EXPECT_EQ(s.Residues(), "ACnnnACGT");
    EXPECT_TRUE(s.ReplaceAt(10, 0, "X"));  // append at the end
    EXPECT_EQ(s.Residues(), "ACnnnACGTX");
    EXPECT_TRUE(s.ReplaceAt(9, 50, ""));  // range clipped at the end
    EXPECT_EQ(s.Residues(), "ACnnnACG");
    // A start of 0, a start more than one past the length 8, or a negative length is refused with
    // false and leaves the text as it was.
    EXPECT_FALSE(s.ReplaceAt(0, 1, "X"));
    EXPECT_FALSE(s.ReplaceAt(10, 1, "X"));
    EXPECT_FALSE(s.ReplaceAt(1, -1, "X"));
    EXPECT_EQ(s.Residues(), "ACnnnACG");

    Sequence t("acGTacgtAC");
    // The default match is case-sensitive, so the final "AC" stays, and the new text is returned.
    EXPECT_EQ(t.ReplaceAll("ac", "-"), "-GT-gtAC");
    Sequence u("acGTacgtAC");
    // The search starts at position 2, which skips the first "ac"; case is ignored, so "ac" at 5
    // and "AC" at 9 both go.
    EXPECT_EQ(u.ReplaceAll("ac", "-", 2, false), "acGT-gt-");
    EXPECT_EQ(u.Residues(), "acGT-gt-");
    EXPECT_EQ(u.ReplaceAll("", "x"), "acGT-gt-");
    EXPECT_EQ(u.ReplaceAll("a", "x", 99), "acGT-gt-");
    // A replacement that holds the sought text is not searched again.
    Sequence v("aa");
    EXPECT_EQ(v.ReplaceAll("a", "aa"), "aaaa");
}

TEST(Sequence, TextWrapping) {
    const std::string line(60, 'A');
    // Text(true) ends every 60 letters with CR LF, a full last line included.
    EXPECT_EQ(Sequence(line + line).Text(true), line + "\r\n" + line + "\r\n");
    EXPECT_EQ(Sequence(line + "CC").Text(true), line + "\r\nCC");
    EXPECT_EQ(Sequence(line + "CC").Text(), line + "CC");
    EXPECT_EQ(Sequence().Text(true), "");

    std::string rest = "ABCDEFG";
    // The full lines come back wrapped, and the unfinished last line is left in the argument;
    // width 0 wraps nothing.
    EXPECT_EQ(WrapLines(rest, 3), "ABC\r\nDEF\r\nG");
    EXPECT_EQ(rest, "G");
    rest = "ABC";
    EXPECT_EQ(WrapLines(rest, 0), "ABC");
    EXPECT_EQ(rest, "ABC");
}
