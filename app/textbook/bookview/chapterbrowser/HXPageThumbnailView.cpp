/*
 * Shows one page as a picture in a layer, with a page number badge, thin borders, a highlight band
 * and, on request, a live canvas over it, and reports presses and taps to a delegate. A picture is
 * decoded at once or on a shared worker queue; the queued path passes its data through a locked
 * QueuedImage whose generation number lets a newer picture win over an older one. A touch starts a
 * timer in touchesBeganFromTap(), p_handleTap() turns its end into a tap, and gestureReset()
 * clears up for the next touch. The free transform is separate and exists only after it has been
 * set up, which should happen once the thumbnail has a superview.
 */
#include "HXPageThumbnailView.h"

#include "app/textbook/navigation/HXPageNumberView.h"

#include "HXPageThumbnailViewTapGestureRecognizer.h"

#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWFreeTransformControllerDelegate.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>
#include <mutex>

OB_REGISTERS(HXPageThumbnailView);

namespace {
using C = HXPageThumbnailView;
constexpr const char* kSource = "Classes/HXPageThumbnailView";
constexpr GFFloat kBorderAlpha = 0.3;
constexpr GFFloat kHighlightAlpha = 0.2;
constexpr GFFloat kPageNumberInset = 3;
// About 0.157 on a scale from 0 (black) to 1 (white), so the number is drawn in a dark grey.
constexpr GFFloat kPageNumberWhite = 40.0 / 255.0;

// The width of one device pixel in points: 0.5 at scale 2. A scale of zero or less gives 1, which
// avoids a division by zero.
GFFloat hairline() {
    const GFFloat s = UXScreen::mainScreen()->scale();
    return s > 0 ? 1 / s : 1;
}

template <class... A>
void reportFailure(const char* method, int line, std::string_view format, const A&... args) {
    // The failure goes to the current handler and nothing here stops the caller. When the handler
    // returns, the caller carries on, so the code after each report must cope with the state just
    // reported.
    RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(method, kSource, line,
                                                                                              format, args...);
}

// Decoded through the engine's bitmap provider, never larger than the limit on the longer side.
Ref<GFImage> decode(const RVPData* data, size_t maxPixelSize) {
    // Null data gives a null image, the same result callers must expect from data that cannot be
    // decoded; showDecoded() turns it into the placeholder.
    return data ? RVDBitmapImageProvider::GFImageForData_maxPixelSize(data->data(), maxPixelSize) : nullptr;
}

// A standalone layer animates changes to its contents and visibility by default, so without this a
// picture would fade in or out. The change runs before this returns, which is why callers may
// capture locals by reference.
void withoutActions(const std::function<void()>& change) {
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    change();
    UXTransaction::commit();
}

// Treats 0.995 as a full span but not 0.98, so rounding in a relative rectangle does not turn a
// full-width band into a padded one.
bool nearOne(GFFloat v) { return std::fabs(v - 1) < 0.01; }
}  // namespace

// The state shared by the view and the blocks it queues. It is held through a shared_ptr, so a
// block still waiting after the view has gone finds valid memory, and its fields are read and
// written under the lock.
struct HXPageThumbnailView::QueuedImage {
    std::mutex lock;
    // True from a queued set until its picture is delivered, a later immediate set replaces it, or
    // the view is destroyed. It stays true while the worker is decoding.
    bool willSetImageFromQueue = false;
    // Holds the data only while it waits. The worker moves it out before decoding, so a null here
    // does not mean that the picture has been shown.
    Ref<RVPData> imageData;
    bool inStrip = false;     // a thumbnail out of the strip is not decoded
    uint64_t generation = 0;  // a later set, queued or immediate, outdates what was queued before
};

// --- Creation ------------------------------------------------------------------------------------------

Ref<C> C::makeWithFrame_isFirstThumbnail_delegate(GFRect frame, bool isFirstThumbnail, OBObject* delegate) {
    Ref<C> v = adopt(new C());
    v->initWithFrame_isFirstThumbnail_delegate(frame, isFirstThumbnail, delegate);
    return v;
}

