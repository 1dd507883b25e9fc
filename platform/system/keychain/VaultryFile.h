#pragma once
// Whole reads and writes of open files, as the key files and exports need them.

#include "platform/core/OBData.h"

#include <cstddef>
#include <optional>

class VaultryFile {
public:
    // Every byte, retrying interrupted and partial writes.
    static bool writeAll(int fd, const OBData& bytes);
    // The rest of the file; nothing when it cannot be read or is longer than maxLength.
    static std::optional<OBData> readAll(int fd, size_t maxLength);
};
