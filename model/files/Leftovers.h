#pragma once
#include <string>

// What a run leaves beside its outputs and in the work folder while it works (the temporary file of
// an output, the old file kept while files are placed together, a scratch folder of an external
// program) is named after the process: ".corvidane-<pid>-...". A run ends by removing its own, but a
// process that was killed or crashed cannot: such leftovers are removed once their process no longer
// runs.

// The start of the names of this process's leftovers: ".corvidane-<pid>-".
std::string LeftoverPrefix();

// Removes from folder (not below it) the leftovers of processes that no longer run: files, and
// folders with all they hold. An entry changed within the last minute stays, so that a process of
// another machine or container, which this one cannot see, never loses a file it is writing. Returns
// how many entries were removed.
int RemoveDeadLeftovers(const std::string& folder);

// RemoveDeadLeftovers for a folder a run is about to write into, once per folder and process: a
// batch of thousands of outputs in one folder looks at the folder once.
void RemoveDeadLeftoversOnce(const std::string& folder);
