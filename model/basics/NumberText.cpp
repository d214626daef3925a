/*
 * Turns numbers into texts that ignore the locale, and reads leading or whole numbers back with
 * std::from_chars, which ignores it too. Every reader starts the same way: it skips spaces and
 * tabs, then drops one '+' that from_chars would refuse. The readers differ in how much of the
 * text must be a number and in what an unreadable or out-of-range value gives.
 */
#include "model/basics/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// NaN and the infinities get fixed words before to_chars. With 6 digits, 0.1f widened to double
// prints as "0.1", and 1e20 prints as "1e+20".
std::string formatG(double value, int digits) {
    if (std::isnan(value)) return "NA";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // 64 bytes hold any double at 13 significant digits with its sign, point and exponent, so
    // to_chars does not run out of room.
    char buffer[64];
    // to_chars with general format and precision never consults the locale.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

size_t skipBlanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i;
}
}  // namespace

std::string FormatSingle(float value) { return formatG(static_cast<double>(value), 6); }

std::string FormatDouble(double value) { return formatG(value, 13); }

long long LeadingInteger(const std::string& text) {
    size_t i = skipBlanks(text);
    if (i < text.size() && text[i] == '+') ++i;
    long long value = 0;
    // On text that is no number, and on a value too large for 64 bits, from_chars leaves value
    // untouched, so both give 0.
    std::from_chars(text.data() + i, text.data() + text.size(), value);
    return value;
}

long long LeadingIntegerWithin(const std::string& text, long long low, long long high, bool* clamped) {
    size_t i = skipBlanks(text);
    if (i < text.size() && text[i] == '+') ++i;
    long long value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    bool outside = false;
    // Here value was never set, so the first character alone picks the limit:
    // "-99999999999999999999" gives low, and "+99999999999999999999" gives high.
    if (result.ec == std::errc::result_out_of_range) {
        value = i < text.size() && text[i] == '-' ? low : high;
        outside = true;
    } else if (value < low || value > high) {
        value = value < low ? low : high;
        outside = true;
    }
    if (clamped) *clamped = outside;
    return value;
}

float LeadingSingle(const std::string& text) {
    size_t i = skipBlanks(text);
    if (i < text.size() && text[i] == '+') ++i;
    // A number begins with a digit (after its sign and point): "inf" and "nan" are words, not numbers.
    size_t first = i;
    // A lone '-' or '-.' still needs a digit after it: ".5" is read, while "-x" returns 0 before
    // any parsing.
    if (first < text.size() && text[first] == '-') ++first;
    if (first < text.size() && text[first] == '.') ++first;
    if (first >= text.size() || text[first] < '0' || text[first] > '9') return 0.0f;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // A value beyond double range, such as "1e999", also lands here and gives 0.
    if (result.ec != std::errc()) return 0.0f;
    // Beyond single precision a number keeps its sign at the largest finite value.
    constexpr double most = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -most, most));
}

std::optional<double> ParseNumber(const std::string& text) {
    size_t begin = skipBlanks(text);
    size_t end = text.size();
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    if (begin < end && text[begin] == '+') ++begin;
    if (begin == end) return std::nullopt;
    double value = 0;
    auto result = std::from_chars(text.data() + begin, text.data() + end, value);
    // "12 x" stops at the blank before x, and "1e999" is out of range, so both give nothing.
    if (result.ec != std::errc() || result.ptr != text.data() + end) return std::nullopt;
    return value;
}

std::string GroupedNumber(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Commas go in from the right every three digits, and an insertion leaves the positions to its
    // left unchanged, so i can keep counting down: 1234567 gives "1,234,567".
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
    return digits;
}
