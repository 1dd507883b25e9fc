#pragma once
// What the audiobook open and close animations read from the screen they open
// or close (the runtime protocol "FLAudiobookOpenTransitioning", on
// "FLBookOpenTransitioning" for the content view).

#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

class UXImage;
class UXImageView;
class UXView;

class FLAudiobookOpenTransitioning {
public:
    virtual ~FLAudiobookOpenTransitioning() = default;

    // "transitionContentView" (FLBookOpenTransitioning's): the view the animation moves.
    virtual UXView* transitionContentView() = 0;
    // "transitionCurrentCoverImage"
    virtual Ref<UXImage> transitionCurrentCoverImage() = 0;
    // "transitionCoverFrame": in the screen's view.
    virtual GFRect transitionCoverFrame() = 0;
    // "transitionBackgroundImageView"
    virtual UXView* transitionBackgroundImageView() = 0;
    // "transitionToolbarViews", "transitionControlsViews": views, faded in or out.
    virtual OBArray transitionToolbarViews() = 0;
    virtual double transitionToolbarAlpha() = 0;
    virtual OBArray transitionControlsViews() = 0;
    // "transitionHasCustomArtwork": a chapter's own artwork shows instead of the cover.
    virtual bool transitionHasCustomArtwork() = 0;
};
