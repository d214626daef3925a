#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/basics/CancelToken.h"
#include "model/runs/RunReporter.h"
#include "model/runs/RunTally.h"

// Records everything a run reports; can cancel the run after a number of cancel checks.
class RecordingReporter : public RunReporter {
public:
    void currentItem(int index) override { items.push_back(index); }
    void status(std::string text) override { statuses.push_back(std::move(text)); }
    void log(std::string text) override { logText += text; }
    void outputAdded(std::string path) override { outputs.push_back(std::move(path)); }
    void progress(std::int64_t done, std::int64_t total) override { progressSteps.emplace_back(done, total); }
    void warning(std::string text) override { warnings.push_back(std::move(text)); }
    void detail(std::string text) override { details.push_back(std::move(text)); }
    void tally(const std::string& path, FileEnd end) override { tallied.add(path, end); }
    bool cancelled() const override { return cancelAfterChecks > 0 && ++checksSeen > cancelAfterChecks; }

    std::vector<int> items;
    std::vector<std::string> statuses;
    std::string logText;
    std::vector<std::string> outputs;
    std::vector<std::pair<std::int64_t, std::int64_t>> progressSteps;
    std::vector<std::string> warnings;
    std::vector<std::string> details;
    RunTally tallied;  // the files that failed or gave nothing
    int cancelAfterChecks = 0;
    mutable int checksSeen = 0;
};

// A recording reporter whose cancel is a real token, handed on to the readers and external programs
// that take one; a test cancels it when the run reaches the point it is about.
class TokenReporter : public RecordingReporter {
public:
    bool cancelled() const override { return token.cancelled(); }
    const CancelToken* cancelToken() const override { return &token; }
    CancelToken token;
};

// How often part occurs in text.
inline int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// How often a run's log says that the file at path holds no FASTA record.
inline int NoRecordLines(const std::string& log, const std::string& path) {
    return Occurrences(log, ": Error: " + std::string(NoFastaRecordReason) + " " + path + "\r\n");
}

// How often a run's log refuses the file at path as binary data.
inline int BinaryLines(const std::string& log, const std::string& path) {
    return Occurrences(log, ": Error: " + std::string(BinaryFileReason) + " " + path + "\r\n");
}
