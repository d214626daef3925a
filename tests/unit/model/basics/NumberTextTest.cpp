/*
 * Pins down how numbers become text and how text becomes numbers. Formatting prints significant
 * digits without trailing zeros, and NA for not-a-number. The Leading functions read a number at
 * the start of a text and give 0 when there is none. ParseNumber needs the whole text to be a
 * number. LeadingIntegerWithin clamps its result to a range and reports whether it did.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/basics/NumberText.h"

TEST(NumberText, FormatsSingleWithSixSignificantDigits) {
    EXPECT_EQ(FormatSingle(0.333333f), "0.333333");
    EXPECT_EQ(FormatSingle(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(FormatSingle(2.5f), "2.5");
    EXPECT_EQ(FormatSingle(1000.0f), "1000");
    // 1234567 has seven digits, one more than six, so it turns into exponent form rounded to
    // 1.23457.
    EXPECT_EQ(FormatSingle(1234567.0f), "1.23457e+06");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    // Doubles print thirteen significant digits here, which is thirteen 3s after the point.
    EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.3333333333333");
}

TEST(NumberText, NotANumberPrintsAsNA) { EXPECT_EQ(FormatSingle(0.0f / 0.0f), "NA"); }

TEST(NumberText, LeadingNumbers) {
    struct Case {
        const char* text;
        long long integer;
        float single;
    };
    const Case cases[] = {{"3x", 3, 3.0f},
                          {"x3", 0, 0.0f},
                          {"", 0, 0.0f},
                          {" 12", 12, 12.0f},
                          {"-4", -4, -4.0f},
                          {"0.5abc", 0, 0.5f},
                          {"-.5", 0, -0.5f},
                          // Words are no numbers, and nothing typed becomes infinite.
                          {"inf", 0, 0.0f},
                          {"-infinity", 0, 0.0f},
                          {"nan", 0, 0.0f},
                          {"NaN(1)", 0, 0.0f},
                          {"1e99", 1, std::numeric_limits<float>::max()},
                          {"-1e99x", -1, -std::numeric_limits<float>::max()}};
    for (const auto& c : cases) {
        // LeadingInteger stops at the decimal point, so "0.5abc" and "-.5" give 0 while
        // LeadingSingle reads the fraction; "1e99" gives 1 and the largest float, never infinity.
        EXPECT_EQ(LeadingInteger(c.text), c.integer) << c.text;
        EXPECT_FLOAT_EQ(LeadingSingle(c.text), c.single) << c.text;
    }
}

TEST(NumberText, ParseNumberAcceptsOnlyWholeNumbers) {
    EXPECT_EQ(ParseNumber("100"), 100.0);
    EXPECT_EQ(ParseNumber(" 0.25 "), 0.25);
    EXPECT_FALSE(ParseNumber("10x").has_value());
    EXPECT_FALSE(ParseNumber("").has_value());
}

TEST(NumberText, LeadingIntegerWithinHoldsTypedNumbersToTheirRange) {
    struct Case {
        const char* text;
        long long value;
        bool clamped;
    };
    const Case cases[] = {
        {"12x", 12, false},
        {"x", 0, false},
        {"1000001", 1'000'000, true},
        {"-1000001", -1'000'000, true},
        {"9223372036854775807", 1'000'000, true},
        {"99999999999999999999999", 1'000'000, true},  // beyond 64 bits: LeadingInteger gives 0
        {"-99999999999999999999999", -1'000'000, true},
        {" +1000000", 1'000'000, false},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected value, which proves the call sets it on
        // every path.
        bool clamped = !c.clamped;
        EXPECT_EQ(LeadingIntegerWithin(c.text, -1'000'000, 1'000'000, &clamped), c.value) << c.text;
        EXPECT_EQ(clamped, c.clamped) << c.text;
    }
}
