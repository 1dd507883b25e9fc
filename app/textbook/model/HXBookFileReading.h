#pragma once
// Small files the book itself supplies (its store metadata, its equation
// environment) and the caches kept for it are outside data: read only when
// regular, no larger than a limit, and never from outside the book's folder
// through a link.

#include "platform/core/OBData.h"

#include <cstdint>
#include <optional>
#include <string>

// The most the root reads of such a file.
inline constexpr uint64_t HXBookFileMaximumSize = 1 << 20;

// Whether a relative name stays inside its folder as written: not absolute, no ".." step.
bool HXNamesFileInsideFolder(const std::string& relative);
// The file's bytes when it is a regular file (its last component not a link) of at most `limit` bytes.
std::optional<OBData> HXReadSmallRegularFile(const std::string& path, uint64_t limit);
// The real path of a file named relative to the book's folder (no absolute name, no ".."), when it
// exists and, every link resolved, still lies inside the folder.
std::optional<std::string> HXResolvedBookFolderFile(const std::string& folder, const std::string& relative);
// A file named relative to the book's folder (no absolute name, no ".."), read as above only when,
// every link resolved, it still lies inside the folder.
std::optional<OBData> HXReadBookFolderFile(const std::string& folder, const std::string& relative, uint64_t limit);
