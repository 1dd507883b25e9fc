/*
 * Controls what is seen while a pinch turns a page into its thumbnails. The begin callback records
 * the chapter and page range, and later callbacks work from that record. As the pinch goes on, its
 * scale decides whether one overlay of thumbnails is shown, refilled or faded out. The end
 * callback drops the overlay, brings the canvas back and then either restores the page or hands
 * over to the chapter browser. Begin has to run before the others, because until then the range is
 * {0, 0} and the chapter is 0.
 */
#include "HXCanvasExitTransformDelegate.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/bookview/HXSendByName.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXCanvasExitTransformDelegate);

namespace {

constexpr const char* kReportSource = "Classes/HXCanvasExitTransformDelegate";
constexpr uint64_t kBogusPageIndex = 0x7FFFFFFFFFFFFFFFull;

// The shadow's opacity animated over the fade time, kept on the layer once done.
Ref<UXBasicAnimation> shadowFade(double from, double to, std::string_view timing, bool fillForwards) {
    // The animation is the sole thing here that changes the shadow; the layer's own shadowOpacity
    // is never written. A fade out therefore asks for the forwards fill, which holds it at 0 after
    // the fade. A fade in ends at the value the layer already has and needs no fill.
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("shadowOpacity");
    a->setFromValue(OBValue(from));
    a->setToValue(OBValue(to));
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(timing));
    a->setDuration(HXCanvasExitTransformDelegate::kFadeDuration);
    a->setRemovedOnCompletion(false);
    if (fillForwards) a->setFillMode(std::string(UXFillModeForwards));
    return a;
}

// A null view returns at once, and then the completion is not called either. The block holds a
// reference, so the view lives at least as long as the animation block does.
void animateAlpha(UXView* view, double alpha, std::function<void(bool)> completion = {}) {
    if (!view) return;
    Ref<UXView> held(view);
    UXView::animateWithDuration_animations_completion(HXCanvasExitTransformDelegate::kFadeDuration,
                                                      [held, alpha] { held->setAlpha(alpha); }, std::move(completion));
}

}  // namespace

Ref<HXCanvasExitTransformDelegate> HXCanvasExitTransformDelegate::makeWithBookViewController(HXBookViewController* book) {
    Ref<HXCanvasExitTransformDelegate> d = adopt(new HXCanvasExitTransformDelegate());
    d->initWithBookViewController(book);
    return d;
}

// Also reachable by name through the registry, so the argument arrives as a plain OBObject. Null
// or an object of another class leaves all three weak references empty, and the callbacks then
// take their null paths.
Ref<OBObject> HXCanvasExitTransformDelegate::initWithBookViewController(OBObject* object) {
    auto* book = dynamic_cast<HXBookViewController*>(object);
    mBookViewController = Weak<HXBookViewController>(book);
    mDocumentViewController = Weak<HXDocumentViewController>(book ? book->documentViewController() : nullptr);
    mChapterBrowserController =
        Weak<HXChapterBrowserController>(book ? dynamic_cast<HXChapterBrowserController*>(book->chapterBrowserController()) : nullptr);
    return Ref<OBObject>(this);
}

// The strong reference from lock() ends with this statement, so the caller gets a plain pointer
// that owns nothing. Look it up again in each callback instead of storing it, and expect null once
// the object has gone.
HXBookViewController* HXCanvasExitTransformDelegate::book() const { return mBookViewController.lock().get(); }
HXDocumentViewController* HXCanvasExitTransformDelegate::pages() const { return mDocumentViewController.lock().get(); }
HXChapterBrowserController* HXCanvasExitTransformDelegate::browser() const { return mChapterBrowserController.lock().get(); }
UXView* HXCanvasExitTransformDelegate::canvasScrollView() const {
    HXDocumentViewController* p = pages();
    return p ? p->canvasScrollView() : nullptr;
}

// The view is asked for its size only after isViewLoaded() says it exists. With no book or no
// loaded pages the answer is false, which callers treat as no shroud.
bool HXCanvasExitTransformDelegate::shouldShowShroud() const {
    HXBookViewController* b = book();
    HXDocumentViewController* p = pages();
    return b && p && p->isViewLoaded() && b->p_shouldShowShroudForVisibleSize(p->view()->frame().size);
}

