#pragma once
// Stands for the full-screen movie in the expand and collapse runs: the
// destination of the opening (the movie view's own layer is where the page's
// movie lands) and the source of the closing (the player's view moves back
// onto the page). The movie view makes it and clears it in its teardown.

#include "app/textbook/widgets/HXAnimatableDestination.h"
#include "app/textbook/widgets/HXAnimatableSource.h"

#include "platform/core/OBObject.h"

class HXWVynExpandedMovieViewController;
class OBRegistry;

class HXWVynExpandedMovieAnimationDelegate : public OBObject, public HXAnimatableSource, public HXAnimatableDestination {
public:
    // "initWithMovieViewController:"
    static Ref<HXWVynExpandedMovieAnimationDelegate> makeWithMovieViewController(HXWVynExpandedMovieViewController* controller);

    // Not owned.
    HXWVynExpandedMovieViewController* movieViewController() const { return _movieViewController.lock().get(); }
    void setMovieViewController(HXWVynExpandedMovieViewController* controller);

    // HXAnimatableSource.
    bool shouldAnimateTargetLayer(OBObject*) override { return false; }
    bool shouldFadeOutAnimationLayer(OBObject*) override { return false; }
    UXLayer* animationLayer() override;
    UXLayer* shadowAnimationLayer() override { return nullptr; }
    GFAffineTransform freeTransform() override;
    bool enforceAnimationLayer() override { return true; }

    // HXAnimatableDestination.
    bool shouldFadeInTargetLayer(OBObject*) override { return false; }
    UXLayer* targetLayer() override;
    bool shouldAnimateToFit() override { return true; }
    void reparentTargetLayerIfBackedByView(OBObject* animationController) override;

    static void obRegister(OBRegistry&);

private:
    HXWVynExpandedMovieAnimationDelegate() = default;
    Weak<HXWVynExpandedMovieViewController> _movieViewController;
};
