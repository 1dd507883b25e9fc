#pragma once
// Relative paths below a domain's root, as records store them.

#include <string>
#include <string_view>

// True for "" (the root itself) and for paths of names separated by single "/",
// none of them "." or "..", that neither begin nor end with "/" and hold no NUL.
bool RKIsValidRelativePath(std::string_view relativePath);
// The path with one "/" after it (none added when it already ends with one).
std::string RKStringByAppendingSlash(std::string_view path);
