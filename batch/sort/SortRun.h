#pragma once
#include <string>
#include <vector>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

// The window's sort choices, numbered as SortToFile numbers its methods.
struct SortOptions {
    BatchItems items;    // the ticked files, read when Run was pressed
    int method = 1;      // SortMethod: 1 by name, 2 longest first, 3 shortest first, 4 by the ID list
    std::string idList;  // method 4: one name a line, "old=>new" renames
};

// How the status names a method ("2.1").
std::string SortMethodLabel(int method);

// Sorts each file into SortFastaOutputPath beside it and lists the output. A file that cannot be read or
// holds no record, or an output that cannot be written, is logged, counted for the ending and skipped
// (an old output stays as it was). Checks for a cancel before each file.
void SortFiles(const SortOptions& options, RunReporter& reporter);

// Writes each file with serial names prefix_1, prefix_2 ... to <file without extension>.fmt.fasta
// and the table of new and old names to .fmt.map, record by record as the file is read (memory holds
// one record). The outputs are not listed. Failures are logged and skipped as in SortFiles; a cancel is
// heeded between records too and leaves the file's two outputs as they were.
void RenameWithPrefix(const BatchItems& items, std::string prefix, RunReporter& reporter);

// The new-name preview: a name cut to its first fields at a delimiter.
struct SplitPreview {
    int fieldCount = 1;               // N after the preview: at least 1, at most the fields found
    std::vector<std::string> fields;  // the fields of the name the preview used
    std::string newName;              // its first fieldCount fields joined by the delimiter
};

// Previews with fieldCount fields on the first name (line of names, CR LF or LF lines, blank lines
// skipped) that has that many; when none has, with one field less on the last name, and never more
// fields than that name has. No names: nothing to preview, the count stays (at least 1). An empty
// delimiter leaves a name whole.
SplitPreview PreviewSplitIds(const std::string& names, const std::string& delimiter, int fieldCount);

// One line "name=>new name" CR LF per line of names, the new name being the first fieldCount fields
// (or all there are) joined by the delimiter; an empty line gives "=>".
std::string ClassifyIdsBySplit(const std::string& names, const std::string& delimiter, int fieldCount);