void C::initWithFrame_isFirstThumbnail_delegate(GFRect frame, bool isFirstThumbnail, OBObject* delegate) {
    initWithFrame(frame);
    // Must exist before any picture is set or the view is added to a superview, because those
    // methods lock it without a null check.
    mQueued = std::make_shared<QueuedImage>();
    mChapterIndex = NotFound;
    mSingleTapGR = HXPageThumbnailViewTapGestureRecognizer::makeWithTarget_action(this, obSel("p_handleTap:"));
    mSingleTapGR->setNumberOfTapsRequired(1);
    mSingleTapGR->setDelegate(this);
    addGestureRecognizer(mSingleTapGR.get());
    mImageLayer = UXLayer::make();
    // The layer takes the bounds as they are at creation, and the badge below is placed from the
    // frame in the same way, so the caller should pass the final size.
    mImageLayer->setFrame(bounds());
    layer()->addSublayer(mImageLayer.get());
    // Hidden until setImage() gives it something to show.
    mImageLayer->setHidden(true);
    mDelegate.set(delegate);
    if (isFirstThumbnail) {
        // Raises the first thumbnail above siblings at the default z position, so that they do not
        // cover its frame, which reaches one hairline outside its bounds.
        layer()->setZPosition(1);
        p_setBorderMode(BorderFullFrame);
    } else {
        p_setBorderMode(BorderTopHairline);
    }
    // The page number badge ends just inside the thumbnail's bottom-right corner.
    const GFRect f = this->frame();
    // For a 100 by 140 thumbnail the position passed is {97, 137}.
    mPageNumberView = HXPageNumberView::makeWithPosition({f.size.width - kPageNumberInset, f.size.height - kPageNumberInset});
    if (UXLabel* label = mPageNumberView->label()) label->setTextColor(UXColor::colorWithWhite_alpha(kPageNumberWhite, 1));
    addSubview(mPageNumberView.get());
    setOpaque(true);
    mHighlightedRelativeRect = GFRectZero;
    mHighlightedActualRect = GFRectZero;
}

C::HXPageThumbnailView() = default;

C::~HXPageThumbnailView() {
    clearTapTimer();
    // Others may still hold references to the controller, so it is made to let go of this view's
    // layer and recognizer instead of being merely released.
    if (mFreeTransformController) {
        mFreeTransformController->setTargetLayer(nullptr);
        mFreeTransformController->clearGestureRecognizer();
        mFreeTransformController->setTransformGR(nullptr);
    }
    if (mQueued) {
        std::lock_guard<std::mutex> hold(mQueued->lock);
        // A block still on the queue sees the cleared flag and returns without decoding a picture
        // that nobody would see.
        mQueued->willSetImageFromQueue = false;
        mQueued->imageData = nullptr;
        mQueued->inStrip = false;
    }
}

OBDispatchQueue* C::thumbnailQueue() {
    // Made once and kept for the process: workers may still be using it at exit.
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.thumbqueue").leak();
    return queue;
}

Ref<UXImage> C::thumbnailPlaceholder() {
    // The image is kept through a pointer that is never deleted, so no destructor runs for it at
    // exit. Whichever image the first call obtains, the resource or the drawn page, serves for the
    // rest of the process.
    static Ref<UXImage>* placeholder = [] {
        Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
            "thumbnail_placeholder.jpg", OBBundle::bundleForClass(obClassOf<C>()), nullptr);
        if (!image) {
            // Without its resources a thumbnail still shows a plain page.
            image = UXImage::imageWithGFImage(GFImage::makeByDrawing({8, 8}, 1, true, [](GFContext&) {}));
        }
        return new Ref<UXImage>(std::move(image));
    }();
    return *placeholder;
}

std::string C::description() const {
    return UXView::description() +
           obStringWithFormat(" ch: %lu p: %lu", (unsigned long)mChapterIndex, (unsigned long)mPageIndex);
}

void C::impl_didMoveToSuperview() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("didMoveToSuperview"));
    {
        std::lock_guard<std::mutex> hold(mQueued->lock);
        // The worker reads this just before decoding. Going back into a superview only sets the
        // flag and queues nothing, so a picture whose block was skipped in the meantime has to be
        // set again.
        mQueued->inStrip = superview() != nullptr;
    }
    // A touch on a thumbnail taken out of the strip goes no further: no long press, no tap.
    if (!superview() && mSingleTapGR) {
        // The timer goes first, so no long press can be reported for a thumbnail that has left the
        // strip.
        clearTapTimer();
        if (mSingleTapGR->state() == UXGestureRecognizerStatePossible && !mSingleTapGR->trackedTouches().empty()) {
            // Switching the recognizer off makes it drop the touch it is tracking. It is switched
            // on again at once so that the thumbnail responds when it is put back.
            mSingleTapGR->setEnabled(false);
            mSingleTapGR->setEnabled(true);
        }
    }
}

