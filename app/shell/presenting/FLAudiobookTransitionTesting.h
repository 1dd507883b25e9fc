/*
 * Provides a now-playing controller with fixed geometry for driving transitions in tests. make()
 * registers the class and its selectors on first use, and build() later creates the subviews. The
 * view's frame must be set between the two, because the background copies the view's bounds. The
 * transition methods hand out what build() created, so they are of use only after it.
 */
#pragma once
// For the audiobook animators' tests: a stand-in for the now-playing screen that answers, by name, what
// the animators ask of it ("FLAudiobookOpenTransitioning").

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXViewController.h"

#include <initializer_list>

namespace presentingtest {

// A screen that answers what the animator asks of a now-playing screen: artwork at (184, 200, 400, 400)
// of a 768 x 1024 view, a background, two controls and a toolbar button shown at 0.8.
class TNowPlaying : public UXViewController {
public:
    Ref<UXImageView> background, artwork;
    Ref<UXView> control1, control2, button;
    // A test may set this to change the answer of transitionHasCustomArtwork().
    bool customArtwork = false;
    static Ref<TNowPlaying> make() {
        // The static initialiser registers the class once, however many screens are made, and does
        // so before the first controller is created.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TNowPlaying, UXViewController>("TNowPlaying")
                .adopts("FLBookOpenTransitioning")
                .adopts("FLAudiobookOpenTransitioning")
                .exposed("transitionContentView", &TNowPlaying::transitionContentView)
                .exposed("transitionCoverFrame", &TNowPlaying::transitionCoverFrame)
                .exposed("transitionCurrentCoverImage", &TNowPlaying::transitionCurrentCoverImage)
                .exposed("transitionBackgroundImageView", &TNowPlaying::transitionBackgroundImageView)
                .exposed("transitionToolbarViews", &TNowPlaying::transitionToolbarViews)
                .exposed("transitionControlsViews", &TNowPlaying::transitionControlsViews)
                .exposed("transitionHasCustomArtwork", &TNowPlaying::transitionHasCustomArtwork)
                .exposed("transitionToolbarAlpha", &TNowPlaying::transitionToolbarAlpha);
            return true;
        }();
        (void)once;
        return UXViewController::makeController<TNowPlaying>();
    }
    void build() {
        background = UXImageView::make(view()->bounds());
        // The centre is (384, 400): in the middle of a 768 wide view, and 112 above the centre of
        // a 1024 high one. The tests' expected positions depend on this.
        artwork = UXImageView::make({{184, 200}, {400, 400}});
        control1 = UXView::make({{0, 700}, {768, 40}});
        control2 = UXView::make({{0, 800}, {768, 40}});
        button = UXView::make({{20, 30}, {44, 44}});
        // Added from back to front, so the background lies behind everything else.
        for (UXView* v : std::initializer_list<UXView*>{background.get(), artwork.get(), control1.get(), control2.get(), button.get()}) view()->addSubview(v);
    }
    UXView* transitionContentView() { return view(); }
    // Repeats the artwork's frame from build(); the two must change together.
    GFRect transitionCoverFrame() { return {{184, 200}, {400, 400}}; }
    // Reads through artwork, so build() must have run.
    Ref<UXImage> transitionCurrentCoverImage() { return artwork->image(); }
    UXView* transitionBackgroundImageView() { return background.get(); }
    OBArray transitionToolbarViews() { return {OBValue(Ref<OBObject>(button))}; }
    OBArray transitionControlsViews() { return {OBValue(Ref<OBObject>(control1)), OBValue(Ref<OBObject>(control2))}; }
    bool transitionHasCustomArtwork() { return customArtwork; }
    // Being below 1, this lets a test tell a toolbar that stops at the reported alpha from one
    // that fades in fully.
    double transitionToolbarAlpha() { return 0.8; }
};

}  // namespace presentingtest
