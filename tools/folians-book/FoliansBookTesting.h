#pragma once
// Shared by folians-book's tests: a file's text, and a fixture folder zipped as a book.

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <gtest/gtest.h>

#include <string>

namespace foliansbooktest {

inline std::string read(const std::string& path) {
    auto d = OBData::dataWithContentsOfFile(path);
    return d ? d->toString() : std::string();
}

// Zips a fixture folder, entry names from its root ("mimetype" stored, the rest compressed).
inline void zipFolder(const std::string& folder, const std::string& zip) {
    auto out = SFUZipOutputStream::makeWithPath(zip);
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder)) {
        if (e.isDirectory()) continue;
        std::string bytes = read(e.path);
        out->beginEntryWithName_isCompressed_uncompressedSize(e.relativePath, e.relativePath != "mimetype", bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(out->close());
}

}  // namespace foliansbooktest
