#include "model/runs/RunTally.h"

#include <algorithm>
#include <vector>

namespace {
// How much a way of ending weighs: a file named more than one way counts by the heaviest.
int Weight(FileEnd end) {
    switch (end) {
        case FileEnd::Failed:
            return 2;
        case FileEnd::GaveNothing:
            return 1;
        case FileEnd::Partly:
            break;
    }
    return 0;
}

const char* Words(FileEnd end) {
    switch (end) {
        case FileEnd::Failed:
            return "failed";
        case FileEnd::GaveNothing:
            return "gave no output";
        case FileEnd::Partly:
            break;
    }
    return "did not fully work";
}

// How many of the run's files did not work, of how many, and the ways they ended, heaviest first:
// "failed", "failed or gave no output", "failed, gave no output or did not fully work".
struct Shortfall {
    std::size_t missed = 0;
    std::size_t total = 0;
    std::string ways;
};

Shortfall ShortfallOf(const RunTally& tally, std::size_t ticked) {
    Shortfall shortfall;
    shortfall.total = ticked > 0 ? ticked : tally.size();
    shortfall.missed = std::min(tally.size(), shortfall.total);
    std::vector<const char*> ways;
    for (const FileEnd end : {FileEnd::Failed, FileEnd::GaveNothing, FileEnd::Partly})
        if (tally.count(end) > 0) ways.push_back(Words(end));
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (i > 0) shortfall.ways += i + 1 == ways.size() ? " or " : ", ";
        shortfall.ways += ways[i];
    }
    return shortfall;
}

std::string Counted(const Shortfall& shortfall, const EndingTerms& terms) {
    return std::to_string(shortfall.missed) + " of " + std::to_string(shortfall.total) + " " + terms.noun +
           (shortfall.total == 1 ? "" : "s");
}
}  // namespace

void RunTally::add(const std::string& path, FileEnd end) {
    const auto [found, added] = index_.try_emplace(path, files_.size());
    if (added) {
        files_.emplace_back(path, end);
        ++counts_[static_cast<int>(end)];
        return;
    }
    FileEnd& kept = files_[found->second].second;
    if (Weight(end) <= Weight(kept)) return;
    --counts_[static_cast<int>(kept)];
    ++counts_[static_cast<int>(end)];
    kept = end;
}

std::string ShortfallSentence(const RunTally& tally, std::size_t ticked, const EndingTerms& terms) {
    if (tally.empty()) return {};
    const Shortfall shortfall = ShortfallOf(tally, ticked);
    return Counted(shortfall, terms) + " " + shortfall.ways + ": see " + terms.details + ".";
}

std::string EndingText(const std::string& text, const RunTally& tally, std::size_t ticked, const EndingTerms& terms) {
    if (ticked == 0 && tally.empty()) return terms.nothing;
    if (tally.empty()) return text;
    // The window's own text would claim a success the files did not all have: the ending says what
    // did not work instead, whether some files worked or none.
    const Shortfall shortfall = ShortfallOf(tally, ticked);
    return std::string(terms.what) + " " + shortfall.ways + " for " + Counted(shortfall, terms) + ": see " +
           terms.details + ".";
}

std::string EndingStatusText(const std::string& text, const RunTally& tally, std::size_t ticked,
                             const EndingTerms& terms) {
    if (tally.empty()) return EndingText(text, tally, ticked, terms);
    return EndingTitle(tally) + " " + EndingText(text, tally, ticked, terms);
}

std::string EndingTitle(const RunTally& tally) {
    if (tally.empty()) return {};
    return tally.failedCount() + tally.gaveNothingCount() > 0 ? "Error:" : "Warning:";
}

std::string EndingLogText(const RunTally& tally, std::size_t ticked, const std::string& timestamp,
                          const EndingTerms& terms) {
    if (ticked == 0 && tally.empty()) return timestamp + ": " + terms.nothing + "\r\n";
    const std::string sentence = ShortfallSentence(tally, ticked, terms);
    if (sentence.empty()) return {};
    // The sentence's pointer to the log is dropped here: this is the log.
    std::string text = timestamp + ": " + sentence.substr(0, sentence.find(':')) + ":\r\n";
    for (const auto& [path, end] : tally.files()) text += std::string("    ") + Words(end) + ": " + path + "\r\n";
    return text;
}
