#pragma once
#include <string>

// Reads the values this program takes from one codeml result file (the "outfile" of a run). The
// file is read whole when opened; every query starts from its top, so queries may come in any order.
// A reader whose file could not be opened answers "" to every query.
class CodemlResultReader {
public:
    CodemlResultReader() = default;
    explicit CodemlResultReader(const std::string& path) { static_cast<void>(Open(path)); }

    // False (and an empty reader) when the file cannot be read.
    [[nodiscard]] bool Open(const std::string& path);
    static CodemlResultReader FromText(std::string text);

    // The log-likelihood of the first "lnL(ntime..." line, as written ("-61.136929"); "".
    std::string LogLikelihood() const;
    // The tree after "dN tree:", "dS tree:" or "w ratios as labels for TreeView:" as TAB-separated
    // items ("human: 0.1<TAB>chimp: 0.2<TAB>: 0.3 ..."); "" when the marker is missing.
    std::string DnTree() const;
    std::string DsTree() const;
    std::string OmegaTree() const;

private:
    std::string lineAfter(const std::string& marker) const;
    std::string text_;
};

// The tree line of a result file as table cells: the brackets give way to TABs, ", " to TABs; for the
// omega tree also each " #" label to ": ".
std::string TreeItems(std::string treeLine, bool omegaLabels);

// One likelihood-ratio test: twice the difference of the two log-likelihoods (single precision, as
// the table prints it) and whether it exceeds the 5 % critical value 3.8415 of chi-square with one
// degree of freedom. Known only when both log-likelihoods are there.
struct LikelihoodRatio {
    bool known = false;
    float deta = 0;
    bool significant = false;
};
LikelihoodRatio CompareLikelihoods(const std::string& nullLnL, const std::string& alternativeLnL);

// Header lines of the result table (cells TAB-separated, CR LF at the end).
std::string LikelihoodRatioHeader();  // GeneID, Ln Null, Ln Alternative, Deta, Sig.
std::string SingleRunHeader();        // GeneID, Omega values, dN values, dS values

// One table row, CR LF ended. The likelihood-ratio row: file name, both log-likelihoods, Deta (empty
// when one is missing) and "P < 0.05" only when significant. The single-run row: file name and the
// omega, dN and dS trees' items.
std::string LikelihoodRatioRow(const std::string& geneId, const CodemlResultReader& nullRun,
                               const CodemlResultReader& alternativeRun);
std::string SingleRunRow(const std::string& geneId, const CodemlResultReader& run);