// --- The picture ---------------------------------------------------------------------------------------

Ref<RVPData> C::imageData() const {
    // Returns a counted reference taken under the lock, so the caller's data stays alive even if
    // the worker takes the waiting picture a moment later.
    std::lock_guard<std::mutex> hold(mQueued->lock);
    return mQueued->imageData;
}

bool C::willSetImageFromQueue() const {
    std::lock_guard<std::mutex> hold(mQueued->lock);
    return mQueued->willSetImageFromQueue;
}

// Leaves the queued state alone, so a picture still on its way replaces the image set here when it
// arrives. A null image empties the layer but still unhides it.
void C::setImage(UXImage* image) {
    withoutActions([&] {
        mImageLayer->setContents(image ? Ref<OBObject>(image->gfImage()) : Ref<OBObject>());
        mImageLayer->setHidden(false);
    });
}

void C::showDecoded(const Ref<UXImage>& image) { setImage(image ? image.get() : thumbnailPlaceholder().get()); }

size_t C::decodeLimit() const {
    const GFRect b = bounds();
    // The longer side in device pixels, rounded up below: 100 by 140 points at scale 2 gives a
    // limit of 280. The comparison that follows is written as a negation so that NaN also ends up
    // in the zero case.
    const double side = std::max<double>(b.size.width, b.size.height) * UXScreen::mainScreen()->scale();
    // Nothing to size by: the engine's own limit.
    if (!(side >= 1) || !std::isfinite(side)) return 0;
    return size_t(std::ceil(side));
}

// Say picture A is queued as generation 1 and B as generation 2 before the worker starts. A's
// block finds generation 2 and returns, and B's block decodes B. If A was already being decoded,
// its result is turned away on the main queue. An immediate set raises the generation too, so
// nothing queued earlier can overwrite it.
void C::setImageData_immediate(RVPData* data, bool immediate) {
    // Measured here, on the caller's thread, because the worker must not ask the view for its
    // bounds.
    const size_t limit = decodeLimit();
    if (immediate) {
        {
            std::lock_guard<std::mutex> hold(mQueued->lock);
            mQueued->willSetImageFromQueue = false;
            ++mQueued->generation;
            mQueued->imageData = nullptr;
        }
        Ref<GFImage> decoded = decode(data, limit);
        showDecoded(decoded ? UXImage::imageWithGFImage(decoded) : nullptr);
        return;
    }
    // Hides the previous picture at once, so a reused thumbnail does not show another page while
    // the new one is being decoded.
    withoutActions([&] { mImageLayer->setHidden(true); });
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> hold(mQueued->lock);
        mQueued->imageData = Ref<RVPData>(data);
        mQueued->willSetImageFromQueue = true;
        // Raised under the same lock that stores the data, so a worker never sees new data with an
        // old number.
        generation = ++mQueued->generation;
    }
    // The blocks share the waiting picture, never the view: only the main queue looks the view up.
    std::shared_ptr<QueuedImage> queued = mQueued;
    Weak<C> weak(this);
    obDispatchAsync(thumbnailQueue(), [queued, generation, limit, weak] {
        Ref<RVPData> data;
        {
            std::lock_guard<std::mutex> hold(queued->lock);
            // Each of these means the work is no longer wanted: the picture was replaced or
            // cancelled, the thumbnail is out of the strip, or the data is already taken. Data
            // that is skipped because of the strip stays in place.
            if (!queued->willSetImageFromQueue || !queued->inStrip || !queued->imageData ||
                queued->generation != generation)
                return;
            data = std::move(queued->imageData);
        }
        // Decoding happens outside the lock, so the main thread does not wait for it when it sets
        // another picture or asks for the state.
        Ref<GFImage> decoded = decode(data.get(), limit);
        obDispatchAsync(obDispatchGetMainQueue(), [queued, generation, weak, decoded] {
            Ref<C> view = weak.lock();
            if (!view) return;
            {
                std::lock_guard<std::mutex> hold(queued->lock);
                // Checked a second time because a newer set may have come in during decoding.
                // Being in the strip is not checked again: a finished picture is shown even if the
                // thumbnail has been removed since.
                if (!queued->willSetImageFromQueue || queued->generation != generation) return;
                queued->willSetImageFromQueue = false;
            }
            // The lock is released by now, so showing the picture may lead back into methods that
            // take it; std::mutex cannot be locked twice by one thread.
            view->showDecoded(decoded ? UXImage::imageWithGFImage(decoded) : nullptr);
        });
    });
}

