#include "HXChapterViewController.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserInteractiveCanvasController.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterViewTableController.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXChapterViewController);

namespace {

// Given as the source name in both assertion reports below.
constexpr const char* kReportSource = "Classes/HXChapterViewController";

// The interface: the page area's view holding the canvas view controller's view, and the canvas controller.
UXNibContents buildInterface(OBObject* owner, const OBDictionary&) {
    Ref<UXView> view = UXView::make(UXScreen::mainScreen()->bounds());
    view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    Ref<HXChapterBrowserInteractiveCanvasController> icc = HXChapterBrowserInteractiveCanvasController::make();
    Ref<HXVynCanvasViewController> cvc = HXVynCanvasViewController::make();
    // The canvas view controller gets its interactive controller before cvc->view() is first asked
    // for further down.
    cvc->setInteractiveCanvasController(icc.get());
    if (auto* chapter = dynamic_cast<HXChapterViewController*>(owner)) {
        chapter->setInteractiveCanvasController(icc.get());
        chapter->setCanvasViewController(cvc.get());
        // Containment runs in a fixed order: the child is added, its view goes into the hierarchy,
        // then didMoveToParentViewController reports the move. An owner of another class gets the
        // views but neither the controllers nor the child link.
        chapter->addChildViewController(cvc.get());
    }
    view->addSubview(cvc->view());
    cvc->didMoveToParentViewController(dynamic_cast<UXViewController*>(owner));
    UXNibContents contents;
    contents.topObjects = {view, icc, cvc};
    contents.outlets = {{"view", view}};
    return contents;
}

// The picture's longest side in pixels at the frame it is shown in, within what the engine decodes.
size_t pixelSizeForFrame(GFRect frame) {
    const double side = std::max(frame.size.width, frame.size.height) * UXScreen::mainScreen()->scale();
    // Written as a negated comparison so that a NaN side also takes this exit instead of being
    // converted to size_t. Anything under one pixel gives 0 as well.
    if (!(side >= 1)) return 0;
    // Rounded up so the picture is not decoded smaller than shown: a 500 by 375 frame on a scale 2
    // screen asks for 1000 pixels, unless the engine's maximum is lower.
    return std::min(RVDBitmapImageProvider::kMaximumPixelSize, size_t(std::ceil(side)));
}

// Stands for the identity of what an info shows. A null info, one that is not a section and a
// section without pages all give null, so p_updateVisibleInfos treats the three alike.
HXModelPageInfo* lastPageOf(const RVDInfo* info) {
    auto* section = dynamic_cast<const HXSectionInfo*>(info);
    return section && !section->pages().empty() ? section->pages().back().get() : nullptr;
}

}  // namespace

Ref<HXChapterViewController> HXChapterViewController::makeWithDelegate_pageControlHeight_presentationType(
    OBObject* delegate, double pageControlHeight, HXPresentationType* type) {
    // The name is the one obRegister binds to buildInterface, which fills in the canvas
    // controllers. The initialiser then adds what depends on the arguments.
    Ref<HXChapterViewController> c = makeController<HXChapterViewController>(kInterfaceName);
    c->initWithDelegate_pageControlHeight_presentationType(delegate, pageControlHeight, type);
    return c;
}

void HXChapterViewController::initWithDelegate_pageControlHeight_presentationType(OBObject* delegate, double height,
                                                                                 HXPresentationType* type) {
    mDelegate.set(delegate);
    // No chapter has been assigned until setChapterIndex is called.
    mChapterIndex = OBNotFound;
    _pageControlHeight = height;
    // Used for scaling when there is no section controller to ask. A null type gives an empty
    // size, which updateCanvasViewWithSize treats as no page.
    mPageSize = type ? type->pageSize() : GFSize{};
    // This controller is the delegate of both the positioner and the section controller, so each
    // asks it for what it needs, such as the page size or the document root.
    Ref<HXPagePositionController> positioner = HXPagePositionController::paginatedPositionerWithDelegate(this);
    mSectionController =
        HXSectionController::makeWithDelegate_pagePositionController_presentationType(this, positioner.get(), type);
}

// Owners are expected to call teardown first. If they have not, the failure is reported with the
// chapter index and the teardown is done here.
HXChapterViewController::~HXChapterViewController() {
    if (!_torndown) {
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[HXChapterViewController dealloc]", kReportSource, __LINE__, "%@ chapterIndex=%lu - not torndown before dealloc",
            static_cast<const OBObject*>(this), static_cast<unsigned long>(mChapterIndex));
        teardown();
    }
}

// Properties.

