/*
 * Shows one place in a textbook, a page or a position in the flow, on a canvas with its gestures
 * turned off, for use as a peek. An update with an anchor picks the paginated or flow section
 * controller, waits for the content to load and turns the anchor into a canvas rectangle; when the
 * view appears, the canvas is scrolled there and filled. The update therefore has to succeed
 * before the view is presented. In flow, a layout can shift the text, so a layout anchor and a
 * vertical canvas offset hold it in place until scrolling rests. Questions about size and
 * compactness go to a weakly held delegate.
 */
#include "HXDocumentPreviewViewController.h"

#include "app/textbook/bookview/HXSendByName.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "app/textbook/layout/HXFlowLayoutAnchor.h"
#include "app/textbook/layout/HXFlowSectionController.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXDocumentRoot+PageLabels.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeAnchor.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/navigator/HXDocumentNavigator.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXDocumentPreviewViewController);

namespace {

constexpr const char* kReportSource = "Classes/HXDocumentPreviewViewController";

// One infinite or NaN component fails the whole rectangle, which keeps such values out of scroll
// offsets and layout calls.
bool finiteRect(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// Origin and size are rounded separately, so the far edge can move by more than half a point: x
// 10.4 with width 20.4 becomes 10 and 20, and the edge goes from 30.8 to 30.
GFRect roundedRect(GFRect r) {
    return {{std::round(r.origin.x), std::round(r.origin.y)}, {std::round(r.size.width), std::round(r.size.height)}};
}

}  // namespace

// The caller gets a fully set up controller or null. A failed init drops the half-built object
// here, and the destructor copes with the parts that were not made yet.
Ref<HXDocumentPreviewViewController> HXDocumentPreviewViewController::makeWithDocumentRoot_pageSizeDelegate(
    HXDocumentRoot* root, OBObject* pageSizeDelegate) {
    if (!root) return nullptr;
    Ref<HXDocumentPreviewViewController> c = makeController<HXDocumentPreviewViewController>();
    if (!c->initWithDocumentRoot_pageSizeDelegate(root, pageSizeDelegate)) return nullptr;
    return c;
}

bool HXDocumentPreviewViewController::initWithDocumentRoot_pageSizeDelegate(HXDocumentRoot* root, OBObject* pageSizeDelegate) {
    _documentRoot = Ref<HXDocumentRoot>(root);
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    // The canvas pair is made from classes looked up by name and comes back typed as the engine's
    // base classes. The casts below check that they really are the textbook's own, and init fails
    // if either is not.
    if (!HXCanvasCreateWithClass(this, &icc, &cvc, obClassNamed("HXInteractiveCanvasController"),
                                 obClassNamed("HXVynCanvasViewController")))
        return false;
    _icc = obCast<HXInteractiveCanvasController>(Ref<OBObject>(icc));
    _cvc = obCast<HXVynCanvasViewController>(Ref<OBObject>(cvc));
    if (!_icc || !_cvc) return false;
    // Layout stays on the calling thread, so the page can be measured and placed in one go before
    // it is shown.
    _icc->setAllowLayoutAndRenderOnThread(false);
    _icc->canvas()->setCreateRepsForOffscreenLayouts(false);
    // A null rectangle means that no animated scroll is under way. The flow callbacks test for
    // exactly that, so a zero rectangle here would count as a target and stop them from
    // re-anchoring the text.
    _scrollTargetRect = GFRectNull;
    _lastScrollOffset = {};
    _preventVisibleInfoUpdates = false;

    RVPObjectContext* context = root->context();
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext(context);
    // The page size delegate goes in before the copy is taken, since the copy fixes the size. The
    // flow presentation below is used as it is, without such a copy.
    paginated->setPageSizeDelegate(pageSizeDelegate);
    Ref<HXPresentationType> fixed = paginated->copyFixingSize();
    _paginatedSectionController = HXSectionController::makeWithDelegate_pagePositionController_presentationType(
        this, HXPagePositionController::paginatedPositionerWithDelegate(this).get(), fixed.get());
    Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext(context);
    flow->setPageSizeDelegate(pageSizeDelegate);
    _flowSectionController = HXFlowSectionController::makeWithDelegate_pagePositionController_presentationType(
        this, HXPagePositionController::flowPositionerWithDelegate(this).get(), flow.get());
    // Pages are active until an anchor is placed, so the spread has a size from the start.
    // _presentationType is still null at this point, and inFlowMode and inPaginatedMode both
    // answer false until updateForAnchor sets it.
    _activeSectionController = _paginatedSectionController.get();
    return true;
}

// The canvas goes first, then the scroll view. The section controllers lose their delegate before
// their own teardown, so that nothing they do on the way out calls back into an object that is
// being destroyed.
HXDocumentPreviewViewController::~HXDocumentPreviewViewController() {
    teardown();
    if (_scrollView) _scrollView->removeFromSuperview();
    for (HXSectionController* s : {_paginatedSectionController.get(), static_cast<HXSectionController*>(_flowSectionController.get())})
        if (s) {
            s->setDelegate(nullptr);
            s->teardown();
        }
}

// An owner may call this early and the destructor calls it again; the flag makes the second call
// do nothing. The section controllers are left alone here and end with the destructor.
void HXDocumentPreviewViewController::teardown() {
    if (_tornDown) return;
    _tornDown = true;
    if (_icc) _icc->teardown();
    if (_cvc) _cvc->teardown();
}

void HXDocumentPreviewViewController::report(const char* function, int line, const char* message) const {
    // The message is passed as an argument to "%s", so a percent sign inside it is printed as it
    // stands.
    RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(function, kReportSource, line,
                                                                                               "%s", message);
}

// Properties.

GFSize HXDocumentPreviewViewController::pageSize() { return _presentationType ? _presentationType->pageSize() : GFSize{}; }
bool HXDocumentPreviewViewController::inFlowMode() const { return _presentationType && _presentationType->isFlow(); }
bool HXDocumentPreviewViewController::inPaginatedMode() const { return _presentationType && _presentationType->isPaginated(); }
RVADocumentRoot* HXDocumentPreviewViewController::documentRootForCanvas() const { return _documentRoot.get(); }
bool HXDocumentPreviewViewController::isEPUB() const { return _documentRoot && _documentRoot->isEPUB(); }

GFSize HXDocumentPreviewViewController::currentSpreadSize() {
    GFSize size = _activeSectionController ? _activeSectionController->pageSize() : GFSize{};
    auto d = _delegate.lock();
    // Two pages side by side double the width: a 512 by 768 page gives a 1024 by 768 spread.
    // Without a delegate the spread is a single page. The mode isn't looked at, so the answer
    // counts in flow too.
    if (d && d->isTwoUpForDocumentPreviewController(this)) size.width *= 2;
    return size;
}

GFSize HXDocumentPreviewViewController::desiredCanvasSize() {
    GFSize size = _activeSectionController ? _activeSectionController->preferredCanvasSize() : GFSize{};
    // A short flow still fills the spread: 300 points of text on a 768-point page give a canvas
    // 768 high. Longer text keeps its own height.
    if (inFlowMode()) size.height = std::max(size.height, currentSpreadSize().height);
    return size;
}

// The index is read as a page of the paginated presentation, whatever mode is showing: it finds
// the content node, becomes a page number within that node, and then the text anchor for that
// page. The absolute index is stored on the anchor so that later users need not work it out again.
// Null means that the page, its node or its anchor was not found.
Ref<HXModelStorageAnchor> HXDocumentPreviewViewController::_storageAnchorForAbsolutePageIndex(uint64_t index) {
    Ref<HXDocumentNavigationModel> model = _documentRoot ? _documentRoot->navigationModel() : nullptr;
    Ref<HXModelContentNode> node = model ? model->contentNodeForAbsolutePageIndex(index) : nullptr;
    if (!node || !_paginatedSectionController) return nullptr;
    const uint64_t relative = node->relativePageIndexForAbsolutePageIndex_forPresentationType(
        index, _paginatedSectionController->presentationType());
    Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(relative);
    if (anchor) anchor->setAbsolutePageIndex(index);
    return anchor;
}

// The view.

void HXDocumentPreviewViewController::impl_loadView() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    // Asking for view() while the view is still loading would start the load again if the
    // superclass had made none; viewIfLoaded just answers null.
    UXView* v = viewIfLoaded();
    if (!v || !_icc || !_cvc) return;
    v->setFrame({{0, 0}, currentSpreadSize()});
    // The engine's controller keeps its canvas view in a scroll view of its own: that is the preview's.
    _scrollView = obCast<HXScrollView>(Ref<OBObject>(_icc->scrollView()));
    UXView* host = _cvc->view();
    host->setFrame(v->bounds());
    host->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    if (_scrollView) {
        _scrollView->setFrame(v->bounds());
        _scrollView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        // The canvas controller hears the scroll view first and passes on what matters through the
        // callbacks further down.
        _scrollView->setDelegate(_icc.get());
        // A peek has no bars of its own to keep clear of: the anchor's place stays where it was put.
        _scrollView->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    }
    // The canvas view controller isn't added as a child here, so its appearance calls are passed
    // on by hand, one before and one after its view goes in.
    _cvc->viewWillAppear(false);
    v->addSubview(host);
    _cvc->viewDidAppear(false);
    // Comes after the canvas view has loaded and appeared, so that gestures set up on the way are
    // turned off too.
    hxDisableAllGestures(_icc.get());
}

void HXDocumentPreviewViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    updateBackground();
    // Applies the rectangle kept by the last successful updateForAnchor, now that the view and its
    // canvas exist. A failed update leaves the earlier rectangle in place, so the caller needs
    // that method's result before presenting.
    _setUnscaledCanvasRect(_contentRect);
    if (_cvc) _cvc->viewWillAppear(animated);
}

void HXDocumentPreviewViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (_cvc) _cvc->viewDidAppear(animated);
}

void HXDocumentPreviewViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // Emptying the canvas lets go of the displayed content while the preview is hidden. Showing it
    // again works because _setUnscaledCanvasRect forces an update, even though the remembered page
    // range hasn't changed.
    if (_icc) _icc->setInfosToDisplay({});
    if (_cvc) _cvc->viewWillDisappear(animated);
}

void HXDocumentPreviewViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    if (_cvc) _cvc->viewDidDisappear(animated);
}

void HXDocumentPreviewViewController::updateBackground() {
    Ref<UXColor> color = UXColor::whiteColor();
    // The provider is asked by name, and white remains if there is no provider, no answer or a
    // null color. Both the root view and the canvas are painted, since a fitted page can leave
    // strips of the root view showing around it.
    if (Ref<OBObject> provider = _documentRoot ? Ref<OBObject>(_documentRoot->themeProvider()) : nullptr)
        if (Ref<UXColor> themed = hxAskByName<Ref<UXColor>>(provider.get(), "backgroundColor", Ref<UXColor>())) color = themed;
    if (UXView* v = viewIfLoaded()) v->setBackgroundColor(color.get());
    if (_icc && _icc->canvasView()) _icc->canvasView()->setBackgroundColor(color.get());
}

// Placing the anchor.

bool HXDocumentPreviewViewController::updateForAnchor_presentationType_willPulse(OBObject* anchor, HXPresentationType* type,
                                                                                bool willPulse) {
    // Pages never shown yet have no presentation of their own: the preview then shows the paginated one.
    if (!type && _paginatedSectionController) type = _paginatedSectionController->presentationType();
    // The mode and the active section controller are set before the anchor is measured, because
    // the page size, the spread and the choice between a whole page and a text position all depend
    // on them.
    _presentationType = Ref<HXPresentationType>(type);
    _activeSectionController = type && type->isFlow() ? static_cast<HXSectionController*>(_flowSectionController.get())
                                                      : _paginatedSectionController.get();
    // The preferred size is updated even if the anchor then can't be placed. Only _contentRect is
    // kept from the earlier call in that case.
    setPreferredContentSize(currentSpreadSize());
    const GFRect rect = _contentRectForNavigableAnchor_willPulse(anchor, willPulse);
    if (GFRectIsNull(rect)) return false;
    _contentRect = rect;
    return true;
}

// The main thread waits here as a peek needs its page at once; a node that has not loaded and paginated
// within the limit gives no preview (its load goes on for the reader).
bool HXDocumentPreviewViewController::waitForContentNode(HXModelContentNode* node) {
    if (!node) return false;
    node->startLoading();
    // A node that is loaded but whose pages are stale still has to wait, since page numbers and
    // rectangles would come from the old pagination.
    if (node->isLoaded() && !node->paginatedBodyStale()) return true;
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    // The block holds the node and the semaphore by reference count. If the wait below runs out,
    // this method returns while the block is still running, and both must outlive it.
    Ref<HXModelContentNode> held(node);
    obDispatchAsync(obDispatchGetGlobalQueue(), [held, done] {
        held->waitUntilFinishedLoadingAndPaginating();
        done->signal();
    });
    // A non-zero result means the limit passed first. Finishing in time isn't enough either, since
    // loading may have ended in failure, which the next line checks.
    if (done->wait(obDispatchTimeAfterSeconds(kContentNodeWaitLimit)) != 0) return false;
    return node->loadState() != HXContentNodeLoadStateFailed;
}

