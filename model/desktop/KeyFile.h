#pragma once
#include <optional>
#include <string>

#include "model/basics/TextCleaning.h"  // TrimSpacesAndTabs, the rule of these files

// Reading and writing the freedesktop key files (desktop entries, mimeapps.list, mimeinfo.cache):
// "[Group]" lines, then "Key=Value" lines; '#' starts a comment line. LF or CR LF line ends.

// The raw value of the first Key in a group of that name, or nothing. Blanks around '=' are ignored.
std::optional<std::string> KeyFileValue(const std::string& text, const std::string& group,
                                        const std::string& key);

// A string value with its escapes resolved (\s \n \t \r \\), and the reverse for writing.
std::string UnescapeKeyFileValue(const std::string& value);
std::string EscapeKeyFileValue(const std::string& value);
