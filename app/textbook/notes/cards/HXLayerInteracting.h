#pragma once
// "HXLayerInteracting": a layer drawn in place of a control while its card moves, swapped into a real view
// (a scroll view, a button) while the card rests on top of the deck.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class UXView;

class HXLayerInteracting {
public:
    virtual ~HXLayerInteracting() = default;
    // The view to stand where the layer stands, or null when the layer does not swap.
    virtual Ref<UXView> swapIntoView(const OBDictionary* options) = 0;
    // Puts the layer back into use, given the view swapIntoView made.
    virtual void swapOutOfView(UXView* view) = 0;
};
