#pragma once
// Where a drawable of a textbook content document is placed in each layout: in
// the paginated layout floating in a page-master slot named by "-folians-slot"
// (mode 1, cached for its page's z-order by the slot's "z-index") or inline
// (mode 2); in the flow layout floating on the header page when read inside the
// flow header (mode 6), or a gutter drawable inside an anchored object's gutter
// part (mode 5). Text boxes also take their part of the document's line hints
// from "-folians-line-hints".

#include "app/import/css/PFSSlot.h"
#include "app/import/styles/PFXDrawablePlacement.h"

class OBRegistry;
class PFQWContentState;
class PFSPropertySet;
class PFXHtmlEntryMediaState;
class RVWPLineHintCollection;
class RVWPStorage;

class PFQWDrawablePlacement : public PFXDrawablePlacement {
public:
    static Ref<PFQWDrawablePlacement> makeWithDrawable(PFXDrawablePlacementVendor* drawable);

    void mapNonChildPlacementModeWithState(PFXHtmlReaderState* state) override;
    // The slot's wrap and bounds when the drawable sits in one, else the element's.
    PFSValueListRef wrapPropertyValueWithState(PFXHtmlReaderState* state) override;
    void mapBoundsWithState(PFXHtmlReaderState* state) override;
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapNonChildResults_withState(const std::vector<Ref<OBObject>>& infos, PFXHtmlReaderState* state) override;

    PFSSlot* slot() const noexcept { return mSlot.get(); }
    void setSlot(Ref<PFSSlot> slot) { mSlot = std::move(slot); }

    // The slot's declarations as a property set.
    static Ref<PFSPropertySet> propertySetOfSlot(const PFSSlot* slot);
    // "slotIdWithLayoutModeState:": "-folians-slot" when it is one identifier, else "".
    static std::string slotIdWithLayoutModeState(const PFXHtmlEntryMediaState* layout);
    // "cacheDrawable:forSlot:withContentState:": under the slot's whole-number "z-index" (else 0) in the
    // current page's drawable map; only while the paginated layout is current and no aside is around.
    static void cacheDrawable_forSlot_withContentState(const Ref<OBObject>& drawable, const PFSSlot* slot,
                                                       PFQWContentState* state);
    // "lineHintsForPropertySet:textStorage:contentState:": none without the property, with a count
    // or first hint that is negative, not a number or past the hints, or without hint data.
    static Ref<RVWPLineHintCollection> lineHintsForPropertySet_textStorage_contentState(const PFSPropertySet* properties,
                                                                                        RVWPStorage* storage,
                                                                                        PFQWContentState* state);

    static void obRegister(OBRegistry&);

private:
    explicit PFQWDrawablePlacement(PFXDrawablePlacementVendor* drawable) : PFXDrawablePlacement(drawable) {}

    Ref<PFSSlot> mSlot;
};
