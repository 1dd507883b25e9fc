#pragma once
// One page thumbnail of the chapter browser's strip: the page picture, decoded
// off the main thread on one queue shared by every thumbnail (only the last
// picture asked for is shown; data that does not decode shows the placeholder),
// the page number, thin borders, a highlight band over part of the page, and a
// live canvas in place of the picture while the page opens from it. Touches
// become short and long presses and taps for its delegate; a pinch goes to the
// free-transform controller it can carry. The press timer and the queued
// picture end with the thumbnail, and with its removal from the strip.
//
// The page number is a plain label of the page number view's frame until the
// navigation's page number view is built.

#include "HXPageThumbnailViewDelegate.h"
#include "HXPageThumbnailViewTapGestureDelegate.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class HXPageThumbnailViewTapGestureRecognizer;
class HXWFreeTransformController;
class HXWFreeTransformGestureRecognizer;
class OBDispatchQueue;
class OBRegistry;
class OBTimer;
class RVPData;
class UXImage;
class HXPageNumberView;
class UXLabel;
class UXLayer;
class UXScrollView;

class HXPageThumbnailView : public UXView, public HXPageThumbnailViewTapGestureDelegate {
public:
    static constexpr uint64_t NotFound = 0x7FFFFFFFFFFFFFFF;
    static constexpr double kLongPressDelay = 0.5;
    static constexpr double kFadeDuration = 0.15;
    static constexpr GFFloat kHighlightPadding = 3;

    enum BorderMode : int32_t { BorderNone = 0, BorderTopHairline = 1, BorderFullFrame = 2 };

    // "initWithFrame:isFirstThumbnail:delegate:"
    static Ref<HXPageThumbnailView> makeWithFrame_isFirstThumbnail_delegate(GFRect frame, bool isFirstThumbnail,
                                                                            OBObject* delegate);
    HXPageThumbnailView();
    ~HXPageThumbnailView() override;

    // "thumbnailQueue": the one serial queue that decodes every thumbnail's picture.
    static OBDispatchQueue* thumbnailQueue();
    // "thumbnailPlaceholder": shown for a picture that does not decode; loaded once.
    static Ref<UXImage> thumbnailPlaceholder();

    uint64_t pageIndex() const noexcept { return mPageIndex; }
    void setPageIndex(uint64_t index) { mPageIndex = index; }
    uint64_t chapterIndex() const noexcept { return mChapterIndex; }
    void setChapterIndex(uint64_t index) { mChapterIndex = index; }
    OBObject* delegate() const { return mDelegate.object().get(); }
    void setDelegate(OBObject* delegate) { mDelegate.set(delegate); }

    UXLayer* imageLayer() const noexcept { return mImageLayer.get(); }
    Ref<RVPData> imageData() const;
    bool willSetImageFromQueue() const;
    void setImage(UXImage* image);
    // "setImageData:immediate:": decoded at once, or on the thumbnail queue.
    void setImageData_immediate(RVPData* data, bool immediate);

    void setPageNumberText(const std::string& text);
    void setIsCurrentPage(bool current);
    HXPageNumberView* pageNumberView() const noexcept { return mPageNumberView.get(); }

    int32_t borderMode() const noexcept { return mBorderMode; }
    UXView* borderView() const noexcept { return mBorderView.get(); }
    void setBorderVisible(bool visible);
    bool hasLeftBorder() const noexcept { return mLeftBorderView != nullptr; }
    void setHasLeftBorder(bool on);
    bool hasRightBorder() const noexcept { return mRightBorderView != nullptr; }
    void setHasRightBorder(bool on);
    UXView* leftBorderView() const noexcept { return mLeftBorderView.get(); }
    UXView* rightBorderView() const noexcept { return mRightBorderView.get(); }
    void hideExtrasAnimated_duration(bool animated, double duration);
    void showExtrasAnimated_duration(bool animated, double duration);

