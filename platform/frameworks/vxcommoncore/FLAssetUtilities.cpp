#include "FLAssetUtilities.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

struct ExtensionType {
    std::string_view extension;
    int16_t type;
};

constexpr std::array<ExtensionType, 8> kTypes{{{"epub", 1}, {"txt", 2}, {"pdf", 3}, {"txb", 4}, {"txbook", 4},
                                              {"m4b", 6}, {"m4a", 6}, {"mp3", 6}}};

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace

int16_t FLAssetUtilities::contentTypeForPath(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::string ext = lowerExtension(trimmed);
    for (const auto& row : kTypes)
        if (row.extension == ext) return row.type;
    std::error_code ec;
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
