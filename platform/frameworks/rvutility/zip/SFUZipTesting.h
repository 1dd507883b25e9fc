#pragma once
// For tests: a real EPUB archive made from files given by their paths inside the book, the "mimetype"
// entry first and stored, the others compressed; and the files of an unpacked book's folder.

#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace sfuziptest {

inline bool writeEpub(const std::string& path, const std::map<std::string, std::string>& files) {
    Ref<SFUZipOutputStream> out = SFUZipOutputStream::makeWithPath(path);
    if (!out) return false;
    const auto mimetype = files.find("mimetype");
    const std::string type = mimetype == files.end() ? "application/epub+zip" : mimetype->second;
    out->beginEntryWithName_isCompressed_uncompressedSize("mimetype", false, type.size());
    out->writeBuffer_size(type.data(), type.size());
    for (const auto& [name, bytes] : files) {
        if (name == "mimetype") continue;
        out->beginEntryWithName_isCompressed_uncompressedSize(name, true, bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    return out->close();
}

inline std::map<std::string, std::string> filesOfFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().lexically_relative(folder).generic_string()] = bytes.str();
    }
    return files;
}

}  // namespace sfuziptest
