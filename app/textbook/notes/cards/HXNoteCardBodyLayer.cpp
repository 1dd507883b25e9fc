/*
 * Gives card bodies their shared layout context and their sizing; a new context only marks the
 * body for layout.
 */
#include "HXNoteCardBodyLayer.h"

#include "HXNoteCardLayoutContext.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXNoteCardBodyLayer);

// Defined here, where the included header makes the type held by _layoutContext complete.
HXNoteCardBodyLayer::HXNoteCardBodyLayer() = default;
HXNoteCardBodyLayer::~HXNoteCardBodyLayer() = default;

Ref<HXNoteCardBodyLayer> HXNoteCardBodyLayer::make() { return adopt(new HXNoteCardBodyLayer()); }

void HXNoteCardBodyLayer::setLayoutContext(HXNoteCardLayoutContext* context) {
    if (_layoutContext.get() == context) return;
    _layoutContext = Ref<HXNoteCardLayoutContext>(context);
    setNeedsLayout();
}

// The current size is the proposal handed to sizeThatFits, so a caller sets the frame first. The
// origin is kept, and a body that does not override sizeThatFits keeps its size too.
void HXNoteCardBodyLayer::sizeToFit() {
    GFRect b = bounds();
    const GFPoint origin = frame().origin;
    b.size = sizeThatFits(b.size);
    setFrame({origin, b.size});
}

void HXNoteCardBodyLayer::obRegister(OBRegistry& r) {
    using C = HXNoteCardBodyLayer;
    r.def<C, RVDNoDefaultImplicitActionLayer>("HXNoteCardBodyLayer")
        .factory([] { return Ref<OBObject>(C::make()); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .ivar("_layoutContext", &C::_layoutContext)
        .exposed("shouldForceCentered", &C::shouldForceCentered)
        .exposed("sizeToFit", &C::sizeToFit)
        .exposed("contentFrame", &C::contentFrame);
}
