#pragma once
// File helpers of the media-core utilities.

#include <cstdint>
#include <string>

namespace VQFileUtil {

// The file's size in bytes; 0 when the path is empty, does not exist or is a folder.
uint64_t GetSize(const std::string& path);

}  // namespace VQFileUtil
