#include <gtest/gtest.h>

#include "model/desktop/KeyFile.h"

// A value written as "Key=" + escaped value and read back gives the value again, whatever blanks,
// tabs, line breaks or backslashes it holds at either end.
TEST(KeyFile, ValuesSurviveWritingAndReadingBack) {
    const std::string values[] = {
        "plain",  "ends in a blank ", " begins with one", "  both  ", " ",     "\t",
        "tab\t",  "\ttab",            "line\nbreak\r\n",  "back\\",   "\\s",   "",
        "a\\ b ", "=x= ",             "#not a comment",   "[G]",      "ü blank ",
    };
    for (const std::string& value : values) {
        const std::string text = "[Group]\r\nOther=1\r\nKey=" + EscapeKeyFileValue(value) + "\r\n";
        const auto read = KeyFileValue(text, "Group", "Key");
        ASSERT_TRUE(read.has_value()) << '"' << value << '"';
        EXPECT_EQ(UnescapeKeyFileValue(*read), value) << '"' << value << '"';
    }
}
