#pragma once
// Files a show's bundle names are outside data: a name is taken only when,
// standardised, it stays inside the bundle folder, and, every link resolved, it
// is a regular file that still lies inside the folder by whole path components
// ("/x/show2" is not inside "/x/show"). JSON files are read up to a bound.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

// The most any one JSON file of a show is read up to.
inline constexpr uint64_t SWXMaximumJSONFileSize = uint64_t(64) << 20;

// The real path of the regular file named relative to the bundle folder; none for an empty or absolute
// name, one that climbs out once standardised, or one that a link leads out of the folder.
std::optional<std::string> SWXBundleFilePath(const std::string& bundleFolder, const std::string& relative);
// The same for a path the bundle itself found (absolute, under the folder).
std::optional<std::string> SWXBundleFoundFilePath(const std::string& bundleFolder, const std::string& found);
// The most the slide files of one show are read up to together.
inline constexpr uint64_t SWXMaximumShowSlideBytes = uint64_t(128) << 20;

// The top-level object of a JSON file at a real path; null when it is missing, larger than `limit`,
// does not parse, or its top level is not an object. `bytesRead`, when given, is increased by the file's length.
OBValue SWXJSONObjectAtPath(const std::optional<std::string>& path, uint64_t limit = SWXMaximumJSONFileSize,
                            uint64_t* bytesRead = nullptr);
// The value when it is an array, else null.
const OBValue& SWXArrayOrNull(const OBValue& value);
// A finite single-precision number; anything else (missing, not a number, out of range) reads as 0.
float SWXFiniteFloat(const OBValue& number);
