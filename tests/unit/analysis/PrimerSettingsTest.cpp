/*
 * Checks how the settings boxes become a Primer3 settings file: which tag lines are written, how
 * ranges are split and their middles found, how numbers past 32 bits are clamped and reported by
 * Primer3SettingsNotice, and how the file is written. Each case builds default boxes, changes a
 * field or two, then reads one tag's value back out of the generated text with LineValue. The
 * settings text always begins with an empty line, so every tag line is preceded by CR LF.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/primer/PrimerSettings.h"
#include "support/TempFolder.h"

namespace {
// The value of a tag's line, or "(none)" when the settings text has no such line.
std::string LineValue(const std::string& text, const std::string& tag) {
    // The leading CR LF ties the match to the start of a line, so a tag is not found inside
    // another tag's line.
    const std::string key = "\r\n" + tag + "=";
    const size_t at = text.find(key);
    if (at == std::string::npos) return "(none)";
    const size_t start = at + key.size();
    // With no CR LF after the value, find gives npos and substr runs to the end.
    return text.substr(start, text.find("\r\n", start) - start);
}
}  // namespace

TEST(PrimerSettings, DefaultBoxesGiveTheFullSettingsFile) {
    // Default boxes write every tag in a fixed order, with an empty first line and a closing "="
    // line.
    EXPECT_EQ(Primer3SettingsText({}),
              "\r\nSEQUENCE_TARGET=100,200\r\nPRIMER_MIN_SIZE=18\r\nPRIMER_MAX_SIZE=23\r\nPRIMER_OPT_SIZE=20\r\n"
              "PRIMER_MIN_TM=50\r\nPRIMER_MAX_TM=60\r\nPRIMER_MIN_GC=40\r\nPRIMER_MAX_GC=60\r\n"
              "PRIMER_PRODUCT_SIZE_RANGE=300-500\r\nPRIMER_EXPLAIN_FLAG=0\r\nPRIMER_NUM_RETURN=5\r\n=\r\n");
}

TEST(PrimerSettings, BoxesAsTyped) {
    struct Case {
        const char* what;
        PrimerSettingsBoxes boxes;
        const char* tag;
        const char* value;
    };
    // Builds default boxes and lets the lambda change them. In the cases, a comma joins two field
    // assignments in one statement.
    auto with = [](auto change) {
        PrimerSettingsBoxes boxes;
        change(boxes);
        return boxes;
    };
    // The target is written as left,right minus left, so left 300 and right 100 give 300,-200.
    // Range boxes split at '-' into at most two parts, and the optimum size is their whole-number
    // middle: 18-23 gives 20 and 19-24 gives 21. A blank box, a zero or non-numeric pair count,
    // and the default 50-60 TM range write no line. Other TM ranges write their middle, so 40-51
    // gives 45.5.
    const Case cases[] = {
        {"right before left", with([](auto& b) { b.leftPosition = "300", b.rightPosition = "100"; }), "SEQUENCE_TARGET",
         "300,-200"},
        {"left kept as typed", with([](auto& b) { b.leftPosition = " 50bp"; }), "SEQUENCE_TARGET", " 50bp,250"},
        {"third part ignored", with([](auto& b) { b.primerLength = "18-23-30"; }), "PRIMER_MAX_SIZE", "23"},
        {"opt from the first two", with([](auto& b) { b.primerLength = "18-23-30"; }), "PRIMER_OPT_SIZE", "20"},
        {"blanks kept in min", with([](auto& b) { b.primerLength = " 19 - 24 "; }), "PRIMER_MIN_SIZE", " 19 "},
        {"blanks kept in max", with([](auto& b) { b.primerLength = " 19 - 24 "; }), "PRIMER_MAX_SIZE", " 24 "},
        {"opt uses whole numbers", with([](auto& b) { b.primerLength = " 19 - 24 "; }), "PRIMER_OPT_SIZE", "21"},
        {"one part is both ends", with([](auto& b) { b.primerLength = "20"; }), "PRIMER_MAX_SIZE", "20"},
        {"trailing dash is one part", with([](auto& b) { b.gcRange = "45-"; }), "PRIMER_MAX_GC", "45"},
        {"blank box writes no line", with([](auto& b) { b.productLength = " "; }), "PRIMER_PRODUCT_SIZE_RANGE",
         "(none)"},
        {"blank positions, no target", with([](auto& b) { b.leftPosition = b.rightPosition = ""; }), "SEQUENCE_TARGET",
         "(none)"},
        {"explain on", with([](auto& b) { b.explain = true; }), "PRIMER_EXPLAIN_FLAG", "1"},
        {"pairs not a number", with([](auto& b) { b.pairCount = "many"; }), "PRIMER_NUM_RETURN", "(none)"},
        {"pairs zero", with([](auto& b) { b.pairCount = "0"; }), "PRIMER_NUM_RETURN", "(none)"},
        {"default TM needs no optimum", {}, "PRIMER_OPT_TM", "(none)"},
        {"TM range below 60 gets its middle", with([](auto& b) { b.tmRange = "40-51"; }), "PRIMER_OPT_TM", "45.5"},
        {"TM range above 60 gets its middle", with([](auto& b) { b.tmRange = "62-66"; }), "PRIMER_OPT_TM", "64"},
    };
    for (const Case& c : cases) EXPECT_EQ(LineValue(Primer3SettingsText(c.boxes), c.tag), c.value) << c.what;
}

// Out-of-range numbers are clamped to 32-bit bounds. The left position is still written as typed,
// while the length uses the clamped values: 2147483647 minus -2147483648 gives 4294967295. Two
// clamped lengths keep their middle at 2147483647 without overflow. One past the 64-bit maximum is
// also clamped, and in-range numbers give an empty notice.
TEST(PrimerSettings, NumbersNearTheLimitsOfSixtyFourBitsAreHeldAndReported) {
    struct Case {
        const char* what;
        PrimerSettingsBoxes boxes;
        const char* tag;
        const char* value;
        const char* notice;
    };
    auto with = [](auto change) {
        PrimerSettingsBoxes boxes;
        change(boxes);
        return boxes;
    };
    const Case cases[] = {
        {"target across the whole range",
         with([](auto& b) { b.leftPosition = "-9223372036854775808", b.rightPosition = "9223372036854775807"; }),
         "SEQUENCE_TARGET", "-9223372036854775808,4294967295",
         "Info: Left primer position \"-9223372036854775808\" is out of range; -2147483648 is used"},
        {"lengths beyond 64 bits", with([](auto& b) { b.primerLength = "9223372036854775807-99999999999999999999"; }),
         "PRIMER_OPT_SIZE", "2147483647",
         "Info: Primer length \"9223372036854775807\" is out of range; 2147483647 is used"},
        {"pairs", with([](auto& b) { b.pairCount = "9223372036854775808"; }), "PRIMER_NUM_RETURN", "2147483647",
         "Info: Primer number return \"9223372036854775808\" is out of range; 2147483647 is used"},
        {"ordinary numbers say nothing", {}, "PRIMER_OPT_SIZE", "20", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineValue(Primer3SettingsText(c.boxes), c.tag), c.value) << c.what;
        EXPECT_EQ(Primer3SettingsNotice(c.boxes), c.notice) << c.what;
    }
}

TEST(PrimerSettings, WrittenWholeOrReportedAsFailed) {
    TempFolder folder;
    // The path is the given folder prefix, with its trailing slash, followed by "_2Primer.ctl".
    const std::string path = Primer3SettingsPath(folder.path() + "/");
    EXPECT_EQ(path, folder.file("_2Primer.ctl"));
    PrimerSettingsBoxes boxes;
    boxes.explain = true;
    ASSERT_TRUE(WritePrimer3Settings(path, boxes));
    // The written file holds exactly the generated text.
    EXPECT_EQ(ReadBytes(path), Primer3SettingsText(boxes));
    // A path in a folder that does not exist makes the write report failure.
    EXPECT_FALSE(WritePrimer3Settings(folder.file("missing/_2Primer.ctl"), boxes));
}
