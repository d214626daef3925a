#pragma once
#include <string>

// The editor hands its text to the Align window under a fixed name in the work folder. Outputs
// left beside that name by an earlier hand-off belong to another text: remove them, so the aligner
// run does not skip the new text as "Aligned before!" and no page takes the old result for it.
// Files outside the work folder are the user's own and are left alone.
void RemoveStaleHandoffOutputs(const std::string& handoffFile, const std::string& workFolder);
