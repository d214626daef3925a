#pragma once
#include <string>
#include <string_view>

// The MD5 digest of a text (RFC 1321) as 32 lower-case hex digits. Used to tell whether two files
// hold the same bytes, never for security.
std::string Md5Hex(std::string_view text);
