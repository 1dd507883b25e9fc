#pragma once
// The rep of a page that has a page host: the page view provider made the
// host (with the page's preview) before this rep existed, and the rep takes
// it over, so the canvas shows the page's reps in the host's layers and the
// host follows the rep's frame. When the rep is removed it hands the host
// back to the provider, unless another rep took the host over meanwhile.

#include "app/textbook/documentview/HXPageLayerAndSubviewHost.h"
#include "app/textbook/layout/reps/HXPageRep.h"

class OBRegistry;

class HXHostingPageRep : public HXPageRep {
public:
    static Ref<HXHostingPageRep> make() { return adopt(new HXHostingPageRep()); }
    ~HXHostingPageRep() override;  // a host still naming this rep forgets it

    // "layerAndSubviewHost": asked of the provider the canvas controller finds, on first use.
    HXPageLayerAndSubviewHost* layerAndSubviewHost();
    bool isVisibleOnCanvas();  // "isVisibleOnCanvas": the host's visible

    static void obRegister(OBRegistry&);

private:
    HXHostingPageRep() = default;
    bool impl_drawsPageBackground() { return false; }  // the host's container view is the page
    void impl_updateFromLayout();
    void impl_willBeRemoved();
    // The host's frame follows the rep's, in the canvas's scale; on the main thread only.
    void updateHostGeometry();

    Ref<HXPageLayerAndSubviewHost> _layerAndSubviewHost;
};