void HXChapterViewController::setSectionController(HXSectionController* controller) {
    mSectionController = Ref<HXSectionController>(controller);
}
void HXChapterViewController::setChapterViewTableController(HXChapterViewTableController* controller) {
    _chapterViewTableController = Ref<HXChapterViewTableController>(controller);
}
void HXChapterViewController::setInteractiveCanvasController(HXInteractiveCanvasController* controller) {
    mInteractiveCanvasController = Ref<HXInteractiveCanvasController>(controller);
}
void HXChapterViewController::setCanvasViewController(HXVynCanvasViewController* controller) {
    mCanvasViewController = Ref<HXVynCanvasViewController>(controller);
}
// Only swaps the tile. The canvas and the picture still belong to the previous one until
// reloadViewsAndShowThumbnail runs, while callbacks pending for the old tile see the difference
// and stop.
void HXChapterViewController::setTileModel(HXTOCTileModel* tile) { mTileModel = Ref<HXTOCTileModel>(tile); }

Ref<HXModelLink> HXChapterViewController::chapterLink() const { return mTileModel ? mTileModel->firstModelLink() : nullptr; }

// Comes from the delegate, unlike documentRootForSectionController, which reads the tile. Without
// a delegate there is no root.
HXDocumentRoot* HXChapterViewController::documentRoot() {
    auto d = mDelegate.lock();
    return d ? d->documentRootForChapterViewController(this) : nullptr;
}

// The view.

void HXChapterViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    // While this is clear, teardown still has work to do and the destructor reports a missing one.
    _torndown = false;
    UXView* v = view();
    v->setClipsToBounds(true);
    if (auto d = mDelegate.lock()) {
        v->setBackgroundColor(d->pageAreaBackgroundColor().get());
        v->setFrame(d->frameForChapterViewController(this));
    }
    // Set before the reload at the end, since background renders started there report back through
    // this delegate.
    if (mInteractiveCanvasController) mInteractiveCanvasController->setDelegate(this);
    UXView* canvas = mCanvasViewController ? mCanvasViewController->view() : nullptr;
    if (mCanvasViewController) mCanvasViewController->setTakeFirstResponderOnTap(false);
    mFallbackImageView = UXImageView::make(canvas ? canvas->frame() : GFRectZero);
    mFallbackImageView->setHidden(true);
    // With no picture (or none yet) the stand-in is a blank page.
    mFallbackImageView->setBackgroundColor(UXColor::whiteColor().get());
    if (canvas) v->insertSubview_aboveSubview(mFallbackImageView.get(), canvas);
    else v->addSubview(mFallbackImageView.get());
    reloadViewsAndShowThumbnail(true);
}

// Every layout pass refits the canvas and the picture. The page itself is set from here only while
// the canvas is empty, so later passes do not go through the update and reveal again.
void HXChapterViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    UXView* v = viewIfLoaded();
    if (!v) return;
    updateCanvasViewWithSize(v->bounds().size);
    // A page that loaded before the view was put in its place is shown once it is there.
    HXModelContentNode* node = mTileModel ? mTileModel->browserPageNode().get() : nullptr;
    if (node && node->isLoaded() && v->superview() && mInteractiveCanvasController &&
        mInteractiveCanvasController->infosToDisplay().empty())
        p_updateVisibleInfosOrRevealCanvas();
}

// The delegate decides when there is one; otherwise the superclass's answer stands.
uint64_t HXChapterViewController::impl_supportedInterfaceOrientations() {
    if (auto d = mDelegate.lock()) return d->supportedInterfaceOrientationsForChapterViewController(this);
    return obSendSuper<uint64_t>(this, obClassOf<UXViewController>(), OB_SEL("supportedInterfaceOrientations"));
}

