#include <gtest/gtest.h>

#include "model/basics/TextCleaning.h"

namespace {
bool HoldsBlank(const std::string& text) {
    return text.find(' ') != std::string::npos || text.find(kFullWidthBlank) != std::string::npos;
}
}  // namespace

// Removing one blank can join the bytes around it into another one; cleaning goes on until none is
// left, whatever the bytes around.
TEST(TextCleaning, NoBlankSurvivesCleaning) {
    struct Case {
        const char* what;
        std::string text, blanksRemoved, residuesCleaned;
    };
    const Case cases[] = {
        {"one inside another", "A\xE3\x80\xE3\x80\x80\x80" "C", "AC", "AC"},
        {"nested twice", "\xE3\xE3\xE3\x80\x80\x80\x80\x80\x80", "", ""},
        {"split by a half-width blank", "G\xE3 \x80\x80T", "GT", "GT"},
        {"split by a line end", "G\xE3\r\n\x80\x80T", "G\xE3\r\n\x80\x80T", "GT"},
        {"a blank on each side of a lone lead byte", "\xE3\xE3\x80\x80\x80\x80", "", ""},
        {"incomplete pieces stay", "\xE3\x80" "A\x80\x80", "\xE3\x80" "A\x80\x80", "\xE3\x80" "A\x80\x80"},
        {"other multi-byte letters stay", "\xE3\x81\x82 \xE4\xB8\xAD", "\xE3\x81\x82\xE4\xB8\xAD",
         "\xE3\x81\x82\xE4\xB8\xAD"},
    };
    for (const Case& c : cases) {
        std::string blanks = c.text;
        RemoveBlanks(blanks);
        EXPECT_EQ(blanks, c.blanksRemoved) << c.what;
        EXPECT_FALSE(HoldsBlank(blanks)) << c.what;
        std::string residues = c.text;
        CleanResidueText(residues);
        EXPECT_EQ(residues, c.residuesCleaned) << c.what;
        EXPECT_FALSE(HoldsBlank(residues)) << c.what;
    }
}

// Long residue text is scanned in chunks: a blank or line end is found wherever it stands, also
// right before, at and after a chunk's edge, and text holding none stays as it is.
TEST(TextCleaning, FindsABlankOrLineEndAtEveryPosition) {
    for (const size_t length : {1u, 63u, 64u, 65u, 129u, 200u}) {
        const std::string clean(length, 'A');
        std::string untouched = clean;
        CleanResidueText(untouched);
        EXPECT_EQ(untouched, clean) << length;
        for (size_t at = 0; at <= length; ++at) {
            for (const std::string_view removable : {std::string_view(" "), std::string_view("\r"),
                                                     std::string_view("\n"), kFullWidthBlank}) {
                std::string residues = clean;
                residues.insert(at, removable);
                CleanResidueText(residues);
                EXPECT_EQ(residues, clean) << length << " letters, removable byte at " << at;
                std::string blanks = clean;
                blanks.insert(at, removable);
                RemoveBlanks(blanks);
                const bool lineEnd = removable == "\r" || removable == "\n";
                EXPECT_EQ(blanks.size(), lineEnd ? length + 1 : length) << length << " letters, at " << at;
            }
        }
    }
}

// The settings and desktop files' trim takes half-width blanks and tabs off both ends, nothing else:
// a full-width blank is part of a value there, and inner blanks and a CR stay.
TEST(TextCleaning, TrimSpacesAndTabsTakesOnlyThemOffTheEnds) {
    struct Case {
        std::string_view text, trimmed;
    };
    const Case cases[] = {
        {" \t key = value \t", "key = value"},
        {"\t \t", ""},
        {"", ""},
        {"\xE3\x80\x80value\xE3\x80\x80 ", "\xE3\x80\x80value\xE3\x80\x80"},
        {" value\r", "value\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimSpacesAndTabs(c.text), c.trimmed) << '"' << c.text << '"';
}

// A window is never handed a control byte: each becomes U+FFFD, while tabs, line ends, letters and
// multi-byte characters stay as they were.
TEST(TextCleaning, ControlBytesAreShownAsReplacementMarks) {
    using namespace std::string_literals;
    EXPECT_EQ(WithoutControlBytes("a\tb\r\nc \xE3\x80\x80\xCE\xB1"), "a\tb\r\nc \xE3\x80\x80\xCE\xB1");
    EXPECT_EQ(WithoutControlBytes("\0>\x1B[2J\x1A\x7F!"s), "\xEF\xBF\xBD>\xEF\xBF\xBD[2J\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_EQ(WithoutControlBytes(""), "");
}