// --- Page number and borders ---------------------------------------------------------------------------

void C::setPageNumberText(const std::string& text) { mPageNumberView->setPageNumberText(text); }

void C::setIsCurrentPage(bool current) { mPageNumberView->setIsCurrentPage(current); }

void C::p_setBorderMode(int32_t mode) {
    // A repeated mode returns before any frame is computed, so a change of size alone does not
    // move the border.
    if (mode == mBorderMode) return;
    mBorderMode = mode;
    if (mode == BorderNone) {
        if (mBorderView) mBorderView->removeFromSuperview();
        mBorderView = nullptr;
        return;
    }
    if (!mBorderView) {
        mBorderView = UXView::make(GFRectZero);
        mBorderView->setUserInteractionEnabled(false);
        addSubview(mBorderView.get());
    }
    const GFFloat h = hairline();
    const GFRect b = bounds();
    // One view serves both modes, so each branch also undoes the other's look: the hairline clears
    // the border width, the full frame clears the background.
    if (mode == BorderTopHairline) {
        mBorderView->setFrame({{b.origin.x, b.origin.y - h}, {b.size.width, h}});
        mBorderView->setBackgroundColor(UXColor::colorWithWhite_alpha(0, kBorderAlpha));
        mBorderView->layer()->setBorderWidth(0);
    } else {
        // Both borders lie outside the bounds so as not to cover the picture. With 100 by 140
        // bounds and a hairline of 0.5, the frame is {-0.5, -0.5, 101, 141} and the top line is
        // {0, -0.5, 100, 0.5}. They would vanish if the thumbnail clipped to its bounds.
        mBorderView->setFrame({{b.origin.x - h, b.origin.y - h}, {b.size.width + 2 * h, b.size.height + 2 * h}});
        mBorderView->layer()->setBorderColor(GFColor::makeGray(0, kBorderAlpha));
        mBorderView->layer()->setBorderWidth(h);
        mBorderView->setBackgroundColor(UXColor::clearColor());
    }
}

void C::setBorderVisible(bool visible) {
    const GFFloat alpha = visible ? 1 : 0;
    for (UXView* v : {mBorderView.get(), mLeftBorderView.get(), mRightBorderView.get()})
        if (v) v->setAlpha(alpha);
    // The badge is switched through its hidden flag, not its alpha, which belongs to
    // setExtrasAlpha(). It can be seen only when it is not hidden and its alpha is above zero.
    mPageNumberView->setHidden(!visible);
}

Ref<UXView> C::makeSideBorder(GFRect frame) {
    Ref<UXView> side = UXView::make(frame);
    side->setUserInteractionEnabled(false);
    side->setBackgroundColor(UXColor::colorWithWhite_alpha(0, kBorderAlpha));
    addSubview(side.get());
    return side;
}

void C::setHasLeftBorder(bool on) {
    if (on == hasLeftBorder()) return;
    if (!on) {
        mLeftBorderView->removeFromSuperview();
        mLeftBorderView = nullptr;
        return;
    }
    if (mBorderMode == BorderFullFrame)
        reportFailure("-[HXPageThumbnailView setHasLeftBorder:]", __LINE__, "shouldn't have a side border and a full border");
    const GFFloat h = hairline();
    const GFRect b = bounds();
    // Starts one hairline above the bounds to close the corner with the top line, which spans just
    // the thumbnail's width. For 100 by 140 and a hairline of 0.5 this is {-0.5, -0.5, 0.5,
    // 140.5}.
    mLeftBorderView = makeSideBorder({{GFRectGetMinX(b) - h, GFRectGetMinY(b) - h}, {h, b.size.height + h}});
}

void C::setHasRightBorder(bool on) {
    if (on == hasRightBorder()) return;
    if (!on) {
        mRightBorderView->removeFromSuperview();
        mRightBorderView = nullptr;
        return;
    }
    if (mBorderMode == BorderFullFrame)
        reportFailure("-[HXPageThumbnailView setHasRightBorder:]", __LINE__, "shouldn't have a side border and a full border");
    const GFFloat h = hairline();
    const GFRect b = bounds();
    // The mirror image of the left border, lying just past the right edge: {100, -0.5, 0.5, 140.5}
    // in the same example.
    mRightBorderView = makeSideBorder({{GFRectGetMaxX(b), GFRectGetMinY(b) - h}, {h, b.size.height + h}});
}