GFRect HXDocumentPreviewViewController::_contentRectForNavigableAnchor_willPulse(OBObject* anchor, bool willPulse) {
    Ref<HXDocumentNavigationModel> model = _documentRoot ? _documentRoot->navigationModel() : nullptr;
    auto* bound = dynamic_cast<HXModelBoundAnchor*>(anchor);
    if (!bound || !model) return GFRectNull;
    auto* pageAnchor = dynamic_cast<HXModelPageAnchor*>(anchor);
    // A page anchor names an absolute page, so its node is looked up in the model; the others are
    // asked for the node they are bound to.
    Ref<HXModelContentNode> node =
        pageAnchor ? model->contentNodeForAbsolutePageIndex(pageAnchor->absolutePageIndex()) : bound->contentNode();
    if (!waitForContentNode(node.get())) return GFRectNull;
    // The unit has to be current before measuring, because the section controllers answer in the
    // coordinates of their current unit. If the canvas showed another unit, this also clears it.
    if (Ref<HXNavigationUnit> unit = model->navigationUnitContainingContentNode(node.get())) _setCurrentNavigationUnit(unit.get());

    uint64_t absolute = 0;
    GFRect rect = GFRectNull;
    // Each kind of anchor is reduced to a rectangle and an absolute page. The page number matters
    // later for the first-page rule in flow. A kind that matches no branch keeps the null
    // rectangle, and the update fails.
    if (auto* storage = dynamic_cast<HXModelStorageAnchor*>(anchor)) {
        rect = _contentRectForStorageAnchor_absolutePageIndex(storage, &absolute);
    } else if (pageAnchor) {
        // A page anchor stands for the page as a whole, so no room is kept above it for a pulse.
        willPulse = false;
        absolute = pageAnchor->absolutePageIndex();
        rect = _contentRectForAbsolutePageIndex(absolute);
    } else if (OBClass* annotation = obClassNamed("HXAnnotationAnchor"); annotation && obIsKindOfClass(anchor, annotation)) {
        // An anchor that doesn't answer yields kNotFound, which the next call turns into a null
        // rectangle.
        absolute = hxAskByName<uint64_t>(anchor, "absolutePageIndex", kNotFound);
        rect = _contentRectForAbsolutePageIndex(absolute);
    } else if (dynamic_cast<HXModelContentNodeAnchor*>(anchor)) {
        // An anchor that names only a node shows the node's first page, relative index 0.
        absolute = model->absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
            0, node.get(), _paginatedSectionController->presentationType());
        rect = _contentRectForAbsolutePageIndex(absolute);
    }
    // In paginated mode the rectangle is already that of a whole page or spread; the adjustments
    // below are for flow only.
    if (GFRectIsNull(rect) || !inFlowMode()) return rect;
    // The first page of an EPUB gets 20 extra points on top from the body frame override below. A
    // place within those 20 points goes to the very top, so that the margin shows too.
    if (rect.origin.y <= 20 && absolute == 0 && isEPUB()) rect.origin.y = 0;
    // Leaves 100 points of context above a place that will pulse: y 350 becomes 250, and y 60
    // stops at 0 instead of going negative.
    if (willPulse) rect.origin.y = std::max(0.0, double(rect.origin.y) - 100);
    // Flow scrolls only up and down, so a sideways position is dropped. A value below 0.01 is
    // close enough to zero to stay.
    if (std::abs(rect.origin.x) >= 0.01) rect.origin.x = 0;
    return rect;
}

// Finds where an anchor shows, in the body text or in another storage of the same node. The page
// index stays kNotFound unless a place is found in the body or in flow, which keeps the caller's
// first-page rule from applying by accident. A null rectangle means there is no place.
GFRect HXDocumentPreviewViewController::_contentRectForStorageAnchor_absolutePageIndex(HXModelStorageAnchor* anchor,
                                                                                     uint64_t* absolute) {
    *absolute = kNotFound;
    Ref<HXModelContentNode> node = anchor->contentNode();
    HXSectionController* active = _activeSectionController;
    if (!node || !active) return GFRectNull;
    HXPresentationType* type = active->presentationType();
    Ref<HXWPStorage> body = node->bodyStorageForPresentationType(type);
    // If this presentation has no body of its own, the flow presentation's body is used for the
    // comparison below.
    if (!body) body = node->bodyStorageForPresentationType(_flowSectionController->presentationType());
    // Matching identifiers mean that the anchor lies in the body text itself, so the section
    // controller can measure the exact range.
    if (body && anchor->storageUID() == node->nodeUniqueIDForInfo_forPresentationType(static_cast<OBObject*>(body.get()), type)) {
        *absolute = active->absolutePageIndexForBodyStorageAnchor(anchor);
        return active->rectForBodyAnchor(anchor);
    }
    // The anchor lies in another storage: a widget's text or a gutter item.
    Ref<OBObject> info = node->infoForNodeUniqueID_forPresentationType(anchor->storageUID(), type);
    if (!info) return GFRectNull;
    if (inFlowMode()) {
        const GFRect rect = flowRectForOtherStorage(anchor, info.get());
        *absolute = GFRectEqualToRect(rect, GFRectZero) ? kNotFound : anchor->absolutePageIndex();
        return rect;
    }
    Ref<HXDocumentNavigationModel> model = _documentRoot->navigationModel();
    uint64_t index = kNotFound;
    // With a reflowable pagination controller, page numbers are taken from the document root.
    // Otherwise the page within the node is looked up for the item holding the storage and then
    // turned into an absolute one.
    if (_documentRoot->reflowablePaginationController()) {
        index = absolutePageIndexForStorageAnchor(_documentRoot.get(), anchor);
    } else {
        const uint64_t relative = node->relativePageIndexForInfo_forPresentationType(info.get(), type);
        if (relative != OBNotFound && relative != kNotFound)
            index = model->absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(relative, node.get(), type);
    }
    // Both not-found values are tested because the lookups above can end in either. For pages the
    // result is the whole page, not the item's own place on it.
    if (index == OBNotFound || index == kNotFound) return GFRectNull;
    return _contentRectForAbsolutePageIndex(index);
}

