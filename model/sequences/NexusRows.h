#pragma once
#include <string>
#include <string_view>

// Rows of a NEXUS matrix as PRANK writes them: a name in single quotes (blanks allowed), blanks, then
// columns. PRANK puts an apostrophe of a name inside the quotes as it is ('Mus's'); NEXUS itself
// doubles it ('Mus''s'). Columns never hold a quote, so a quoted name ends at the last quote of its
// line, and both spellings read as the name Mus's.

struct NexusRow {
    std::string name;          // without its quotes, an apostrophe single
    std::string_view columns;  // what follows the name on the line
};

// A matrix line (its line end taken off): a quoted name as above, or an unquoted one up to the
// first blank or tab. A quote that is never closed makes the rest of the line the name.
NexusRow ReadNexusRow(std::string_view line);

// A NEXUS file as PRANK wrote it, without its quotes: each quoted name at the start of a line
// becomes the name it stands for, and every other single quote goes. Line ends stay as they are.
void RemoveNexusQuotes(std::string& text);
