#pragma once
// The library's content type of a file's extension (any case): 1 EPUB, 2 text, 3 PDF,
// 4 interactive textbook, 6 audiobook; 0 for any other or none.

#include <cstdint>
#include <string_view>

// "FLAssetContentTypeByExtension"
int16_t FLAssetContentTypeByExtension(std::string_view extension);
