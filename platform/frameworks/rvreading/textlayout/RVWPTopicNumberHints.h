#pragma once
// The list numbering state at a place in the text: for the list being numbered,
// how many items each level has had. Advanced through a storage paragraph by
// paragraph with the storage's rule (a shallower level restarts the deeper ones;
// another list or a paragraph outside lists ends the list), so a target laid out
// alone numbers its items as the whole layout does.

#include "platform/core/OBObject.h"

#include <array>
#include <cstdint>

class OBRegistry;
class RVSStyle;
class RVWPStorage;

class RVWPTopicNumberHints : public OBObject {
public:
    static constexpr size_t kLevels = 9;
    // The state before the paragraph holding the index, read back through the list it is in
    // (so it costs the items before it, not the text).
    static Ref<RVWPTopicNumberHints> makeAtCharIndex_inStorage(uint64_t index, RVWPStorage* storage);
    Ref<RVWPTopicNumberHints> copy() const;

    // The numbers count the paragraphs that start before this index.
    uint64_t charIndex() const noexcept { return _charIndex; }
    // Counts every paragraph starting in [charIndex, index).
    void advanceToCharIndex_inStorage(uint64_t index, RVWPStorage* storage);
    // The number the paragraph starting at charIndex gets (0 outside a list), without advancing.
    uint64_t numberForParagraphAtCharIndex(RVWPStorage* storage);
    const RVSStyle* listStyle() const noexcept { return _listStyle.get(); }
    uint64_t countAtLevel(size_t level) const noexcept { return level < kLevels ? _counts[level] : 0; }

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPTopicNumberHints() = default;
    void countParagraph(RVSStyle* listStyle, uint64_t level);

    uint64_t _charIndex = 0;
    Ref<RVSStyle> _listStyle;
    std::array<uint64_t, kLevels> _counts{};
};