// Fits the page into the view below the status bar and centres it. Take a 1000 by 800 page, a
// control height of 50, a 500 by 500 view and a 20 point status bar. The page counts as 1000 by
// 750 and the area as 500 by 480, so the scale is min(0.5, 0.64) = 0.5 and the canvas is 500 by
// 375 at y = 20 + (480 - 375) / 2 = 72.5.
void HXChapterViewController::updateCanvasViewWithSize(GFSize size) {
    auto d = mDelegate.lock();
    const double top = d && d->paginatedTOCShowsStatusBar() ? UXScreen::mainScreen()->statusBarHeight() : 0;
    GFSize page = mSectionController ? mSectionController->pageSize() : mPageSize;
    // The strip for the page control is taken off in page units, before scaling, so it shrinks
    // along with the page.
    page.height -= _pageControlHeight;
    const GFRect area{{0, top}, {std::max(0.0, double(size.width)), std::max(0.0, double(size.height) - top)}};
    // Guards the divisions below. A page with no size, or one no taller than the control strip,
    // gets an empty frame and a scale of 1.
    const bool pageShows = page.width > 0 && page.height > 0;
    const double scale =
        pageShows ? std::min(area.size.width / page.width, area.size.height / page.height) : 1;
    const GFSize fitted = pageShows ? GFSize{page.width * scale, page.height * scale} : GFSize{};
    const GFRect frame{{area.origin.x + (area.size.width - fitted.width) / 2, area.origin.y + (area.size.height - fitted.height) / 2},
                       fitted};
    if (mCanvasViewController) mCanvasViewController->view()->setFrame(frame);
    // An area with no room leaves the scale as it was: a canvas cannot be drawn at scale 0.
    if (mInteractiveCanvasController && std::isfinite(scale) && scale > 0) mInteractiveCanvasController->setViewScale(scale);
    // The picture follows the canvas frame, so it has to be placed again after each change of that
    // frame.
    placeFallbackPicture();
}

// The stand-in picture.

// The page's frame; a picture narrower than the page's shape fills its width and keeps its top edge at the page's top.
void HXChapterViewController::placeFallbackPicture() {
    if (!mFallbackImageView) return;
    // Starts from the canvas frame, not from the picture view's own, which may already carry the
    // downward shift added below. isViewLoaded keeps this from loading the canvas view merely to
    // measure it.
    GFRect frame = mCanvasViewController && mCanvasViewController->isViewLoaded() ? mCanvasViewController->view()->frame()
                                                                                  : mFallbackImageView->frame();
    const Ref<UXImage>& image = mFallbackImageView->image();
    const GFSize pic = image ? image->size() : GFSize{};
    // True when filling the width needs a larger scale than filling the height. For a 400 by 300
    // frame and a 200 by 300 picture that is 2 against 1. The size checks keep both divisions away
    // from zero.
    if (pic.width > 0 && pic.height > 0 && frame.size.height > 0 &&
        frame.size.width / pic.width > frame.size.height / pic.height) {
        mFallbackImageView->setContentMode(UXViewContentModeScaleAspectFill);
        // Aspect fill centres the picture, which would push its top edge above the page by half
        // the excess height. In the same example the picture becomes 600 high, so the frame moves
        // down by (600 - 300) / 2 = 150 and the top edges meet.
        frame.origin.y += (pic.height * frame.size.width / pic.width - frame.size.height) / 2;
    } else {
        mFallbackImageView->setContentMode(UXViewContentModeScaleAspectFit);
    }
    mFallbackImageView->setFrame(frame);
}

// Shown at once; the picture, package data, is decoded on a worker within the engine's limits. Data that does not
// decode leaves the blank page.
void HXChapterViewController::showFallbackPicture(RVPData* picture) {
    if (!mFallbackImageView) return;
    // Taking a new number first makes every earlier decode stale, including one that finishes
    // while this method is still setting up.
    const uint64_t generation = ++*mFallbackGeneration;
    // The previous tile's picture must not show while the new one is decoded; the white background
    // stands in for it.
    mFallbackImageView->setImage(nullptr);
    mFallbackImageView->setHidden(false);
    // The fade in p_updateVisibleInfosOrRevealCanvas leaves the view at alpha 0 and hiding it does
    // not undo that, so a reused view would stay invisible without this.
    mFallbackImageView->setAlpha(1);
    mFallbackImageView->setOpaque(true);
    placeFallbackPicture();
    // Measured after placing, since the decode size follows from the frame.
    const size_t pixels = pixelSizeForFrame(mFallbackImageView->frame());
    Weak<HXChapterViewController> weak(this);
    // The worker holds the data and the counter itself and only a weak reference to the
    // controller. It can therefore test for staleness without touching the controller, which is
    // locked on the main queue alone.
    obDispatchAsync(obDispatchGetGlobalQueue(), [weak, data = picture->data(), pixels, generation, asked = mFallbackGeneration] {
        if (asked->load() != generation) return;  // another picture was asked for meanwhile (the reader moved on)
        Ref<GFImage> decoded = RVDBitmapImageProvider::GFImageForData_maxPixelSize(data, pixels);
        Ref<UXImage> image = decoded ? UXImage::imageWithGFImage(decoded) : nullptr;
        obDispatchAsync(obDispatchGetMainQueue(), [weak, image, generation] {
            if (Ref<HXChapterViewController> self = weak.lock()) self->setFallbackImage(image, generation);
        });
    });
}

