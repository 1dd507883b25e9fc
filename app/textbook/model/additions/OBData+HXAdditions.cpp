#include "OBData+HXAdditions.h"

#include "platform/core/OBURL.h"

#include <cstdint>

namespace {

// A bundle file is small; anything past this is not one, and is not held in memory.
constexpr size_t kMaximumLength = size_t(64) << 20;

}  // namespace

std::optional<OBData> hx_dataWithContentsOfURL(const OBURL* url) {
    if (!url || !url->isFileURL()) return std::nullopt;
    return OBData::dataWithContentsOfRegularFile(url->path(), kMaximumLength, nullptr);
}
