/*
 * Answers an animation run's questions about the full-screen movie: which layer moves, where it
 * lands and where the views belong afterwards. Each answer is worked out anew from the weakly held
 * movie view controller, so a pinch that starts or a player that changes shows in the next answer.
 * Once that controller is cleared or gone, the layers are null, the transform is the identity and
 * reparenting does nothing.
 */
#include "app/textbook/widgets/media/HXWVynExpandedMovieAnimationDelegate.h"

#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"
#include "app/textbook/widgets/media/HXWVynExpandedMovieViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWVynExpandedMovieAnimationDelegate);

namespace {
// Asking must not load a view as a side effect, so a player whose view is not loaded yet counts as
// having none.
UXView* playerViewOf(HXWVynExpandedMovieViewController* controller) {
    HXAVPlayerViewController* player = controller ? controller->moviePlayerViewController() : nullptr;
    return player ? player->viewIfLoaded() : nullptr;
}

HXWFreeTransformController* transformingController(HXWVynExpandedMovieViewController* controller) {
    HXWFreeTransformController* ftc = controller ? controller->freeTransformController() : nullptr;
    return ftc && ftc->isFreeTransformInProgress() ? ftc : nullptr;
}
}  // namespace

Ref<HXWVynExpandedMovieAnimationDelegate> HXWVynExpandedMovieAnimationDelegate::makeWithMovieViewController(
    HXWVynExpandedMovieViewController* controller) {
    Ref<HXWVynExpandedMovieAnimationDelegate> d = adopt(new HXWVynExpandedMovieAnimationDelegate());
    d->setMovieViewController(controller);
    return d;
}

void HXWVynExpandedMovieAnimationDelegate::setMovieViewController(HXWVynExpandedMovieViewController* controller) {
    _movieViewController = Weak<HXWVynExpandedMovieViewController>(controller);
}

UXLayer* HXWVynExpandedMovieAnimationDelegate::animationLayer() {
    HXWVynExpandedMovieViewController* controller = movieViewController();
    // During a pinch the movie is on screen in the lifted layer, so a run has to start from there.
    // With no lifted layer the player's own layer serves.
    if (HXWFreeTransformController* ftc = transformingController(controller))
        if (UXLayer* lifted = ftc->freeTransformLayer()) return lifted;
    UXView* player = playerViewOf(controller);
    return player ? player->layer() : nullptr;
}

GFAffineTransform HXWVynExpandedMovieAnimationDelegate::freeTransform() {
    // The same test as in animationLayer(), so the transform belongs to the pinch that lifted the
    // layer.
    HXWFreeTransformController* ftc = transformingController(movieViewController());
    return ftc ? ftc->currentTransform() : GFAffineTransformIdentity;
}

UXLayer* HXWVynExpandedMovieAnimationDelegate::targetLayer() {
    HXWVynExpandedMovieViewController* controller = movieViewController();
    UXView* view = controller ? controller->viewIfLoaded() : nullptr;
    return view ? view->layer() : nullptr;
}

// The run moved the layers about; the views go back where the full-screen movie keeps them.
void HXWVynExpandedMovieAnimationDelegate::reparentTargetLayerIfBackedByView(OBObject*) {
    HXWVynExpandedMovieViewController* controller = movieViewController();
    UXView* view = controller ? controller->viewIfLoaded() : nullptr;
    if (!view) return;
    // The inner view goes first: the player into the movie view, then the movie view into the
    // host's root. Without a root the movie view stays where it is.
    if (UXView* player = playerViewOf(controller)) view->addSubview(player);
    if (UXView* root = controller->rootSuperview()) root->addSubview(view);
}

void HXWVynExpandedMovieAnimationDelegate::obRegister(OBRegistry& r) {
    using C = HXWVynExpandedMovieAnimationDelegate;
    // Callers that work by selector name depend on these strings, so a renamed method must keep
    // its string.
    r.def<C, OBObject>("HXWVynExpandedMovieAnimationDelegate")
        .adopts("HXAnimatableSource")
        .adopts("HXAnimatableDestination")
        .exposed("movieViewController", &C::movieViewController)
        .exposed("shouldAnimateTargetLayer:", &C::shouldAnimateTargetLayer)
        .exposed("shouldFadeOutAnimationLayer:", &C::shouldFadeOutAnimationLayer)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("enforceAnimationLayer", &C::enforceAnimationLayer)
        .exposed("shouldFadeInTargetLayer:", &C::shouldFadeInTargetLayer)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("shouldAnimateToFit", &C::shouldAnimateToFit)
        .exposed("reparentTargetLayerIfBackedByView:", &C::reparentTargetLayerIfBackedByView);
}
