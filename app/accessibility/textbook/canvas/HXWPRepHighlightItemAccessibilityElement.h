#pragma once
// A highlights rotor item: activating it opens the editor of the highlight
// under the item, found afresh from the highlight controller each time.

#include "app/accessibility/textbook/canvas/HXWPRepCustomRotorItemAccessibilityElement.h"

class HXWPRepHighlightItemAccessibilityElement : public HXWPRepCustomRotorItemAccessibilityElement {
public:
    static Ref<HXWPRepHighlightItemAccessibilityElement> makeWithParentRep_rangeInRep_label_hint(OBObject* rep, OBRange range,
                                                                                                const std::string& label,
                                                                                                const std::string& hint);
    // The highlight at the item's activation point, or none.
    Ref<OBObject> highlight() const;
    bool accessibilityActivate();

    static void obRegister(OBRegistry&);

private:
    HXWPRepHighlightItemAccessibilityElement() = default;
};