// In flow a widget's text or a gutter item shows where its body stands; failing that, the navigator's body range.
GFRect HXDocumentPreviewViewController::flowRectForOtherStorage(HXModelStorageAnchor* anchor, OBObject* info) {
    Ref<HXModelContentNode> node = anchor->contentNode();
    HXSectionController* active = _activeSectionController;
    // Zero, unlike null, means that no layout has given a place yet, and it sends the method on to
    // the navigator. The caller reads a zero result the same way and reports no page.
    GFRect rect = GFRectZero;
    if (RVDLayout* layout = _icc ? _icc->validatedLayoutForInfo(dynamic_cast<RVDInfo*>(info)) : nullptr)
        rect = active->rectForContentNode_layout(node.get(), static_cast<OBObject*>(layout));
    if (!GFRectEqualToRect(rect, GFRectZero) && finiteRect(rect)) return rect;
    auto d = _delegate.lock();
    auto* navigator = d ? dynamic_cast<HXDocumentNavigator*>(d->documentNavigatorForDocumentPreviewController(this)) : nullptr;
    // The navigator maps the anchor to the range of body text it belongs with. A missing delegate
    // or navigator counts as not found, just like a failed lookup.
    const OBRange range = navigator ? navigator->bodyRangeForStorageAnchorInFlow_sectionController(anchor, active)
                                    : OBRange{kNotFound, 0};
    if (range.location == kNotFound || range.location == OBNotFound) {
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[HXDocumentPreviewViewController _contentRectForStorageAnchor:absolutePageIndex:]", kReportSource, __LINE__,
            "Failed to find bodyRange in flow for targetStorageAnchor %@", static_cast<const OBObject*>(anchor));
        // A zero rectangle isn't null, so the update still succeeds and the preview opens at the
        // top of the canvas.
        return GFRectZero;
    }
    Ref<HXModelStorageAnchor> body = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node.get(), "", range);
    return active->rectForBodyAnchor(body.get());
}

GFRect HXDocumentPreviewViewController::_contentRectForAbsolutePageIndex(uint64_t index) {
    Ref<HXDocumentNavigationModel> model = _documentRoot ? _documentRoot->navigationModel() : nullptr;
    // kNotFound is sorted out before the model is asked, so callers may pass on a failed lookup
    // unchecked.
    Ref<HXModelContentNode> node = model && index != kNotFound ? model->contentNodeForAbsolutePageIndex(index) : nullptr;
    HXSectionController* active = _activeSectionController;
    if (!node || !active) return GFRectNull;
    if (inPaginatedMode()) {
        // The paginated canvas holds the pages of one navigation unit, so the page is counted from
        // the start of that unit, not from the start of the book or the node.
        uint64_t relative =
            model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(index, active->presentationType());
        if (relative == OBNotFound || relative == kNotFound) return GFRectNull;
        auto d = _delegate.lock();
        // Clearing the lowest bit pairs the pages: 5 becomes 4, and 4 stays 4.
        if (d && d->isTwoUpForDocumentPreviewController(this)) relative &= ~uint64_t(1);  // the spread's left page
        return active->canvasRectForRelativePageIndex(relative);
    }
    // Flow has no page frames to return, so the index becomes the text anchor for that page, and
    // the place of that text is measured instead.
    Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(
        node->relativePageIndexForAbsolutePageIndex_forPresentationType(index, active->presentationType()));
    if (!anchor) return GFRectNull;
    anchor->setAbsolutePageIndex(index);
    return active->rectForBodyAnchor(anchor.get());
}

// The navigation unit and the canvas.

void HXDocumentPreviewViewController::_setCurrentNavigationUnit(HXNavigationUnit* unit) {
    HXSectionController* active = _activeSectionController;
    // Returning early for the same unit keeps what is on the canvas, so moving within a unit loads
    // nothing again.
    if (!active || active->currentNavigationUnit() == unit) return;
    // The canvas is emptied while the old unit is still current, because its content belongs to
    // that unit.
    _clearCanvas();
    active->setCurrentNavigationUnit(unit);
    // Flow loads its content right away, as an anchor is measured next. Pages wait for
    // _setUnscaledCanvasRect.
    if (inFlowMode()) _updateVisibleInfosWithPaddingOptions_force(0, true);
    if (UXView* v = viewIfLoaded()) applyScrollViewAndZoomSettingsForSize(v->frame().size);
}

void HXDocumentPreviewViewController::_clearCanvas() {
    if (!_icc) return;
    if (_icc->staticLayoutAndRenderOnThread())
        report("-[HXDocumentPreviewViewController _clearCanvas]", __LINE__, "Clearing canvas during a static layout and render");
    _icc->setContentOffset_animated({0, 0}, false);
    // The remembered range is reset along with the content. Otherwise a new unit that shows the
    // same page numbers would look unchanged, and an update without force would load nothing.
    _visibleRelativePageRange = {kNotFound, 0};
    // Threaded layout is held off while the content is taken away, so a background pass doesn't
    // work on items that are just being removed.
    _icc->disableThreadedLayoutAndRender();
    _icc->setInfosToDisplay({});
    _icc->enableThreadedLayoutAndRender();
}

GFRect HXDocumentPreviewViewController::_contentFrameForSize(GFSize size) {
    const GFRect whole{{0, 0}, size};
    if (!inPaginatedMode() || !_activeSectionController) return whole;
    const GFSize spread = currentSpreadSize();
    // Written so that zero, negative and NaN sizes all end here, before the divisions below.
    if (!(spread.width > 0) || !(spread.height > 0)) return whole;
    // The smaller ratio makes the whole spread fit: 1024 by 768 in a view of 512 by 512 gives
    // min(0.5, 0.67) = 0.5, so the page is 512 by 384 and sits 64 points down.
    const double scale = std::min(size.width / spread.width, size.height / spread.height);
    const double contents = std::max(1.0, double(UXScreen::mainScreen()->scale()));
    // Rounds to whole device pixels to keep the page edges sharp: at a screen scale of 2, 100.3
    // becomes 201 / 2 = 100.5.
    const auto round = [contents](double v) { return std::round(v * contents) / contents; };
    const GFSize fitted{round(spread.width * scale), round(spread.height * scale)};
    return {{round((size.width - fitted.width) / 2), round((size.height - fitted.height) / 2)}, fitted};
}

