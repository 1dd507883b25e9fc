#include "platform/core/OBSharedStrings.h"

OBValue OBSharedStrings::value(std::string_view text) {
    if (text.size() > MaximumLength) return OBValue(text);
    if (auto known = _strings.find(text); known != _strings.end()) return known->second;
    OBValue made(text);
    if (_strings.size() < MaximumCount) _strings.emplace(std::string_view(made.string()), made);
    return made;
}

OBDictionaryKey OBSharedStrings::key(std::string_view text) {
    if (text.size() <= OBDictionaryKey::inPlaceLength()) return OBDictionaryKey(text);
    return value(text).asKey();
}
