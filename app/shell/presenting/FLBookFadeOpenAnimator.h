#pragma once
// The open and close of PDF books: the cover flies from the shelf onto the page's frame and dissolves into
// the page's image, then the book fades in; a close fades the book out and flies the image back onto the
// cover. An opening waits, with no spinner, until the reader reports its content or for 5 s at most. The pinch's
// close shrinks the book onto the cover's place.

#include "app/shell/presenting/FLBookOpenAnimator.h"

class UXMediaTimingFunction;

class FLBookFadeOpenAnimator : public FLBookOpenAnimator {
public:
    // "initOpening:"
    static Ref<FLBookFadeOpenAnimator> initOpening(bool opening);

    // A reader that never reports its content holds the opening back this long at most.
    static constexpr double kContentWaitLimit = 5;

    bool contentLoaded() const noexcept { return _contentLoaded; }
    bool waitingForContentLoaded() const noexcept { return _waitingForContentLoaded; }
    UXView* contentView() const noexcept { return _contentView.get(); }
    GFSize contentImageSize() const noexcept { return _contentImageSize; }
    GFRect contentFrame() const noexcept { return _contentFrame; }
    // The book's reader when it is a thumbnail book (the PDF and picture-book readers), else null.
    UXViewController* thumbnailBookViewController() const;

    static double zoomDuration();
    static double minibarSlideDuration();
    static double fadeDuration();
    static double interactiveFadeDuration();
    static UXMediaTimingFunction* zoomTimingFunction();

    void bookContentDidLoad() override;
    static void obRegister(OBRegistry&);

protected:
    explicit FLBookFadeOpenAnimator(bool opening) : FLBookOpenAnimator(opening) {}
    double duration() override;
    void animateNonInteractive() override;
    void animateInteractive() override;
    void teardownViews(bool finished) override;

private:
    Ref<UXImage> contentImage(UXView* transitionContentView) const;
    UXView* transitionContentView() const;
    void setupViews();
    void teardownContentViews();
    // Centres the page image on the rectangle, scaled uniformly to fit inside it.
    void setContentScaleAndPositionForFrame(GFRect frame);

    bool _contentLoaded = false, _waitingForContentLoaded = false;
    Ref<UXView> _contentView;
    GFSize _contentImageSize{};
    GFRect _contentFrame{};
};
