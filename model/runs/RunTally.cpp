#include "model/runs/RunTally.h"

#include <algorithm>

void RunTally::add(const std::string& path, FileEnd end) {
    const auto [found, added] = index_.try_emplace(path, files_.size());
    if (added) {
        files_.emplace_back(path, end);
        if (end == FileEnd::Failed) ++failed_;
        return;
    }
    FileEnd& kept = files_[found->second].second;
    if (kept == FileEnd::GaveNothing && end == FileEnd::Failed) {
        kept = FileEnd::Failed;
        ++failed_;
    }
}

std::string ShortfallSentence(const RunTally& tally, std::size_t ticked, const EndingTerms& terms) {
    if (tally.empty()) return {};
    const std::size_t total = ticked > 0 ? ticked : tally.size();
    const std::size_t missed = std::min(tally.size(), total);
    const char* how = tally.gaveNothingCount() == 0 ? "failed"
                      : tally.failedCount() == 0    ? "gave no output"
                                                    : "failed or gave no output";
    return std::to_string(missed) + " of " + std::to_string(total) + " " + terms.noun + (total == 1 ? " " : "s ") +
           how + ": see " + terms.details + ".";
}

std::string EndingText(const std::string& text, const RunTally& tally, std::size_t ticked, const EndingTerms& terms) {
    if (ticked == 0 && tally.empty()) return terms.nothing;
    const std::string sentence = ShortfallSentence(tally, ticked, terms);
    if (sentence.empty()) return text;
    if (text.empty()) return sentence;
    return text + " " + sentence;
}

std::string EndingLogText(const RunTally& tally, std::size_t ticked, const std::string& timestamp,
                          const EndingTerms& terms) {
    if (ticked == 0 && tally.empty()) return timestamp + ": " + terms.nothing + "\r\n";
    const std::string sentence = ShortfallSentence(tally, ticked, terms);
    if (sentence.empty()) return {};
    // The sentence's pointer to the log is dropped here: this is the log.
    std::string text = timestamp + ": " + sentence.substr(0, sentence.find(':')) + ":\r\n";
    for (const auto& [path, end] : tally.files())
        text += (end == FileEnd::Failed ? "    failed: " : "    gave no output: ") + path + "\r\n";
    return text;
}
