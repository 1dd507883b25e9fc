#include "platform/core/OBSharedStrings.h"

namespace {
// What std::string holds in its own buffer, and so a value without an allocation.
const size_t inlineLength = std::string().capacity();
}

OBValue OBSharedStrings::value(std::string_view text) {
    if (text.size() <= inlineLength || text.size() > MaximumLength) return OBValue(text);
    if (auto known = _strings.find(text); known != _strings.end()) return known->second;
    OBValue made(text);
    if (_strings.size() < MaximumCount) _strings.emplace(std::string_view(made.string()), made);
    return made;
}
