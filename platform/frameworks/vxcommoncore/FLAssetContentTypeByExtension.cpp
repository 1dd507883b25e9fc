/*
 * Maps a file extension, given without its dot, to a content type by lowering its case and
 * searching a small table.
 */
#include "FLAssetContentTypeByExtension.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

struct ExtensionType {
    std::string_view extension;
    int16_t type;
};

// "folians" is the textbook package the textbook reader opens.
constexpr std::array<ExtensionType, 9> kTypes{{{"epub", 1}, {"txt", 2}, {"pdf", 3}, {"txb", 4}, {"txbook", 4}, {"folians", 4},
                                              {"m4b", 6}, {"m4a", 6}, {"mp3", 6}}};

}  // namespace

int16_t FLAssetContentTypeByExtension(std::string_view extension) {
    std::string lower(extension);
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes above 0x7f can be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& row : kTypes)
        if (row.extension == lower) return row.type;
    return 0;
}