void C::setExtrasAlpha(GFFloat alpha, bool animated, double duration) {
    // The strong reference keeps the thumbnail alive for as long as the animation holds the block.
    // The views are looked up when the block runs, and absent borders are skipped.
    Ref<C> self(this);
    auto change = [self, alpha] {
        for (UXView* v : {self->mBorderView.get(), self->mLeftBorderView.get(), self->mRightBorderView.get(),
                          static_cast<UXView*>(self->mPageNumberView.get())})
            if (v) v->setAlpha(alpha);
    };
    if (animated) UXView::animateWithDuration_animations(duration, change);
    else change();
}

void C::hideExtrasAnimated_duration(bool animated, double duration) { setExtrasAlpha(0, animated, duration); }
void C::showExtrasAnimated_duration(bool animated, double duration) { setExtrasAlpha(1, animated, duration); }

// --- The live canvas -----------------------------------------------------------------------------------

void C::setCanvasScrollView_rasterize(UXScrollView* scrollView, bool rasterize) {
    // The wrapper is made on first use and then kept, so fading it in setShowCanvas_animated()
    // works whichever scroll view it holds.
    if (!mCanvasWrapperView) {
        mCanvasWrapperView = UXView::make(GFRectZero);
        addSubview(mCanvasWrapperView.get());
    }
    UXLayer* wrapper = mCanvasWrapperView->layer();
    wrapper->setShouldRasterize(rasterize);
    if (rasterize) {
        const double own = bounds().size.height;
        // The ratio of the canvas height to the thumbnail height: a 700 point canvas on a 140
        // point thumbnail gives 5. Without a scroll view, a height or a usable ratio it falls back
        // to 1.
        const double scale = scrollView && own > 0 ? scrollView->bounds().size.height / own : 1;
        wrapper->setRasterizationScale(GFFloat(std::isfinite(scale) && scale > 0 ? scale : 1));
    }
    // A null scroll view updates the rasterizing settings and leaves the wrapper's present content
    // where it is.
    if (scrollView) mCanvasWrapperView->addSubview(scrollView);
}

void C::setShowCanvas_animated(bool show, bool animated) {
    // Does nothing until setCanvasScrollView_rasterize() has made the wrapper, so that call has to
    // come first.
    if (!mCanvasWrapperView) return;
    const GFFloat target = show ? 1 : 0;
    // Asking for the state already set returns here and does not start another fade.
    if (mCanvasWrapperView->alpha() == target) return;
    Ref<UXView> wrapper = mCanvasWrapperView;
    UXView::animateWithDuration_animations(animated ? kFadeDuration : 0, [wrapper, target] { wrapper->setAlpha(target); });
}

// --- Highlight -----------------------------------------------------------------------------------------

void C::setHighlightView(UXView* view) { mHighlightView = Ref<UXView>(view); }

// The rectangle is given in fractions of the frame. On a 100 by 140 thumbnail, {0, 0.5, 1, 0.25}
// becomes {0, 70, 100, 35}; it then grows by the padding above and below, but not sideways, since
// it spans the full width. An empty or non-finite rectangle removes the highlight.
void C::setHighlightRelativeRect(GFRect rect) {
    const bool finite = std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
                        std::isfinite(rect.size.height);
    if (!finite || GFRectIsEmpty(rect)) {
        clearHighlightRect();
        return;
    }
    // The same rectangle with its band still up is left alone, so repeated calls do not restart
    // the fade.
    if (mHighlightView && GFRectEqualToRect(rect, mHighlightedRelativeRect)) return;
    // Has to run before the new rectangle is stored, because it resets both stored rectangles to
    // zero.
    clearHighlightRect();
    mHighlightedRelativeRect = rect;
    const GFSize size = frame().size;
    GFRect actual{{rect.origin.x * size.width, rect.origin.y * size.height},
                  {rect.size.width * size.width, rect.size.height * size.height}};
    // A band that does not span the page gets room around it; a full-width band keeps square ends.
    if (!nearOne(rect.size.height)) {
        actual.origin.y -= kHighlightPadding;
        actual.size.height += 2 * kHighlightPadding;
    }
    const bool fullWidth = nearOne(rect.size.width);
    if (!fullWidth) {
        actual.origin.x -= kHighlightPadding;
        actual.size.width += 2 * kHighlightPadding;
    }
    mHighlightedActualRect = actual;
    Ref<UXView> band = UXView::make(actual);
    band->setUserInteractionEnabled(false);
    band->setBackgroundColor(UXColor::colorWithWhite_alpha(0, kHighlightAlpha));
    band->layer()->setCornerRadius(fullWidth ? 0 : kHighlightPadding);
    band->setClipsToBounds(true);
    band->setAlpha(0);
    setHighlightView(band.get());
    addSubview(band.get());
    UXView::animateWithDuration_animations(kFadeDuration, [band] { band->setAlpha(1); });
}

