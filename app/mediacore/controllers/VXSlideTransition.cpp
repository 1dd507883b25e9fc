/*
 * Moves two views along one axis in three steps: prepare puts the incoming view one width or
 * height off its place, perform gives it the outgoing view's frame while that view moves off the
 * opposite side and fades, and cleanup makes the outgoing view opaque again. Both moves use
 * offsetFor with opposite signs, so the two views travel the same way.
 */
#include "app/mediacore/controllers/VXSlideTransition.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VXSlideTransition);

VXSlideTransition::VXSlideTransition() : VXViewControllerTransition(false) { setDuration(0.3f); }

Ref<VXTransition> VXSlideTransition::impl_copy() const {
    Ref<VXTransition> copy =
        obSendSuper<Ref<VXTransition>>(this, obClassOf<VXViewControllerTransition>(), OB_SEL("copyWithZone:"));
    // The super call copies what the base class knows; the slide type has to be carried over here
    // or the copy would fall back to type 0.
    if (auto* c = dynamic_cast<VXSlideTransition*>(copy.get())) c->_type = _type;
    return copy;
}

// Replaces one coordinate and keeps the other. With type 0, a width of 320 and no reversal, sign 1
// gives x = -320 for the incoming view and sign -1 gives x = 320 for the outgoing one; reversing
// swaps them. An unknown type leaves the origin alone.
GFPoint VXSlideTransition::offsetFor(GFRect frame, GFFloat sign) const {
    GFFloat s = reverse() ? -sign : sign;
    switch (_type) {
    case 0: return {-s * frame.size.width, frame.origin.y};
    case 1: return {s * frame.size.width, frame.origin.y};
    case 2: return {frame.origin.x, -s * frame.size.height};
    case 3: return {frame.origin.x, s * frame.size.height};
    default: return frame.origin;
    }
}

void VXSlideTransition::impl_prepareTransition() {
    obSendSuper<void>(this, obClassOf<VXViewControllerTransition>(), OB_SEL("prepareTransition"));
    UXView* to = toView();
    if (!to) return;
    GFRect frame = to->frame();
    GFRect bounds = to->bounds();
    frame.origin = offsetFor({frame.origin, bounds.size}, 1);
    to->setFrame(frame);
}

void VXSlideTransition::impl_performTransition() {
    UXView* to = toView();
    UXView* from = fromView();
    if (!to || !from) return;
    GFRect outgoing = from->frame();
    to->setFrame(outgoing);
    if (_type >= 0 && _type <= 3) {
        // Read after the incoming view took the outgoing frame, so the distance matches the size
        // it has now, not the one it was prepared with.
        GFRect bounds = to->bounds();
        outgoing.origin = offsetFor({outgoing.origin, bounds.size}, -1);
        from->setFrame(outgoing);
    }
    from->setAlpha(0);
}

void VXSlideTransition::impl_cleanupTransition() {
    // Fetched before the super call, so the view that was faded gets its alpha back even if that
    // call changes what fromView() returns.
    UXView* from = fromView();
    obSendSuper<void>(this, obClassOf<VXViewControllerTransition>(), OB_SEL("cleanupTransition"));
    if (from) from->setAlpha(1);
}

void VXSlideTransition::obRegister(OBRegistry& r) {
    r.def<VXSlideTransition, VXViewControllerTransition>("VXSlideTransition")
        .dispatched("copyWithZone:", &VXSlideTransition::impl_copy)
        .dispatched("prepareTransition", &VXSlideTransition::impl_prepareTransition)
        .dispatched("performTransition", &VXSlideTransition::impl_performTransition)
        .dispatched("cleanupTransition", &VXSlideTransition::impl_cleanupTransition)
        .ivar("_type", &VXSlideTransition::_type)
        .property("type", &VXSlideTransition::type, &VXSlideTransition::setType);
}
