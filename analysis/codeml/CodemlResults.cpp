/*
 * Pulls the log-likelihood and the dN, dS and omega tree lines out of one codeml result file held
 * whole in memory, and builds the result table's header and rows from them. Each query walks the
 * text from its top with ForEachLine and stops at the first line it wants, so queries share no
 * position. Tree lines become TAB-separated cells through TreeItems. The likelihood-ratio row
 * rounds both runs' log-likelihoods to single precision before testing twice their difference
 * against the chi-square critical value.
 */
#include "analysis/codeml/CodemlResults.h"

#include <boost/regex.hpp>
#include <cctype>
#include <cmath>
#include <limits>

#include "model/files/FileHelpers.h"
#include "model/basics/NumberText.h"

namespace {

constexpr double kChiSquare1Df5Percent = 3.8415;

// Tries the marker at every start position, both sides lowered; an empty marker matches any line,
// even an empty one.
bool ContainsNoCase(const std::string& line, const std::string& marker) {
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    if (marker.size() > line.size()) return false;
    for (size_t at = 0; at + marker.size() <= line.size(); ++at) {
        size_t i = 0;
        while (i < marker.size() && lower(line[at + i]) == lower(marker[i])) ++i;
        if (i == marker.size()) return true;
    }
    return false;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so text that the replacement itself brings in is
    // never replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Calls line(text) for every line (CR LF or LF ended, CR dropped) until it answers true.
template <class F>
void ForEachLine(const std::string& text, F&& line) {
    size_t start = 0;
    while (start < text.size()) {
        // A last line with no LF is still passed on; a text ending in LF gives no extra empty
        // line, since start then equals the size.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string one = text.substr(start, end - start);
        if (!one.empty() && one.back() == '\r') one.pop_back();
        if (line(one)) return;
        start = end + 1;
    }
}

}  // namespace

bool CodemlResultReader::Open(const std::string& path) {
    // Cleared first so a second Open does not add to the text of the first; lines are stored
    // LF-ended whatever the file used.
    text_.clear();
    bool opened = ForEachFileLine(path, [this](std::string_view line) {
        text_.append(line);
        text_ += '\n';
    });
    return opened;
}

CodemlResultReader CodemlResultReader::FromText(std::string text) {
    CodemlResultReader reader;
    reader.text_ = std::move(text);
    return reader;
}

std::string CodemlResultReader::LogLikelihood() const {
    // The greedy ".*" takes the last colon followed by a signed number: in "lnL(ntime: 7  np: 9):
    // -61.136929  +0.000000" the colons after ntime and np are followed by unsigned numbers, so
    // group 1 is "-61.136929".
    static const boost::regex pattern(R"(lnL\(ntime.*\:\s+([\+\-][0-9\.]+).*$)",
                                      boost::regex::perl | boost::regex::icase);
    std::string found;
    ForEachLine(text_, [&](const std::string& line) {
        // Only the first lnL line is tried; if the pattern fails on it the scan still stops and
        // the answer is "".
        if (!ContainsNoCase(line, "lnL(ntime")) return false;
        boost::smatch match;
        if (boost::regex_search(line, match, pattern)) found = match[1].str();
        return true;
    });
    return found;
}

std::string CodemlResultReader::lineAfter(const std::string& marker) const {
    std::string found;
    bool markerSeen = false;
    ForEachLine(text_, [&](const std::string& line) {
        // The first marker line ends the search; a marker on the last line gives "".
        if (markerSeen) {
            found = line;
            return true;
        }
        markerSeen = ContainsNoCase(line, marker);
        return false;
    });
    return found;
}

std::string CodemlResultReader::DnTree() const { return TreeItems(lineAfter("dN tree:"), false); }
std::string CodemlResultReader::DsTree() const { return TreeItems(lineAfter("dS tree:"), false); }
std::string CodemlResultReader::OmegaTree() const {
    return TreeItems(lineAfter("w ratios as labels for TreeView"), true);
}

std::string TreeItems(std::string tree, bool omegaLabels) {
    // ");" goes before ")" so the closing bracket leaves no trailing TAB: "(human: 0.1, chimp:
    // 0.2);" becomes "human: 0.1<TAB>chimp: 0.2".
    ReplaceAll(tree, ");", "");
    ReplaceAll(tree, "(", "");
    ReplaceAll(tree, ")", "\t");
    ReplaceAll(tree, ", ", "\t");
    if (omegaLabels) ReplaceAll(tree, " #", ": ");
    return tree;
}

LikelihoodRatio CompareLikelihoods(const std::string& nullLnL, const std::string& alternativeLnL) {
    LikelihoodRatio ratio;
    const auto first = ParseNumber(nullLnL);
    const auto second = ParseNumber(alternativeLnL);
    if (!first || !second) return ratio;
    // The table holds single-precision values: the test is made on what it prints. A value that no
    // single-precision number holds (no real run gives one) leaves the ratio unknown.
    const auto fitsSingle = [](double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); };
    if (!fitsSingle(*first) || !fitsSingle(*second)) return ratio;
    // Rounded to float so Deta comes from the values as the table prints them.
    const double a = static_cast<float>(*first);
    const double b = static_cast<float>(*second);
    // For example -61.14 and -58.0 give 2 × 3.14 = 6.28, above 3.8415, so significant.
    const double deta = 2.0 * std::fabs(a - b);
    if (!fitsSingle(deta)) return ratio;
    ratio.known = true;
    ratio.deta = static_cast<float>(deta);
    // The 1e-7 margin keeps a Deta that rounds to the critical value itself from counting as
    // significant.
    ratio.significant = static_cast<double>(ratio.deta) - kChiSquare1Df5Percent > 1e-7;
    return ratio;
}

std::string LikelihoodRatioHeader() { return "GeneID\tLn Null\tLn Alternative\tDeta\tSig.\r\n"; }

std::string SingleRunHeader() { return "GeneID\tOmega values\tdN values\tdS values\r\n"; }

std::string LikelihoodRatioRow(const std::string& geneId, const CodemlResultReader& nullRun,
                               const CodemlResultReader& alternativeRun) {
    const std::string nullLnL = nullRun.LogLikelihood();
    const std::string alternativeLnL = alternativeRun.LogLikelihood();
    const LikelihoodRatio ratio = CompareLikelihoods(nullLnL, alternativeLnL);
    std::string row = geneId + "\t" + nullLnL + "\t" + alternativeLnL + "\t";
    // Significant implies known, so "P < 0.05" never follows an empty Deta cell.
    if (ratio.known) row += FormatSingle(ratio.deta);
    if (ratio.significant) row += "\tP < 0.05";
    return row + "\r\n";
}

std::string SingleRunRow(const std::string& geneId, const CodemlResultReader& run) {
    return geneId + "\t" + run.OmegaTree() + "\t" + run.DnTree() + "\t" + run.DsTree() + "\r\n";
}
