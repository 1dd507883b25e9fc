#pragma once
// The open and close of every book but PDFs and audiobooks. Opening: the zoom (the cover flies from the
// shelf to fill the screen while the shelf darkens), a pause for the reader's content (with a spinner on
// the cover when it has to wait, shown at least 0.7 s, never waiting longer than 5 s in all), and the
// reveal (the cover slides aside off the screen and the page grows from cover size to full size). Closing
// runs the two halves backwards.

#include "app/shell/presenting/FLBookOpenAnimator.h"

class UXActivityIndicatorView;
class UXMediaTimingFunction;

class FLBookSlideOpenAnimator : public FLBookOpenAnimator {
public:
    // "initOpening:"
    static Ref<FLBookSlideOpenAnimator> initOpening(bool opening);

    bool contentLoaded() const noexcept { return _contentLoaded; }
    bool waitingForContentLoaded() const noexcept { return _waitingForContentLoaded; }
    bool dontReveal() const noexcept { return _dontReveal; }
    void setDontReveal(bool on) { _dontReveal = on; }
    bool secondHalfStarted() const noexcept { return _secondHalfStarted; }
    UXView* spinnerView() const;
    // The clip that holds the page's content during the reveal.
    UXView* contentClipView() const noexcept { return _contentClipView.get(); }
    // The spinner's side: 112 points scaled by the cover's height / 768 (aspect above 0.9) or width / 1024.
    double spinnerSide() const;
    bool isContentRevealed() override;

    static double zoomDuration();
    static double revealDuration();
    static double accessoryFadeDuration();
    static double contentTintFadeDuration();
    static double minibarSlideDuration();
    // The cover's flight and the page's reveal: each eases out hard, the reveal starting slower.
    static UXMediaTimingFunction* zoomTimingFunction();
    static UXMediaTimingFunction* revealTimingFunction();
    // Between the zoom's end and the reveal (or the spinner), and the spinner's shortest stay past its fade.
    static constexpr double kRevealPause = 0.4;
    static constexpr double kSpinnerFade = 0.3;
    static constexpr double kContentWaitLimit = 5;

    void bookContentDidLoad() override;
    static void obRegister(OBRegistry&);

protected:
    explicit FLBookSlideOpenAnimator(bool opening) : FLBookOpenAnimator(opening) {}
    double duration() override;
    void animateNonInteractive() override;
    void teardownViews(bool finished) override;
    // The two phases, each ending in its completion: a kind of book with its own moves replaces them.
    virtual void zoom(std::function<void()> completion);
    virtual void reveal(std::function<void()> completion);

private:
    void firstHalf();
    void firstHalfDone();
    void secondHalf();
    void showSpinner(bool show, std::function<void()> completion);
    void removeContentViews();

    bool _contentLoaded = false, _waitingForContentLoaded = false, _dontReveal = false, _secondHalfStarted = false;
    double _spinnerStartTime = 0;
    Ref<UXView> _spinnerView;
    Ref<UXView> _contentClipView, _contentContainerView, _contentSnapshot, _contentTintView;
};