// The first page is passed whatever the range's length, and a length of 2 adds the next one: {4,
// 2} gives pages 4 and 5.
void HXCanvasExitTransformDelegate::forEachPageOfRange(const std::function<void(uint64_t page)>& block) const {
    block(mAnimatingPageIndexRange.location);
    if (isTwoPageRange()) block(mAnimatingPageIndexRange.location + 1);
}

// The pinch begins.

void HXCanvasExitTransformDelegate::freeTransformControllerDidBegin(C*) {
    HXDocumentViewController* p = pages();
    HXBookViewController* b = book();
    HXChapterBrowserController* cb = browser();
    if (!p || !b) return;
    const OBRange range = p->currentRelativePageIndexRange();
    auto* scroll = dynamic_cast<UXScrollView*>(canvasScrollView());
    // Paging is switched off just for a two-page range, and the old setting is kept so that the
    // end callback can put it back. That callback tests the recorded range, so the two conditions
    // have to stay in step.
    if (range.length == 2 && scroll) {
        _savedPagingState = scroll->isPagingEnabled();
        scroll->setPagingEnabled(false);
    }
    hxTellByName(b, "hideNavigationHistory");
    hxTellByName(b, "temporarilySetHUDViewHidden:", true);
    // With no shroud wanted, the continue callback leaves the fraction alone, so it has to be
    // cleared here once for the whole pinch.
    if (cb && !shouldShowShroud()) cb->setShroudedFraction(0);
    mChapterIndex = p->currentChapter();
    // The indexes are relative to the chapter, so they mean something only together with
    // mChapterIndex. Both are taken here and used for thumbnails, landing rectangle and shadow
    // until the next pinch begins.
    mAnimatingPageIndexRange = range;
    if (range.location == kBogusPageIndex || range.location == OBNotFound) {
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[HXCanvasExitTransformDelegate freeTransformControllerDidBegin:]", kReportSource, __LINE__, "%s",
            "Current page index is bogus");
    }
    b->putTOCInBack();
    if (cb) {
        cb->willTransitionFromChapterIndex(mChapterIndex);
        // The thumbnails of the pages in the fingers are hidden in the browser behind; the end
        // callback shows them again whichever way the pinch goes. Only the first call may scroll,
        // so the second page of a spread does not move the list again.
        cb->hidePageThumbnailAtIndex_chapterIndex_scrollIfNecessary(range.location, mChapterIndex, true);
        if (isTwoPageRange()) cb->hidePageThumbnailAtIndex_chapterIndex_scrollIfNecessary(range.location + 1, mChapterIndex, false);
        cb->scrollToThumbnailAtIndex(range.location);
    }
    if (auto* icc = dynamic_cast<HXInteractiveCanvasController*>(p->interactiveCanvasController())) icc->didBeginFreeTransform();
}

// Gives the landing rectangle in the coordinates of the layer that holds the free-transform layer,
// so that layer must already have a superlayer. Without one, or without a browser, the result is
// GFRectNull. A spread lands on the union of its two thumbnails.
GFRect HXCanvasExitTransformDelegate::freeTransformControllerRectForCompletionAnimation(C* controller) {
    HXChapterBrowserController* cb = browser();
    UXLayer* ft = controller ? controller->freeTransformLayer() : nullptr;
    UXLayer* into = ft ? ft->superlayer() : nullptr;
    if (!cb || !into) return GFRectNull;
    GFRect rect = cb->rectForPageThumbnailAtIndex_chapterIndex_inLayer(mAnimatingPageIndexRange.location, mChapterIndex, into);
    if (isTwoPageRange())
        rect = GFRectUnion(rect, cb->rectForPageThumbnailAtIndex_chapterIndex_inLayer(mAnimatingPageIndexRange.location + 1,
                                                                                      mChapterIndex, into));
    return rect;
}

// The pinch goes on: the shroud lifts with it, and below half size the page becomes its thumbnails.

