/*
 * Keeps a list of views with the rep each was added for, and places them in whatever container
 * view the host offers at that moment. Adding enters the view in the list first and then hands it
 * to the container. Without a container the list alone records it, and its layer is given out when
 * the alternate layers are asked for. The host is held weakly and asked afresh each time, so its
 * death or a teardown has the same effect as a host without a view.
 */
#include "RVDCanvasSubviewsController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(RVDCanvasSubviewsController);

Ref<RVDCanvasSubviewsController> RVDCanvasSubviewsController::makeWithLayerAndSubviewHost(OBObject* host) {
    Ref<RVDCanvasSubviewsController> made = adopt(new RVDCanvasSubviewsController());
    made->_host = Weak<OBObject>(host);
    return made;
}

UXView* RVDCanvasSubviewsController::containerView() const {
    // A cast of null gives null, so a dead host, a forgotten one and one of another class all end
    // as no container.
    auto* host = dynamic_cast<RVDLayerAndSubviewHosting*>(_host.lock().get());
    return host ? host->containerView() : nullptr;
}

void RVDCanvasSubviewsController::addChildView_forRep(UXView* view, RVDRep* rep) {
    if (_tornDown || !view || !rep) {
        OB_REPORT("-[RVDCanvasSubviewsController addChildView:forRep:]", "%s", _tornDown ? "torn down" : "no view or rep");
        return;
    }
    // A view already held keeps its first entry, rep and place in the order; it is still handed to
    // the container again below.
    const bool held = std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.view.get() == view; });
    if (!held) _entries.push_back({Weak<RVDRep>(rep), rep, Ref<UXView>(view)});
    if (UXView* container = containerView()) container->addSubview(view);
}

void RVDCanvasSubviewsController::removeChildViewsForRep(RVDRep* rep) {
    std::vector<Ref<UXView>> leaving;
    std::erase_if(_entries, [&](const Entry& e) {
        if (e.repAddress != rep) return false;
        leaving.push_back(e.view);
        return true;
    });
    // The views leave their superviews only once the list has dropped them, and the references
    // gathered above keep them alive until then.
    for (const Ref<UXView>& view : leaving) view->removeFromSuperview();
}

std::vector<Ref<UXView>> RVDCanvasSubviewsController::repChildViews() const {
    std::vector<Ref<UXView>> views;
    for (const Entry& e : _entries) views.push_back(e.view);
    return views;
}

std::vector<Ref<UXLayer>> RVDCanvasSubviewsController::updateAlternateLayersForViews() {
    std::vector<Ref<UXLayer>> layers;
    if (containerView()) return layers;
    for (const Entry& e : _entries) layers.push_back(Ref<UXLayer>(e.view->layer()));
    return layers;
}

void RVDCanvasSubviewsController::teardown() {
    _tornDown = true;
    _host = nullptr;
}

void RVDCanvasSubviewsController::obRegister(OBRegistry& r) {
    using C = RVDCanvasSubviewsController;
    r.def<C, OBObject>("RVDCanvasSubviewsController")
        .exposed("layerAndSubviewHost", &C::layerAndSubviewHost)
        .exposed("addChildView:forRep:", &C::addChildView_forRep)
        .exposed("removeChildViewsForRep:", &C::removeChildViewsForRep)
        .exposed("repChildViews", &C::repChildViews)
        .exposed("updateAlternateLayersForViews", &C::updateAlternateLayersForViews)
        .exposed("teardown", &C::teardown);
}