void HXChapterViewController::setFallbackImage(const Ref<UXImage>& image, uint64_t generation) {
    // Repeats the worker's test, because the number may have moved on during the decode: a result
    // numbered 4 is dropped once 5 has been asked for. A null image, from data that did not
    // decode, is dropped too and the blank page stays.
    if (generation != mFallbackGeneration->load() || !mFallbackImageView || mFallbackImageView->isHidden() || !image) return;
    mFallbackImageView->setImage(image);
    // The frame and content mode depend on the picture's shape, which is known only now.
    placeFallbackPicture();
}

void HXChapterViewController::hideFallbackPicture() {
    ++*mFallbackGeneration;  // a decode still under way is not shown
    if (!mFallbackImageView) return;
    mFallbackImageView->setHidden(true);
    mFallbackImageView->setImage(nullptr);
}

// Both flags change together. On, the canvas lays out and renders off the main thread and reports
// its end through interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread, which the
// reveal depends on.
void HXChapterViewController::setBackgroundLayout(bool on) {
    if (!mInteractiveCanvasController) return;
    mInteractiveCanvasController->setAllowLayoutAndRenderOnThread(on);
    mInteractiveCanvasController->setStaticLayoutAndRenderOnThread(on);
}

// Reloading.

HXModelContentNode* HXChapterViewController::reloadViewsAndShowThumbnail(bool showThumbnail) {
    UXView* v = viewIfLoaded();
    if (!v || !mTileModel) {
        if (v) v->setHidden(true);
        // Nothing is to be shown, so a decode still under way must not deliver its picture.
        ++*mFallbackGeneration;
        return nullptr;
    }
    v->setHidden(false);
    HXModelContentNode* node = mTileModel->browserPageNode().get();
    if (!node || !node->nodeBodyExists()) {
        v->setHidden(true);
        return node;
    }
    // Started before the choice below, as both ways need it: one is called back at the end, the
    // other waits for it.
    node->startLoading();
    RVPData* picture = showThumbnail ? mTileModel->tocThumb().get() : nullptr;
    if (picture) {
        showFallbackPicture(picture);
        // Switched on before the load can finish, so that the page it brings is laid out on the
        // worker and reported back.
        setBackgroundLayout(true);
        Weak<HXChapterViewController> weak(this);
        Weak<HXTOCTileModel> tile(mTileModel.get());
        // A node that fails to load keeps the picture; nothing waits on it.
        node->performWhenFinishedLoading_onError(
            [weak, tile] {
                Ref<HXChapterViewController> self = weak.lock();
                Ref<HXTOCTileModel> shown = tile.lock();
                // The tile may have been replaced while the node was loading. Its late callback
                // must not act on the newer tile's picture or canvas.
                if (!self || !shown || self->mTileModel != shown || !self->mInteractiveCanvasController) return;
                // If a render is still under way, its end reaches the same method through the
                // delegate callback, so nothing is lost by leaving it here.
                if (!self->mInteractiveCanvasController->currentlyWaitingOnThreadedLayoutAndRender())
                    self->p_updateVisibleInfosOrRevealCanvas();
            },
            [] {});
    } else {
        hideFallbackPicture();
        setBackgroundLayout(false);
        // Blocks the caller until the load has ended, since no picture covers the wait. A failed
        // load leaves the node not loaded, and the update then changes nothing.
        node->waitUntilFinishedLoading();
        p_updateVisibleInfos();
    }
    return node;
}

// Brings the canvas in line with the tile. True means the infos were changed and a layout will
// follow; false means they were left alone, because they already match, the page has not loaded or
// there is no canvas controller.
bool HXChapterViewController::p_updateVisibleInfos() {
    HXInteractiveCanvasController* icc = mInteractiveCanvasController.get();
    if (!icc) return false;
    UXView* v = viewIfLoaded();
    HXModelContentNode* node = mTileModel ? mTileModel->browserPageNode().get() : nullptr;
    // Until the page has loaded there is nothing new to show (and nothing to wait on here): its load's end comes
    // back; a page that failed to load leaves what the canvas shows.
    if (node && !node->isLoaded()) return false;
    // Without a node, or with a view not yet placed in a superview, control falls to the end,
    // where the canvas is emptied. viewDidLayoutSubviews tries again once the view is in place.
    if (node && v && v->superview() && mSectionController) {
        updateCanvasViewWithSize(v->bounds().size);
        // The same page again keeps its unit: a new one would lay the page out again, and call back again.
        HXNavigationUnit* current = mSectionController->currentNavigationUnit();
        // Compares the whole list, so a unit is kept only if it holds exactly this one node.
        if (!current || current->contentNodes() != std::vector<Ref<HXModelContentNode>>{Ref<HXModelContentNode>(node)}) {
            Ref<HXNavigationUnit> unit = HXNavigationUnit::navigationUnitWithContext_andModelNode(mTileModel->context(), node);
            mSectionController->setCurrentNavigationUnit(unit.get());
        }
        Ref<HXSectionInfo> wanted = mSectionController->displaySectionInfoForRelativePageIndex(0);
        const std::vector<Ref<RVDInfo>>& shown = icc->infosToDisplay();
        // Compared by last page, not by section info, so a different info object ending in the
        // same page does not start another layout. Null on both sides, as with an empty canvas and
        // a section without pages, also counts as no change.
        if (lastPageOf(wanted.get()) == (shown.empty() ? nullptr : lastPageOf(shown.back().get()))) return false;
        std::vector<Ref<RVDInfo>> infos;
        if (wanted) infos.emplace_back(wanted);
        icc->setInfosToDisplay(std::move(infos));
        return true;
    }
    if (icc->infosToDisplay().empty()) return false;
    icc->setInfosToDisplay({});
    return true;
}

