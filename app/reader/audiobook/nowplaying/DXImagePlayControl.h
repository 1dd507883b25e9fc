#pragma once
// The audiobook's cover on the now-playing screen, as a control. A tap and a
// sideways swipe are its own control events: the cover follows the finger
// ever more slowly (never more than the swipe limit, 0.15 of its width) and
// uncovers a skip button under the edge it leaves; the direction's event goes
// out once the cover has moved 0.3 of the limit, the end event when it comes
// back, a second finger comes or the finger lifts. It also shows, once for 3
// seconds or until tapped, the gestures' explanation over a frosted copy of
// the cover, and flashes a text or an image in its middle. Main thread only.

#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXVisualEffectView.h"

#include <optional>
#include <string>

class UXTapGestureRecognizer;

enum DXImagePlayControlSwipeDirection : int32_t {
    DXImagePlayControlSwipeDirectionNone = 0,
    DXImagePlayControlSwipeDirectionRight = 1,
    DXImagePlayControlSwipeDirectionLeft = 2,
};

// In the application-reserved range of control events.
enum DXImagePlayControlEvents : uint64_t {
    DXImagePlayControlEventTap = 0x1000000,
    DXImagePlayControlEventSwipeRight = 0x2000000,
    DXImagePlayControlEventSwipeLeft = 0x4000000,
    DXImagePlayControlEventSwipeEnd = 0x8000000,
};

class DXImagePlayControl : public UXControl {
public:
    static constexpr double educationDuration = 3, overlayHideDelay = 0.7;
    static constexpr GFFloat scrimHeight = 110;

    static Ref<DXImagePlayControl> make(GFRect frame = GFRectZero) { return makeWithFrame<DXImagePlayControl>(frame); }
    DXImagePlayControl() = default;
    ~DXImagePlayControl() override;

    UXButton* skipBackwardButton() const noexcept { return _skipBackwardButton.get(); }
    UXButton* skipForwardButton() const noexcept { return _skipForwardButton.get(); }
    UXLabel* educationLabel() const noexcept { return _educationLabel.get(); }
    UXVisualEffectView* educationEffectView() const noexcept { return _educationEffectView.get(); }
    UXGradientLayer* gradientLayer() const noexcept { return _gradientLayer.get(); }
    UXImageView* mainImageView() const noexcept { return _mainImageView.get(); }
    UXImageView* temporaryImageView() const noexcept { return _temporaryImageView.get(); }
    UXImageView* backgroundImageView() const noexcept { return _backgroundImageView.get(); }
    UXView* educationView() const noexcept { return _educationView.get(); }
    UXView* scrimView() const noexcept { return _scrimView.get(); }
    UXImageView* overlayImageView() const noexcept { return _overlayImageView.get(); }
    UXLabel* overlayLabel() const noexcept { return _overlayLabel.get(); }
    OBTimer* overlayDisappearTimer() const noexcept { return _overlayDisappearTimer.get(); }

    bool didSwipeDuringCurrentTouch() const noexcept { return _didSwipeDuringCurrentTouch; }
    DXImagePlayControlSwipeDirection swipeDirection() const noexcept { return _swipeDirection; }
    double swipeLimit() const noexcept { return _swipeLimit; }
    void setSwipeLimit(double limit) { _swipeLimit = limit; }
    double swipeOffset() const noexcept { return _swipeOffset; }
    void setSwipeOffset(double offset) { _swipeOffset = offset; }
    GFPoint touchStartPosition() const noexcept { return _touchStartPosition; }
    // The text or image being flashed: null when none.
    const OBValue& overlayObject() const noexcept { return _overlayObject; }

