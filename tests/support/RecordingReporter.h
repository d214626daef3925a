#pragma once
#include <string>
#include <vector>

#include "model/RunReporter.h"

// Records everything a run reports; can cancel the run after a number of cancel checks.
class RecordingReporter : public RunReporter {
public:
    void currentItem(int index) override { items.push_back(index); }
    void status(std::string text) override { statuses.push_back(std::move(text)); }
    void log(std::string text) override { logText += text; }
    void outputAdded(std::string path) override { outputs.push_back(std::move(path)); }
    bool cancelled() const override { return cancelAfterChecks > 0 && ++checksSeen > cancelAfterChecks; }

    std::vector<int> items;
    std::vector<std::string> statuses;
    std::string logText;
    std::vector<std::string> outputs;
    int cancelAfterChecks = 0;
    mutable int checksSeen = 0;
};
