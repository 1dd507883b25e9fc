#include "platform/core/OBDictionaryKey.h"

#include <ostream>

OBDictionaryKey::OBDictionaryKey(Shared text) noexcept {
    if (!text) {
        new (&_text) std::string();
        return;
    }
    new (&_shared) Shared(std::move(text));
    _isShared = true;
}

size_t OBDictionaryKey::inPlaceLength() noexcept {
    static const size_t length = std::string().capacity();
    return length;
}

OBDictionaryKey OBDictionaryKey::makeShared(std::string_view text) {
    if (text.size() <= inPlaceLength()) return OBDictionaryKey(text);
    return OBDictionaryKey(std::make_shared<const std::string>(text));
}

std::ostream& operator<<(std::ostream& out, const OBDictionaryKey& key) { return out << key.view(); }