void HXCanvasExitTransformDelegate::freeTransformControllerDidContinue_withScale(C* controller, double scale) {
    HXChapterBrowserController* cb = browser();
    // An infinite or NaN scale is dropped before it can reach the comparisons or the shroud.
    if (!std::isfinite(scale)) return;
    // The shroud fraction follows the scale but stays within 0 to 1: a scale of 0.6 gives 0.6, and
    // a page stretched to 1.3 gives 1.
    if (cb && shouldShowShroud()) cb->setShroudedFraction(std::clamp(scale, 0.0, 1.0));
    // Both limits are strict. A scale of 0.45 shows the ordinary thumbnails and 0.2 the tiny ones,
    // while exactly 0.25 still uses the ordinary ones and exactly 0.5 already counts as the page.
    if (scale < 0.5) {
        p_showThumbUsingTinyThumb_freeTransformController(scale < 0.25, controller);
        return;
    }
    if (mThumbView && !_thumbFadeOutAnimationInProgress) fadeOutThumbView(controller);
}

void HXCanvasExitTransformDelegate::fadeOutThumbView(C* controller) {
    // Set before the animation starts, because the continue callback comes again with every change
    // of scale and would otherwise start a new fade each time.
    _thumbFadeOutAnimationInProgress = true;
    if (_targetLayerShadowOpacity > 0 && controller && controller->shadowLayer()) {
        // The finished fade out is still on the layer, since it is not removed on completion, and
        // would go on holding the shadow at 0. It has to go before the fade in is added.
        controller->shadowLayer()->removeAllAnimations();
        fadeShadowBackIn(controller);
    }
    animateAlpha(canvasScrollView(), 1);
    // The completion holds the delegate weakly, so a running fade does not keep it alive, but
    // holds the fading view strongly so that the pointer comparison below stays meaningful.
    Weak<HXCanvasExitTransformDelegate> weak(this);
    Ref<UXView> fading = mThumbView;
    animateAlpha(mThumbView.get(), 0, [weak, fading](bool) {
        Ref<HXCanvasExitTransformDelegate> self = weak.lock();
        if (!self) return;
        // A later pinch below half size may have shown this view again meanwhile: only the faded one goes.
        if (self->mThumbView == fading && self->_thumbFadeOutAnimationInProgress) self->dropThumbView();
        self->_thumbFadeOutAnimationInProgress = false;
    });
}

// Called for each scale below half size, so it must be cheap to repeat: the overlay is made once,
// its images are refilled only when the size wanted changes, and the alpha is animated to 1 again.
void HXCanvasExitTransformDelegate::p_showThumbUsingTinyThumb_freeTransformController(bool tiny, C* controller) {
    UXView* canvas = canvasScrollView();
    if (!canvas) return;
    // Takes back a fade out that is still running. Its completion finds the flag cleared and
    // leaves the overlay in place.
    _thumbFadeOutAnimationInProgress = false;
    if (!mThumbView) {
        // The overlay takes the canvas's frame and goes into the canvas's own superview, so both
        // use the same coordinates and it covers the canvas exactly. It starts clear so that it
        // can fade in.
        mThumbView = UXView::make(canvas->frame());
        mThumbView->setAlpha(0);
        if (UXView* parent = canvas->superview()) parent->addSubview(mThumbView.get());
        mUsingTinyThumb = !tiny;  // so the images are made below
    }
    if (mUsingTinyThumb != tiny || mThumbView->subviews().empty()) fillThumbView(tiny);
    mUsingTinyThumb = tiny;
    // The thumbnails of the cover spread do not fill the canvas's frame: the right one starts 0.12
    // of the height down. The canvas would show in that gap, so it is faded out along with the
    // shadow. The shadow test keeps the fade out from being added again at every scale change.
    if (isTwoPageRange() && mAnimatingPageIndexRange.location == 0) {
        if (_targetLayerShadowOpacity <= 0) fadeShadowOut(controller);
        animateAlpha(canvas, 0);
    }
    animateAlpha(mThumbView.get(), 1);
}