    // "setCanvasScrollView:rasterize:", "setShowCanvas:animated:"
    void setCanvasScrollView_rasterize(UXScrollView* scrollView, bool rasterize);
    void setShowCanvas_animated(bool show, bool animated);
    UXView* canvasWrapperView() const noexcept { return mCanvasWrapperView.get(); }

    void setHighlightRelativeRect(GFRect rect);
    void clearHighlightRect();
    GFRect highlightedRelativeRect() const noexcept { return mHighlightedRelativeRect; }
    GFRect highlightedActualRect() const noexcept { return mHighlightedActualRect; }
    UXView* highlightView() const noexcept { return mHighlightView.get(); }
    void setHighlightView(UXView* view);

    // "setupFreeTransformWithDelegate:", "updateFreeTransformUnmovingParentView", "teardown"
    void setupFreeTransformWithDelegate(OBObject* delegate);
    void updateFreeTransformUnmovingParentView();
    void teardown();
    HXWFreeTransformController* freeTransformController() const noexcept { return _freeTransformController.get(); }
    HXWFreeTransformGestureRecognizer* freeTransformGestureRecognizer() const noexcept {
        return _freeTransformGestureRecognizer.get();
    }

    HXPageThumbnailViewTapGestureRecognizer* tapGestureRecognizer() const noexcept { return mSingleTapGR.get(); }
    bool isTimingPress() const noexcept { return mTapTimer != nullptr; }

    // As the tap recognizer's delegate and target.
    void touchesBeganFromTap(HXPageThumbnailViewTapGestureRecognizer* recognizer) override;
    void gestureReset(HXPageThumbnailViewTapGestureRecognizer* recognizer) override;
    void p_handleTap(UXGestureRecognizer* recognizer);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    // The picture waiting for the queue, shared with the queued blocks so that they never hold the
    // view: a thumbnail freed or recycled while its picture waits is simply not decoded.
    struct QueuedImage;

    void initWithFrame_isFirstThumbnail_delegate(GFRect frame, bool isFirstThumbnail, OBObject* delegate);
    void impl_didMoveToSuperview();
    void p_setBorderMode(int32_t mode);
    Ref<UXView> makeSideBorder(GFRect frame);
    void setExtrasAlpha(GFFloat alpha, bool animated, double duration);
    void startPressTimer();
    void pressTimerFired();
    void clearTapTimer();
    UXGestureRecognizerState stateAtReset(const UXGestureRecognizer* recognizer) const;
    size_t decodeLimit() const;
    void showDecoded(const Ref<UXImage>& image);

    Ref<HXWFreeTransformController> mFreeTransformController;
    Ref<HXWFreeTransformGestureRecognizer> mFreeTransformGestureRecognizer;
    uint64_t mPageIndex = 0;
    uint64_t mChapterIndex = NotFound;
    Ref<HXPageThumbnailViewTapGestureRecognizer> mSingleTapGR;
    Ref<OBTimer> mTapTimer;
    // What the tap's action last saw: the recognizer is back to possible by the time it resets.
    UXGestureRecognizerState mLastTapState = UXGestureRecognizerStatePossible;
    std::function<void()> mTapAction;
    int32_t mBorderMode = BorderNone;
    Ref<UXView> mBorderView;
    Ref<UXView> mLeftBorderView, mRightBorderView;
    Ref<UXView> mHighlightView;
    Ref<UXLayer> mImageLayer;
    std::shared_ptr<QueuedImage> mQueued;
    Ref<HXPageNumberView> mPageNumberView;
    OBWeakDelegate<HXPageThumbnailViewDelegate> mDelegate;
    Ref<UXView> mCanvasWrapperView;
    GFRect mHighlightedRelativeRect = GFRectZero;
    GFRect mHighlightedActualRect = GFRectZero;
    Ref<HXWFreeTransformController> _freeTransformController;
    Ref<HXWFreeTransformGestureRecognizer> _freeTransformGestureRecognizer;
};