// Normally passes twice for one page. The first call sets the infos and returns at once; the
// render then calls back, and the second call finds nothing to change and goes on to fade out the
// picture.
void HXChapterViewController::p_updateVisibleInfosOrRevealCanvas() {
    if (p_updateVisibleInfos()) return;  // the canvas lays the new infos out and calls back
    HXInteractiveCanvasController* icc = mInteractiveCanvasController.get();
    HXModelContentNode* node = mTileModel ? mTileModel->browserPageNode().get() : nullptr;
    // A render before the page has loaded reveals nothing: the picture stays until the page is drawn.
    if (!icc || (node && !node->isLoaded())) return;
    // Nothing drawn yet (the view not yet in its place): the picture stays, and the layout stays on the worker so
    // that the page, once set, calls back to be revealed.
    if (icc->infosToDisplay().empty()) return;
    // The page is drawn, so later layout no longer has to go through the worker. This comes after
    // the empty-canvas check, because an empty canvas still needs the callback.
    setBackgroundLayout(false);
    icc->makeRepsRecursivelyPerformSelectorIfImplemented("canvasDidLayoutAndRenderOnBackgroundThread");
    Ref<UXImageView> fallback = mFallbackImageView;
    // Nothing to fade when the page was shown without a picture or the picture is already gone.
    if (!fallback || fallback->isHidden()) return;
    Weak<HXChapterViewController> weak(this);
    Weak<HXTOCTileModel> tile(mTileModel.get());
    // The animation holds the image view itself, while the completion holds the controller and the
    // tile weakly. If another tile was set during the fade, its picture must stay, so hiding is
    // skipped.
    UXView::animateWithDuration_animations_completion(
        kFallbackFadeDuration, [fallback] { fallback->setAlpha(0); },
        [weak, tile](bool) {
            Ref<HXChapterViewController> self = weak.lock();
            Ref<HXTOCTileModel> shown = tile.lock();
            if (self && shown && self->mTileModel == shown) self->hideFallbackPicture();
        });
}

void HXChapterViewController::teardown() {
    // Cleared ahead of the early return, so a repeated call also drops a delegate that was set
    // since the first one.
    mDelegate.set(nullptr);
    if (_torndown) return;
    // The canvas side is torn down before the section controller that provides its infos. The flag
    // is set after all three, and later calls then stop at the check above.
    if (mInteractiveCanvasController) obSend<void>(mInteractiveCanvasController.get(), OB_SEL("teardown"));
    if (mCanvasViewController) mCanvasViewController->teardown();
    if (mSectionController) mSectionController->teardown();
    _torndown = true;
    mDelegate.set(nullptr);
}

// The canvas controller's delegate.

void HXChapterViewController::interactiveCanvasControllerWasTapped(OBObject*) {
    // The delegate may let go of this controller while handling the tap; the extra reference keeps
    // it alive until the call returns.
    Ref<HXChapterViewController> keep(this);
    if (auto d = mDelegate.lock()) d->chapterViewControllerWasTapped(this);
}

GFRect HXChapterViewController::visibleScaledBoundsForClippingRepsOnCanvas(OBObject*) {
    RVDCanvasView* canvas = mInteractiveCanvasController ? mInteractiveCanvasController->canvasView() : nullptr;
    return canvas ? canvas->bounds() : GFRectZero;
}

