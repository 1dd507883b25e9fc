#pragma once
// Where a drawable of a glossary entry goes: inline in the text of the block around it, else floating beside
// the definition (appended to the entry body's floating infos, in document order). A table floats only when
// its CSS asks for "position: absolute". A picture whose data does not decode within the drawing layer's
// limits is left out: the entry shows nothing rather than an image it cannot draw.

#include "app/import/styles/PFXDrawablePlacement.h"

class OBRegistry;

class PFQWGlossaryDrawablePlacement : public PFXDrawablePlacement {
public:
    static Ref<PFQWGlossaryDrawablePlacement> makeWithDrawable(PFXDrawablePlacementVendor* drawable);

    // "addFloatingDrawable:withState:": one drawable info to the entry body's floating infos.
    void addFloatingDrawable_withState(OBObject* drawable, PFXHtmlReaderState* state) const;
    void mapNonChildPlacementModeWithState(PFXHtmlReaderState* state) override;
    void mapNonChildResults_withState(const std::vector<Ref<OBObject>>& infos, PFXHtmlReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    explicit PFQWGlossaryDrawablePlacement(PFXDrawablePlacementVendor* drawable) : PFXDrawablePlacement(drawable) {}
};
