#pragma once
// The engine's own pop-over, for a widget's pop-up. On a tablet-sized interface
// (theme presentation mode 0) it is a rounded panel with an arrow pointing at
// the target, on the side with room; on a phone (mode 1) it is centred over a
// dimming scrim with a close box. Content too large for the usable bounds is
// shrunk to fit. A touch outside the panel closes it when it lifts, while the
// pass-through recognizers go on working. Main thread only.
//
// The content provider is held and told "teardown" when the controller goes; the
// delegate and the pop-up info are not held. A content view whose size is not
// finite or not above 0 is reported and nothing is presented.

#include "RVWPopoverControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <vector>

class OBRegistry;
class RVDBezierPath;
class RVDStroke;
class RVUColor;
class RVWClipView;
class RVWPopoverTheme;
class UXButton;
class UXGestureRecognizer;
class UXShapeLayer;
class UXLayer;
class UXTapGestureRecognizer;

class RVWPopoverController : public UXViewController, public UXGestureRecognizerDelegate {
public:
    // The platform's pop-over arrow bits; all bits set stands for no arrow.
    enum ArrowDirection : uint64_t {
        ArrowUp = 1,     // the panel below the target
        ArrowDown = 2,   // the panel above
        ArrowLeft = 4,   // the panel to the right
        ArrowRight = 8,  // the panel to the left
        ArrowAny = 15,
        ArrowNone = ~uint64_t(0),
    };

    // "initWithContentProvider:": none (reported) without a provider.
    static Ref<RVWPopoverController> initWithContentProvider(OBObject* contentProvider);
    ~RVWPopoverController() override;

    // "presentPopoverFromRect:inView:viewBounds:permittedArrowDirections:displayMode:animated:"; it fades in
    // when animated. Dispatched, as are dismissal and the end of a fade: the accessibility layer extends them.
    void presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
        GFRect rect, UXView* view, GFRect viewBounds, uint64_t arrows, int64_t displayMode, bool animated);
    void dismissPopoverAnimated(bool animated);  // "dismissPopoverAnimated:"
    void handleClose() { dismissPopoverAnimated(true); }
    bool isPopoverVisible();
    bool shouldDismissWhileRotating(bool rotating);  // "shouldDismissWhileRotating:"
    GFRect boundsIncludingStroke();

    // The parts of a presentation, for drawing and tests.
    uint64_t arrowDirectionForTarget_within(GFRect grownTarget, GFRect usable, uint64_t permitted);
    GFPoint centreForArrowDirection_target_within(uint64_t direction, GFRect grownTarget, GFRect usable);
    GFRect arrowBoundsForDirection_targetPoint(uint64_t direction, GFPoint point);
    // The panel's outline with its arrow, clockwise from the top of its left edge.
    static Ref<RVDBezierPath> outlinePathForBounds_cornerRadius_arrowDirection_arrowBounds(GFRect bounds, double radius,
                                                                                         uint64_t direction, GFRect arrow);

    // Gesture recognizer delegate.
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                              UXGestureRecognizer* other) override;

    bool hasGradientBackground() const noexcept { return _hasGradientBackground; }
    void setHasGradientBackground(bool on) { _hasGradientBackground = on; }
    bool isDismissing() const noexcept { return _isDismissing; }
    void setIsDismissing(bool on) { _isDismissing = on; }
    int64_t displayMode() const noexcept { return _displayMode; }
    void setDisplayMode(int64_t mode) { _displayMode = mode; }
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const std::vector<Ref<UXGestureRecognizer>>& passThroughGestureRecognizers() const noexcept { return _passThrough; }
    void setPassThroughGestureRecognizers(std::vector<Ref<UXGestureRecognizer>> recognizers);
    OBObject* popUpInfo() const { return _popUpInfo.lock().get(); }
    UXGestureRecognizer* dismissGR() const noexcept { return _dismissGR.get(); }
    UXTapGestureRecognizer* doubleTapGR() const noexcept { return _doubleTapGR.get(); }
    UXButton* closeButton() const noexcept { return _closeButton.get(); }
    OBObject* contentProvider() const noexcept { return _contentProvider.get(); }
    UXView* backgroundView() const noexcept { return _backgroundView.get(); }
    UXView* scrimView() const noexcept { return _scrimView.get(); }
    UXShapeLayer* strokeLayer() const noexcept { return _strokeLayer.get(); }
    RVWPopoverTheme* theme() const noexcept { return _theme.get(); }
    RVWClipView* clipView() const noexcept { return _clipView.get(); }
    GFSize originalViewSize() const noexcept { return _originalViewSize; }
    // Kept for callers; presentation takes its look from the theme alone.
    RVUColor* backgroundColor() const;
    void setBackgroundColor(RVUColor* color);
    RVDStroke* stroke() const;
    void setStroke(RVDStroke* stroke);
    double cornerRadius() const noexcept { return _cornerRadius; }
    void setCornerRadius(double radius) { _cornerRadius = radius; }
    GFEdgeInsets contentInsets() const noexcept { return _contentInsets; }
    void setContentInsets(GFEdgeInsets insets) { _contentInsets = insets; }
    GFEdgeInsets fadeInsets() const noexcept { return _fadeInsets; }
    void setFadeInsets(GFEdgeInsets insets) { _fadeInsets = insets; }
    GFEdgeInsets fadeSizes() const noexcept { return _fadeSizes; }
    void setFadeSizes(GFEdgeInsets sizes) { _fadeSizes = sizes; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    RVWPopoverController();

private:
    void impl_loadView();
    void customizeWithTheme(RVWPopoverTheme* theme);
    UXView* contentView() const;
    double scale() const;
    bool isPhoneMode() const;
    void fitIntoUsableBounds(GFRect usable, bool& doubleTap);
    void updateAppearance(uint64_t direction, GFRect arrowBounds);
    void updateBackground();
    void updateStroke(uint64_t direction, GFRect arrowBounds);
    void addCloseButton();
    void fadeIn(bool animated);
    void prepareFade();
    void p_didFade();
    void impl_presentPopover(GFRect rect, UXView* view, GFRect viewBounds, uint64_t arrows, int64_t displayMode, bool animated);
    void impl_dismissPopoverAnimated(bool animated);
    void impl_p_didFade();
    void handleDismissGesture(UXGestureRecognizer* recognizer);
    void handleDoubleTap(UXGestureRecognizer* recognizer);
    bool isPassThrough(const UXGestureRecognizer* recognizer) const;

    bool _hasGradientBackground = false;
    bool _isDismissing = false;
    int64_t _displayMode = 0;
    OBWeakDelegate<RVWPopoverControllerDelegate> _delegate;
    std::vector<Ref<UXGestureRecognizer>> _passThrough;
    Weak<OBObject> _popUpInfo;
    Ref<UXGestureRecognizer> _dismissGR;
    Ref<UXTapGestureRecognizer> _doubleTapGR;
    Ref<UXButton> _closeButton;
    Ref<OBObject> _contentProvider;
    Ref<UXView> _backgroundView, _scrimView;
    Ref<UXShapeLayer> _strokeLayer;
    Ref<RVWPopoverTheme> _theme;
    Ref<RVWClipView> _clipView;
    GFSize _originalViewSize{};
    Weak<RVUColor> _backgroundColor;
    Weak<RVDStroke> _stroke;
    double _cornerRadius = 0;
    GFEdgeInsets _contentInsets{}, _fadeInsets{}, _fadeSizes{};
    Ref<RVWPopoverController> _fadeHold;  // alive until the fade ends
    Ref<UXLayer> _fadingLayer;            // the panel's, rasterized while it fades
    int _fades = 0;                       // fades running
};