Ref<OBObject> HXChapterViewController::actionForHyperlink_inRep_gesture(OBObject* hyperlink, OBObject* rep, OBObject* gesture) {
    auto d = mDelegate.lock();
    return d ? d->chapterViewController_actionForHyperlink_inRep_gesture(this, hyperlink, rep, gesture) : nullptr;
}

void HXChapterViewController::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject*) {
    // While another threaded pass is pending the canvas is not final. The end of that pass calls
    // here again.
    if (mInteractiveCanvasController && !mInteractiveCanvasController->currentlyWaitingOnThreadedLayoutAndRender())
        p_updateVisibleInfosOrRevealCanvas();
}

// The section controller's delegate.

HXDocumentRoot* HXChapterViewController::documentRootForSectionController(HXSectionController*) {
    if (!mTileModel) return nullptr;
    Ref<RVKDocumentRoot> root = mTileModel->documentRoot();
    // Gives null for a tile whose root is of another kind, as well as when there is no tile.
    return dynamic_cast<HXDocumentRoot*>(root.get());
}

void HXChapterViewController::sectionControllerNeedsLayout(HXSectionController*) {
    // Passes the request to the canvas, which is where the section's pages are laid out.
    if (mInteractiveCanvasController) mInteractiveCanvasController->layoutInvalidated();
}

void HXChapterViewController::sectionControllerInfosDidChange(HXSectionController*) {
    // This controller takes its infos from p_updateVisibleInfos and does not support being told of
    // changes; a call is only reported.
    RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
        "-[HXChapterViewController sectionControllerInfosDidChange:]", kReportSource, __LINE__, "unsupported");
}

bool HXChapterViewController::isCompactWidthForSectionController(HXSectionController*) {
    UXView* v = viewIfLoaded();
    // A view that is not loaded counts as not compact, and asking does not load it. The height
    // test below works the same way.
    return v && vx_isCompactWidth(v);
}

bool HXChapterViewController::isCompactHeightForSectionController(HXSectionController*) {
    UXView* v = viewIfLoaded();
    return v && vx_isCompactHeight(v);
}

void HXChapterViewController::showCorruptDocumentAlert() {
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        HXLocalizedString("This book is either missing content or contains invalid content."),
        HXLocalizedString("Try downloading the book again"), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("OK"), UXAlertActionStyleCancel).get());
    presentViewController_animated_completion(alert.get(), UXView::areAnimationsEnabled(), {});
}

// The widget host.

GFSize HXChapterViewController::widgetHostExpandedSize() {
    UXView* v = viewIfLoaded();
    return v ? v->frame().size : GFSize{};
}

bool HXChapterViewController::widgetHostingAllowInteractionOnPageForRep(OBObject*) {
    // Null will do here because neither test reads its argument. Interaction on the page needs
    // both directions to be regular.
    return !isCompactWidthForSectionController(nullptr) && !isCompactHeightForSectionController(nullptr);
}

void HXChapterViewController::presentRepExpanded(OBObject*) {
    // The table lists the tile's landscape entries, so with none there is nothing to present.
    if (!mTileModel || mTileModel->landscapeEntries().empty()) return;
    // An existing table is reused. dismissChapterTable empties the field, so the next presentation
    // builds a new one with the title of the tile set at that time.
    if (!_chapterViewTableController)
        _chapterViewTableController = HXChapterViewTableController::makeWithChapterTitle_delegate(mTileModel->frontTitleText(), this);
    auto d = mDelegate.lock();
    UXViewController* presenter = d ? d->presentingViewControllerForChapterViewController(this) : nullptr;
    _chapterViewTableController->presentOnViewController_animated_completion(presenter, UXView::areAnimationsEnabled(), {});
}

// The chapter table.

uint64_t HXChapterViewController::chapterViewTableNumberOfEntries(HXChapterViewTableController*) {
    return mTileModel ? mTileModel->landscapeEntries().size() : 0;
}

HXTOCTileModelEntry* HXChapterViewController::chapterViewTable_entryForIndex(HXChapterViewTableController*, uint64_t index) {
    // The count is checked on each call, as the tile may have changed since the table asked for
    // it: with 3 entries, index 3 gives null. The pointer is borrowed from the tile's list.
    if (!mTileModel || index >= mTileModel->landscapeEntries().size()) return nullptr;
    return mTileModel->landscapeEntries()[index].get();
}

// The table goes once it has been dismissed; it answers its rows until then.
void HXChapterViewController::dismissChapterTable() {
    // The field is emptied before the dismissal starts, so a second tap or Done from the same
    // table no longer matches and is ignored. The completion's capture keeps the table alive until
    // the dismissal has finished.
    Ref<HXChapterViewTableController> table = std::move(_chapterViewTableController);
    if (table) table->dismissAnimated_completion(UXView::areAnimationsEnabled(), [table] {});
}

