#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Locale-free number texts, as the program writes them into boxes and files.

// Single-precision value with up to 6 significant digits, %g style without trailing zeros.
std::string FormatSingle(float value);
// Double-precision value with up to 13 significant digits.
std::string FormatDouble(double value);
// The leading integer of a text ("3x" -> 3, " 12" -> 12, "x" -> 0); blanks before it are skipped.
long long LeadingInteger(const std::string& text);
// The leading integer as LeadingInteger reads it, held to low..high: a number outside (also one with
// too many digits for 64 bits) gives the nearer limit and sets *clamped, when given.
long long LeadingIntegerWithin(const std::string& text, long long low, long long high, bool* clamped = nullptr);
// The leading number of a text as single precision ("0.5abc" -> 0.5, "abc" -> 0). A number is
// digits: "inf" and "nan" give 0, and one beyond single precision its sign's largest finite value.
float LeadingSingle(const std::string& text);
// The whole text as a number, or nothing when it is not one (surrounding blanks allowed).
std::optional<double> ParseNumber(const std::string& text);
// A count with its thousands grouped by commas: 30000000 -> "30,000,000".
std::string GroupedNumber(std::uint64_t value);
