/*
 * Keeps running list counts that can be picked up at a place in the text. A new state walks back
 * to where the unbroken run of list paragraphs begins, then counts forward to the index through
 * the same advance that later callers use. Asking for a number reads the counts and does not
 * change them, so the state must be advanced past a paragraph before the next one is asked for.
 */
#include "RVWPTopicNumberHints.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>

OB_REGISTERS(RVWPTopicNumberHints);

Ref<RVWPTopicNumberHints> RVWPTopicNumberHints::makeAtCharIndex_inStorage(uint64_t index, RVWPStorage* storage) {
    Ref<RVWPTopicNumberHints> hints = adopt(new RVWPTopicNumberHints());
    if (!storage) return hints;
    index = std::min(index, storage->length());
    // Back to the start of the run of list paragraphs before this one.
    uint64_t paragraph = storage->paragraphIndexAtCharIndex(index);
    // Stops at the first paragraph without a list style, because such a paragraph clears the
    // counts and nothing before it can matter.
    while (paragraph > 0 && storage->listStyleAtCharIndex_effectiveRange(
                                storage->textRangeForParagraphAtIndex(paragraph - 1).location, nullptr))
        --paragraph;
    hints->_charIndex = storage->textRangeForParagraphAtIndex(paragraph).location;
    hints->advanceToCharIndex_inStorage(index, storage);
    return hints;
}

// The copy has its own counts, so advancing one leaves the other as it was.
Ref<RVWPTopicNumberHints> RVWPTopicNumberHints::copy() const {
    Ref<RVWPTopicNumberHints> hints = adopt(new RVWPTopicNumberHints());
    hints->_charIndex = _charIndex;
    hints->_listStyle = _listStyle;
    hints->_counts = _counts;
    return hints;
}

void RVWPTopicNumberHints::countParagraph(RVSStyle* listStyle, uint64_t level) {
    if (!listStyle || listStyle != _listStyle.get()) _counts.fill(0);
    _listStyle = Ref<RVSStyle>(listStyle);
    if (!listStyle) return;
    level = std::min<uint64_t>(level, kLevels - 1);
    ++_counts[level];
    // Paragraphs at levels 0, 1, 1, 0, 1 are thus numbered 1, 1, 2, 2, 1.
    std::fill(_counts.begin() + long(level) + 1, _counts.end(), 0);
}

void RVWPTopicNumberHints::advanceToCharIndex_inStorage(uint64_t index, RVWPStorage* storage) {
    if (!storage) return;
    index = std::min(index, storage->length());
    while (_charIndex < index) {
        const uint64_t paragraph = storage->paragraphIndexAtCharIndex(_charIndex);
        const OBRange range = storage->textRangeForParagraphAtIndex(paragraph);
        // A paragraph counts only when entered at its first character.
        if (range.location == _charIndex)
            countParagraph(storage->listStyleAtCharIndex_effectiveRange(_charIndex, nullptr).get(),
                           storage->paragraphLevelAtCharIndex(_charIndex));
        _charIndex = std::max(range.end(), _charIndex + 1);  // always moves on
    }
}

uint64_t RVWPTopicNumberHints::numberForParagraphAtCharIndex(RVWPStorage* storage) {
    if (!storage || _charIndex > storage->length()) return 0;
    Ref<RVSStyle> list = storage->listStyleAtCharIndex_effectiveRange(_charIndex, nullptr);
    if (!list) return 0;
    const uint64_t level = std::min<uint64_t>(storage->paragraphLevelAtCharIndex(_charIndex), kLevels - 1);
    // A list other than the one being counted starts at 1.
    return (list == _listStyle ? _counts[level] : 0) + 1;
}

bool RVWPTopicNumberHints::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const RVWPTopicNumberHints*>(other);
    return o && o->_charIndex == _charIndex && o->_listStyle == _listStyle && o->_counts == _counts;
}

void RVWPTopicNumberHints::obRegister(OBRegistry& r) {
    r.def<RVWPTopicNumberHints, OBObject>("RVWPTopicNumberHints").exposed("charIndex", &RVWPTopicNumberHints::charIndex);
}
