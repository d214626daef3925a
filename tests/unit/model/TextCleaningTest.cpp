/*
 * Runs RemoveBlanks and CleanResidueText over the same table of byte strings and compares each
 * result with its own expected string. HoldsBlank then checks that neither call leaves a space or
 * a kFullWidthBlank behind.
 */
#include <gtest/gtest.h>

#include "model/TextCleaning.h"

namespace {
// This check is separate from the expected strings, so a wrong table entry cannot hide a blank
// that was left over.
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
