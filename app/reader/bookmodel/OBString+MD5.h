#pragma once
// The string class's "MD5" addition.

#include <optional>
#include <string>

// "md5StringWithContentsOfFile:": the lower-case hexadecimal MD5 digest of the
// file's contents; none when the file cannot be read.
std::optional<std::string> md5StringWithContentsOfFile(const std::string& path);
