#include "HXChapterBrowserControllerMessages.h"

#include "HXChapterBrowserController.h"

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

namespace {

constexpr const char* kChapterViewClass = "HXChapterViewController";

// The chapter view's messages go boxed, so that its own parameter types (a tile, a presentation type) take them.
OBValue sendBoxed(OBObject* target, const char* selector, const OBArray& args = {}) {
    const OBSel sel = obSel(selector);
    if (!target || !obRespondsToSelector(target, sel)) return {};
    return obSendBoxed(target, sel, args);
}

// The tile's picture, no larger than the screen shows it.
Ref<UXImage> staticPicture(HXTOCTileModel* tile) {
    if (!tile || !tile->tocThumb()) return nullptr;
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    const size_t limit = size_t(std::ceil(std::max(screen.width, screen.height) * UXScreen::mainScreen()->scale()));
    Ref<GFImage> image = RVDBitmapImageProvider::GFImageForData_maxPixelSize(tile->tocThumb()->data(), limit);
    return image ? UXImage::imageWithGFImage(image) : nullptr;
}

}  // namespace

Ref<UXViewController> makeChapterView(HXChapterBrowserController* browser, Ref<OBObject> presentationType) {
    if (OBClass* cls = obClassNamed(kChapterViewClass)) {
        Ref<OBObject> made = cls->makeInstance();
        if (auto* controller = dynamic_cast<UXViewController*>(made.get())) {
            sendBoxed(controller, "initWithDelegate:pageControlHeight:presentationType:",
                      {OBValue(Ref<OBObject>(browser)), OBValue(double(HXChapterBrowserController::kPageControlHeight)),
                       OBValue(presentationType)});
            return Ref<UXViewController>(controller);
        }
    }
    Ref<UXViewController> plain = UXViewController::make();
    Ref<UXImageView> picture = UXImageView::make(browser->frameForChapterViewController(nullptr));
    picture->setContentMode(UXViewContentModeScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(browser->pageAreaBackgroundColor());
    plain->setView(picture.get());
    return plain;
}

void tearDownChapterView(UXViewController* chapterView) { sendBoxed(chapterView, "teardown"); }

Ref<OBObject> showChapter(UXViewController* chapterView, HXTOCTileModel* tile, uint64_t chapter, bool allowThumbnail) {
    if (!chapterView) return nullptr;
    if (auto* picture = dynamic_cast<UXImageView*>(chapterView->view()); picture && !obRespondsToSelector(chapterView, obSel("reloadViewsAndShowThumbnail:"))) {
        picture->setImage(staticPicture(tile));
        picture->setHidden(!tile);
        return nullptr;
    }
    sendBoxed(chapterView, "setTileModel:", {OBValue(Ref<OBObject>(tile))});
    sendBoxed(chapterView, "setChapterIndex:", {OBValue(static_cast<unsigned long>(chapter))});
    return sendBoxed(chapterView, "reloadViewsAndShowThumbnail:", {OBValue(allowThumbnail)}).object();
}

void letCanvasPressWorkWithPager(UXViewController* chapterView, UXGestureRecognizer* pagerPan) {
    Ref<OBObject> canvas = sendBoxed(chapterView, "interactiveCanvasController").object();
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(canvas.get());
    RVDGestureDispatcher* dispatcher = icc ? icc->gestureDispatcher() : nullptr;
    UXGestureRecognizer* press = dispatcher ? dispatcher->gestureRecognizerWithKind(RVWPImmediatePress) : nullptr;
    if (press && pagerPan) dispatcher->allowSimultaneousRecognitionByRecognizers({press, pagerPan});
}

bool whenTransitionCompletes(OBObject* coordinator, std::function<void()> block) {
    auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    if (!c) return false;
    c->animateAlongsideTransition_completion(nullptr, [block](UXViewControllerTransitionCoordinatorContext*) { block(); });
    return true;
}

void registerDelegateProtocol(OBRegistry& r) {
    using B = OBObject*;
    r.protocol("HXChapterBrowserControllerDelegate")
        .inherits("HXTOCViewControllerDelegate")
        .inherits("HXLinkTraversalDelegate")
        .required<Ref<OBObject>(B)>("documentRootForChapterBrowserController:")
        .required<Ref<OBObject>(B, uint64_t)>("navigationUnitForChapterBrowserController:chapterIndex:")
        .required<Ref<OBObject>(B)>("presentationTypeForChapterBrowserController:")
        .required<Ref<OBObject>(B, B)>("chapterBrowserController:previewViewControllerForModelLink:")
        .required<Ref<OBObject>(B, B)>("chapterBrowserController:previewViewControllerForNavigableAnchor:")
        .required<void(B, uint64_t, uint64_t, B)>("chapterBrowserController:willTransitionToPageIndex:chapterIndex:freeTransform:")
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
