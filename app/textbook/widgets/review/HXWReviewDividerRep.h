#pragma once
// Draws a review page's divider: its layer filled black at 15 %, never less
// than one point high on the scaled canvas, so the line stays at small scales.

#include "platform/frameworks/rvreading/canvas/RVDRep.h"

class HXWReviewDividerRep : public RVDRep {
public:
    static constexpr double kAlpha = 0.15;

    // The base's frame with its height raised to at least 1.
    GFRect layerFrameInScaledCanvas() const;  // "layerFrameInScaledCanvas"
    void didUpdateLayer(UXLayer* layer);      // "didUpdateLayer:"

    static void obRegister(OBRegistry&);

private:
    HXWReviewDividerRep() = default;
    void impl_updateFromLayout();
    bool impl_directlyManagesLayerContent() { return true; }
};