void HXDocumentPreviewViewController::applyScrollViewAndZoomSettingsForSize(GFSize size) {
    if (!_scrollView || !_icc) return;
    // A view's frame isn't meaningful while a transform is set, so the transform is cleared before
    // the frame is compared and changed.
    _scrollView->setTransform(GFAffineTransformIdentity);
    const GFRect frame = _contentFrameForSize(size);
    if (!GFRectEqualToRect(_scrollView->frame(), frame)) _scrollView->setFrame(frame);
    _scrollView->setPagingEnabled(false);
    _scrollView->setClipsToBounds(true);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    // Minimum and maximum are both 1, which pins the zoom even if the scale is set from code; the
    // last call turns off the pinch itself.
    _icc->setMinimumPinchViewScale(1);
    _icc->setMaximumPinchViewScale(1);
    _icc->setAllowsPinchZoom(false);
}

void HXDocumentPreviewViewController::updateCanvasSize() {
    if (!_icc) return;
    const GFSize size = desiredCanvasSize();
    // An unchanged size is left alone, so that repeated updates don't set off needless layouts.
    if (GFSizeEqualToSize(_icc->canvas()->unscaledSize(), size)) return;
    // A new canvas size can move the scroll offset and so report a scroll. The flag keeps that
    // report from re-entering the page update that is still running.
    _preventScrollViewDidScrollReentrance = true;
    _icc->canvas()->setUnscaledSize(size);
    _preventScrollViewDidScrollReentrance = false;
}

void HXDocumentPreviewViewController::_updateVisibleInfosWithPaddingOptions_force(uint32_t options, bool force) {
    if (!_icc) {
        report("-[HXDocumentPreviewViewController _updateVisibleInfosWithPaddingOptions:force:]", __LINE__,
               "can't update visible page infos without a interactive canvas controller");
        return;
    }
    HXSectionController* active = _activeSectionController;
    // Without a navigation unit there are no pages to count, for instance before the first anchor
    // is placed.
    if (!active || !active->currentNavigationUnit()) return;
    if (!_preventVisibleInfoUpdates) {
        // The visible rectangle is rounded so that fractions of a point don't shift the page range
        // back and forth at a boundary.
        const GFRect visible = roundedRect(inFlowMode() ? _icc->visibleUnscaledRectForContent() : _icc->visibleUnscaledRect());
        const OBRange range = active->relativePageRangeForCanvasRect_pad(visible, options);
        // The same pages are not loaded twice unless the caller forces it. Force is needed when
        // the content was emptied or moved while the range stayed the same.
        if (force || range.location != _visibleRelativePageRange.location || range.length != _visibleRelativePageRange.length) {
            std::vector<Ref<HXSectionInfo>> infos =
                inFlowMode() ? _flowSectionController->infosToDisplayOnlyForRelativePageRange_forceLoad(range, true)
                             : _paginatedSectionController->infosToDisplayForRelativePageRange_forceLoad(range, true);
            _icc->setInfosToDisplay(std::vector<Ref<RVDInfo>>(infos.begin(), infos.end()));
            _visibleRelativePageRange = range;
            // Pages are laid out at once instead of at the next layout pass, because the canvas
            // size taken below depends on them. Flow sizes its canvas during its own layout step.
            if (inPaginatedMode()) interactiveCanvasControllerWillLayout(_icc.get());
            _icc->layoutInvalidated();
        }
    }
    if (!inFlowMode()) updateCanvasSize();
}

// Scrolls the canvas to a rectangle in unscaled canvas coordinates. The steps build on each other:
// lay out far enough, size the canvas, lay out the scroll content, then set the offset. An offset
// set earlier would be held within the old, smaller content. A null or non-finite rectangle
// changes nothing.
void HXDocumentPreviewViewController::_setUnscaledCanvasRect(GFRect rect) {
    if (!_icc || !_activeSectionController || GFRectIsNull(rect) || !finiteRect(rect)) return;
    // The anchor is taken at the target, not at the present offset, so that the coming layout
    // holds the target text still.
    if (inFlowMode()) _layoutAnchor = _activeSectionController->layoutAnchorForContentOffset(rect.origin);
    _icc->layoutInvalidated();
    _activeSectionController->ensureLayoutThroughRect_pad(rect, 0);
    updateCanvasSize();
    // The scroll content takes the canvas's size in a layout: it is there before the offset is set.
    _icc->layoutIfNeeded();
    // The rectangle is in canvas points and the offset in view points: y 400 at a view scale of
    // 0.5 is an offset of 200.
    const double scale = _icc->viewScale();
    _icc->setContentOffset({rect.origin.x * scale, rect.origin.y * scale});  // kept inside the content
    _updateVisibleInfosWithPaddingOptions_force(0, true);
}

// The canvas controller's callbacks.

void HXDocumentPreviewViewController::interactiveCanvasControllerWillLayout(OBObject*) {
    // With nothing to show there is nothing to hold in place, so an anchor left from earlier is
    // dropped as well.
    if (!_icc || _icc->infosToDisplay().empty()) {
        _layoutAnchor = nullptr;
        return;
    }
    if (!_activeSectionController) {
        report("-[HXDocumentPreviewViewController interactiveCanvasControllerWillLayout:]", __LINE__,
               "can't layout without a section controller");
    } else if (inFlowMode()) {
        _willLayoutCanvasFlow();
    } else {
        if (!inPaginatedMode())
            report("-[HXDocumentPreviewViewController interactiveCanvasControllerWillLayout:]", __LINE__,
                   "should be doing paginated layout");
        // The canvas may hold other kinds of items; only the section ones can be laid out by the
        // section controller.
        std::vector<Ref<HXSectionInfo>> infos;
        for (const Ref<RVDInfo>& info : _icc->infosToDisplay())
            if (auto* section = dynamic_cast<HXSectionInfo*>(info.get())) infos.emplace_back(section);
        _activeSectionController->ensureSectionInfosLaidOut_layoutController(infos, _icc->canvas()->layoutController());
    }
    // An anchor serves a single layout. The callback after the layout reports one that is still
    // set.
    _layoutAnchor = nullptr;
}

