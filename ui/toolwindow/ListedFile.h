#pragma once
#include <string>

class QListWidgetItem;

// A file of a tool window's list. Its path is kept as the bytes the file system gave, from the drop or
// the folder listing to the run and its outputs' names: a name that is not UTF-8 (a Latin-1 "gène.fasta")
// has no QString that gives its bytes back. The item's text only shows the path.
QListWidgetItem* NewListedFile(const std::string& path, bool ticked);
// The path of a listed file; an item made elsewhere gives its text as UTF-8.
std::string ListedPath(const QListWidgetItem* item);
