#pragma once
#include <string>

// The folder of the running executable, without a trailing '/'. Settings, the work folder and the
// external tools are found under it. Tests point it at a temporary folder.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);

// Full path of a file or folder under the program folder ("tools/muscle" -> "<folder>/tools/muscle").
std::string ProgramPath(const std::string& relative);
