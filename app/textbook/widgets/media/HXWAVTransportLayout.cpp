/*
 * Ties an audio widget's bar to the layout tree by passing layout events on to the transport
 * controller. The controller supplies the geometry, hears when the layout gains a parent, and owns
 * the bar that validation places on the canvas. The link to it is weak, so each step looks it up
 * afresh and copes with its absence.
 */
#include "app/textbook/widgets/media/HXWAVTransportLayout.h"

#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWAVTransportUI.h"
#include "app/textbook/widgets/media/HXWMovieLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXWAVTransportLayout);

// The layout stands for no info of its own, hence the null; what it needs comes from the
// controller set afterwards.
Ref<HXWAVTransportLayout> HXWAVTransportLayout::make() {
    Ref<HXWAVTransportLayout> layout = adopt(new HXWAVTransportLayout());
    layout->initWithInfo(nullptr);
    return layout;
}

HXWAVTransportLayout::~HXWAVTransportLayout() = default;

HXWAVTransportController* HXWAVTransportLayout::transportController() const { return _transportController.lock().get(); }

// Held weakly: this layout does not keep the controller alive, and transportController() gives
// null once it is gone.
void HXWAVTransportLayout::setTransportController(HXWAVTransportController* controller) {
    _transportController = Weak<HXWAVTransportController>(controller);
}

OBClass* HXWAVTransportLayout::impl_repClassOverride() { return obClassNamed("HXWAVTransportRep"); }

// Empty geometry stands in both when there is no controller and when the controller returns none,
// so callers get an object either way.
Ref<RVDLayoutGeometry> HXWAVTransportLayout::impl_computeLayoutGeometry() {
    if (HXWAVTransportController* controller = transportController())
        if (Ref<RVDLayoutGeometry> g = controller->computeLayoutGeometryForTransportLayout(this)) return g;
    return RVDLayoutGeometry::empty();
}

// Also runs when the parent becomes null; the check keeps a removal from being reported as an
// addition.
void HXWAVTransportLayout::impl_parentDidChange() {
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("parentDidChange"));
    if (parent())
        if (HXWAVTransportController* controller = transportController()) controller->wasAddedToCanvas();
}

// The superclass goes first, so the bar is placed from the frame as validation leaves it.
void HXWAVTransportLayout::impl_validate() {
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("validate"));
    layoutTransportUI();
}

// The bar is laid out again only when the widget moved on the canvas view.
void HXWAVTransportLayout::layoutTransportUI() {
    HXWAVTransportController* controller = transportController();
    auto* ui = controller ? dynamic_cast<HXWAVTransportUI*>(controller->transportUI()) : nullptr;
    // Without a bar, a layout controller or an RVDCanvas there is nowhere to place anything, and
    // the call ends without effect.
    auto* canvas = ui && layoutController() ? dynamic_cast<RVDCanvas*>(layoutController()->canvas()) : nullptr;
    if (!canvas) return;
    const GFRect rect = canvas->convertUnscaledToBoundsRect(frameInRoot());
    // The last rectangle is kept in the bar, not here. A newly made bar starts at the zero
    // rectangle, so it gets laid out even if the widget itself has not moved.
    if (rect == ui->layoutRect()) return;
    // Must come before i_layout, which computes the bar's frame from this stored rectangle.
    ui->setLayoutRect(rect);
    ui->i_layout();
}

void HXWAVTransportLayout::obRegister(OBRegistry& r) {
    using C = HXWAVTransportLayout;
    r.def<C, RVDLayout>("HXWAVTransportLayout")
        .factory([] { return Ref<OBObject>(make()); })
        .adopts("HXWControl")
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("parentDidChange", &C::impl_parentDidChange)
        .dispatched("validate", &C::impl_validate)
        .exposed("transportController", &C::transportController)
        .exposed("layoutTransportUI", &C::layoutTransportUI);
}
