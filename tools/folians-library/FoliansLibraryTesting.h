#pragma once
// Shared by folians-library's tests: a real book zipped from the reflowable fixture folder.

#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace folianslibrarytest {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Zips the fixture book to `path` (the mimetype first, stored) and answers the path.
inline std::string zippedBook(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(VYN_SOURCE_DIR) / "tests/fixtures/epub/F1-reflowable";
    Ref<SFUZipOutputStream> out = SFUZipOutputStream::makeWithPath(path);
    const std::string mimetype = readFile(folder / "mimetype");
    out->beginEntryWithName_isCompressed_uncompressedSize("mimetype", false, mimetype.size());
    out->writeBuffer_size(mimetype.data(), mimetype.size());
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        if (!entry.is_regular_file() || name == "mimetype") continue;
        const std::string bytes = readFile(entry.path());
        out->beginEntryWithName_isCompressed_uncompressedSize(name, true, bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    EXPECT_TRUE(out->close());
    return path;
}

}  // namespace folianslibrarytest
