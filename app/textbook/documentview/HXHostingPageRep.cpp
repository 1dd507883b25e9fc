/*
 * Ties a page's rep to the host that shows it. The host is looked up on the first call that needs
 * it and kept; from then on, layout updates pass it the rep's frame, the parent's origin and the
 * view scale. Rep and host refer to each other, so removal and destruction both check that the
 * host still names this rep before clearing that link.
 */
#include "HXHostingPageRep.h"

#include "app/textbook/documentview/HXPageViewProvider.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"

OB_REGISTERS(HXHostingPageRep);

HXHostingPageRep::~HXHostingPageRep() {
    // impl_willBeRemoved empties the member, so this matters for a rep destroyed with its host
    // still attached. It clears the link back but does not recycle the host.
    if (_layerAndSubviewHost && _layerAndSubviewHost->rep() == this) _layerAndSubviewHost->setRep(nullptr);
}

HXPageLayerAndSubviewHost* HXHostingPageRep::layerAndSubviewHost() {
    if (_layerAndSubviewHost) return _layerAndSubviewHost.get();
    RVDCanvas* c = canvas();
    // A missing canvas, another kind of controller or a delegate that is no page view provider
    // each end in a null host, and nothing is cached.
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    auto* provider = icc ? dynamic_cast<HXPageViewProvider*>(
                               icc->ancestorRepOfRep_orDelegateConformingToProtocol(this, "HXPageLayerAndSubviewHostProvider"))
                         : nullptr;
    HXPageLayerAndSubviewHost* host = provider ? provider->layerAndSubviewHostForPageInfo(dynamic_cast<HXModelPageInfo*>(info())) : nullptr;
    if (!host) return nullptr;  // asked again next time: the provider may have made it by then
    _layerAndSubviewHost = Ref<HXPageLayerAndSubviewHost>(host);
    host->setRep(this);
    // Must come after the member is set, since the update returns at once without a host. It gives
    // the host its frame now, not at the next layout.
    updateHostGeometry();
    return host;
}

// Reads the member and not layerAndSubviewHost(), so asking never starts a lookup; a rep without a
// host counts as visible.
bool HXHostingPageRep::isVisibleOnCanvas() { return !_layerAndSubviewHost || _layerAndSubviewHost->visible(); }

void HXHostingPageRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<HXPageRep>(), OB_SEL("updateFromLayout"));
    updateHostGeometry();
}

void HXHostingPageRep::updateHostGeometry() {
    if (!_layerAndSubviewHost) return;
    if (!OBThread::isMainThread()) {
        // The rep may be gone before the block runs, so it is held weakly. Frame, offset and scale
        // are read when the block runs, not when it is queued.
        Weak<HXHostingPageRep> weak(this);
        obDispatchAsync(obDispatchGetMainQueue(), [weak] {
            if (Ref<HXHostingPageRep> self = weak.lock()) self->updateHostGeometry();
        });
        return;
    }
    RVDCanvas* c = canvas();
    const GFPoint offset = parentRep() ? parentRep()->frameInUnscaledCanvas().origin : GFPoint{};
    _layerAndSubviewHost->setUnscaledFrame_unscaledLayerOffset_viewScale(frameInUnscaledCanvas(), offset,
                                                                        c ? c->viewScale() : 1);
}

void HXHostingPageRep::impl_willBeRemoved() {
    // Moving the host out first makes later geometry updates do nothing, while the local reference
    // keeps the host alive through recycle().
    Ref<HXPageLayerAndSubviewHost> host = std::move(_layerAndSubviewHost);
    if (!host || host->rep() != this) return;  // another rep took it over: only let go of it
    host->setRep(nullptr);
    host->recycle();
}

void HXHostingPageRep::obRegister(OBRegistry& r) {
    using C = HXHostingPageRep;
    r.def<C, HXPageRep>("HXHostingPageRep")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts(RVDRepLayerAndSubviewHostingProviderProtocol)
        // As the engine asks for it: any layer-and-subview host.
        .function("layerAndSubviewHost", +[](OBObject* self, OBSel) -> OBObject* {
            return static_cast<C*>(self)->layerAndSubviewHost();
        })
        .exposed("isVisibleOnCanvas", &C::isVisibleOnCanvas)
        .dispatched("drawsPageBackground", &C::impl_drawsPageBackground)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved);
}
