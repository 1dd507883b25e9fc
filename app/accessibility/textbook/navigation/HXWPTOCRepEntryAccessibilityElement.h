#pragma once
// One linked line of a chapter page's table of contents: it speaks the entry's section number, title and page
// from the chapter's tile and follows the line's link when activated. It holds its rep weakly (also its
// container): once the rep drops its children or goes, the element answers the zero frame and nothing else.

#include "platform/core/OBRange.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include <cstdint>
#include <string>

class OBRegistry;

class HXWPTOCRepEntryAccessibilityElement : public UXAccessibilityElement {
public:
    // "initWithParentTOCRep:linkField:textRange:indexInTOC:"
    static Ref<HXWPTOCRepEntryAccessibilityElement> makeWithParentTOCRep_linkField_textRange_indexInTOC(OBObject* rep, OBObject* linkField,
                                                                                                       OBRange textRange, uint64_t index);

    Ref<OBObject> parentTOCRep() const { return _parentTOCRep.lock(); }
    void setParentTOCRep(OBObject* rep);
    OBObject* linkField() const noexcept { return _linkField.get(); }
    OBRange textRange() const noexcept { return _textRange; }
    uint64_t index() const noexcept { return _index; }
    void setIndex(uint64_t index) { _index = index; }

    // The chapter tile's landscape entry at the line's index; none past the entries or outside the browser.
    Ref<OBObject> tileModelEntry() const;
    std::string accessibilityValue() const;
    bool accessibilityActivate();
    GFRect accessibilityFrame() const;

    static void obRegister(OBRegistry&);

private:
    HXWPTOCRepEntryAccessibilityElement() = default;

    Weak<OBObject> _parentTOCRep;
    Ref<OBObject> _linkField;
    OBRange _textRange{};
    uint64_t _index = 0;
};
