/*
 * Gives the table's unselected multi-select circle a tint by overriding the toolkit's image hook.
 * The tinted result sits in one process-wide slot, which the colour setter empties and the image
 * method refills on the next request.
 */
#include "app/library/booksviews/FLTintedTableView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLTintedTableView);

namespace {
// Drawn on the main thread only, as the tables that ask for it.
Ref<UXImage>& sharedTintedCircle() {
    // Held through a pointer that is never deleted, so the slot has no destructor to run at
    // process exit.
    static Ref<UXImage>* image = new Ref<UXImage>();
    return *image;
}
}  // namespace

void FLTintedTableView::setMultiselectNotCheckmarkColor(Ref<UXColor> color) {
    // A missing colour on either side counts as a difference, so even setting null over null
    // empties the slot.
    const bool differs = !_multiselectNotCheckmarkColor || !color || !_multiselectNotCheckmarkColor->isEqual(color.get());
    if (differs) sharedTintedCircle() = nullptr;
    _multiselectNotCheckmarkColor = std::move(color);
}

Ref<UXImage> FLTintedTableView::impl_multiselectNotCheckmarkImage() {
    Ref<UXImage>& cached = sharedTintedCircle();
    if (!cached) {
        Ref<UXImage> plain = obSendSuper<Ref<UXImage>>(this, obClassOf<UXTableView>(), OB_SEL("_multiselectNotCheckmarkImage"));
        // The untinted image is returned without being stored, so a table with no colour never
        // fills the slot for the others.
        if (!plain || !_multiselectNotCheckmarkColor) return plain;
        cached = plain->imageMaskWithColor(_multiselectNotCheckmarkColor.get());
    }
    return cached;
}

void FLTintedTableView::obRegister(OBRegistry& r) {
    using C = FLTintedTableView;
    r.def<C, UXTableView>("FLTintedTableView")
        .ivar("multiselectNotCheckmarkColor", &C::_multiselectNotCheckmarkColor)
        .dispatched("_multiselectNotCheckmarkImage", &C::impl_multiselectNotCheckmarkImage);
}
