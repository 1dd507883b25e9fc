#pragma once
// Pinching a fixed-layout page closed: the free-transform controller moves the
// reading canvas with the fingers and asks this delegate what to show and where
// to land. The page turns into its thumbnails as it shrinks, the chapter browser
// waits behind under a shroud that lifts with the pinch, and a pinch let go past
// the controller's threshold leaves the reader in the chapter browser; one let
// go earlier springs back to the page. The book view makes the pair while its
// paginated pages are in front. Main thread only.

#include "app/textbook/widgets/HXWFreeTransformControllerDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <string_view>

class HXBookViewController;
class HXChapterBrowserController;
class HXDocumentViewController;
class OBRegistry;
class UXView;

inline constexpr std::string_view kCanvasExitTransformFadeInAnimationName = "kCanvasExitTransformFadeInAnimationName";
inline constexpr std::string_view kCanvasExitTransformFadeOutAnimationName = "kCanvasExitTransformFadeOutAnimationName";

class HXCanvasExitTransformDelegate : public OBObject,
                                      public HXWFreeTransformControllerDelegate,
                                      public HXWFreeTransformControllerGestureRecognizerDelegate {
public:
    static constexpr double kFadeDuration = 0.15;
    static constexpr double kShroudDuration = 0.25;

    // "initWithBookViewController:": the book view's document view and chapter browser are taken now.
    static Ref<HXCanvasExitTransformDelegate> makeWithBookViewController(HXBookViewController* book);
    Ref<OBObject> initWithBookViewController(OBObject* book);

    // Properties.
    double targetLayerShadowOpacity() const noexcept { return _targetLayerShadowOpacity; }
    void setTargetLayerShadowOpacity(double o) { _targetLayerShadowOpacity = o; }
    bool thumbFadeOutAnimationInProgress() const noexcept { return _thumbFadeOutAnimationInProgress; }
    void setThumbFadeOutAnimationInProgress(bool on) { _thumbFadeOutAnimationInProgress = on; }
    bool savedPagingState() const noexcept { return _savedPagingState; }
    void setSavedPagingState(bool on) { _savedPagingState = on; }
    UXView* thumbView() const noexcept { return mThumbView.get(); }
    bool usingTinyThumb() const noexcept { return mUsingTinyThumb; }
    uint64_t chapterIndex() const noexcept { return mChapterIndex; }
    OBRange animatingPageIndexRange() const noexcept { return mAnimatingPageIndexRange; }

    // HXWFreeTransformControllerDelegate.
    bool freeTransformControllerWantsCurtainFadeOut(C*) override { return false; }
    Ref<UXColor> curtainColorForFreeTransformController(C*) override { return nullptr; }
    GFSize curtainSizeForFreeTransformController(C*) override { return GFSizeZero; }
    void freeTransformControllerDidBegin(C* controller) override;
    GFRect freeTransformControllerRectForCompletionAnimation(C* controller) override;
    void freeTransformControllerDidEnd_passedThreshold(C* controller, bool passed) override;
    UXView* unmovingParentViewForFreeTransformController(C*) override;
    HXWFreeTransformShadowProperties shadowPropertiesForFreeTransformController_defaults(
        C* controller, HXWFreeTransformShadowProperties defaults) override;
    bool freeTransformControllerShouldFadeShadowOut(C*) override { return true; }
    GFRect shadowBoundsForFreeTransformController(C* controller) override;
    GFRect freeTransformControllerOriginalTargetLayerFrame(C* controller) override { return shadowBoundsForFreeTransformController(controller); }
    bool freeTransformControllerShouldBegin(C*) override;
    bool freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar(C*) override { return false; }
    void freeTransformControllerDidContinue_withScale(C* controller, double scale) override;
    void freeTransformControllerWillBeginCompletionAnimation_passedThreshold(C* controller, bool passed) override;

    // HXWFreeTransformControllerGestureRecognizerDelegate.
    bool freeTransformControllerShouldDelayRecognizeUntilScaleChange(C*) override { return true; }
    bool freeTransformControllerShouldAllowPinchDown(C*) override;
    bool freeTransformControllerShouldAllowPinchUp(C*) override;

    static void obRegister(OBRegistry&);

private:
    // The recognizer's questions as the controller asks them by name.
    bool askedShouldDelay(OBObject* c) { return freeTransformControllerShouldDelayRecognizeUntilScaleChange(asController(c)); }
    bool askedAllowPinchDown(OBObject* c) { return freeTransformControllerShouldAllowPinchDown(asController(c)); }
    bool askedAllowPinchUp(OBObject* c) { return freeTransformControllerShouldAllowPinchUp(asController(c)); }
    static C* asController(OBObject* c);
    HXCanvasExitTransformDelegate() = default;
    HXBookViewController* book() const;
    HXDocumentViewController* pages() const;
    HXChapterBrowserController* browser() const;
    UXView* canvasScrollView() const;
    bool isTwoPageRange() const { return mAnimatingPageIndexRange.length == 2; }
    bool shouldShowShroud() const;
    void p_showThumbUsingTinyThumb_freeTransformController(bool tiny, C* controller);
    void fillThumbView(bool tiny);
    void fadeShadowBackIn(C* controller);
    void fadeShadowOut(C* controller);
    void fadeOutThumbView(C* controller);
    void dropThumbView();
    void forEachPageOfRange(const std::function<void(uint64_t page)>& block) const;

    Weak<HXBookViewController> mBookViewController;
    Weak<HXDocumentViewController> mDocumentViewController;
    Weak<HXChapterBrowserController> mChapterBrowserController;
    uint64_t mChapterIndex = 0;
    OBRange mAnimatingPageIndexRange{0, 0};
    Ref<UXView> mThumbView;
    bool mUsingTinyThumb = false;
    bool _thumbFadeOutAnimationInProgress = false;
    bool _savedPagingState = false;
    double _targetLayerShadowOpacity = 0;
};
