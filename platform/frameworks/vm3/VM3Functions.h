#pragma once
// The media library's free functions: base locations, deleting downloaded files, and the bookmark
// rule of imports.

#include <cstdint>
#include <set>
#include <string>

class VM3MediaLibrary;

// The base location of a folder relative to the device's "/var/mobile/Media" (a plain relative path:
// no "..", not absolute), made when missing; 0 when the path is refused or the library cannot write.
int64_t VM3BaseLocationIDFromMediaRelativePathInLibrary(const std::string& relativePath, VM3MediaLibrary* library);
// Deletes files; each must be a host path of a regular file under the device root's Media folders,
// with no ".." and no link on the way. True when every path was deleted; refused ones stay and are logged.
bool VM3DeleteAssetsAtPaths(const std::set<std::string>& paths);
// Whether an imported track of the media type remembers its listening position.
bool VM3ImportDefaultRememberBookmarkTime(int64_t mediaType);

// The device path of a host path that is a regular file under the Media folders by the rule above (or,
// when it may be missing, names nothing yet); "" otherwise.
std::string VM3MediaFileDevicePath(const std::string& hostPath, bool mayBeMissing = false);
