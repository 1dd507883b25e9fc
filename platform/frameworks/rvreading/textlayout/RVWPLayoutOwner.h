#pragma once
// Who owns a text layout manager (a page controller, a text box's layout): it
// decides whether storage changes matter, gives the text wrapper and the books'
// line hints, and hears when layout is needed and how far a dirty range was cleared.

#include "platform/core/OBRange.h"

#include <cstdint>

class RVWPLayoutManager;
class RVWPLayoutTarget;
class RVWPLineHintCollection;
class RVWPTextWrap;

class RVWPLayoutOwner {
public:
    virtual ~RVWPLayoutOwner() = default;
    virtual bool caresAboutStorageChanges() { return true; }
    virtual RVWPTextWrap* textWrapper() { return nullptr; }
    // "lineHintsForTarget:": where the book says this target's lines start and end; none by default.
    virtual RVWPLineHintCollection* lineHintsForTarget(RVWPLayoutTarget* target) {
        (void)target;
        return nullptr;
    }
    virtual bool shouldAllowFinishingPartionedAttachmentLayout() { return true; }
    // "layoutManagerNeedsLayout:"
    virtual void layoutManagerNeedsLayout(RVWPLayoutManager* manager) = 0;
    // "layoutManager:didClearDirtyRangeWithDelta:afterCharIndex:": the text after the index moved by delta
    // and is laid out again from here on.
    virtual void layoutManager_didClearDirtyRangeWithDelta_afterCharIndex(RVWPLayoutManager* manager, int64_t delta,
                                                                          uint64_t charIndex) {
        (void)manager, (void)delta, (void)charIndex;
    }
};