void HXChapterViewController::chapterViewTable_selectedEntryWithIndex(HXChapterViewTableController* table, uint64_t index) {
    // Accepts only the table now presented. The null test matters because, after a dismissal, a
    // null argument would equal the empty field.
    if (!table || table != _chapterViewTableController.get()) return;
    Ref<HXChapterViewController> keep(this);
    // Following the link may replace the tile or release this controller, so both the controller
    // and the entry are held until the end.
    Ref<HXTOCTileModelEntry> entry(chapterViewTable_entryForIndex(table, index));
    if (auto d = mDelegate.lock(); d && entry) d->chapterViewController_followLink(this, entry->modelLink().get());
    // Runs even when the index is out of range or there is no delegate, so a selection closes the
    // table in every case.
    dismissChapterTable();
}

void HXChapterViewController::chapterViewTableDoneButtonPressed(HXChapterViewTableController* table) {
    if (table && table == _chapterViewTableController.get()) dismissChapterTable();
}

Ref<UXViewController> HXChapterViewController::chapterViewTable_previewViewControllerForEntryWithIndex(
    HXChapterViewTableController* table, uint64_t index) {
    HXTOCTileModelEntry* entry = chapterViewTable_entryForIndex(table, index);
    auto d = mDelegate.lock();
    // Only asks the delegate for a controller to preview; the table stays up and no link is
    // followed until the peek is committed.
    return d && entry ? d->chapterViewController_previewViewControllerForModelLink(this, entry->modelLink().get()) : nullptr;
}

// A committed peek lands on the page at once: no grow, no animated dismissal.
void HXChapterViewController::chapterViewTable_commitPreviewViewController_forEntryWithIndex(HXChapterViewTableController* table,
                                                                                          UXViewController*, uint64_t index) {
    // The earlier setting is restored at the end rather than simply turned on, so a caller that
    // had already disabled animations keeps them off.
    const bool animations = UXView::areAnimationsEnabled();
    UXView::setAnimationsEnabled(false);
    UXTransaction::begin();
    // dismissChapterTable reads the animation setting, so with it off the table leaves without
    // animation, inside the same transaction as the jump to the page.
    chapterViewTable_selectedEntryWithIndex(table, index);
    UXTransaction::commit();
    UXView::setAnimationsEnabled(animations);
}