void C::clearHighlightRect() {
    // Takes the band out of the hierarchy before dropping the reference, since setHighlightView()
    // only swaps the pointer. Without a band this just zeroes the rectangles.
    if (mHighlightView) {
        mHighlightView->removeFromSuperview();
        setHighlightView(nullptr);
    }
    mHighlightedRelativeRect = GFRectZero;
    mHighlightedActualRect = GFRectZero;
}

// --- Free transform ------------------------------------------------------------------------------------

void C::setupFreeTransformWithDelegate(OBObject* delegate) {
    if (mFreeTransformController) {
        reportFailure("-[HXPageThumbnailView setupFreeTransformWithDelegate:]", __LINE__, "expected nil value for '%s'",
                      "mFreeTransformController");
        // The old controller lets go of this view before the new one takes it.
        mFreeTransformController->setTargetLayer(nullptr);
        mFreeTransformController->clearGestureRecognizer();
    }
    Ref<HXWFreeTransformController> controller = HXWFreeTransformController::make();
    controller->setDelegate(delegate);
    controller->setScaleThreshold(1.5);
    controller->setTargetLayer(layer());
    controller->setSmoothEdges(true);
    const double own = frame().size.width;
    // The scale is worked out once, from the superview at this moment: a 100 point thumbnail in a
    // 1024 point parent gives 10.24. Set up before being added to a parent, it gets 1.
    const double parent = superview() ? superview()->frame().size.width : 0;
    // A thumbnail without a width has no scale to grow by.
    controller->setTransformScale(own > 0 && parent > 0 ? parent / own : 1);
    Ref<HXWFreeTransformGestureRecognizer> recognizer =
        HXWFreeTransformGestureRecognizer::make(controller.get(), obSel("transformGRChanged:"));
    // Both members are registered as instance variables under their own names, so both must refer
    // to the same recognizer; the controller is stored twice in the same way below.
    _freeTransformGestureRecognizer = recognizer;
    mFreeTransformGestureRecognizer = recognizer;
    addGestureRecognizer(recognizer.get());
    // The delegate is asked before the controller is stored in this view, so it has to use the
    // controller passed to it. A delegate of another type leaves the unmoving parent unset.
    if (auto* d = dynamic_cast<HXWFreeTransformControllerDelegate*>(delegate))
        recognizer->setUnmovingParentView(d->unmovingParentViewForFreeTransformController(controller.get()));
    recognizer->setFreeTransformDelegate(controller.get());
    recognizer->setUseGestureViewForReCentering(true);
    controller->setTransformGR(recognizer.get());
    mFreeTransformController = controller;
    _freeTransformController = controller;
}

void C::updateFreeTransformUnmovingParentView() {
    if (mFreeTransformController) mFreeTransformController->updateUnmovingParentView();
}

void C::teardown() {
    // With the delegate gone, a press timer that still fires has nobody to report to. The
    // controller is detached but kept, so calling this twice does no harm.
    setDelegate(nullptr);
    if (!mFreeTransformController) return;
    mFreeTransformController->setTargetLayer(nullptr);
    mFreeTransformController->clearGestureRecognizer();
}

// --- Touches -------------------------------------------------------------------------------------------

void C::clearTapTimer() {
    // The null left behind carries meaning: during a touch, p_handleTap() takes a missing timer as
    // the sign of a long press.
    if (!mTapTimer) return;
    mTapTimer->invalidate();
    mTapTimer = nullptr;
}

void C::startPressTimer() {
    // The block holds the thumbnail weakly, so a running timer does not keep alive a thumbnail
    // that has been let go.
    Weak<C> weak(this);
    mTapTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kLongPressDelay, false, [weak](OBTimer*) {
        if (Ref<C> view = weak.lock()) view->pressTimerFired();
    });
}

