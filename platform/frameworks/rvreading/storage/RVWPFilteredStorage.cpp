/*
 * Steps through a fixed sub-range of a storage by whole user-perceived characters, passing over
 * anchored attachments. Going back skips filtered units first and then finds the character's
 * start; going forward leaves the current character first and then skips. Both keep their answers
 * inside the sub-range, which is clamped once, at creation.
 */
#include "platform/frameworks/rvreading/storage/RVWPFilteredStorage.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <algorithm>

OB_REGISTERS(RVWPFilteredStorage);

namespace {
// Units read each side of an index to find the user-perceived character around it.
constexpr uint64_t kClusterReach = 64;
}  // namespace

Ref<RVWPFilteredStorage> RVWPFilteredStorage::makeWithStorage_subRange(RVWPStorage* storage, OBRange subRange) {
    if (!storage) return {};
    return adopt(new RVWPFilteredStorage(Ref<RVWPStorage>(storage),
                                         storage->clampRange(subRange, "-[RVWPFilteredStorage initWithStorage:subRange:]")));
}

bool RVWPFilteredStorage::isFilteredAtIndex(uint64_t index) {
    // The length test comes first, so characterAtIndex is asked only about units inside the text.
    if (index >= _storage->length() || _storage->characterAtIndex(index) != RVWPAttachmentCharacter) return false;
    Ref<RVWPAttachment> attachment = _storage->attachmentAtCharIndex(index);
    // isDrawable justifies the static cast, as RVWPDrawableAttachment's constructor sets that
    // flag. An inline drawable still counts as text.
    auto drawable = attachment && attachment->isDrawable() ? static_cast<RVWPDrawableAttachment*>(attachment.get()) : nullptr;
    return drawable && drawable->isAnchored();
}

// The user-perceived character holding the index, within the sub-range.
OBRange RVWPFilteredStorage::composedCharacterAt(uint64_t index) {
    // The comparison keeps the unsigned subtraction from wrapping: index 100 reads from 36, index
    // 10 from 0.
    const uint64_t from = std::max(_subRange.location, index >= kClusterReach ? index - kClusterReach : 0);
    const uint64_t to = std::min(_subRange.end(), index + kClusterReach);
    const OBRange around = obRangeOfComposedCharacterSequenceAtIndex(
        _storage->substringWithRange({from, to - from}), index - from);
    // Shifts the result from substring to storage positions; a zero length becomes 1 so that a
    // forward step still advances.
    return {around.location + from, around.length ? around.length : 1};
}

uint64_t RVWPFilteredStorage::previousCharacterIndex(uint64_t index) {
    uint64_t at = std::min(index, _subRange.end());
    while (at > _subRange.location && isFilteredAtIndex(at - 1)) --at;
    if (at <= _subRange.location) return _subRange.location;
    // The unit before the position may be the tail of a character: with an accented letter in
    // units 1 and 2, index 3 looks at 2 and answers 1.
    return composedCharacterAt(at - 1).location;
}

uint64_t RVWPFilteredStorage::nextCharacterIndex(uint64_t index) {
    if (index >= _subRange.end()) return _subRange.end();
    uint64_t at = std::max(index, _subRange.location);
    at = std::min(composedCharacterAt(at).end(), _subRange.end());
    while (at < _subRange.end() && isFilteredAtIndex(at)) ++at;
    return at;
}

void RVWPFilteredStorage::obRegister(OBRegistry& r) {
    r.def<RVWPFilteredStorage, OBObject>("RVWPFilteredStorage")
        .classMethod("initWithStorage:subRange:", &RVWPFilteredStorage::makeWithStorage_subRange)
        .exposed("storage", &RVWPFilteredStorage::storage)
        .exposed("subRange", &RVWPFilteredStorage::subRange)
        .exposed("previousCharacterIndex:", &RVWPFilteredStorage::previousCharacterIndex)
        .exposed("nextCharacterIndex:", &RVWPFilteredStorage::nextCharacterIndex);
}
