/*
 * Ends an image for the layout that is current. A gutter image is dropped in the paginated layout
 * and placed with forced bounds in the flow; other images take the generic path.
 */
#include "app/import/textbook/PFQWImage.h"

#include "app/import/textbook/PFQWContentState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWImage);

void PFQWImage::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    // An image without a placement counts as not in the gutter.
    const bool gutter = mPlacement && mPlacement->mode() == PFXDrawablePlacement::kModeGutter;
    if (gutter && state && state->paginatedIsCurrent()) return;
    mapEndElementWithState_forceBoundsComputation(streamState, gutter);
}

void PFQWImage::obRegister(OBRegistry& r) {
    r.def<PFQWImage, PFXImage>("PFQWImage").factory([] { return Ref<OBObject>(make()); });
}