    // Passed through to the subviews, each change heard by observers of its key.
    Ref<UXImage> image() const { return _mainImageView->image(); }
    // A new cover drops the frosted copy, so the next explanation frosts the new one.
    void setImage(Ref<UXImage> image);
    // The cover's (hides the view's own: the control itself draws nothing).
    UXViewContentMode contentMode() const { return _mainImageView->contentMode(); }
    void setContentMode(UXViewContentMode mode);
    std::string text() const { return _overlayLabel->text(); }
    void setText(std::string text);
    Ref<UXFont> font() const { return _overlayLabel->font(); }
    void setFont(Ref<UXFont> font);
    Ref<UXColor> textColor() const { return _overlayLabel->textColor(); }
    void setTextColor(Ref<UXColor> color);
    Ref<UXColor> shadowColor() const { return _overlayLabel->shadowColor(); }
    void setShadowColor(Ref<UXColor> color);
    GFSize shadowOffset() const { return _overlayLabel->shadowOffset(); }
    void setShadowOffset(GFSize offset);

    void flashOverlayText_showScrim_hideAutomatically(std::string text, bool showScrim, bool hideAutomatically);
    void flashOverlayImage_showScrim_hideAutomatically(Ref<UXImage> image, bool showScrim, bool hideAutomatically);
    // Hides a flashed overlay 0.7 s from now; nothing when none shows.
    void hideOverlayAfterDelay();
    // None hides both skip buttons; a text shows both with it.
    void setSkipButtonText(const std::optional<std::string>& text);
    void showEducationView(bool show);
    void onTapEducationView(UXTapGestureRecognizer* recognizer);

    void pLayoutSubviewsWithOffset(double offset);
    void pAnimateToSwipeOffsetWithDuration(double duration);

    // The swipe's arithmetic, by itself.
    double _swipeLimitInPoints() const;
    // round(dx ÷ (|dx| ÷ L + 1)) for the finger's sideways movement dx.
    static double swipeOffsetForMovement(double dx, double limit);
    DXImagePlayControlSwipeDirection _swipeDirectionForSwipeOffset(double offset) const;
    uint64_t _updateSwipeDirection_finished(DXImagePlayControlSwipeDirection direction, bool finished);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    bool impl_continueTracking(UXTouch* touch, UXEvent* event);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void impl_cancelTracking(UXEvent* event);
    void _commonInit();
    Ref<UXButton> makeSkipButton(const char* imageName);
    void finishTouch(UXEvent* event);
    void _calculateSwipeOffsetForTouch(UXTouch* touch);
    void _handleEventType(uint64_t events, UXEvent* event);
    void _resetSwipeOffset();
    void _showOverlay_showScrim_hideAutomatically(UXView* view, bool showScrim, bool hideAutomatically);
    void scheduleOverlayHiding();
    void _hideOverlay();
    void _hideOverlay_(OBTimer* timer);
    void _overlayDidStopHiding_finished_context(const std::string& animationID, const OBValue& finished, void* context);
    void frostCoverIfNeeded();
    void cancelEducationHiding();
    template <class Setter>
    void changeObserved(std::string_view key, Setter&& set);

    Ref<UXButton> _skipBackwardButton;
    Ref<UXButton> _skipForwardButton;
    Ref<UXLabel> _educationLabel;
    Ref<UXVisualEffectView> _educationEffectView;
    Ref<UXGradientLayer> _gradientLayer;
    bool _didSwipeDuringCurrentTouch = false;
    DXImagePlayControlSwipeDirection _swipeDirection = DXImagePlayControlSwipeDirectionNone;
    double _swipeLimit = 0.15;
    Ref<UXImageView> _mainImageView;
    Ref<UXImageView> _temporaryImageView;
    Ref<UXImageView> _backgroundImageView;
    Ref<UXView> _educationView;
    Ref<UXView> _scrimView;
    OBValue _overlayObject;
    Ref<UXImageView> _overlayImageView;
    Ref<UXLabel> _overlayLabel;
    double _swipeOffset = 0;
    Ref<OBTimer> _overlayDisappearTimer;
    GFPoint _touchStartPosition{};
    // The pending delayed "showEducationView: NO".
    Ref<OBTimer> _educationTimer;
};