void HXDocumentPreviewViewController::_willLayoutCanvasFlow() {
    if (!inFlowMode())
        report("-[HXDocumentPreviewViewController _willLayoutCanvasFlow:]", __LINE__, "should be doing flow layout");
    // During an animated scroll the target was laid out beforehand, and anchoring to the passing
    // offset would work against the animation.
    if (!GFRectIsNull(_scrollTargetRect)) return;
    // An anchor set earlier, by placing the rectangle or before a height change, is preferred.
    // Otherwise the text at the present offset is held.
    if (!_layoutAnchor) _layoutAnchor = _activeSectionController->layoutAnchorForContentOffset(_icc->contentOffset());
    if (!_layoutAnchor) return;
    // One screen height is laid out above and below the anchor, so that nearby text is ready
    // before it comes into view.
    const double screen = UXScreen::mainScreen()->bounds().size.height;
    _activeSectionController->layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(_layoutAnchor.get(), screen, screen,
                                                                                            _icc->canvas()->layoutController());
    if (auto* flow = dynamic_cast<HXFlowLayoutAnchor*>(_layoutAnchor.get())) {
        // If the anchor ends up 30 points lower than before, _canvasYOffset goes from 0 to -30,
        // the canvas is drawn 30 points higher, and the text stays where the reader saw it. A
        // non-finite drift is ignored, since adding it up would spoil the offset for good.
        const double drift = flow->deltaFromOriginalOffset().y;
        if (std::isfinite(drift)) _canvasYOffset -= drift;
    }
    _icc->canvas()->setUnscaledSize(desiredCanvasSize());
    _icc->canvasView()->canvasLayer()->setAffineTransform(GFAffineTransformMakeTranslation(0, _canvasYOffset));
    if (GFRectIsEmpty(_icc->visibleBoundsRect()))
        report("-[HXDocumentPreviewViewController _willLayoutCanvasFlow:]", __LINE__, "visible rect is empty after transforming canvas");
}

void HXDocumentPreviewViewController::interactiveCanvasControllerDidLayout(OBObject*) {
    // The fixes below are for flow, and they wait while an animated scroll has a target.
    if (!inFlowMode() || !_icc || !GFRectIsNull(_scrollTargetRect)) return;
    if (_layoutAnchor)
        report("-[HXDocumentPreviewViewController interactiveCanvasControllerDidLayout:]", __LINE__,
               "shouldn't have saved off a layout anchor during layout");
    if (_icc->currentlyWaitingOnThreadedLayoutAndRender()) return;
    _fixScrollViewToMatchCanvas();
    // Taking the transform away means changing the scroll offset, which would disturb a moving
    // scroll. It then stays until scrolling stops.
    if (!_icc->currentlyScrolling()) _removeCanvasTransform();
}

void HXDocumentPreviewViewController::interactiveCanvasControllerWillScroll(OBObject*) {
    if (_icc) _lastScrollOffset = _icc->contentOffset();
}

void HXDocumentPreviewViewController::interactiveCanvasControllerDidScroll(OBObject* icc) {
    // Offsets changed by this class itself are skipped, and so is the bounce past the ends, where
    // the visible rectangle lies partly outside the content.
    if (_preventScrollViewDidScrollReentrance || !_icc || _icc->isOverscrolling()) return;
    if (icc != _icc.get()) report("-[HXDocumentPreviewViewController interactiveCanvasControllerDidScroll:]", __LINE__, "bad canvas");
    if (_icc->currentlyWaitingOnThreadedLayoutAndRender()) return;
    if (inFlowMode()) _icc->makeRepsRecursivelyPerformSelectorIfImplemented("canvasDidScrollInFlowMode");
    _updateVisibleInfosWithPaddingOptions_force(0, true);
}

// Prepares the target before the animation starts. Threaded layout is off for the duration, and
// the scroll view is matched to the canvas before _scrollTargetRect is set, because
// _fixScrollViewToMatchCanvas reports a failure if there is a target.
void HXDocumentPreviewViewController::interactiveCanvasController_willAnimateScrollToVisibleUnscaledRect(OBObject*, GFRect rect) {
    if (!inFlowMode() || !_icc || !_activeSectionController || GFRectIsNull(rect) || !finiteRect(rect)) return;
    _icc->disableThreadedLayoutAndRender();
    _fixScrollViewToMatchCanvas();
    _layoutAnchor = nullptr;
    const double visible = _icc->visibleUnscaledRect().size.height;
    // Lays out one visible height above the target and two below, so the animation ends on
    // finished text.
    if (Ref<OBObject> anchor = _activeSectionController->layoutAnchorForContentOffset(rect.origin))
        _activeSectionController->layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(anchor.get(), visible, 2 * visible,
                                                                                                _icc->canvas()->layoutController());
    _scrollTargetRect = rect;
    _icc->enableThreadedLayoutAndRender();
}

void HXDocumentPreviewViewController::interactiveCanvasControllerDidStopScrolling(OBObject*) {
    if (!_icc) return;
    // Read before the transform is removed, since that changes the offset. _lastScrollOffset
    // therefore keeps the place as it was when scrolling ended.
    const GFPoint offset = _icc->contentOffset();
    _updateVisibleInfosWithPaddingOptions_force(0, true);
    if (inFlowMode() && GFRectIsNull(_scrollTargetRect)) {
        _fixScrollViewToMatchCanvas();
        _removeCanvasTransform();
    }
    _lastScrollOffset = offset;
}

void HXDocumentPreviewViewController::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject*) {
    // A further pass still pending would change the result again, so the update waits for the last
    // one.
    if (!_icc || _icc->currentlyWaitingOnThreadedLayoutAndRender() || _icc->isOverscrolling()) return;
    if (inFlowMode() && GFRectIsNull(_scrollTargetRect)) _fixScrollViewToMatchCanvas();
    _updateVisibleInfosWithPaddingOptions_force(0, true);
}

void HXDocumentPreviewViewController::interactiveCanvasController_layoutRegistered(OBObject*, OBObject* layout) {
    // Widget layouts ask their delegate about compactness and bounds; making this object the
    // delegate brings those questions to the widgetLayout methods below. Other layouts are left
    // alone.
    if (layout && obConformsToProtocol(layout, "HXWWidgetLayout")) hxTellByName(layout, "setDelegate:", static_cast<OBObject*>(this));
}

GFRect HXDocumentPreviewViewController::scrollViewClippingBoundsForInteractiveCanvasController(OBObject*) {
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    const GFSize bounds = _scrollView ? _scrollView->bounds().size : GFSize{};
    // A rectangle as large as the screen, centered on the scroll view: with bounds 500 wide on a
    // 768-point screen, x is (500 - 768) / 2 = -134.
    return {{(bounds.width - screen.width) / 2, (bounds.height - screen.height) / 2}, screen};
}

