#pragma once
// Where the text layout gets a paragraph's style, its list and number, and the
// delegate of the storage's glyph-line filter hooks. RVWPStorageStyleProvider
// answers from the storage itself; a presentation may substitute styles, and
// may list paragraphs the storage does not.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <cstdint>

struct RVWPListNumberingData;

class RVWPStyleProvider {
public:
    virtual ~RVWPStyleProvider() = default;
    // "paragraphStyleAtParIndex:effectiveRange:"
    virtual Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) = 0;
    // Handed to the storage's glyph-line hooks; none by default.
    virtual OBObject* filterDelegate() { return nullptr; }
    // "modifiedCharacterStyle:atCharIndex:": the character style a run is drawn with; its own by default.
    virtual Ref<RVSStyle> modifiedCharacterStyle_atCharIndex(RVSStyle* style, uint64_t) { return Ref<RVSStyle>(style); }

    // "listStyleAtParIndex:": the list the paragraph is in. None leaves the storage's own list, level and number;
    // the three below are asked only for a paragraph this answers a list style for.
    virtual Ref<RVSStyle> listStyleAtParIndex(uint64_t) { return nullptr; }
    // "paragraphLevelAtParIndex:"
    virtual uint64_t paragraphLevelAtParIndex(uint64_t) { return 0; }
    // "listNumberAtParIndex:numberingData:": the paragraph's number; 0 draws no number label, OBNotFound
    // (the default) numbers it as the storage's lists count.
    virtual uint64_t listNumberAtParIndex_numberingData(uint64_t paragraph, RVWPListNumberingData* data);
    // "listLabelParagraphStyleOverrideAtParIndex:": the style the label is set in; none: the paragraph's.
    virtual Ref<RVSStyle> listLabelParagraphStyleOverrideAtParIndex(uint64_t) { return nullptr; }
};
