#pragma once
// Where a drawable of an EPUB-variant document goes: inline at the end of the
// current storage inside a block (`p`, a heading, `li`), and a `table` outside
// one; any other drawable is placed by reference (mode 3) and, without a
// reference, not at all: it stays a result for its parent (a figure, a widget).

#include "app/import/styles/PFXDrawablePlacement.h"

class OBRegistry;

class PFEIDrawablePlacement : public PFXDrawablePlacement {
public:
    static Ref<PFEIDrawablePlacement> makeWithDrawable(PFXDrawablePlacementVendor* drawable) {
        return adopt(new PFEIDrawablePlacement(drawable));
    }
    void mapNonChildResults_withState(const std::vector<Ref<OBObject>>&, PFXHtmlReaderState*) override {}
    void mapNonChildPlacementModeWithState(PFXHtmlReaderState* state) override;
    PFSValueListRef wrapPropertyValueWithState(PFXHtmlReaderState* state) override {
        return PFXDrawablePlacement::wrapPropertyValueWithState(state);
    }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    explicit PFEIDrawablePlacement(PFXDrawablePlacementVendor* drawable) : PFXDrawablePlacement(drawable) {}
};
