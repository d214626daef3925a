#pragma once
#include <string>
#include <vector>

// What a drop of files and folders does to a tool window's file list, worked out off the GUI thread
// and applied in one go.
struct DropStep {
    enum class Kind { Append, TickLastItem };
    Kind kind = Kind::Append;
    std::string path;     // Append: the path to list
    bool ticked = false;  // Append: whether it is ticked
};

// For each dropped path in order: a folder lists its files one level deep (sorted by name, folders left
// out), each ticked when its name is a FASTA name; anything else is listed as it stands, ticked or not by
// the same rule applied afterwards to the last list item. A dropped path whose own name is a FASTA name
// ticks the last item of the list, also after a folder's files have been added.
std::vector<DropStep> ExpandDroppedPaths(const std::vector<std::string>& droppedPaths);
