#pragma once
// The open of an audiobook from its cover into the now-playing screen, and its close back: the whole screen
// is scaled so that its own artwork lies on the shelf's cover and grows to full size while cover and artwork
// cross over; then the controls and the toolbar fade in. The screen answers "FLAudiobookOpenTransitioning"
// (asked by name: the now-playing screen is another library's) and reports its first layout through
// `bookContentDidLoad`.

#include "app/shell/presenting/FLBookOpenAnimator.h"

class UXMediaTimingFunction;

class FLAudiobookOpenAnimator : public FLBookOpenAnimator {
public:
    // "initOpening:"
    static Ref<FLAudiobookOpenAnimator> initOpening(bool opening);

    bool contentLoaded() const noexcept { return _contentLoaded; }
    bool waitingForContentLoaded() const noexcept { return _waitingForContentLoaded; }
    UXImageView* backgroundView() const noexcept { return _backgroundView.get(); }
    GFRect coverToFrame() const noexcept { return _coverToFrame; }
    GFPoint audiobookToCenter() const noexcept { return _audiobookToCenter; }
    GFAffineTransform audiobookToTransform() const noexcept { return _audiobookToTransform; }
    // The now-playing screen: the first visible child of the book's side adopting "FLAudiobookOpenTransitioning".
    UXViewController* audiobookViewController() const;
    // Fits the screen's artwork into the shelf's cover.
    double animationScale() const;

    double zoomDuration() const;
    double controlsFadeInDelay() const;
    double controlsFadeDuration() const;
    double toolbarFadeDuration() const;
    static UXMediaTimingFunction* zoomTimingFunction();
    static UXMediaTimingFunction* fadeTimingFunction();

    void bookContentDidLoad() override;
    static void obRegister(OBRegistry&);

protected:
    explicit FLAudiobookOpenAnimator(bool opening) : FLBookOpenAnimator(opening) {}
    double duration() override;
    void animateNonInteractive() override;
    void animateInteractive() override;
    void teardownViews(bool finished) override;
    bool animatesCoverBounds() const override { return true; }

private:
    void setupViews();
    void zoomChanges();
    void toolbarChanges();
    void setControlsAlpha(double alpha);
    void setToolbarAlpha(double alpha);
    void finish();
    void updateWhitePoint();

    bool _contentLoaded = false, _waitingForContentLoaded = false, _customArtwork = false;
    Ref<UXImageView> _backgroundView;
    double _backgroundToAlpha = 0, _bookContainerToAlpha = 1, _controlsToAlpha = 1, _toolbarToAlpha = 1, _coverToAlpha = 0,
           _coverShadowToAlpha = 0;
    GFRect _coverToFrame{};
    GFPoint _audiobookToCenter{};
    GFAffineTransform _audiobookToTransform{};
};