// Moves the canvas layer by the collected offset and shifts the scroll limits with it. It belongs
// to flow, on the main thread, with no background layout pending and no animated target; a breach
// is reported.
void HXDocumentPreviewViewController::_fixScrollViewToMatchCanvas() {
    const char* function = "-[HXDocumentPreviewViewController _fixScrollViewToMatchCanvas]";
    if (!OBThread::isMainThread()) report(function, __LINE__, "This operation must only be performed on the main thread.");
    if (!inFlowMode()) report(function, __LINE__, "only for flow");
    if (_icc && _icc->currentlyWaitingOnThreadedLayoutAndRender())
        report(function, __LINE__, "shouldn't fix scroll view while laying out in the background");
    if (!GFRectIsNull(_scrollTargetRect)) report(function, __LINE__, "shouldn't fixup canvas size while animating to a target rect");
    if (!_icc || !_scrollView) return;
    // The engine sizes the scroll view's content to the canvas after each layout: the move and the inset that
    // keeps the moved content in reach go with it.
    _icc->canvasView()->canvasLayer()->setAffineTransform(GFAffineTransformMakeTranslation(0, _canvasYOffset));
    // With an offset of -30 the top inset is 30 and the bottom one -30: the reader can reach the
    // raised top and can't scroll into the gap left at the end.
    const GFEdgeInsets inset{-_canvasYOffset, 0, _canvasYOffset, 0};
    if (!(_scrollView->contentInset() == inset)) _scrollView->setContentInset(inset);
}

// Turns the temporary canvas shift into a real scroll offset once nothing moves, so the text stays
// put while the transform and the insets go.
void HXDocumentPreviewViewController::_removeCanvasTransform() {
    const char* function = "-[HXDocumentPreviewViewController _removeCanvasTransform]";
    if (!OBThread::isMainThread()) report(function, __LINE__, "This operation must only be performed on the main thread.");
    if (!inFlowMode()) report(function, __LINE__, "only for flow");
    if (_icc && _icc->currentlyScrolling()) report(function, __LINE__, "shouldn't change the content offset while scrolling");
    if (_canvasYOffset == 0 || !_icc || !_scrollView) return;
    // Clearing the insets and setting the offset both count as scrolling; the flag keeps those
    // reports from starting a page update halfway through.
    _preventScrollViewDidScrollReentrance = true;
    // Taken before the inset is cleared, since clearing it may move the offset.
    const GFPoint offset = _icc->contentOffset();
    _icc->canvasView()->canvasLayer()->setAffineTransform(GFAffineTransformIdentity);
    _scrollView->setContentInset({});
    // With an offset of 200 and a shift of -30 the new offset is 230: the canvas drops back by 30
    // and the view follows it by the same amount.
    _icc->setContentOffset({offset.x, offset.y - _canvasYOffset});
    _canvasYOffset = 0;
    _preventScrollViewDidScrollReentrance = false;
}

// The section controllers' and the page controllers' questions.

void HXDocumentPreviewViewController::sectionControllerNeedsLayout(HXSectionController*) {
    if (_icc) _icc->layoutInvalidated();
}

void HXDocumentPreviewViewController::sectionControllerInfosDidChange(HXSectionController*) {
    report("-[HXDocumentPreviewViewController sectionControllerInfosDidChange:]", __LINE__, "unsupported");
}

bool HXDocumentPreviewViewController::isCompactWidthForSectionController(HXSectionController*) {
    auto d = _delegate.lock();
    return d && d->isCompactWidthForDocumentPreviewController(this);
}

bool HXDocumentPreviewViewController::isCompactHeightForSectionController(HXSectionController*) {
    auto d = _delegate.lock();
    return d && d->isCompactHeightForDocumentPreviewController(this);
}

bool HXDocumentPreviewViewController::isCompactFlowPresentationForSectionController(HXSectionController* controller) {
    // Only the flow section controller can be compact flow, whatever the screen; the paginated one
    // and null are answered with false.
    if (!controller || controller != _flowSectionController.get()) return false;
    return isCompactWidthForSectionController(controller) || isCompactHeightForSectionController(controller);
}

bool HXDocumentPreviewViewController::isTwoUpForSectionController(HXSectionController*) {
    auto d = _delegate.lock();
    return d && d->isTwoUpForDocumentPreviewController(this);
}

RVDLayoutController* HXDocumentPreviewViewController::layoutControllerForSectionController(HXSectionController*) {
    return _icc ? _icc->canvas()->layoutController() : nullptr;
}

GFSize HXDocumentPreviewViewController::pageSizeForPagePositionController(HXPagePositionController* controller) {
    auto d = _delegate.lock();
    const GFSize size = d ? d->pageSizeForDocumentPreviewController_pagePositionController(this, controller) : GFSize{};
    // A missing delegate and a zero or negative size are treated alike, so an unready delegate
    // doesn't lead to empty pages.
    if (size.width > 0 && size.height > 0) return size;
    // No answer: the size of the presentation that positioner lays out.
    HXSectionController* section = controller && !controller->pageHorizontally()
                                       ? static_cast<HXSectionController*>(_flowSectionController.get())
                                       : _paginatedSectionController.get();
    return section && section->presentationType() ? section->presentationType()->pageSize() : size;
}

void HXDocumentPreviewViewController::flowPageControllerWillChangeContentHeight(OBObject*) {
    // Holds the text at the present offset before the height changes, for the next flow layout to
    // use. An anchor already set is kept, since it may point at a target that isn't scrolled to
    // yet.
    if (!_layoutAnchor && _activeSectionController && _icc)
        _layoutAnchor = _activeSectionController->layoutAnchorForContentOffset(_icc->contentOffset());
}

GFRect HXDocumentPreviewViewController::flowPageController_overrideForBodyFrame(OBObject*, GFRect frame) {
    // Wide flow that isn't an EPUB keeps the frame it was given.
    if (!(isCompactFlowPresentationForSectionController(_activeSectionController) || isEPUB())) return frame;
    auto d = _delegate.lock();
    OBObject* configuration = d ? d->reflowableConfigurationForDocumentPreviewController(this) : nullptr;
    // Without a configuration, or if it doesn't answer, the insets are zero and the body takes the
    // full width.
    const GFEdgeInsets insets = hxAskByName<GFEdgeInsets>(configuration, "contentInsets", GFEdgeInsets{});
    const double width = UXScreen::mainScreen()->bounds().size.width;
    // The top is scaled with the screen's width: y 96 on a 320-point screen becomes 96 * 320 / 768
    // = 40, and 60 in an EPUB. With insets of 16 on both sides the body is 288 wide. The height is
    // passed through.
    return {{insets.left, frame.origin.y * width / 768 + (isEPUB() ? 20 : 0)},
            {width - insets.left - insets.right, frame.size.height}};
}

