#pragma once
// Request bodies in gzip (one member, zlib) and back, in memory.

#include "platform/core/OBData.h"

#include <cstddef>
#include <optional>

// The data as one gzip member; none when compression fails or would not make it smaller.
std::optional<OBData> VICopyGzippedDataForData(const OBData& data);
// The data of a gzip member; none when it is no valid member or unpacks to more than `maximumLength`.
std::optional<OBData> VICopyGunzippedDataForData(const OBData& data, size_t maximumLength);