void C::pressTimerFired() {
    const UXGestureRecognizerState s = mSingleTapGR->state();
    // A long press counts only while the touch is undecided or still under way; after an end, a
    // cancel or a failure nothing is reported.
    if (s == UXGestureRecognizerStatePossible || s == UXGestureRecognizerStateBegan ||
        s == UXGestureRecognizerStateChanged) {
        if (auto d = mDelegate.lock()) d->thumbnailWasPressed_atPoint_forLong(this, mSingleTapGR->locationInView(this), true);
    }
    // Runs whether or not the press was reported. If the delegate has already taken the thumbnail
    // out of the strip and so cleared the timer, this second call does nothing.
    clearTapTimer();
}

// The first finger inside the frame starts the timer and reports a press with forLong false. If it
// is still down after kLongPressDelay, pressTimerFired() reports again with forLong true.
void C::touchesBeganFromTap(HXPageThumbnailViewTapGestureRecognizer* recognizer) {
    UXView* parent = superview();
    // A second finger makes a pinch, not another press: the press under way ends without a long press.
    if (recognizer->trackedTouches().size() > 1) {
        clearTapTimer();
        clearHighlightRect();
        return;
    }
    // The frame is in the superview's coordinates, so the touch is located there too. A thumbnail
    // without a superview takes no press.
    if (!parent || !GFRectContainsPoint(frame(), recognizer->locationInView(parent))) {
        clearHighlightRect();
        return;
    }
    // A timer already running is reported and left to run; it is not restarted, and the delegate
    // still hears of the press.
    if (mTapTimer)
        reportFailure("-[HXPageThumbnailView touchesBeganFromTap:]", __LINE__,
                      "started another tap recognition while one is in progress");
    else
        startPressTimer();
    if (auto d = mDelegate.lock()) d->thumbnailWasPressed_atPoint_forLong(this, recognizer->locationInView(this), false);
}

void C::p_handleTap(UXGestureRecognizer* recognizer) {
    // Kept for gestureReset(), by which time the recognizer may already be back in the possible
    // state.
    mLastTapState = recognizer->state();
    switch (recognizer->state()) {
    case UXGestureRecognizerStateBegan:
    case UXGestureRecognizerStateChanged:
        return;
    case UXGestureRecognizerStateCancelled:
    case UXGestureRecognizerStateFailed:
        clearTapTimer();
        clearHighlightRect();
        return;
    case UXGestureRecognizerStateEnded: {
        // Read before the timer is cleared, since clearing would make every tap look long. A
        // finger lifted before the delay finds the timer still set and gives false; after it has
        // fired the result is true.
        const bool pressedLong = mTapTimer == nullptr;
        clearTapTimer();
        if (auto d = mDelegate.lock())
            d->thumbnailWasTapped_atPoint_forLong(this, recognizer->locationInView(this), pressedLong);
        return;
    }
    default:
        reportFailure("-[HXPageThumbnailView p_handleTap:]", __LINE__, "Unexpected gesture state");
    }
}

UXGestureRecognizerState C::stateAtReset(const UXGestureRecognizer* recognizer) const {
    // A recognizer that still has an outcome speaks for itself. One already back at possible is
    // judged by the last state its action saw, so a recorded end stays an end and no record at all
    // means failure.
    if (recognizer->state() != UXGestureRecognizerStatePossible) return recognizer->state();
    // A recognizer that ends or is cancelled tells its action; one that fails tells nothing.
    return mLastTapState != UXGestureRecognizerStatePossible ? mLastTapState : UXGestureRecognizerStateFailed;
}

void C::gestureReset(HXPageThumbnailViewTapGestureRecognizer* recognizer) {
    // The outcome is worked out before the recorded state is wiped, or a finished tap would be
    // read as a failure.
    const UXGestureRecognizerState s = stateAtReset(recognizer);
    mLastTapState = UXGestureRecognizerStatePossible;
    // A failed touch never reaches p_handleTap(), so finding its timer still set here is normal.
    // For other outcomes the timer should already be gone.
    if (mTapTimer && s != UXGestureRecognizerStateFailed)
        reportFailure("-[HXPageThumbnailView gestureReset:]", __LINE__,
                      "expected timer to have been cleared by the time we reset this GR");
    clearTapTimer();
    // After a completed tap the highlight stays up until a later call changes or clears it; any
    // other outcome removes it here.
    if (s != UXGestureRecognizerStateEnded) clearHighlightRect();
}

