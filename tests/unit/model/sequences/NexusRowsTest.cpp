/*
 * Checks the NEXUS matrix helpers: ReadNexusRow splits a line into a name and its columns, and
 * RemoveNexusQuotes strips the name quotes from a whole text in place. The cases show the rules. A
 * quote followed by more letters stays in the name, "''" stands for one quote, a quote never
 * closed takes the rest of the line, and columns keep their leading blanks.
 */
#include <gtest/gtest.h>

#include "model/sequences/NexusRows.h"

TEST(NexusRows, QuotedNamesAreReadWholeWhateverTheyHold) {
    struct Case {
        const char* line;
        const char* name;
        const char* columns;
    };
    const Case cases[] = {
        {"'Mus's'                    ATGAAA", "Mus's", "                    ATGAAA"},
        {"'Mus''s'  ATG", "Mus's", "  ATG"},
        {"  'Homo sapiens' ATG---", "Homo sapiens", " ATG---"},
        {"rat   ATG", "rat", "   ATG"},
        {"rat", "rat", ""},
        {"'never closed ATG", "never closed ATG", ""},
    };
    for (const Case& c : cases) {
        const NexusRow row = ReadNexusRow(c.line);
        EXPECT_EQ(row.name, c.name) << c.line;
        EXPECT_EQ(row.columns, c.columns) << c.line;
    }
}

// The quotes around names go, the names stay what they were: an apostrophe inside one is the name's.
TEST(NexusRows, RemovingTheQuotesKeepsEachNameAndEveryOtherByte) {
    std::string text =
        "#NEXUS\r\nbegin data;\r\nmatrix\r\n\r\n'Mus's'        ATGAAA\r\n'Mus''s'  ATGAAG\r\n"
        "'Homo sapiens' ATGCCC\r\n;\r\nend;";
    // Only the quoting changes: line ends, other lines and the blanks after each name stay byte
    // for byte.
    RemoveNexusQuotes(text);
    EXPECT_EQ(text,
              "#NEXUS\r\nbegin data;\r\nmatrix\r\n\r\nMus's        ATGAAA\r\nMus's  ATGAAG\r\n"
              "Homo sapiens ATGCCC\r\n;\r\nend;");
}