// The page's thumbnails laid as the page stands: one page (in the middle half when two-up), a spread's halves, or
// the cover spread whose first page stands taller.
void HXCanvasExitTransformDelegate::fillThumbView(bool tiny) {
    // Removing a view changes the parent's list of subviews, so the loop walks a copy, whose
    // references also keep the views alive meanwhile.
    for (const Ref<UXView>& v : std::vector<Ref<UXView>>(mThumbView->subviews())) v->removeFromSuperview();
    HXChapterBrowserController* cb = browser();
    if (!cb) return;
    const GFRect b = mThumbView->bounds();
    const double w = b.size.width, h = b.size.height;
    const uint64_t first = mAnimatingPageIndexRange.location;
    const auto add = [&](uint64_t page, GFRect frame) {
        Ref<UXImageView> image = UXImageView::make(frame);
        image->setImage(cb->thumbnailImageForPageAtIndex_chapterIndex_tinyThumb(page, mChapterIndex, tiny).get());
        mThumbView->addSubview(image.get());
    };
    if (!isTwoPageRange()) {
        HXDocumentViewController* p = pages();
        // A single page in a two-up layout fills only half of the canvas. With w = 1000 it gets x
        // = 250 and width 500.
        add(first, p && p->isTwoUp() ? GFRect{{(w - w / 2) / 2, 0}, {w / 2, h}} : GFRect{{0, 0}, {w, h}});
    } else if (first != 0) {
        add(first, {{0, 0}, {w / 2, h}});
        add(first + 1, {{w / 2, 0}, {w / 2, h}});
    } else {
        // The two covers differ in height but share a bottom edge at 1.04 h. With w = 1000 and h =
        // 500, the first is 540 by 540 from y = -20 and the second 460 by 460 from y = 60, so both
        // end at 520. Change an offset and its height together.
        add(first, {{0, -0.04 * h}, {0.54 * w, 1.08 * h}});
        add(first + 1, {{0.54 * w, 0.12 * h}, {0.46 * w, 0.92 * h}});
    }
}

void HXCanvasExitTransformDelegate::fadeShadowOut(C* controller) {
    UXLayer* shadow = controller ? controller->shadowLayer() : nullptr;
    if (!shadow) return;
    // The opacity to return to is read before the animation is added. A value above zero also
    // serves as the sign that the shadow is faded out, which the callers test before fading it
    // back.
    _targetLayerShadowOpacity = shadow->shadowOpacity();
    shadow->addAnimation_forKey(shadowFade(_targetLayerShadowOpacity, 0, UXMediaTimingFunctionEaseOut, true).get(),
                                std::string(kCanvasExitTransformFadeOutAnimationName));
}

void HXCanvasExitTransformDelegate::fadeShadowBackIn(C* controller) {
    UXLayer* shadow = controller ? controller->shadowLayer() : nullptr;
    if (shadow)
        shadow->addAnimation_forKey(shadowFade(0, _targetLayerShadowOpacity, UXMediaTimingFunctionEaseIn, false).get(),
                                    std::string(kCanvasExitTransformFadeInAnimationName));
    // Cleared even when there is no shadow layer, so that the state reads as not faded out and the
    // next pinch can fade the shadow again.
    _targetLayerShadowOpacity = 0;
}

void HXCanvasExitTransformDelegate::dropThumbView() {
    if (mThumbView) mThumbView->removeFromSuperview();
    mThumbView = nullptr;
}

// The fingers lift.

void HXCanvasExitTransformDelegate::freeTransformControllerWillBeginCompletionAnimation_passedThreshold(C* controller, bool passed) {
    // A pinch can pass the threshold while still at half size or more, when no overlay exists yet.
    // The tiny thumbnails are put up now so that the page lands as its thumbnail.
    if (passed && !mThumbView) p_showThumbUsingTinyThumb_freeTransformController(true, controller);
    if (HXChapterBrowserController* cb = browser()) cb->setShrouded_animated_duration(!passed, true, kShroudDuration);
}