void C::obRegister(OBRegistry& r) {
    // The delegate's two methods are declared with their argument types. The result of the tapped
    // method is not used in this file.
    r.protocol("HXPageThumbnailViewDelegate")
        .required<void(C*, GFPoint, bool)>("thumbnailWasPressed:atPoint:forLong:")
        .required<bool(C*, GFPoint, bool)>("thumbnailWasTapped:atPoint:forLong:");
    // The runtime finds members by these strings, so renaming a C++ member must leave its string
    // alone. The tap recognizer, for one, is created with the selector "p_handleTap:" and needs
    // the entry of that name below. The factory makes an ordinary thumbnail with a zero frame and
    // no delegate.
    r.def<C, UXView>("HXPageThumbnailView")
        .adopts("HXPageThumbnailViewTapGestureDelegate")
        .factory([] { return Ref<OBObject>(C::makeWithFrame_isFirstThumbnail_delegate(GFRectZero, false, nullptr)); })
        .ivar("mFreeTransformController", &C::mFreeTransformController)
        .ivar("mFreeTransformGestureRecognizer", &C::mFreeTransformGestureRecognizer)
        .ivar("mPageIndex", &C::mPageIndex)
        .ivar("mChapterIndex", &C::mChapterIndex)
        .ivar("mSingleTapGR", &C::mSingleTapGR)
        .ivar("mTapTimer", &C::mTapTimer)
        .ivar("mBorderMode", &C::mBorderMode)
        .ivar("mBorderView", &C::mBorderView)
        .ivar("mLeftBorderView", &C::mLeftBorderView)
        .ivar("mRightBorderView", &C::mRightBorderView)
        .ivar("mHighlightView", &C::mHighlightView)
        .ivar("mImageLayer", &C::mImageLayer)
        .ivar("mPageNumberView", &C::mPageNumberView)
        .ivar("mCanvasWrapperView", &C::mCanvasWrapperView)
        .ivar("mHighlightedRelativeRect", &C::mHighlightedRelativeRect)
        .ivar("mHighlightedActualRect", &C::mHighlightedActualRect)
        .ivar("_freeTransformController", &C::_freeTransformController)
        .ivar("_freeTransformGestureRecognizer", &C::_freeTransformGestureRecognizer)
        .classMethod("thumbnailQueue", &C::thumbnailQueue)
        .classMethod("thumbnailPlaceholder", &C::thumbnailPlaceholder)
        .property("pageIndex", &C::pageIndex, &C::setPageIndex)
        .property("chapterIndex", &C::chapterIndex, &C::setChapterIndex)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("highlightView", &C::highlightView, &C::setHighlightView)
        .property("imageLayer", &C::imageLayer)
        .property("imageData", &C::imageData)
        .property("willSetImageFromQueue", &C::willSetImageFromQueue)
        .property("hasLeftBorder", &C::hasLeftBorder, &C::setHasLeftBorder)
        .property("hasRightBorder", &C::hasRightBorder, &C::setHasRightBorder)
        .property("freeTransformController", &C::freeTransformController)
        .property("freeTransformGestureRecognizer", &C::freeTransformGestureRecognizer)
        .exposed("setImage:", &C::setImage)
        .exposed("setImageData:immediate:", &C::setImageData_immediate)
        .exposed("setPageNumberText:", &C::setPageNumberText)
        .exposed("setIsCurrentPage:", &C::setIsCurrentPage)
        .exposed("setBorderVisible:", &C::setBorderVisible)
        .exposed("p_setBorderMode:", &C::p_setBorderMode)
        .exposed("hideExtrasAnimated:duration:", &C::hideExtrasAnimated_duration)
        .exposed("showExtrasAnimated:duration:", &C::showExtrasAnimated_duration)
        .exposed("setCanvasScrollView:rasterize:", &C::setCanvasScrollView_rasterize)
        .exposed("setShowCanvas:animated:", &C::setShowCanvas_animated)
        .exposed("setHighlightRelativeRect:", &C::setHighlightRelativeRect)
        .exposed("clearHighlightRect", &C::clearHighlightRect)
        .exposed("highlightedRelativeRect", &C::highlightedRelativeRect)
        .exposed("setupFreeTransformWithDelegate:", &C::setupFreeTransformWithDelegate)
        .exposed("updateFreeTransformUnmovingParentView", &C::updateFreeTransformUnmovingParentView)
        .exposed("teardown", &C::teardown)
        .exposed("touchesBeganFromTap:", &C::touchesBeganFromTap)
        .exposed("gestureReset:", &C::gestureReset)
        .exposed("p_handleTap:", &C::p_handleTap)
        .dispatched("didMoveToSuperview", &C::impl_didMoveToSuperview);
}
