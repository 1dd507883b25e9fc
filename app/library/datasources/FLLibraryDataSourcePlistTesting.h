#pragma once
// Shared by the books-plist sources' tests: plain plist files written and read
// without the sources, and a source's identifier fetch run to its end.

#include "FLLibraryDataSourcePlist.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fltest {

inline void writePlain(const std::string& path, const OBValue& root) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(root, path, OBPropertyListXMLFormat_v1_0,
                                                                                  nullptr));
}

inline OBValue readPlain(const std::string& path) {
    return OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
}

inline std::vector<std::string> fetchIDs(FLLibraryDataSourcePlist* source, Ref<OBError>* outError = nullptr) {
    bool done = false;
    std::vector<std::string> answer;
    source->fetchAssetIDsWithCompletion([&](const std::vector<std::string>& ids, Ref<OBError> error) {
        answer = ids;
        if (outError) *outError = error;
        done = true;
    });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
    return answer;
}

}  // namespace fltest