void HXChapterViewController::obRegister(OBRegistry& r) {
    using C = HXChapterViewController;
    // Binds the interface name used by makeWithDelegate_pageControlHeight_presentationType to its
    // builder, so this has to be registered before a controller is made by that name.
    UXNib::registerBuilder_forNibName(kInterfaceName, buildInterface);
    // The strings are the names under which fields and methods are found at run time, so renaming
    // a C++ member leaves them as they are, while changing a string breaks lookups by that name.
    // The three dispatched entries map view controller methods to the impl_ versions, which reach
    // the superclass through obSendSuper.
    HXWAdoptWidgetHost(r.def<C, UXViewController>("HXChapterViewController")
                           .factory({})
                           .adopts("HXChapterViewTableControllerDelegate")
                           .adopts("HXSectionControllerDelegate")
                           .adopts("HXPagePositionControllerDelegate"))
        .ivar("mPageSize", &C::mPageSize)
        // The delegate (the chapter browser), held weakly, as the accessibility layer reads it by key.
        .function("mDelegate", +[](OBObject* self, OBSel) { return static_cast<C*>(self)->mDelegate.object(); })
        .ivar("mTileModel", &C::mTileModel)
        .ivar("mChapterIndex", &C::mChapterIndex)
        .ivar("mInteractiveCanvasController", &C::mInteractiveCanvasController)
        .ivar("mCanvasViewController", &C::mCanvasViewController)
        .ivar("mSectionController", &C::mSectionController)
        .ivar("mFallbackImageView", &C::mFallbackImageView)
        .ivar("_torndown", &C::_torndown)
        .ivar("_pageControlHeight", &C::_pageControlHeight)
        .ivar("_chapterViewTableController", &C::_chapterViewTableController)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .exposed("initWithDelegate:pageControlHeight:presentationType:", &C::initWithDelegate_pageControlHeight_presentationType)
        .exposed("sectionController", &C::sectionController)
        .exposed("setSectionController:", &C::setSectionController)
        .exposed("torndown", &C::torndown)
        .exposed("setTorndown:", &C::setTorndown)
        .exposed("pageControlHeight", &C::pageControlHeight)
        .exposed("chapterViewTableController", &C::chapterViewTableController)
        .exposed("setChapterViewTableController:", &C::setChapterViewTableController)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("setInteractiveCanvasController:", &C::setInteractiveCanvasController)
        .exposed("canvasViewController", &C::canvasViewController)
        .exposed("setCanvasViewController:", &C::setCanvasViewController)
        .exposed("tileModel", &C::tileModel)
        .exposed("setTileModel:", &C::setTileModel)
        .exposed("chapterIndex", &C::chapterIndex)
        .exposed("setChapterIndex:", &C::setChapterIndex)
        .exposed("chapterLink", &C::chapterLink)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("isCanvasInteractive", &C::isCanvasInteractive)
        .exposed("reloadViewsAndShowThumbnail:", &C::reloadViewsAndShowThumbnail)
        .exposed("updateCanvasViewWithSize:", &C::updateCanvasViewWithSize)
        .exposed("teardown", &C::teardown)
        .exposed("p_updateVisibleInfosOrRevealCanvas", &C::p_updateVisibleInfosOrRevealCanvas)
        .exposed("interactiveCanvasControllerWasTapped:", &C::interactiveCanvasControllerWasTapped)
        .exposed("interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:",
                 &C::interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture)
        .exposed("visibleBoundsClipViewForInteractiveCanvasController:", &C::visibleBoundsClipViewForInteractiveCanvasController)
        .exposed("visibleScaledBoundsForClippingRepsOnCanvas:", &C::visibleScaledBoundsForClippingRepsOnCanvas)
        .exposed("canvasViewController:enableSwipeGestureWithNumberOfTouches:",
                 &C::canvasViewController_enableSwipeGestureWithNumberOfTouches)
        .exposed("shouldFreeTransformRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::shouldFreeTransformRecognizeSimultaneouslyWithGestureRecognizer)
        .exposed("actionForHyperlink:inRep:gesture:", &C::actionForHyperlink_inRep_gesture)
        .exposed("interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:",
                 &C::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread)
        .exposed("documentRootForSectionController:", &C::documentRootForSectionController)
        .exposed("rootModelControllerForSectionController:", &C::rootModelControllerForSectionController)
        .exposed("sectionControllerNeedsLayout:", &C::sectionControllerNeedsLayout)
        .exposed("showCorruptDocumentAlertForSectionController:", &C::showCorruptDocumentAlertForSectionController)
        .exposed("sectionController:didLoadContentNode:presentationType:", &C::sectionController_didLoadContentNode_presentationType)
        .exposed("sectionControllerInfosDidChange:", &C::sectionControllerInfosDidChange)
        .exposed("flowLayoutObserverForSectionController:", &C::flowLayoutObserverForSectionController)
        .exposed("isCompactWidthForSectionController:", &C::isCompactWidthForSectionController)
        .exposed("isCompactHeightForSectionController:", &C::isCompactHeightForSectionController)
        .exposed("isCompactFlowPresentationForSectionController:", &C::isCompactFlowPresentationForSectionController)
        .exposed("displaySinglePageChapterSeparately:", &C::displaySinglePageChapterSeparately)
        .exposed("isTwoUpForSectionController:", &C::isTwoUpForSectionController)
        .exposed("allowsDescendersToClipForSectionController:", &C::allowsDescendersToClipForSectionController)
        .exposed("shouldAllowFinishingPartionedAttachmentLayoutForSectionController:",
                 &C::shouldAllowFinishingPartionedAttachmentLayoutForSectionController)
        .exposed("shouldScaleFlowLayoutsForSectionController:", &C::shouldScaleFlowLayoutsForSectionController)
        .exposed("layoutControllerForSectionController:", &C::layoutControllerForSectionController)
        .exposed("pageSizeForPagePositionController:", &C::pageSizeForPagePositionController)
        .exposed("chapterViewTableNumberOfEntries:", &C::chapterViewTableNumberOfEntries)
        .exposed("chapterViewTable:entryForIndex:", &C::chapterViewTable_entryForIndex)
        .exposed("chapterViewTable:selectedEntryWithIndex:", &C::chapterViewTable_selectedEntryWithIndex)
        .exposed("chapterViewTableDoneButtonPressed:", &C::chapterViewTableDoneButtonPressed)
        .exposed("chapterViewTable:previewViewControllerForEntryWithIndex:",
                 &C::chapterViewTable_previewViewControllerForEntryWithIndex)
        .exposed("chapterViewTable:commitPreviewViewController:forEntryWithIndex:",
                 &C::chapterViewTable_commitPreviewViewController_forEntryWithIndex);
}
