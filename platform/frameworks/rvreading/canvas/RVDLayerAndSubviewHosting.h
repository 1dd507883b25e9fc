#pragma once
// A place besides the canvas where a rep and everything below it show: the
// rep answers "layerAndSubviewHost" (protocol
// RVDRepLayerAndSubviewHostingProvider) with a host, and the canvas then
// tiles that subtree's layers in the host's tiling layer instead of its own
// and marks the host's tiles when those reps redraw. A rep hands its host back
// when it is removed; the canvas then forgets the layers it put there.

#include "platform/core/OBObject.h"

class RVDRep;
class RVDTilingHostingLayer;
class UXView;

inline constexpr const char* RVDLayerAndSubviewHostingProtocol = "RVDLayerAndSubviewHosting";
inline constexpr const char* RVDRepLayerAndSubviewHostingProviderProtocol = "RVDRepLayerAndSubviewHostingProvider";

class RVDLayerAndSubviewHosting {
public:
    virtual ~RVDLayerAndSubviewHosting() = default;
    // Where the hosted reps' layers are tiled, in canvas-bounds points.
    virtual RVDTilingHostingLayer* topLevelTilingLayer() = 0;
    // Where the hosted reps' subviews go, its bounds in canvas-bounds points.
    virtual UXView* containerView() = 0;
};

// The host the rep itself answers (none when it provides none or answers one that is not a host).
RVDLayerAndSubviewHosting* RVDLayerAndSubviewHostOfRep(RVDRep* rep);
// The host the rep shows in: its own or its nearest ancestor's; none means the canvas.
RVDLayerAndSubviewHosting* RVDLayerAndSubviewHostForRep(RVDRep* rep);
