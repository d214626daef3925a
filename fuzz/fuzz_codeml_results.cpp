// codeml's result files: any text can be queried and turned into table rows; a log-likelihood found
// is a signed number as codeml writes it, and a run compared with itself differs by nothing. Input:
// the result file's text.
#include "analysis/codeml/CodemlResults.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CodemlResultReader run = CodemlResultReader::FromText(text);
    const std::string lnL = run.LogLikelihood();
    if (!lnL.empty()) {
        FUZZ_CHECK(lnL.find_first_not_of("+-0123456789.") == std::string::npos && (lnL[0] == '+' || lnL[0] == '-'),
                   "a log-likelihood is a signed number");
    }
    const LikelihoodRatio same = CompareLikelihoods(lnL, lnL);
    if (same.known) FUZZ_CHECK(same.deta == 0 && !same.significant, "a run compared with itself differs by nothing");
    const std::string row = LikelihoodRatioRow("gene", run, run);
    FUZZ_CHECK(row.ends_with("\r\n") && row.find('\n') == row.size() - 1, "a table row is one line");
    const std::string single = SingleRunRow("gene", run);
    FUZZ_CHECK(single.ends_with("\r\n"), "a single-run row ends its line");
    TreeItems(run.OmegaTree(), true);
    return 0;
}
