#pragma once
#include <string>
#include <vector>

// A ticked file of a tool window's list, as a run sees it: its row (0-based) and its path.
// The window reads the ticked rows when Run is pressed; rows appended later are not part of the run.
struct BatchItem {
    int index = 0;
    std::string path;
};
using BatchItems = std::vector<BatchItem>;
