/*
 * Finds a book's content type from its path, by extension first and by folder contents second, and
 * derives a stable identifier from a permlink.
 */
#include "FLAssetUtilities.h"

#include "FLAssetContentTypeByExtension.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"

#include <filesystem>
#include <string_view>

namespace {

std::string extensionOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    return ext;
}

}  // namespace

int16_t FLAssetUtilities::contentTypeForPath(const std::string& path) {
    // With a trailing slash the path has no file name and so no extension; "book.epub/" must
    // become "book.epub" first. A lone "/" stays.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::string ext = extensionOf(trimmed);
    if (const int16_t type = FLAssetContentTypeByExtension(ext)) return type;
    std::error_code ec;
    // Only a path without an extension is examined as an unpacked EPUB. The error code keeps a
    // failed file check from throwing; it then counts as 0.
    if (ext.empty() && std::filesystem::is_regular_file(std::filesystem::path(trimmed) / "META-INF" / "container.xml", ec))
        return 1;
    return 0;
}

std::string FLAssetUtilities::identifierFromPermlink(const std::string& permlink) {
    if (permlink.empty()) return {};
    return "permlink-" + OBDigest::digest(OBDigest::Algorithm::MD5, permlink.data(), permlink.size()).hexadecimalString();
}

OB_REGISTERS(FLAssetUtilities);

void FLAssetUtilities::obRegister(OBRegistry& r) {
    r.def<FLAssetUtilities, OBObject>("FLAssetUtilities")
        .classMethod("contentTypeForPath:", &FLAssetUtilities::contentTypeForPath)
        .classMethod("identifierFromPermlink:", &FLAssetUtilities::identifierFromPermlink);
}
