/*
 * Reaches chapter views, the canvas gesture dispatcher and transition coordinators for the chapter
 * browser, which holds them only as general types. The helpers for views and coordinators cast
 * their argument down and treat a null or another class as nothing to do, so an empty slot can be
 * passed without a check. A chapter view is made with the browser as its delegate, then given a
 * tile and chapter each time it is shown, and torn down at the end. The last function declares the
 * selectors and argument types of the delegate protocol, which have to agree with how the messages
 * are sent and answered.
 */
#include "HXChapterBrowserControllerMessages.h"

#include "HXChapterBrowserController.h"
#include "HXChapterViewController.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>
#include <cmath>

namespace hxchapterbrowser {

Ref<UXViewController> makeChapterView(HXChapterBrowserController* browser, Ref<OBObject> presentationType) {
    // A presentation type that is missing or of another class goes to the maker as null, and
    // nothing is reported here.
    return HXChapterViewController::makeWithDelegate_pageControlHeight_presentationType(
        browser, HXChapterBrowserController::kPageControlHeight, dynamic_cast<HXPresentationType*>(presentationType.get()));
}

void tearDownChapterView(UXViewController* chapterView) {
    if (auto* chapter = dynamic_cast<HXChapterViewController*>(chapterView)) chapter->teardown();
}

Ref<OBObject> showChapter(UXViewController* chapterView, HXTOCTileModel* tile, uint64_t chapter, bool allowThumbnail) {
    auto* view = dynamic_cast<HXChapterViewController*>(chapterView);
    if (!view) return nullptr;
    // The tile and the chapter index are both set before the reload. A view is reused for other
    // chapters, so a reload placed earlier would still work from the chapter it showed before.
    view->setTileModel(tile);
    view->setChapterIndex(chapter);
    // A null answer has two causes the caller cannot tell apart: the controller was no chapter
    // view, or the reload returned no node.
    return Ref<OBObject>(view->reloadViewsAndShowThumbnail(allowThumbnail));
}

// Walks from the view to its canvas controller, its dispatcher and the press recogniser, and gives
// up quietly at the first link that is missing. A view whose canvas does not exist yet is
// therefore left unpaired, and the call has to be made again once it does.
void letCanvasPressWorkWithPager(UXViewController* chapterView, UXGestureRecognizer* pagerPan) {
    auto* view = dynamic_cast<HXChapterViewController*>(chapterView);
    RVDInteractiveCanvasController* icc = view ? view->interactiveCanvasController() : nullptr;
    RVDGestureDispatcher* dispatcher = icc ? icc->gestureDispatcher() : nullptr;
    UXGestureRecognizer* press = dispatcher ? dispatcher->gestureRecognizerWithKind(RVWPImmediatePress) : nullptr;
    if (press && pagerPan) dispatcher->allowSimultaneousRecognitionByRecognizers({press, pagerPan});
}

bool whenTransitionCompletes(OBObject* coordinator, std::function<void()> block) {
    auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    if (!c) return false;
    // The block is captured by copy, so it outlives this call and runs when the transition
    // completes. On a false return it was neither kept nor run, and the caller has to do the work
    // itself.
    c->animateAlongsideTransition_completion(nullptr, [block](UXViewControllerTransitionCoordinatorContext*) { block(); });
    return true;
}

void registerDelegateProtocol(OBRegistry& r) {
    using B = OBObject*;
    // Where a message carries both a page and a chapter, the page index or range comes first. Two
    // plain indexes have the same type, so swapping them still compiles.
    r.protocol("HXChapterBrowserControllerDelegate")
        .inherits("HXTOCViewControllerDelegate")
        .inherits("HXLinkTraversalDelegate")
        .required<Ref<OBObject>(B)>("documentRootForChapterBrowserController:")
        .required<Ref<OBObject>(B, uint64_t)>("navigationUnitForChapterBrowserController:chapterIndex:")
        .required<Ref<OBObject>(B)>("presentationTypeForChapterBrowserController:")
        .required<Ref<OBObject>(B, B)>("chapterBrowserController:previewViewControllerForModelLink:")
        .required<Ref<OBObject>(B, B)>("chapterBrowserController:previewViewControllerForNavigableAnchor:")
        .required<void(B, uint64_t, uint64_t, bool)>("chapterBrowserController:willTransitionToPageIndex:chapterIndex:freeTransform:")
        .required<void(B, uint64_t, uint64_t, GFRect)>("chapterBrowserController:didTransitionToPageIndex:chapterIndex:relativeTargetRect:")
        .required<void(B, uint64_t, uint64_t)>("chapterBrowserController:cancelledTransitionToPageIndex:chapterIndex:")
        .required<GFRect(B, uint64_t, uint64_t)>("chapterBrowserController:rectForRelativePageIndex:chapterIndex:")
        .required<uint64_t(B)>("chapterCountForChapterBrowserController:")
        .required<Ref<OBObject>(B, uint64_t)>("chapterBrowserController:tocTileModelAtIndex:")
        .required<Ref<OBObject>(B)>("canvasScrollViewForChapterBrowserController:")
        .required<uint64_t(B, B)>("chapterBrowserController:relativePageIndexForLink:")
        .required<void(B, uint64_t)>("chapterBrowserController:updateTitleForChapterIndex:")
        .required<std::string(B, uint64_t, uint64_t)>("chapterBrowserController:pageNumberStringForRelativePageIndex:andChapterIndex:")
        .required<bool(B, uint64_t, uint64_t)>("chapterBrowserController:isCurrentlyDisplayedPageForRelativePageIndex:andChapterIndex:")
        .required<void(B, OBRange, uint64_t)>("chapterBrowserController:preloadContentNodesForPageRange:chapterIndex:")
        .required<void(B)>("cancelPreloadOfContentNodesForChapterBrowserController:")
        .required<Ref<OBObject>(B)>("introMediaViewControllerForChapterBrowserController:")
        .required<GFRect(B, GFPoint, uint64_t, uint64_t)>("chapterBrowserController:targetRelativeRectForRelativePoint:atPageIndex:chapterIndex:")
        .required<bool(B, GFSize)>("chapterBrowserController:shouldShowShroudForVisibleSize:")
        .required<bool(B, B)>("chapterBrowserController:navigateToLinkInDVC:")
        .required<Ref<OBObject>(B)>("presentingViewControllerForChapterBrowserController:")
        .required<bool(B)>("isCompactWidthForChapterBrowserController:")
        .required<bool(B)>("isCompactHeightForChapterBrowserController:")
        .required<bool(B)>("isTwoUpForChapterBrowserController:")
        .required<bool(B, uint64_t, uint64_t)>("isLastPageInChapterForChapterBrowserController:pageIndex:chapterIndex:")
        .required<bool(B, uint64_t)>("isSinglePageInChapterForChapterBrowserController:chapterIndex:");
}

}  // namespace hxchapterbrowser
