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

// What is said when an external program (a tools/ link to the program a Debian package installs at
// `installed`) cannot be run, so the user knows what to do; nothing when the program at path can be
// run. Where the package's program is there and only the link is missing (or leads elsewhere):
// "<name> was not found at <path>: the link to <installed> is missing (restore it with: ln -sf
// <installed> <path>)"; where it is not: "<name> was not found at <path> (install the package
// <package>)"; where something is at path that cannot be run: "<name> at <path> cannot be run: <the
// system's words>".
std::optional<std::string> MissingProgram(std::string_view name, const std::string& path, std::string_view package,
                                          const std::string& installed);