bool HXDocumentPreviewViewController::widgetLayoutIsCompactFlow(OBObject*) {
    return _activeSectionController && isCompactFlowPresentationForSectionController(_activeSectionController);
}

GFRect HXDocumentPreviewViewController::widgetLayoutBounds() {
    UXView* v = viewIfLoaded();
    return v ? v->bounds() : GFRectZero;
}

// True if either direction is compact, in pages as well as in flow, unlike
// widgetLayoutIsCompactFlow, which also needs the flow section controller to be active.
bool HXDocumentPreviewViewController::widgetLayoutIsCompact(OBObject*) {
    auto d = _delegate.lock();
    if (!d) return false;
    return d->isCompactHeightForDocumentPreviewController(this) || d->isCompactWidthForDocumentPreviewController(this);
}

void HXDocumentPreviewViewController::obRegister(OBRegistry& r) {
    using C = HXDocumentPreviewViewController;
    // The delegate's messages are declared with their types; each takes this controller first.
    r.protocol("HXDocumentPreviewViewControllerDelegate")
        .required<OBObject*(OBObject*)>("reflowableConfigurationForDocumentPreviewController:")
        .required<bool(OBObject*)>("isTwoUpForDocumentPreviewController:")
        .required<GFSize(OBObject*, OBObject*)>("pageSizeForDocumentPreviewController:pagePositionController:")
        .required<bool(OBObject*)>("isCompactWidthForDocumentPreviewController:")
        .required<bool(OBObject*)>("isCompactHeightForDocumentPreviewController:")
        .required<OBObject*(OBObject*)>("documentNavigatorForDocumentPreviewController:");
    // The strings are the names by which the runtime and callers by name reach these members. A
    // method whose name or arguments change needs the same change here, since the compiler doesn't
    // check the text against it. The dispatched entries replace the superclass's view messages,
    // and the implementations shown above call the superclass first.
    r.def<C, UXViewController>("HXDocumentPreviewViewController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXInteractiveCanvasControllerDelegate")
        .adopts("HXSectionControllerDelegate")
        .adopts("HXPagePositionControllerDelegate")
        .adopts("HXFlowLayoutObserver")
        .adopts("HXWWidgetLayoutDelegate")
        .ivar("_documentRoot", &C::_documentRoot)
        .ivar("_preventVisibleInfoUpdates", &C::_preventVisibleInfoUpdates)
        .ivar("_preventScrollViewDidScrollReentrance", &C::_preventScrollViewDidScrollReentrance)
        .ivar("_icc", &C::_icc)
        .ivar("_cvc", &C::_cvc)
        .ivar("_scrollView", &C::_scrollView)
        .ivar("_spinnerView", &C::_spinnerView)
        .ivar("_paginatedSectionController", &C::_paginatedSectionController)
        .ivar("_flowSectionController", &C::_flowSectionController)
        .ivar("_layoutAnchor", &C::_layoutAnchor)
        .ivar("_presentationType", &C::_presentationType)
        .ivar("_canvasYOffset", &C::_canvasYOffset)
        .ivar("_lastScrollOffset", &C::_lastScrollOffset)
        .ivar("_contentRect", &C::_contentRect)
        .ivar("_scrollTargetRect", &C::_scrollTargetRect)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .exposed("updateForAnchor:presentationType:willPulse:", &C::updateForAnchor_presentationType_willPulse)
        .exposed("teardown", &C::teardown)
        .exposed("updateBackground", &C::updateBackground)
        .exposed("isCanvasInteractive", &C::isCanvasInteractive)
        .exposed("inFlowMode", &C::inFlowMode)
        .exposed("inPaginatedMode", &C::inPaginatedMode)
        .exposed("pageSize", &C::pageSize)
        .exposed("documentRoot", &C::documentRootForCanvas)
        .exposed("delegate", &C::delegateObject)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("contentRect", &C::contentRect)
        .exposed("_storageAnchorForAbsolutePageIndex:", &C::_storageAnchorForAbsolutePageIndex)
        .exposed("interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:",
                 &C::interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture)
        .exposed("interactiveCanvasControllerWillLayout:", &C::interactiveCanvasControllerWillLayout)
        .exposed("interactiveCanvasControllerDidLayout:", &C::interactiveCanvasControllerDidLayout)
        .exposed("interactiveCanvasControllerWillScroll:", &C::interactiveCanvasControllerWillScroll)
        .exposed("interactiveCanvasControllerDidScroll:", &C::interactiveCanvasControllerDidScroll)
        .exposed("interactiveCanvasController:willAnimateScrollToVisibleUnscaledRect:",
                 &C::interactiveCanvasController_willAnimateScrollToVisibleUnscaledRect)
        .exposed("interactiveCanvasControllerDidEndScrollingAnimation:stillAnimating:",
                 &C::interactiveCanvasControllerDidEndScrollingAnimation_stillAnimating)
        .exposed("interactiveCanvasControllerDidStopScrolling:", &C::interactiveCanvasControllerDidStopScrolling)
        .exposed("interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:",
                 &C::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread)
        .exposed("interactiveCanvasController:layoutRegistered:", &C::interactiveCanvasController_layoutRegistered)
        .exposed("scrollViewClippingBoundsForInteractiveCanvasController:", &C::scrollViewClippingBoundsForInteractiveCanvasController)
        .exposed("rootModelControllerForSectionController:", &C::rootModelControllerForSectionController)
        .exposed("flowPageControllerWillChangeContentHeight:", &C::flowPageControllerWillChangeContentHeight)
        .exposed("flowPageController:overrideForBodyFrame:", &C::flowPageController_overrideForBodyFrame)
        .exposed("flowPageController:isEdgeObscured:", &C::flowPageController_isEdgeObscured)
        .exposed("widgetLayoutMode:", &C::widgetLayoutMode)
        .exposed("widgetLayoutIsCompactFlow:", &C::widgetLayoutIsCompactFlow)
        .exposed("widgetLayoutIsReflowablePresentation:", &C::widgetLayoutIsReflowablePresentation)
        .exposed("widgetLayoutBounds", &C::widgetLayoutBounds)
        .exposed("widgetLayoutIsCompact:", &C::widgetLayoutIsCompact);
}
