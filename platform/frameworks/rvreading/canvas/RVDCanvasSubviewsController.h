#pragma once
// The views reps put over the canvas (a movie's player view, a web page), kept
// for a layer-and-subview host: each goes into the host's container view; a
// host without a view has none, and the view's layer stands in for it
// instead, among the host's alternate layers. A rep takes its views back when
// it is removed; views still held at the host's teardown were never taken back.
// Main thread only.

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;
class RVDRep;
class UXLayer;
class UXView;

class RVDCanvasSubviewsController : public OBObject {
public:
    // "initWithLayerAndSubviewHost:": the host (an RVDLayerAndSubviewHosting) is not held.
    static Ref<RVDCanvasSubviewsController> makeWithLayerAndSubviewHost(OBObject* host);

    OBObject* layerAndSubviewHost() const { return _host.lock().get(); }
    // "addChildView:forRep:": after teardown, or without a view or rep, nothing is added (reported).
    void addChildView_forRep(UXView* view, RVDRep* rep);
    // "removeChildViewsForRep:": the rep's views leave their superviews and are forgotten.
    void removeChildViewsForRep(RVDRep* rep);
    // "repChildViews": every view held, in the order added.
    std::vector<Ref<UXView>> repChildViews() const;
    // "updateAlternateLayersForViews": the layers that stand in for views with no container view to go into,
    // in the order added (none when the host has a container view).
    std::vector<Ref<UXLayer>> updateAlternateLayersForViews();
    // "teardown": the host is forgotten; views stay held until their reps take them back.
    void teardown();
    bool isTornDown() const noexcept { return _tornDown; }

    static void obRegister(OBRegistry&);

private:
    RVDCanvasSubviewsController() = default;
    UXView* containerView() const;

    struct Entry {
        Weak<RVDRep> rep;
        const RVDRep* repAddress;
        Ref<UXView> view;
    };
    Weak<OBObject> _host;
    std::vector<Entry> _entries;
    bool _tornDown = false;
};
