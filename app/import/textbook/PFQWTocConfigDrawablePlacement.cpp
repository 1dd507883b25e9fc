/*
 * Sends the drawables of a contents page to the page as floating ones. For a drawable that is not
 * a child, the mode step marks it floating, and the result step then floats each resulting info.
 * Floating does two things: it adds the info to the page, if there is one, and appends it to the
 * state's drawable list, which the body reader later copies into the z-order.
 */
#include "app/import/textbook/PFQWTocConfigDrawablePlacement.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/textbook/PFQWTocConfigState.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

OB_REGISTERS(PFQWTocConfigDrawablePlacement);

Ref<PFQWTocConfigDrawablePlacement> PFQWTocConfigDrawablePlacement::makeWithDrawable(PFXDrawablePlacementVendor* drawable) {
    return adopt(new PFQWTocConfigDrawablePlacement(drawable));
}

void PFQWTocConfigDrawablePlacement::cacheDrawable_readerState(const Ref<OBObject>& drawable, PFXHtmlReaderState* state) {
    // A null drawable or a state of another type is ignored, so the list holds no null entries
    // from this path.
    if (auto* toc = dynamic_cast<PFQWTocConfigState*>(state); toc && drawable) toc->pageDrawableList().push_back(drawable);
}

void PFQWTocConfigDrawablePlacement::floatOnPage(const Ref<OBObject>& drawable, PFXHtmlReaderState* state) {
    auto* toc = dynamic_cast<PFQWTocConfigState*>(state);
    auto* info = dynamic_cast<RVDInfo*>(drawable.get());
    // Only an RVDInfo can float; anything else is neither added to the page nor listed.
    if (!toc || !info) return;
    if (HXModelPageInfo* page = toc->pageInfo()) page->addFloatingDrawable_insertContext(Ref<RVDInfo>(info));
    cacheDrawable_readerState(drawable, state);
}

// Set whatever the element's style says; the result step below tests for this very mode.
void PFQWTocConfigDrawablePlacement::mapNonChildPlacementModeWithState(PFXHtmlReaderState*) { setMode(kModeFloating); }

void PFQWTocConfigDrawablePlacement::mapNonChildResults_withState(const std::vector<Ref<OBObject>>& infos,
                                                                  PFXHtmlReaderState* state) {
    // Children stay with the object, group or text box around them.
    if (mode() != kModeFloating) return;
    // The order of the results is kept, as it becomes their order in the drawable list.
    for (const Ref<OBObject>& info : infos) floatOnPage(info, state);
}

void PFQWTocConfigDrawablePlacement::obRegister(OBRegistry& r) {
    using C = PFQWTocConfigDrawablePlacement;
    r.def<C, PFXDrawablePlacement>("PFQWTocConfigDrawablePlacement")
        .factory([] { return Ref<OBObject>(makeWithDrawable(nullptr)); })
        .exposed("mapNonChildPlacementModeWithState:", &C::mapNonChildPlacementModeWithState)
        .exposed("mapNonChildResults:withState:", &C::mapNonChildResults_withState)
        .classMethod("cacheDrawable:readerState:", +[](Ref<OBObject> drawable, OBObject* state) {
            cacheDrawable_readerState(drawable, dynamic_cast<PFXHtmlReaderState*>(state));
        });
}
