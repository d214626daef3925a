#pragma once
#include <optional>
#include <string>
#include <string_view>

// The folder of the running executable, without a trailing '/'. Settings, the work folder and the
// external tools are found under it. Tests point it at a temporary folder.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);

// Full path of a file or folder under the program folder ("tools/muscle" -> "<folder>/tools/muscle").
std::string ProgramPath(const std::string& relative);

// What is said when an external program (a tools/ link to a Debian package's program) cannot be run:
// "<name> was not found at <path> (install the package <package>)", so the user knows what to install;
// nothing when the program at path can be run.
std::optional<std::string> MissingProgram(std::string_view name, const std::string& path, std::string_view package);
