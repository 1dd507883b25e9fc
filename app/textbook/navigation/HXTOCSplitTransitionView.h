#pragma once
// The switch between the textbook's table of contents and a page: the contents
// (the split picture) part at one row like a pair of sliding doors, each half
// with a soft shadow on its cut edge, while the page behind (the scale picture)
// grows from 94% to full size and brightens from 0.7 over black. Reversed, the
// halves close over the page as it shrinks and dims. It runs on its own (a
// duration after a delay) or follows a progress from a pinch, and such a run is
// finished or reversed. The book view runs it forward in 0.65 seconds from the
// flow contents to the page, and reversed under the pinch from the page to them.
//
// The toolkit has no replicating layer, so the two pictures of each part are
// layers of their own: the upper band is a picture of the split view, the lower
// band the split view's layer itself; the scale picture is one layer, faded and
// scaled. The run's timers and completion hold the view weakly: a view freed
// mid-run tells no one and gives the window its touches back. Main thread only.

#include "app/textbook/documentview/HXTransitionView.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXTransform3D.h"

#include <cmath>

class OBRegistry;
class UXLayer;
class UXWindow;

class HXTOCSplitTransitionView : public HXTransitionView {
public:
    static constexpr double kSlideAnimationScalar = 0.75;
    static constexpr double kClosedScale = 0.94, kOpenScale = 0.9999;
    static constexpr double kAlphaOffsetLimit = 0.3;
    static constexpr double kClosedTranslation = 0.0001;

    static Ref<HXTOCSplitTransitionView> make(GFRect frame = GFRectZero) { return makeWithFrame<HXTOCSplitTransitionView>(frame); }
    ~HXTOCSplitTransitionView() override;

    double animationDelay() const noexcept { return _animationDelay; }
    void setAnimationDelay(double seconds) { _animationDelay = seconds; }
    double animationDuration() const noexcept { return _animationDuration; }
    void setAnimationDuration(double seconds) { _animationDuration = seconds; }
    // 0 parts the split picture at its vertical middle; any other value is used as it is, but one that is not
    // finite counts as 0.
    double splitPositionY() const noexcept { return _splitPositionY; }
    void setSplitPositionY(double y) { _splitPositionY = std::isfinite(y) ? y : 0; }
    bool isReverse() const noexcept { return _isReverse; }
    void setReverse(bool reverse) { _isReverse = reverse; }
    double scale() const noexcept { return _scale; }
    // The progress of an interactive run, shown at once.
    void setScale(double scale);
    bool wasReversed() const noexcept { return _wasReversed; }
    UXView* splitAnimationView() const noexcept { return _splitAnimationView.get(); }
    void setSplitAnimationView(UXView* view) { _splitAnimationView = Ref<UXView>(view); }
    UXView* scaleAnimationView() const noexcept { return _scaleAnimationView.get(); }
    void setScaleAnimationView(UXView* view) { _scaleAnimationView = Ref<UXView>(view); }
    bool keepSplitAnimationView() const noexcept { return _keepSplitAnimationView; }
    void setKeepSplitAnimationView(bool keep) { _keepSplitAnimationView = keep; }
    bool keepScaleAnimationView() const noexcept { return _keepScaleAnimationView; }
    void setKeepScaleAnimationView(bool keep) { _keepScaleAnimationView = keep; }
    double slideAnimationScalar() const noexcept { return kSlideAnimationScalar; }
    double slideAnimationDuration() const noexcept { return _animationDuration * kSlideAnimationScalar; }
    bool isRunning() const noexcept { return _running; }

    void beginTransition() override;
    void beginInteractiveTransition();
    void finishInteractiveTransition();
    void reverseInteractiveTransition();

    void _setupLayers();
    void _setupAnimation();
    void _animate();
    void _animateInteractive();
    void _animationDidStop();

    // The geometry of a state: open (the halves apart, the page whole) or closed, or in an interactive run
    // between them by the progress.
    GFPoint _splitReplicatorLayerPositionForOpen(bool open) const;
    UXTransform3D _splitInstanceTransformForOpen(bool open) const;
    GFPoint _shadowLayerPositionForOpen_top(bool open, bool top) const;
    UXTransform3D _scaleInstanceTransformForOpen(bool open) const;
    float _scaleInstanceAlphaOffsetForOpen(bool open) const;

    UXLayer* splitReplicatorLayer() const noexcept { return _splitReplicatorLayer.get(); }
    UXLayer* splitUpperBandLayer() const noexcept { return _splitUpperBandLayer.get(); }
    UXLayer* splitLowerBandLayer() const noexcept { return _splitLowerBandLayer.get(); }
    UXLayer* topShadowLayer() const noexcept { return _topShadowLayer.get(); }
    UXLayer* bottomShadowLayer() const noexcept { return _bottomShadowLayer.get(); }
    UXLayer* scaleReplicatorLayer() const noexcept { return _scaleReplicatorLayer.get(); }
    UXLayer* scaleInstanceLayer() const noexcept { return _scaleInstanceLayer.get(); }
    UXLayer* blackBackgroundLayer() const noexcept { return _blackBackgroundLayer.get(); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXTOCSplitTransitionView() = default;

private:
    double p_fraction(bool open) const;
    void p_setupSplitLayers();
    void p_setupScaleLayers();
    void p_applyState(bool open, bool withScale);
    void p_applySplit(bool open);
    void p_applyScale(bool open);
    void p_scheduleAfter(double seconds, void (HXTOCSplitTransitionView::*step)());
    void p_cancelTimer();

    double _animationDelay = 0;
    double _animationDuration = 0;
    double _splitPositionY = 0;
    bool _isReverse = false;
    bool _isInteractive = false;
    bool _isFinishingInteractive = false;
    double _scale = 0;
    bool _wasReversed = false;
    GFPoint _splitLayerOriginalPosition{};
    Ref<UXLayer> _splitReplicatorLayer;
    Ref<UXLayer> _hostLayer;
    Ref<UXLayer> _shadowedLayer;
    Ref<UXLayer> _maskLayer;
    Ref<UXLayer> _topShadowLayer;
    Ref<UXLayer> _bottomShadowLayer;
    Ref<UXLayer> _scaleReplicatorLayer;
    Ref<UXLayer> _blackBackgroundLayer;
    Ref<UXView> _splitAnimationView;
    Ref<UXView> _scaleAnimationView;
    bool _keepScaleAnimationView = false;
    bool _keepSplitAnimationView = false;
    // The two pictures of the split (the upper band, a picture; the lower band moved by the instance
    // transform) and the scale picture's own layer.
    Ref<UXLayer> _splitUpperBandLayer;
    Ref<UXLayer> _splitLowerBandLayer;
    Ref<UXLayer> _scaleInstanceLayer;
    Ref<OBTimer> _timer;
    Weak<UXWindow> _blockedWindow;
    bool _running = false;
};
