#pragma once
// A course book's type, as the course container's files carry it, and the path extension
// a file of that type has.

#include <cstdint>
#include <string>

enum SYBookType : int64_t {
    SYBookTypeUnknown = 0,
    SYBookTypeEPUB = 1,
    SYBookTypePDF = 2,
    SYBookTypeTextbook = 3,
};

// "SYPathExtensionFromBookType": "epub", "pdf" or "txb"; "" for an unknown type.
std::string SYPathExtensionFromBookType(int64_t bookType);