// Common cleanup comes first and runs for both outcomes; the two passed branches then differ in
// what they tell the book view. The shadow has to be faded back while its recorded opacity is
// still above zero, because fadeShadowBackIn clears it.
void HXCanvasExitTransformDelegate::freeTransformControllerDidEnd_passedThreshold(C* controller, bool passed) {
    if (_targetLayerShadowOpacity > 0) fadeShadowBackIn(controller);
    animateAlpha(canvasScrollView(), 1);
    dropThumbView();
    _thumbFadeOutAnimationInProgress = false;
    HXBookViewController* b = book();
    HXDocumentViewController* p = pages();
    HXChapterBrowserController* cb = browser();
    // The pinch sprang back, so what begin set up is undone: the browser put behind the page is
    // taken away, the title is set again and the HUD may show. The canvas takes first responder
    // again.
    if (!passed && b) {
        b->removeTOC();
        b->setCenterTitleForCurrentNavigationUnit();
        if (p && p->canvasViewController()) p->canvasViewController()->becomeFirstResponder();
        hxTellByName(b, "temporarilySetHUDViewHidden:", false);
    }
    if (cb) forEachPageOfRange([cb](uint64_t page) { cb->showPageThumbnailAtIndex(page); });
    auto* icc = p ? dynamic_cast<HXInteractiveCanvasController*>(p->interactiveCanvasController()) : nullptr;
    if (icc) icc->didEndFreeTransform();
    if (passed && b) {
        hxTellByName(b, "dismissActivePopover");
        // If the browser does not show the status bar in its contents, the toolbar is hidden. When
        // it is hidden already there is nothing to animate, so the status bar is just asked to
        // update.
        if (!(cb && cb->paginatedTOCShowsStatusBar())) {
            if (b->isToolbarHidden()) b->setNeedsStatusBarAppearanceUpdate();
            else b->hideToolbarAnimated(true);
        }
        if (cb) {
            cb->didTransitionFromCanvas();
            // The transition is reported to the browser's delegate, and only if that delegate is a
            // book view controller.
            if (auto* owner = dynamic_cast<HXBookViewController*>(cb->delegate()))
                owner->didTransitionFromViewController_toTOCViewController(p, cb);
        }
        hxTellByName(p, "setVisibleInfoUpdatesAllowedInLandscape:", false);
        b->setNeedsStatusBarAppearanceUpdate();
        hxTellByName(b, "recordOutgoingMajorNavigationJump");
    }
    if (cb) cb->setIsPinchingDownFromCanvas(false);
    if (isTwoPageRange())
        if (auto* scroll = dynamic_cast<UXScrollView*>(canvasScrollView())) scroll->setPagingEnabled(_savedPagingState);
}

UXView* HXCanvasExitTransformDelegate::unmovingParentViewForFreeTransformController(C*) {
    HXBookViewController* b = book();
    return b ? b->view() : nullptr;
}

// The defaults passed in are ignored and a fresh set is filled. The radius grows with how much
// wider the page is than its landing place, so that it suits the thumbnail once shrunk. A page 800
// wide landing at 160 has ratio 5: radius 25 for a chapter's first page and 15 for others.
HXWFreeTransformShadowProperties HXCanvasExitTransformDelegate::shadowPropertiesForFreeTransformController_defaults(
    C* controller, HXWFreeTransformShadowProperties) {
    UXLayer* target = controller ? controller->targetLayer() : nullptr;
    double width = target ? target->frame().size.width : 0;
    HXDocumentViewController* p = pages();
    // In a two-up layout a lone page takes up half of the target layer, so half the width is what
    // gets measured.
    if (p && p->isTwoUp() && mAnimatingPageIndexRange.length == 1) width /= 2;
    const double completion = controller ? controller->completionTargetRect().size.width : 0;
    // A landing width that is zero, negative, infinite or NaN would spoil the division, so 160
    // stands in for it.
    const double ratio = width / (completion > 0 && std::isfinite(completion) ? completion : 160);
    HXWFreeTransformShadowProperties props;
    props.opacity = 0.5;
    props.radius = ratio * (mAnimatingPageIndexRange.location == 0 ? 5 : 3);
    return props;
}

GFRect HXCanvasExitTransformDelegate::shadowBoundsForFreeTransformController(C*) {
    HXDocumentViewController* p = pages();
    return p ? p->shadowBoundsForCanvasExitTransformDelegate(this) : GFRectNull;
}

bool HXCanvasExitTransformDelegate::freeTransformControllerShouldBegin(C*) {
    HXDocumentViewController* p = pages();
    return p && !p->showingExpandedWidgetView();
}

// A zoomed-in page pans and pinches as a page; only one zoomed all the way out closes.
bool HXCanvasExitTransformDelegate::freeTransformControllerShouldAllowPinchDown(C*) {
    HXDocumentViewController* p = pages();
    RVAInteractiveCanvasController* icc = p ? p->interactiveCanvasController() : nullptr;
    if (!icc || !icc->allowsPinchZoom()) return true;
    // The scales are compared with a tolerance of 0.01, since a gesture seldom ends on the exact
    // minimum. With a minimum of 1, a page at 1.005 may close and one at 1.02 may not.
    return std::abs(icc->viewScale() - icc->minimumPinchViewScale()) < 0.01;
}

