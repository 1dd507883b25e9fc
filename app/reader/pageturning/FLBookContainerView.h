#pragma once
// The root view of the page-turning controller. Taps in the two side zones
// turn a page, one-finger swipes turn a page and three-finger swipes a
// chapter; a tap in the top band between the insets, a tap held longer than
// 0.3 s, touches near the bottom corners and every touch while other code has
// added a recognizer of its own turn nothing. Each decision goes to the
// delegate, which may still decline the turn.

#include "FLBookContainerViewDelegate.h"
#include "FLPanGestureRecognizer.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXView.h"
#include "app/reader/shell/controls/FLSwipeGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"

#include <array>

class UXTouch;

class FLBookContainerView : public UXView, public UXGestureRecognizerDelegate {
public:
    // Zones of a point.
    enum : int64_t { ZoneNone = 0, ZoneLeft = 1, ZoneRight = 2, ZoneBookmark = 3 };
    static constexpr double slowTapSeconds = 0.3;
    static constexpr double cornerRadius = 45;

    FLBookContainerView() = default;
    void commonInit();

    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    int64_t spineLocation() const noexcept { return _spineLocation; }
    // Also the curl's movement thresholds: a longer drag from the spine's side.
    void setSpineLocation(int64_t spine);
    FLPanGestureRecognizer* manualCurlRecognizer() const noexcept { return _manualCurlRecognizer.get(); }
    bool inManualCurl() const noexcept { return _manualCurl != nullptr; }
    // Stops a curl the finger drives, cancelling it.
    void killCurl();
    // The finished curl's end: pending turns now run.
    void manualCurlFinished(FLPageCurl* curl);
    void manualCurlGesture(UXGestureRecognizer* recognizer);
    bool internalGestureRecognizersSet() const noexcept { return _internalGestureRecognizersSet; }
    // Recognizers on the view that are not its own.
    uint64_t externalGestureRecognizerCount() const;
    // The own recognizers: left tap, right tap, previous and next page, previous and next chapter.
    std::vector<Ref<UXGestureRecognizer>> ownGestureRecognizers() const;

    int64_t _tapLocationForTouchLocation(GFPoint point) const;
    bool _tapLocationIsInTextOverlapArea(GFPoint point) const;
    bool _shouldIgnoreNavigationTouch(GFPoint point) const;
    // A click the content left alone; true when it turned (or asked to turn) a page.
    bool unhandledClickAtPoint(GFPoint point);

    void tapGesture(UXGestureRecognizer* recognizer);
    void leftPageGesture(UXGestureRecognizer* recognizer);
    void rightPageGesture(UXGestureRecognizer* recognizer);
    void leftChapterGesture(UXGestureRecognizer* recognizer);
    void rightChapterGesture(UXGestureRecognizer* recognizer);
    bool shouldHandleSwipeGesture(UXGestureRecognizer* recognizer);

    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* g,
                                                                              UXGestureRecognizer* o) override;
    bool gestureRecognizer_shouldRequireFailureOfGestureRecognizer(UXGestureRecognizer* g, UXGestureRecognizer* o) override;

    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    bool isOwn(UXGestureRecognizer* recognizer) const;
    bool isTapOrSwipe(UXGestureRecognizer* recognizer) const;
    void _turnPendingPagesAfterFinishing();
    // A swipe the view takes turns a page or a chapter: 0 next, 1 previous.
    void swipeTurn(UXGestureRecognizer* recognizer, bool chapter, int64_t direction);
    OBWeakDelegate<FLBookContainerViewDelegate>::Held target() const { return _delegate.lock(); }
    // Zone sizes for the device and orientation: side inset and height of the top band, turn zone width.
    struct Zones {
        double inset, band, zone;
    };
    Zones zones() const;
    bool isPhone() const;
    bool isLandscape() const;

    Ref<UXTapGestureRecognizer> _leftTapRecognizer, _rightTapRecognizer;
    Ref<FLSwipeGestureRecognizer> _previousPageSwipeRecognizer, _nextPageSwipeRecognizer, _previousChapterSwipeRecognizer,
        _nextChapterSwipeRecognizer;
    Ref<FLPanGestureRecognizer> _manualCurlRecognizer;
    GFPoint _startPoint{}, _lastPoint{};
    Ref<FLPageCurl> _manualCurl;
    bool _trackingManualCurl = false, _finishingManualCurl = false, _startedWhilePreviousFinishing = false;
    int64_t _startZone = ZoneNone;
    int64_t _pagesToTurnAfterFinishing = 0;
    bool _swipeBeforeManualCurl = false, _chapterTurn = false;
    int64_t _swipeDirection = 0;
    // When the touch of each side's tap went down; a tap that lasted longer turns nothing.
    std::array<double, 2> _tapStart{-1, -1};
    bool _internalGestureRecognizersSet = false;
    int64_t _spineLocation = 1;
    OBWeakDelegate<FLBookContainerViewDelegate> _delegate;
};
