#pragma once
// The open of an audiobook shown with its large cover: a window grows from the cover's frame to the whole
// screen, uncovering a picture of the now-playing screen, while the cover flies onto the screen's artwork,
// dissolves into it and fades away. The slide animator's sequence (its pause, the spinner and the 5 s limit
// for the screen's report) stays; only its two phases change.

#include "app/shell/presenting/FLBookSlideOpenAnimator.h"

class FLAudiobookSlideOpenAnimator : public FLBookSlideOpenAnimator {
public:
    // "initOpening:"
    static Ref<FLAudiobookSlideOpenAnimator> initOpening(bool opening);

    UXView* currentCoverView() const noexcept { return _currentCoverView.get(); }
    UXView* contentView() const noexcept { return _contentView.get(); }
    GFRect contentFrame() const noexcept { return _contentFrame; }
    UXView* revealClipView() const noexcept { return _contentClipView.get(); }
    bool landscape() const;
    // The book's reader when it is a now-playing screen ("FLAudiobookOpenTransitioning"), else null.
    UXViewController* audiobookViewController() const;
    // The screen's artwork fitted into the container, centred.
    GFRect zoomedCoverFrame() const override;
    static double coverFadeDuration();

    static void obRegister(OBRegistry&);

protected:
    explicit FLAudiobookSlideOpenAnimator(bool opening) : FLBookSlideOpenAnimator(opening) {}
    bool animatesCoverBounds() const override { return true; }
    bool wantsCoverShadow() const override { return !skipZoomPhase(); }
    void zoom(std::function<void()> completion) override;
    void reveal(std::function<void()> completion) override;
    void teardownViews(bool finished) override;

private:
    GFRect artworkFrame() const;
    void setupViewsForReveal();
    void removeRevealViews();

    Ref<UXView> _currentCoverView, _contentView, _contentClipView;
    GFRect _contentFrame{};
};
