#pragma once
// Where the text layout gets a paragraph's style and the delegate of the
// storage's glyph-line filter hooks. RVWPStorageStyleProvider answers from the
// storage itself; a presentation may substitute styles.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <cstdint>

class RVWPStyleProvider {
public:
    virtual ~RVWPStyleProvider() = default;
    // "paragraphStyleAtParIndex:effectiveRange:"
    virtual Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) = 0;
    // Handed to the storage's glyph-line hooks; none by default.
    virtual OBObject* filterDelegate() { return nullptr; }
    // "modifiedCharacterStyle:atCharIndex:": the character style a run is drawn with; its own by default.
    virtual Ref<RVSStyle> modifiedCharacterStyle_atCharIndex(RVSStyle* style, uint64_t) { return Ref<RVSStyle>(style); }
};
