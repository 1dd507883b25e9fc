// The autosized canvas's delegate protocol, registered once.

#include "app/textbook/widgets/canvas/HXWAutosizedCanvasControllerDelegate.h"

#include "platform/core/OBRegistry.h"

// Describes the delegate protocol to the registry: each selector with its argument and return
// types, and whether an owner has to answer it. The required selectors mirror the virtuals of the
// C++ interface, so a changed signature has to be changed in both places.
OB_REGISTERS_FN(hxwRegisterAutosizedCanvasProtocols);

void hxwRegisterAutosizedCanvasProtocols(OBRegistry& r) {
    // Ten selectors are required, one for each pure virtual of the interface. The two optional
    // ones have no virtual there, so overriding the whole interface still leaves them unanswered.
    r.protocol(HXWAutosizedCanvasControllerDelegateProtocol)
        .required<OBObject*(OBObject*, OBObject*)>("autosizedCanvasController:geometryProviderForLayout:")
        .required<Ref<OBObject>(OBObject*, OBObject*)>("autosizedCanvasController:primaryTargetForGesture:")
        .required<GFRect(OBObject*, GFRect)>("autosizedCanvasController:adjustedBoundsRectForTopLevelBoundsRect:")
        .required<void(OBObject*)>("autosizedCanvasControllerDidResize:")
        .required<OBObject*(OBObject*, std::string, OBObject*)>("autosizedCanvasController:delegateConformingToProtocol:forRep:")
        .required<bool(OBObject*, OBObject*)>("autosizedCanvasController:allowsEditMenuForRep:")
        .required<bool(OBObject*)>("allowSelectionPopoverForAutosizedCanvasController:")
        .required<bool(OBObject*, OBObject*)>("autosizedCanvasController:allowsSelectionForRep:")
        .required<void(OBObject*)>("autosizedCanvasControllerWillLayout:")
        .required<void(OBObject*)>("autosizedCanvasControllerDidLayout:")
        .optional<bool(OBObject*)>("autosizedCanvasControllerIsRelatedCanvasScrolling:")
        .optional<void(OBObject*)>("autosizedCanvasControllerDidLayoutAndRenderOnBackgroundThread:");
}
