/*
 * Supplies the canvas with the bar's views and passes scale changes to the transport controller.
 * Both paths go from the rep to its layout and from there to the controller, and stop quietly
 * where a link is null.
 */
#include "app/textbook/widgets/media/HXWAVTransportRep.h"

#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWAVTransportLayout.h"
#include "app/textbook/widgets/media/HXWAVTransportUI.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWAVTransportRep);

// Null when the rep belongs to another kind of layout.
HXWAVTransportLayout* HXWAVTransportRep::transportLayout() const { return dynamic_cast<HXWAVTransportLayout*>(layout()); }

void HXWAVTransportRep::addChildViewsToArray(std::vector<Ref<UXView>>* views) {
    HXWAVTransportLayout* layout = transportLayout();
    HXWAVTransportController* controller = layout ? layout->transportController() : nullptr;
    if (!controller || !views) return;
    // Comes before the placing step, which does nothing while no bar exists. If the controller
    // makes none, no views are added.
    controller->createTransportUI();
    layout->layoutTransportUI();
    // The list is returned by value and lives for the whole loop, so its references can be moved
    // out.
    if (HXWAVTransportUI* ui = controller->transportUI())
        for (Ref<UXView>& view : ui->onCanvasViews())
            if (view) views->push_back(std::move(view));
}

void HXWAVTransportRep::impl_viewScaleDidChange() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("viewScaleDidChange"));
    HXWAVTransportLayout* layout = transportLayout();
    if (HXWAVTransportController* controller = layout ? layout->transportController() : nullptr) controller->viewScaleDidChange();
}

void HXWAVTransportRep::obRegister(OBRegistry& r) {
    using C = HXWAVTransportRep;
    r.def<C, RVDContainerRep>("HXWAVTransportRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWAVTransportRep())); })
        .exposed("transportLayout", &C::transportLayout)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .dispatched("viewScaleDidChange", &C::impl_viewScaleDidChange);
}
