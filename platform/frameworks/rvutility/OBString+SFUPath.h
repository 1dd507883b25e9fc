#pragma once
// The utility library's path addition to strings.

#include <optional>
#include <string>
#include <string_view>

// "stringWithPathRelativeTo:allowBacktracking:": the relative path from the
// folder `base` to `path`, both absolute ("." for the same path). Without
// backtracking a path outside `base` has none; either path relative has none.
// "." and ".." components are resolved first, and a repeated "/" is one.
std::optional<std::string> sfu_stringWithPathRelativeTo_allowBacktracking(std::string_view path, std::string_view base,
                                                                         bool allowBacktracking);
