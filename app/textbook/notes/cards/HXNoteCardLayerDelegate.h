#pragma once
// "HXNoteCardLayerDelegate": what a study card asks of its deck to place itself.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXNoteCardLayer;

class HXNoteCardLayerDelegate {
public:
    virtual ~HXNoteCardLayerDelegate() = default;
    // Where a shuffled card swings out to; odd tells whether its index is odd.
    virtual GFPoint shuffleOffset(bool odd) = 0;
    // How far a flown-out or filtered-out card travels.
    virtual double offscreenNoteDistance() = 0;
    virtual void noteCardWillUnsettle(HXNoteCardLayer* card) = 0;
    virtual void noteCardDidSettle(HXNoteCardLayer* card) = 0;
    // At most 4.
    virtual uint64_t noteCardLayerCount() = 0;
    virtual bool topNoteCardIsFlipped() = 0;
    virtual bool isDraggingTopCard() = 0;
    virtual GFPoint dragOffset() = 0;
};