bool HXCanvasExitTransformDelegate::freeTransformControllerShouldAllowPinchUp(C*) {
    HXDocumentViewController* p = pages();
    RVAInteractiveCanvasController* icc = p ? p->interactiveCanvasController() : nullptr;
    if (!icc || !icc->allowsPinchZoom()) return true;
    // Pinching up is allowed here only when the page has no room to zoom, that is when its largest
    // and smallest scales are practically equal. Otherwise the outward pinch is left to the page's
    // own zoom.
    return std::abs(icc->maximumPinchViewScale() - icc->minimumPinchViewScale()) < 0.01;
}

// Gives null for an object of another class. The recognizer questions that pass through here do
// not use the controller, so null does them no harm.
HXWFreeTransformController* HXCanvasExitTransformDelegate::asController(OBObject* c) {
    return dynamic_cast<HXWFreeTransformController*>(c);
}

void HXCanvasExitTransformDelegate::obRegister(OBRegistry& r) {
    using D = HXCanvasExitTransformDelegate;
    // The names are looked up as strings, so renaming a method in C++ must leave its string alone.
    // The three recognizer questions are registered through the asked... wrappers, which take a
    // plain OBObject and cast it.
    r.def<D, OBObject>("HXCanvasExitTransformDelegate")
        .factory([] { return Ref<OBObject>(adopt(new D())); })
        .adopts("HXWFreeTransformControllerDelegate")
        .adopts("HXWFreeTransformControllerGestureRecognizerDelegate")
        .ivar("mChapterIndex", &D::mChapterIndex)
        .ivar("mThumbView", &D::mThumbView)
        .ivar("mUsingTinyThumb", &D::mUsingTinyThumb)
        .ivar("_thumbFadeOutAnimationInProgress", &D::_thumbFadeOutAnimationInProgress)
        .ivar("_savedPagingState", &D::_savedPagingState)
        .ivar("_targetLayerShadowOpacity", &D::_targetLayerShadowOpacity)
        .exposed("initWithBookViewController:", &D::initWithBookViewController)
        .property("targetLayerShadowOpacity", &D::targetLayerShadowOpacity, &D::setTargetLayerShadowOpacity)
        .property("thumbFadeOutAnimationInProgress", &D::thumbFadeOutAnimationInProgress, &D::setThumbFadeOutAnimationInProgress)
        .property("savedPagingState", &D::savedPagingState, &D::setSavedPagingState)
        .exposed("freeTransformControllerWantsCurtainFadeOut:", &D::freeTransformControllerWantsCurtainFadeOut)
        .exposed("curtainColorForFreeTransformController:", &D::curtainColorForFreeTransformController)
        .exposed("curtainSizeForFreeTransformController:", &D::curtainSizeForFreeTransformController)
        .exposed("freeTransformControllerDidBegin:", &D::freeTransformControllerDidBegin)
        .exposed("freeTransformControllerRectForCompletionAnimation:", &D::freeTransformControllerRectForCompletionAnimation)
        .exposed("freeTransformControllerDidEnd:passedThreshold:", &D::freeTransformControllerDidEnd_passedThreshold)
        .exposed("unmovingParentViewForFreeTransformController:", &D::unmovingParentViewForFreeTransformController)
        .exposed("shadowPropertiesForFreeTransformController:defaults:", &D::shadowPropertiesForFreeTransformController_defaults)
        .exposed("freeTransformControllerShouldFadeShadowOut:", &D::freeTransformControllerShouldFadeShadowOut)
        .exposed("shadowBoundsForFreeTransformController:", &D::shadowBoundsForFreeTransformController)
        .exposed("freeTransformControllerOriginalTargetLayerFrame:", &D::freeTransformControllerOriginalTargetLayerFrame)
        .exposed("freeTransformControllerShouldBegin:", &D::freeTransformControllerShouldBegin)
        .exposed("freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar:",
                 &D::freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar)
        .exposed("freeTransformControllerDidContinue:withScale:", &D::freeTransformControllerDidContinue_withScale)
        .exposed("freeTransformControllerWillBeginCompletionAnimation:passedThreshold:",
                 &D::freeTransformControllerWillBeginCompletionAnimation_passedThreshold)
        .exposed("freeTransformControllerShouldDelayRecognizeUntilScaleChange:", &D::askedShouldDelay)
        .exposed("freeTransformControllerShouldAllowPinchDown:", &D::askedAllowPinchDown)
        .exposed("freeTransformControllerShouldAllowPinchUp:", &D::askedAllowPinchUp);
}
