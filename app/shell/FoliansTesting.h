#pragma once
// Shared by the app's end-to-end tests: the programs of the build, the images they write and the logs of a run.

#include "platform/draw/GFImage.h"

#include <fstream>
#include <iterator>
#include <string>

namespace folianstest {

inline std::string bin(const std::string& name) { return std::string(VYN_BINARY_DIR) + "/bin/" + name; }

inline Ref<GFImage> png(const std::string& path) { return GFImage::makeWithContentsOfFile(path); }

// What a run wrote, shown when it ended badly (a crash prints its stack there).
inline std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace folianstest
