#pragma once
// Where a drawable of a table-of-contents page goes: every one the base does not place itself floats on the
// page, in the page drawable list in the order its element ended.

#include "app/import/styles/PFXDrawablePlacement.h"

class OBRegistry;
class PFXHtmlReaderState;

class PFQWTocConfigDrawablePlacement : public PFXDrawablePlacement {
public:
    static Ref<PFQWTocConfigDrawablePlacement> makeWithDrawable(PFXDrawablePlacementVendor* drawable);

    // "cacheDrawable:readerState:": appended to the state's page drawable list.
    static void cacheDrawable_readerState(const Ref<OBObject>& drawable, PFXHtmlReaderState* state);
    // Floats on the page: a drawable with no page (no `head`) is still listed.
    static void floatOnPage(const Ref<OBObject>& drawable, PFXHtmlReaderState* state);
    void mapNonChildPlacementModeWithState(PFXHtmlReaderState* state) override;
    void mapNonChildResults_withState(const std::vector<Ref<OBObject>>& infos, PFXHtmlReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    explicit PFQWTocConfigDrawablePlacement(PFXDrawablePlacementVendor* drawable) : PFXDrawablePlacement(drawable) {}
};
