#include "analysis/primer/PrimerSettings.h"

#include <climits>
#include <cmath>
#include <vector>

#include "model/basics/NumberText.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

namespace {

// Primer3's optimum melting temperature when none is given.
constexpr double kPrimer3DefaultOptimumTm = 60.0;

bool IsBlank(const std::string& text) { return TrimBlanks(text).empty(); }

// The first two texts between '-' separators; one part stands for both ends. An empty piece after a
// trailing '-' does not count.
std::vector<std::string> RangeParts(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < 2) {
        const size_t dash = text.find('-', start);
        if (dash == std::string::npos) {
            if (start < text.size() || parts.empty()) parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, dash - start));
        start = dash + 1;
    }
    if (parts.size() == 1) parts.push_back(parts.front());
    return parts;
}

void Line(std::string& text, const std::string& tag, const std::string& value) {
    text += tag;
    text += '=';
    text += value;
    text += "\r\n";
}

long long FloorHalf(long long sum) { return sum >= 0 ? sum / 2 : -((-sum + 1) / 2); }

// The whole number of a box as Primer3 can hold it (a C int): a typed number beyond that range is
// held to its limit, so no sum or difference of them can overflow, and the notice says so.
long long Whole(const std::string& text, const char* box, std::string* notice) {
    bool clamped = false;
    const long long value = LeadingIntegerWithin(text, INT_MIN, INT_MAX, &clamped);
    if (clamped && notice && notice->empty())
        *notice = "Info: " + std::string(box) + " \"" + std::string(TrimBlanks(text)) +
                  "\" is out of range; " + std::to_string(value) + " is used";
    return value;
}

// The settings text, and in notice (when given) the first box whose number had to be held.
std::string SettingsText(const PrimerSettingsBoxes& boxes, std::string* notice) {
    std::string text = "\r\n";
    if (!IsBlank(boxes.leftPosition) || !IsBlank(boxes.rightPosition)) {
        const long long left = Whole(boxes.leftPosition, "Left primer position", notice);
        const long long right = Whole(boxes.rightPosition, "Right primer position", notice);
        Line(text, "SEQUENCE_TARGET", boxes.leftPosition + "," + std::to_string(right - left));
    }
    if (!IsBlank(boxes.primerLength)) {
        const auto parts = RangeParts(boxes.primerLength);
        Line(text, "PRIMER_MIN_SIZE", parts[0]);
        Line(text, "PRIMER_MAX_SIZE", parts[1]);
        const long long low = Whole(parts[0], "Primer length", notice);
        const long long high = Whole(parts[1], "Primer length", notice);
        Line(text, "PRIMER_OPT_SIZE", std::to_string(FloorHalf(low + high)));
    }
    if (!IsBlank(boxes.tmRange)) {
        const auto parts = RangeParts(boxes.tmRange);
        Line(text, "PRIMER_MIN_TM", parts[0]);
        Line(text, "PRIMER_MAX_TM", parts[1]);
        const auto low = ParseNumber(parts[0]);
        const auto high = ParseNumber(parts[1]);
        if (low && high && (kPrimer3DefaultOptimumTm < *low || kPrimer3DefaultOptimumTm > *high))
            Line(text, "PRIMER_OPT_TM", FormatDouble((*low + *high) / 2));
    }
    if (!IsBlank(boxes.gcRange)) {
        const auto parts = RangeParts(boxes.gcRange);
        Line(text, "PRIMER_MIN_GC", parts[0]);
        Line(text, "PRIMER_MAX_GC", parts[1]);
    }
    if (!IsBlank(boxes.productLength)) Line(text, "PRIMER_PRODUCT_SIZE_RANGE", boxes.productLength);
    Line(text, "PRIMER_EXPLAIN_FLAG", boxes.explain ? "1" : "0");
    const auto pairs = ParseNumber(boxes.pairCount);
    if (pairs && *pairs >= 1)
        Line(text, "PRIMER_NUM_RETURN", std::to_string(Whole(boxes.pairCount, "Primer number return", notice)));
    text += "=\r\n";
    return text;
}

}  // namespace

std::string Primer3SettingsText(const PrimerSettingsBoxes& boxes) { return SettingsText(boxes, nullptr); }

std::string Primer3SettingsNotice(const PrimerSettingsBoxes& boxes) {
    std::string notice;
    SettingsText(boxes, &notice);
    return notice;
}

Outcome WritePrimer3Settings(const std::string& path, const PrimerSettingsBoxes& boxes) {
    TextFileWriter out(path, TextFileWriter::Target::WholeOrNothing);
    out.Write(Primer3SettingsText(boxes));
    return out.Close() ? Outcome::Done() : Outcome::Failed(out.Error());
}

std::string Primer3SettingsPath(const std::string& workFolder) { return workFolder + "_2Primer.ctl"; }
