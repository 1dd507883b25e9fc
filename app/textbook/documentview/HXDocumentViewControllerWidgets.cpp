// HXDocumentViewController as the host of the widgets on its pages: it shows a
// widget expanded (a sound or a picture in the general expanded view, a video
// in the movie one), opens a widget's pop-over, carries a pinch on a widget into
// the expanded view and answers the expanded view's questions. Everything here
// is asked by name by the reps, the free-transform controller and the expanded
// view. Main thread only.

#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXMadeByName.h"
#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWGutterInfo.h"
#include "app/textbook/widgets/RVWPopUpInfo.h"
#include "app/textbook/widgets/RVWPopoverController.h"
#include "app/textbook/widgets/RVWPopoverTheme.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "app/textbook/widgets/media/HXWVynExpandedMovieViewController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTraitCollection.h"

#include <cmath>

// Holds one expanded widget view and one widget pop-over at a time, in mExpandedViewController and
// mPopUpPopoverController, and takes both from opening through their delegate callbacks to
// release. A plain request builds the expanded controller and presents it at once; a pinch builds
// it when the gesture begins, then presents it at the end or tears it down after a cancel. Both
// ways meet in presentExpandedViewController_completionBlock, and a normal close ends in
// impl_expandedViewControllerDidDismiss. Work that must wait for the closing animation, such as
// following a link into the book, goes as a block to p_dismissExpandedAnimatedThen.
OB_REGISTERS_FN(obRegisterHXDocumentViewControllerWidgets);

namespace {

constexpr const char* kNilValue = "invalid nil value for '%s'";

// Reports a call from another thread and returns false so that the caller gives up; the work is
// not moved to the main thread.
bool onMainThread(const char* method) {
    if (OBThread::isMainThread()) return true;
    RVU_ASSERT_FAILURE(method, "This operation must only be performed on the main thread.");
    return false;
}

// Reports a null value and leaves it to the caller whether to stop. presentPopoverForPopUpInfo
// goes on after such a report and relies on later checks.
bool present(const void* value, const char* method, const char* name) {
    if (value) return true;
    RVU_ASSERT_FAILURE(method, kNilValue, name);
    return false;
}

bool answers(const OBObject* o, const char* selector) { return o && obRespondsToSelector(o, obSel(selector)); }

// A null receiver and a missing method both give the fallback, so the result does not tell them
// apart. Callers write R out where the fallback is nullptr, because the pointer type could not be
// deduced from it.
template <class R = void, class... A>
R askIfAnswered(const OBObject* o, const char* selector, R fallback, A... args) {
    const OBSel sel = obSel(selector);
    if (!o || !obRespondsToSelector(o, sel)) return fallback;
    return obSend<R>(o, sel, args...);
}

template <class A>
void tellIfAnswered(const OBObject* o, const char* selector, A arg) {
    if (answers(o, selector)) obSend<void>(o, obSel(selector), arg);
}

// Without an application (a test, a tool) there is no status bar.
double statusBarTop() {
    UXApplication* app = UXApplication::sharedApplication();
    return app ? statusBarMinDimension(app) : 0;
}

HXWExpandedViewController* expandedOf(OBObject* o) { return dynamic_cast<HXWExpandedViewController*>(o); }

// A movie that shows pictures: the movie view expands it, a sound goes to the general one.
bool isVideo(const OBObject* o) {
    auto* movie = dynamic_cast<const HXWMovieInfo*>(o);
    return movie && !movie->isAudioOnly();
}

// Every rep of the canvas, parents before children.
void forEachRep(RVAInteractiveCanvasController* icc, const std::function<void(RVDRep*)>& visit) {
    if (!icc) return;
    std::function<void(RVDRep*)> walk = [&](RVDRep* rep) {
        visit(rep);
        // The children are held in a local vector of references, so they stay alive and the loop
        // stays valid even if a visit changes the rep tree.
        const std::vector<Ref<RVDRep>> children = rep->childReps();
        for (const Ref<RVDRep>& child : children) walk(child.get());
    };
    for (const Ref<RVDRep>& rep : icc->topLevelRepsForHitTesting()) walk(rep.get());
}

}  // namespace

// Made on first use and then kept, so even a const question such as isFreeTransformInProgress can
// create it. The cast is unchecked and relies on _ftc holding no other type.
HXWFreeTransformController* HXDocumentViewController::ftc() const {
    if (!_ftc) _ftc = HXWFreeTransformController::make();
    return static_cast<HXWFreeTransformController*>(_ftc.get());
}

// The toolbar through the controller's own show and hide (which also place the page numbers) when it has
// them, else straight through the toolbar's owner.
void HXDocumentViewController::p_setToolbarHidden(bool hidden, bool animated) {
    if (hidden) hideToolbarAnimated(animated);
    else showToolbarAnimated(animated);
}

// Choosing, presenting and closing the expanded view.

Ref<OBObject> HXDocumentViewController::p_expandedViewControllerForRep(OBObject* rep) {
    // Two places can name a movie: the rep, asked by name for the drawable it wants to present,
    // and a drawables widget's stage. A video in either picks the movie controller; an audio-only
    // movie or none at all falls through to the general one. The result is not stored here, that
    // is up to the caller.
    OBObject* movie = askIfAnswered<OBObject*>(rep, "expandedContentDrawableToPresent", nullptr);
    auto* drawable = dynamic_cast<RVDRep*>(rep);
    auto* widget = drawable ? dynamic_cast<HXWDrawablesWidgetInfo*>(drawable->info()) : nullptr;
    OBObject* stageMovie = widget ? widget->expandedStageDrawable() : nullptr;
    OBObject* root = hxDocumentRoot();
    if (isVideo(movie) || isVideo(stageMovie))
        return HXWVynExpandedMovieViewController::makeWithDocumentRoot_expandableRep_delegate(root, rep, this);
    return HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(root, rep, this);
}

void HXDocumentViewController::presentRepExpanded(OBObject* rep) {
    static const char* method = "-[HXDocumentViewController presentRepExpanded:]";
    // A request made while an expanded view is already held is ignored without a report, so the
    // view on show is not replaced.
    if (!onMainThread(method) || !present(rep, method, "expandableRep") || mExpandedViewController) return;
    presentExpandedViewController_completionBlock(p_expandedViewControllerForRep(rep), nullptr);
}

void HXDocumentViewController::presentExpandedViewController_completionBlock(Ref<OBObject> controller,
                                                                             std::function<void()> completion) {
    HXWExpandedViewController* expanded = expandedOf(controller.get());
    if (!expanded) return;
    // Stored before any message goes out, so that a call coming back during the presentation, such
    // as repIsPresentedExpanded, already finds it. On the pinch path the same object is held
    // already and is just assigned again.
    mExpandedViewController = controller;
    OBObject* owner = statusBarOwner();
    tellIfAnswered(controller.get(), "setStatusBarOwner:", owner);
    setNeedsStatusBarAppearanceUpdate();
    // Asked of the new controller, with false if it does not answer, so the status bar background
    // follows the view that is about to cover the page.
    const bool hidden = askIfAnswered<bool>(controller.get(), "prefersStatusBarHidden", false);
    tellIfAnswered(owner, "setStatusBarBackgroundHidden:", hidden);
    // Touches on the page are off while the expanded view comes in, and the completion block turns
    // them on again. If that block did not run, the page would stay deaf to touches.
    if (isViewLoaded()) view()->setUserInteractionEnabled(false);
    // The weak pointer keeps the pending block from prolonging this controller's life. The
    // caller's completion runs first, even if the controller is gone by then; the view is touched
    // only after the lock succeeds.
    Weak<HXDocumentViewController> weak(this);
    expanded->presentExpandedAnimatedWithCompletionBlock([weak, completion] {
        if (completion) completion();
        if (Ref<HXDocumentViewController> self = weak.lock(); self && self->isViewLoaded())
            self->view()->setUserInteractionEnabled(true);
    });
}

bool HXDocumentViewController::repIsPresentedExpanded(OBObject* rep) {
    auto* drawable = dynamic_cast<RVDRep*>(rep);
    // A canvas rep gives its info directly, another object is asked for it by name. No info from
    // either is reported and answered with false.
    OBObject* info = drawable ? drawable->info() : askIfAnswered<OBObject*>(rep, "info", nullptr);
    if (!present(info, "-[HXDocumentViewController repIsPresentedExpanded:]", "expandableRep.info")) return false;
    if (!mExpandedViewController) return false;
    OBObject* source = askIfAnswered<OBObject*>(mExpandedViewController.get(), "expandedRepSourceRep", nullptr);
    auto* sourceRep = dynamic_cast<RVDRep*>(source);
    // Infos are compared, not reps, so a different rep of the same widget counts as presented too.
    return sourceRep && sourceRep->info() == info;
}

// Starts the closing animation and runs the block on completion, provided this controller still
// exists. It does not clear mExpandedViewController; impl_expandedViewControllerDidDismiss does.
// With nothing expanded it returns at once and the block is not run, so the block must not carry
// work that has to happen regardless.
void HXDocumentViewController::p_dismissExpandedAnimatedThen(std::function<void(HXDocumentViewController*)> then) {
    HXWExpandedViewController* expanded = expandedOf(mExpandedViewController.get());
    if (!expanded) return;
    Weak<HXDocumentViewController> weak(this);
    expanded->dismissExpandedAnimatedWithCompletionBlock([weak, then] {
        if (Ref<HXDocumentViewController> self = weak.lock(); self && then) then(self.get());
    });
}

// An authored book's page under the widget shown expanded comes into sight as it closes: in flow its rep's
// frame, else its page, unless zoomed in on that page already. A reflowable book's stays where it was read.
void HXDocumentViewController::p_showPageOfExpandedWidget() {
    HXDocumentRoot* root = hxDocumentRoot();
    HXWExpandedViewController* expanded = expandedOf(mExpandedViewController.get());
    if (!root || !expanded) return;
    // The paginated type is used even in flow, because the page index worked out further down is a
    // paginated one.
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext(root->context());
    OBObject* info = p_canvasInfoForExpandedInfo_presentationType(expanded->expandedInfo(), paginated.get());
    if (!info) return;
    if (isEpub()) return p_showPageOfExpandedReflowableWidget(info, paginated.get());
    // In flow the frame of the rep is enough if the canvas has one for the widget. If not, control
    // falls through to the page lookup, which needs no rep.
    if (inFlowMode())
        if (auto* rep = dynamic_cast<RVDRep*>(expandableRepForInfo(info))) return p_setUnscaledCanvasRect(rep->frameInUnscaledCanvas());
    HXModelPageInfo* page = nullptr;
    // A widget may sit several levels below its page, so the parents are climbed until a page info
    // turns up. If there is none, page stays null and the lookups that follow end in OBNotFound.
    for (auto* at = dynamic_cast<RVDInfo*>(info); at && !page; at = at->parentInfo()) page = dynamic_cast<HXModelPageInfo*>(at);
    HXModelContentNode* node = page ? page->parent() : nullptr;
    Ref<HXModelContentNodeBody> body = node ? node->nodeBodyForPresentationType(paginated.get()) : nullptr;
    // The page is first placed within its content node, then in the whole book. OBNotFound is
    // carried through both steps, so the single check afterwards covers a missing page, node, body
    // or model.
    const uint64_t relative = body ? body->relativeIndexOfPageInfo(page) : OBNotFound;
    HXDocumentNavigationModel* model = navigationModel();
    const uint64_t absolute =
        relative != OBNotFound && model
            ? model->absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(relative, node, paginated.get())
            : OBNotFound;
    if (absolute == OBNotFound) return;
    // Zoomed in means a difference of at least kScaleTolerance from the zoomed-out scale. The jump
    // is then skipped if the page is already the current one, which keeps the reader's place
    // within it. A different page is still jumped to.
    const bool zoomedIn = std::fabs(currentViewScale() - zoomedOutViewScale()) >= kScaleTolerance;
    if (zoomedIn && absolute == currentAbsolutePageIndex()) return;
    tellIfAnswered(documentNavigator(), "setVisibleAbsolutePhysicalPageIndex:", absolute);
}

// A reflowable book places its widgets in the text: the page is the one holding the anchor character of the
// widget, in the first of the unit's nodes whose paginated text anchors it.
void HXDocumentViewController::p_showPageOfExpandedReflowableWidget(OBObject* widget, HXPresentationType* paginated) {
    HXNavigationUnit* unit = currentNavigationUnit();
    HXDocumentNavigationModel* model = navigationModel();
    if (!unit || !model) return;
    for (const Ref<HXModelContentNode>& node : unit->contentNodes()) {
        // Nodes that do not anchor the widget are passed over. The first one that does settles the
        // matter, even if no page can be found for it.
        const uint64_t at = p_anchorCharIndexOfWidget_inContentNode_presentationType(widget, node.get(), paginated);
        if (at == OBNotFound) continue;
        auto* results = dynamic_cast<HXModelContentNodeReflowablePaginationResults*>(
            _reflowablePagination ? _reflowablePagination->paginationResultForContentNode(node.get()).get() : nullptr);
        // The range covers just the anchor character: an anchor at 120 asks for the first page
        // that touches {120, 1}. Without pagination results for the node there is no page and the
        // canvas stays where it is.
        const uint64_t page = results ? results->firstPageIndexIntersectingRange({at, 1}) : OBNotFound;
        if (page == OBNotFound) return;
        // The two modes need different indexes. Flow hands the navigator the page's index in the
        // whole book; paged mode needs its index within the navigation unit, since the active
        // section finds the canvas rectangle by that.
        if (inFlowMode()) {
            const uint64_t absolute =
                model->absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(page, node.get(), paginated);
            if (absolute != OBNotFound) tellIfAnswered(documentNavigator(), "setVisibleAbsolutePhysicalPageIndex:", absolute);
            return;
        }
        const uint64_t relative =
            model->navigationUnitRelativePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(page, node.get(), paginated);
        if (relative != OBNotFound && _activeSectionController)
            p_setUnscaledCanvasRect(_activeSectionController->canvasRectForRelativePageIndex(relative));
        return;
    }
}

uint64_t HXDocumentViewController::p_anchorCharIndexOfWidget_inContentNode_presentationType(OBObject* widget, HXModelContentNode* node,
                                                                                           HXPresentationType* type) const {
    Ref<HXModelContentNodeBody> body = node ? node->nodeBodyForPresentationType(type) : nullptr;
    Ref<HXWPStorage> storage = body ? body->bodyStorage() : nullptr;
    uint64_t at = OBNotFound;
    if (!storage || !widget) return at;
    // The enumeration is not stopped at a match, so the test that the index is still unset keeps
    // the first one if a widget is anchored twice. Attachments that hold no anchored widget drop
    // out through the casts.
    storage->enumerateAttachmentsInTextRange_usingBlock({0, storage->length()}, [&](RVWPAttachment* attachment, uint64_t index) {
        auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment);
        auto* anchored = drawable ? dynamic_cast<HXWAnchoredWidgetInfo*>(drawable->drawable().get()) : nullptr;
        if (at == OBNotFound && anchored && anchored->widgetInfo() == widget) at = index;
    });
    return at;
}

// The expanded view's delegate.

OBObject* HXDocumentViewController::p_ownerInfoForPopUpInfo(OBObject* popUp) const {
    // Searches the reps that are on the canvas now, so the owner of a pop-up is not found while
    // its widget has no rep. With several matches the first in walking order is kept.
    OBObject* owner = nullptr;
    if (!popUp) return nullptr;
    forEachRep(interactiveCanvasController(), [&](RVDRep* rep) {
        if (!owner && rep->info() && askIfAnswered<OBObject*>(rep->info(), "popUpInfo", nullptr) == popUp) owner = rep->info();
    });
    return owner;
}

// Finds the info that stands for a widget in the flow presentation, asking the content nodes of
// the current unit in turn. With forceLoad false the nodes not yet loaded are skipped, so a lookup
// made for a rep or a canvas info does not pull in more of the book.
OBObject* HXDocumentViewController::p_expandableInfoForInfo_forceLoad(OBObject* info, bool forceLoad) {
    HXNavigationUnit* unit = currentNavigationUnit();
    HXDocumentRoot* root = hxDocumentRoot();
    if (!unit || !root || !info) return nullptr;
    Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext(root->context());
    Ref<OBObject> last;
    for (const Ref<HXModelContentNode>& node : unit->contentNodes()) {
        if (!forceLoad && !node->isLoaded()) continue;
        last = node->expandableInfoForWidgetInfo_forPresentationType(info, flow.get());
        // A gutter info ends the search in either kind of book, and in a reflowable one the first
        // answer of any type does. In an authored book another type of answer does not end it, and
        // the next node is asked as well.
        if (dynamic_cast<HXWGutterInfo*>(last.get()) || (last && isEpub())) break;
    }
    // The node's body holds what it answers, so a plain pointer stays good while the unit is shown.
    return last.get();
}

OBObject* HXDocumentViewController::p_canvasInfoForExpandedInfo_presentationType(OBObject* info, HXPresentationType* type) {
    // For a paginated type the expanded view's info is used as it is. Flow, and a null type too,
    // goes through the lookup among the loaded nodes.
    return type && type->isPaginated() ? info : p_expandableInfoForInfo_forceLoad(info, false);
}

OBObject* HXDocumentViewController::p_contentNodeForInfo_presentationType(OBObject* info, HXPresentationType*) const {
    // Starts at the info itself and goes up through its parents to the page that holds it; the
    // presentation type plays no part. An info with no page above it gives null.
    for (auto* at = dynamic_cast<RVDInfo*>(info); at; at = at->parentInfo())
        if (auto* page = dynamic_cast<HXModelPageInfo*>(at)) return page->parent();
    return nullptr;
}

OBObject* HXDocumentViewController::expandableRepForInfo(OBObject* info) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    auto* drawable = dynamic_cast<RVDInfo*>(info);
    if (!icc || !drawable) return nullptr;
    RVDRep* rep = icc->repForInfo(drawable);
    // An info may have no rep of its own. The next tries are the info that stands for it in flow,
    // and then the widget that owns it as a pop-up, which is looked up with the flow info if there
    // was one.
    if (!rep) {
        auto* expandable = dynamic_cast<RVDInfo*>(p_expandableInfoForInfo_forceLoad(info, false));
        if (expandable) rep = icc->repForInfo(expandable);
        if (!rep) rep = icc->repForInfo(dynamic_cast<RVDInfo*>(p_ownerInfoForPopUpInfo(expandable ? expandable : info)));
    }
    // The protocol decides, not the class. A pressable rep may wrap the one to expand, and that
    // inner rep is then preferred; if it names none, the pressable rep itself stays the candidate
    // as long as it is expandable.
    OBObject* candidate = rep && obConformsToProtocol(rep, "HXWExpandableRep") ? rep : nullptr;
    if (rep && obConformsToProtocol(rep, "HXWPressableRep"))
        if (OBObject* inner = askIfAnswered<OBObject*>(rep, "expandableRep", nullptr)) candidate = inner;
    if (candidate) return candidate;
    // Without a candidate the search starts again one level up, so a part of a group leads to the
    // expandable rep of the group. It ends with null at an info that has no parent.
    return drawable->parentInfo() ? expandableRepForInfo(drawable->parentInfo()) : nullptr;
}

void HXDocumentViewController::expandedViewControllerWillPresent(OBObject* controller) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // Editing on the canvas ends first, then the toolbar goes without animation. After that the
    // reps that answer the same selector are told, nested ones included.
    if (icc) icc->endEditing();
    p_setToolbarHidden(true, false);
    static const OBSel willPresent = obSel("expandedViewControllerWillPresent:");
    forEachRep(icc, [&](RVDRep* rep) {
        if (obRespondsToSelector(rep, willPresent)) obSend<void>(rep, willPresent, controller);
    });
}

void HXDocumentViewController::expandedViewControllerDidPresent(OBObject*) {
    // The page padding is dropped while the expanded view is up, and
    // impl_expandedViewControllerDidDismiss puts it back for both directions. Hiding the toolbar
    // again covers the case that something showed it during the animation.
    _pagePaddingOptions = 0;
    p_setToolbarHidden(true, true);
}

void HXDocumentViewController::expandedViewControllerWillBeginDismissing(OBObject*) {
    // Flow skips this step. In paged mode the visible page is settled and the canvas scrolling
    // stopped now, before the closing animation uncovers the canvas.
    if (inFlowMode()) return;
    p_ensureVisibleAbsolutePhysicalPageIndexFromFullscreen();
    p_forceStopCanvasScrolling();
}

void HXDocumentViewController::expandedViewControllerDidDismiss(OBObject* controller) {
    // Goes through the selector so that the implementation registered for it runs, which is the
    // impl_ method below. If this method were registered instead, it would call itself without
    // end.
    static const OBSel sel = obSel("expandedViewControllerDidDismiss:");
    obSend<void>(this, sel, controller);
}

void HXDocumentViewController::impl_expandedViewControllerDidDismiss(OBObject* controller) {
    // A callback from a controller other than the one held tears nothing down. The state after
    // this block is reset in either case.
    if (controller && controller == mExpandedViewController.get()) {
        // Moved to a local first, so code reached from teardown sees no expanded view any more,
        // while the local keeps the object alive to the end of the block. The delegate is cleared
        // before teardown so that the closing controller has no way back here through it.
        Ref<OBObject> closed = std::move(mExpandedViewController);
        if (HXWExpandedViewController* expanded = expandedOf(closed.get())) {
            expanded->setDelegate(nullptr);
            expanded->teardown();
        }
    }
    // The padding is restored before p_updateVisibleInfos, so that the update in paged mode finds
    // it in place. The last page index is reset to OBNotFound, which forgets the page remembered
    // from before.
    _pagePaddingOptions = HXSectionController::kPadBackward | HXSectionController::kPadForward;
    if (inPaginatedMode()) p_updateVisibleInfos();
    setNeedsStatusBarAppearanceUpdate();
    _lastAbsolutePageIndex = OBNotFound;
}

void HXDocumentViewController::expandedViewControllerWantsDismiss(OBObject*) { p_dismissExpandedAnimatedThen(nullptr); }

void HXDocumentViewController::expandedViewController_handleHyperlinkWithURL(OBObject*, OBURL* url) {
    // The block runs after the closing animation, when the caller's raw pointer may no longer be
    // good, so it holds a reference of its own.
    Ref<OBURL> held(url);
    p_dismissExpandedAnimatedThen([held](HXDocumentViewController* self) {
        if (auto* icc = dynamic_cast<HXInteractiveCanvasController*>(self->interactiveCanvasController()))
            icc->handleHyperlinkWithURL(held.get());
    });
}

UXLayer* HXDocumentViewController::expandedViewControllerLayerToAnimateUnder(OBObject* controller) const {
    // Answered in flow and for the controller now held; in other cases there is no layer to go
    // under and the animation gets null.
    if (!inFlowMode() || !controller || controller != mExpandedViewController.get()) return nullptr;
    return askIfAnswered<UXLayer*>(statusBarOwner(), "statusBarLayer", nullptr);
}

// The loaded check keeps an early question from loading the view as a side effect. Before that the
// answer is null, as the size below is empty.
UXView* HXDocumentViewController::rootSuperview() const { return isViewLoaded() ? viewIfLoaded()->superview() : nullptr; }

GFSize HXDocumentViewController::windowMinSize() const { return isViewLoaded() ? viewIfLoaded()->bounds().size : GFSize{}; }

// Hyperlinks: a tap or a long press on a link highlights it, and its finish follows it.

namespace {

// A null object or one of another class fails the cast and gives false. That makes this the gate
// in front of hyperlinkAction, which uses the gesture without a check.
bool isHyperlinkGesture(OBObject* gesture) {
    auto* g = dynamic_cast<RVDGesture*>(gesture);
    return g && (g->gestureKind() == RVWPImmediateSingleTap || g->gestureKind() == RVWPLongPress);
}

// The link is highlighted from the start (at once for a long press) until the action ends; finish then follows it.
Ref<OBObject> hyperlinkAction(OBObject* hyperlink, OBObject* rep, OBObject* gesture,
                              std::function<void(RVWPHyperlinkField*, RVWPRep*)> follow) {
    // The blocks of the action hold the link field and the rep by reference, because the gesture
    // can finish long after this call has returned.
    Ref<OBObject> field(hyperlink), hit(rep);
    auto highlight = [hit](OBObject* value) { tellIfAnswered(hit.get(), "setHighlightedHyperlinkField:", value); };
    Ref<RVWPTwoPartAction> action = RVWPTwoPartAction::actionWithStartAction_cancelAction_finishAction(
        [highlight, field] { highlight(field.get()); }, [highlight] { highlight(nullptr); },
        [highlight, follow = std::move(follow), field, hit] {
            // The highlight comes off before the link is followed, since following it may take the
            // canvas away from this rep.
            highlight(nullptr);
            follow(dynamic_cast<RVWPHyperlinkField*>(field.get()), dynamic_cast<RVWPRep*>(hit.get()));
        });
    // The cast result is used unchecked, so callers must have put the gesture through
    // isHyperlinkGesture. A long press starts the action right here; for a tap the start is left
    // to whoever receives the action.
    if (dynamic_cast<RVDGesture*>(gesture)->gestureKind() == RVWPLongPress) action->performStartAction();
    return action;
}

void followOnCanvas(HXDocumentViewController* controller, RVWPHyperlinkField* field, RVWPRep* rep) {
    if (auto* icc = dynamic_cast<HXInteractiveCanvasController*>(controller->interactiveCanvasController()))
        icc->handleHyperlink_hitRep(field, rep);
}

}  // namespace

Ref<OBObject> HXDocumentViewController::actionForHyperlink_inRep_gesture(OBObject* hyperlink, OBObject* rep, OBObject* gesture) {
    if (!isHyperlinkGesture(gesture)) return nullptr;
    // The action can outlive this controller. Finishing it then still removes the highlight but
    // follows nothing.
    Weak<HXDocumentViewController> weak(this);
    return hyperlinkAction(hyperlink, rep, gesture, [weak](RVWPHyperlinkField* field, RVWPRep* hit) {
        if (Ref<HXDocumentViewController> self = weak.lock()) followOnCanvas(self.get(), field, hit);
    });
}

// Inside an expanded widget a link into the book closes the expanded view first; an outside one does not.
Ref<OBObject> HXDocumentViewController::expandedViewController_actionForHyperlink_inRep_gesture(OBObject*, OBObject* hyperlink,
                                                                                           OBObject* rep, OBObject* gesture) {
    if (!isHyperlinkGesture(gesture)) return nullptr;
    // The navigator resolves the URL together with the text storage the link sits in. If the
    // navigator, its method or the URL is missing, link stays null and is treated as one that
    // leads outside the book.
    OBObject* navigator = documentNavigator();
    auto* hyperlinkField = dynamic_cast<RVWPHyperlinkField*>(hyperlink);
    OBURL* url = hyperlinkField ? hyperlinkField->url().get() : nullptr;
    Ref<OBObject> storage = hyperlinkField ? Ref<OBObject>(hyperlinkField->parentStorage()) : nullptr;
    Ref<OBObject> link = navigator && url && answers(navigator, "linkForURL:inStorage:")
                             ? obSend<Ref<OBObject>>(navigator, obSel("linkForURL:inStorage:"), url, storage.get())
                             : nullptr;
    // One yes is enough. A link that answers neither question counts as an outside one, and the
    // expanded view stays open for it.
    const bool intoBook = link && (askIfAnswered<bool>(link.get(), "targetIsOrivanePub", false) ||
                                   askIfAnswered<bool>(link.get(), "targetIsFolians", false));
    if (!intoBook) return actionForHyperlink_inRep_gesture(hyperlink, rep, gesture);
    Weak<HXDocumentViewController> weak(this);
    return hyperlinkAction(hyperlink, rep, gesture, [weak](RVWPHyperlinkField* field, RVWPRep* hit) {
        // The view closes after this block has returned, so the field and the rep are wrapped in
        // references again to last until then. If the link were followed first, the canvas would
        // move beneath a view that still covers it.
        Ref<OBObject> keepField(field), keepHit(hit);
        if (Ref<HXDocumentViewController> self = weak.lock())
            self->p_dismissExpandedAnimatedThen([keepField, keepHit](HXDocumentViewController* s) {
                followOnCanvas(s, dynamic_cast<RVWPHyperlinkField*>(keepField.get()), dynamic_cast<RVWPRep*>(keepHit.get()));
            });
    });
}

// The widget host's answers.

GFSize HXDocumentViewController::widgetHostExpandedSize() const {
    return isViewLoaded() ? viewIfLoaded()->frame().size : GFSize{};
}

bool HXDocumentViewController::widgetHostingAllowInteractionOnPageForRep(OBObject* rep) const {
    // Being compact in one dimension is enough to ask the rep. One that does not answer is
    // refused, so a widget has to opt in to interaction on a compact page.
    if (!isCompactWidth() && !isCompactHeight()) return true;
    return askIfAnswered<bool>(rep, "widgetInteractionAllowOnPageForCompact", false);
}

bool HXDocumentViewController::widgetHostingAllowAutoplayForRep(OBObject* rep) const {
    // The same rule with a separate question, so a widget can take touches on a compact page and
    // still be kept from playing by itself.
    if (!isCompactWidth() && !isCompactHeight()) return true;
    return askIfAnswered<bool>(rep, "widgetInteractionAllowAutoplayForCompact", false);
}

// The widget pop-over.

UXGestureRecognizer* HXDocumentViewController::p_pressableRepGestureRecognizer() const {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || !icc->canvasView()) return nullptr;
    // Recognizers are told apart by a gesture kind asked by name, and those that have no such
    // method are passed over. The first with the press kind is returned.
    for (const Ref<UXGestureRecognizer>& r : icc->canvasView()->gestureRecognizers())
        if (askIfAnswered<std::string>(r.get(), "gestureKind", std::string()) == RVWPImmediatePress) return r.get();
    return nullptr;
}

void HXDocumentViewController::presentPopoverForPopUpInfo_withFrame_inLayer(OBObject* popUp, GFRect frame, OBObject* layer) {
    static const char* method = "-[HXDocumentViewController presentPopoverForPopUpInfo:withFrame:inLayer:]";
    if (!onMainThread(method)) return;
    // A null pop-up ends the call at the check that follows. A null layer is reported here but
    // ends it later, where the source layer is needed.
    present(popUp, method, "popUp");
    present(layer, method, "layer");
    auto* shown = dynamic_cast<RVWPopoverController*>(mPopUpPopoverController.get());
    // Asking again for the pop-up already on show leaves it open and untouched.
    if (!popUp || (shown && shown->popUpInfo() == popUp)) return;
    // A pop-up answers typed or, from a folder of its own, by name.
    auto* info = dynamic_cast<RVWPopUpInfo*>(popUp);
    OBObject* settings = info ? info->frameViewSettings() : askIfAnswered<OBObject*>(popUp, "frameViewSettings", nullptr);
    RVWPopoverTheme* theme = info ? info->popoverTheme() : askIfAnswered<RVWPopoverTheme*>(popUp, "popoverTheme", nullptr);
    // Checked before any state changes, so a pop-up without settings or a theme does not disturb a
    // pop-over that is already open.
    if (!present(settings, method, "popUp.frameViewSettings") || !present(theme, method, "popUp.popoverTheme")) return;
    // No other pop-over is expected at this point. If one is still held, that is reported, its
    // delegate is cleared so that its dismissal no longer comes back here, and the reference is
    // dropped to make room.
    if (mPopUpPopoverController) {
        RVU_ASSERT_FAILURE(method, "expected nil value for '%s'", "mPopUpPopoverController");
        if (shown) shown->setDelegate(nullptr);
        mPopUpPopoverController = nullptr;
    }
    HXDocumentRoot* root = hxDocumentRoot();
    Ref<HXThemeProvider> themeProvider = root ? root->themeProvider() : nullptr;
    // A background is taken from the theme only when the theme forces its colours. Otherwise null
    // is passed to the pop-up, and the update call is made all the same.
    Ref<RVUColor> background = themeProvider && themeProvider->forceThemeColors() ? themeProvider->backgroundColor() : nullptr;
    if (info) info->updateBackgroundColor(background.get());
    else tellIfAnswered(popUp, "updateBackgroundColor:", static_cast<OBObject*>(background.get()));
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (auto* editor = dynamic_cast<RVWPEditingController*>(icc ? icc->textInputEditor() : nullptr)) editor->setSelection(nullptr);
    // The pop-up's content provider stands on this folder, so it is made by name.
    Ref<OBObject> content = hxMakeByName("HXWPopUpContentProvider",
                                         "initWithPopUpInfo:scale:documentRoot:scrollableCanvasHost:bookNavigator:documentNavigator:",
                                         popUp, double(icc ? icc->viewScale() : 1), static_cast<OBObject*>(root),
                                         static_cast<OBObject*>(this), static_cast<OBObject*>(this), documentNavigator());
    UXView* superview = rootSuperview();
    auto* from = dynamic_cast<UXLayer*>(layer);
    // A null layer, or a view that is not in a hierarchy, ends the call here. Nothing has been
    // stored yet, so the next request starts afresh.
    if (!content || !superview || !from) return;
    Ref<RVWPopoverController> popover = RVWPopoverController::initWithContentProvider(content.get());
    if (!popover) return;
    // Stored before it is presented, because the delegate methods compare the pop-over they are
    // given with this member.
    mPopUpPopoverController = popover;
    popover->setDelegate(this);
    // The canvas pan and the press on widgets are to keep working beside an open pop-over. For a
    // press, popoverController_shouldIgnorePassThroughGestureRecognizer then decides by what was
    // hit.
    std::vector<Ref<UXGestureRecognizer>> passThrough;
    if (RVDScrollView* scroll = canvasScrollView(); scroll && scroll->panGestureRecognizer())
        passThrough.emplace_back(scroll->panGestureRecognizer());
    if (UXGestureRecognizer* press = p_pressableRepGestureRecognizer()) passThrough.emplace_back(press);
    popover->setPassThroughGestureRecognizers(std::move(passThrough));
    // The status bar height is cut off at the top and the bottom edge stays put: with a height of
    // 1024 and a bar of 20, the area starts at y 20 and is 1004 high.
    const double statusBar = statusBarTop();
    GFRect bounds = superview->bounds();
    bounds.origin.y += statusBar;
    bounds.size.height -= statusBar;
    // The frame arrives in the coordinates of the given layer. It is converted to those of the
    // superview's layer, since the pop-over is presented there and not on the canvas.
    popover->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
        from->convertRect_toLayer(frame, superview->layer()), superview, bounds, RVWPopoverController::ArrowAny, 1, true);
}

// A press on another widget with a pop-up reaches it; one on the widget already shown is the pop-over's.
bool HXDocumentViewController::popoverController_shouldIgnorePassThroughGestureRecognizer(OBObject* popover,
                                                                                         UXGestureRecognizer* press) {
    auto* held = dynamic_cast<RVWPopoverController*>(mPopUpPopoverController.get());
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // False lets the gesture pass. The canvas pan leaves here, as does a question about a pop-over
    // that is not the one held.
    if (!held || popover != held || !press || press != p_pressableRepGestureRecognizer() || !icc) return false;
    // The press comes in canvas view coordinates, while the hit test takes unscaled ones, so the
    // point has to be converted or a zoomed page would give the wrong rep.
    const GFPoint at = icc->convertBoundsToUnscaledPoint(press->locationInView(icc->canvasView()));
    RVDRep* hit = icc->hitRep(at);
    OBObject* info = hit ? hit->info() : nullptr;
    if (!info || !obConformsToProtocol(info, "RVWPopUpOwner")) return false;
    OBObject* popUp = askIfAnswered<OBObject*>(info, "popUpInfo", nullptr);
    // An owner that names no pop-up is ignored just like the owner of the one on show. A different
    // pop-up gives false, and the press goes through to it.
    return !popUp || popUp == held->popUpInfo();
}

void HXDocumentViewController::popoverControllerWillDismiss(OBObject* popover) {
    auto* held = dynamic_cast<RVWPopoverController*>(mPopUpPopoverController.get());
    // A pop-over that is no longer held changes nothing here, so a late callback cannot drop a
    // newer one.
    if (!held || popover != held) return;
    held->setDelegate(nullptr);
    mPopUpPopoverController = nullptr;
    // The canvas takes first responder status back once the pop-over lets go.
    if (RVDVynCanvasViewController* cvc = canvasViewController()) cvc->becomeFirstResponder();
}

// Resizes and moves close the widget's pop-over at once when it says so (while rotating, by its own rule); its
// will-dismiss lets it go.
void HXDocumentViewController::p_dismissWidgetPopoverAnimated(bool) {
    // A reference of its own is needed: the dismissal reaches popoverControllerWillDismiss, which
    // empties the member while the pop-over is still at work. The isDismissing test keeps a second
    // resize from closing it twice. The parameter is not used, and closing is without animation
    // whatever the caller passes.
    Ref<OBObject> held = mPopUpPopoverController;
    auto* popover = dynamic_cast<RVWPopoverController*>(held.get());
    if (popover && !popover->isDismissing() && popover->shouldDismissWhileRotating(_isRotating)) popover->dismissPopoverAnimated(false);
}

// The pinch on a widget into the expanded view.

UXLayer* HXDocumentViewController::hostCanvasLayer() const {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    return askIfAnswered<UXLayer*>(icc ? icc->layerHost() : nullptr, "canvasLayer", nullptr);
}

Ref<UXColor> HXDocumentViewController::curtainColorForFreeTransform() {
    // A pinch has a controller from its beginning until it is torn down. Asked outside that time,
    // this reports the missing controller and answers null.
    if (!present(mExpandedViewController.get(), "-[HXDocumentViewController curtainColorForFreeTransform]",
                 "self.expandedViewController"))
        return nullptr;
    return askIfAnswered<Ref<UXColor>>(mExpandedViewController.get(), "curtainColorForFreeTransform", Ref<UXColor>());
}

GFRect HXDocumentViewController::rectForCompletionAnimationWithRep(OBObject*) const {
    // The answer is the frame of the layer around the canvas, not of the canvas itself, and it is
    // the same for whichever rep asks. Without a canvas or a parent layer it is an empty
    // rectangle.
    UXLayer* canvas = hostCanvasLayer();
    return canvas && canvas->superlayer() ? canvas->superlayer()->frame() : GFRectZero;
}

void HXDocumentViewController::freeTransformDidBeginWithRep_expandableRep(OBObject* rep, OBObject*) {
    static const char* method = "-[HXDocumentViewController freeTransformDidBeginWithRep:expandableRep:]";
    if (!onMainThread(method) || !present(rep, method, "freeTransformableRep")) return;
    p_dismissActiveAnimated(true);
    // Built now but not yet presented, so curtainColorForFreeTransform has a controller to ask
    // while the fingers are still down. The end of the pinch presents it and a cancel tears it
    // down.
    mExpandedViewController = p_expandedViewControllerForRep(rep);
    // Has to be read before the toolbar is hidden, or it would be found hidden and a cancel would
    // not bring it back. With no delegate to ask it counts as hidden, so a cancel shows nothing.
    mShowToolbarOnCancelFTC = !askIfAnswered<bool>(toolbarDelegate(), "isToolbarHidden", true);
    p_setToolbarHidden(true, true);
}

void HXDocumentViewController::freeTransformDidEndWithRep_expandableRep_completionBlock(OBObject*, OBObject*,
                                                                                        std::function<void()> completion) {
    if (!present(mExpandedViewController.get(), "-[HXDocumentViewController freeTransformDidEndWithRep:expandableRep:completionBlock:]",
                 "self.expandedViewController")) {
        if (completion) completion();  // the pinch still ends
        return;
    }
    if (UXApplication* app = UXApplication::sharedApplication()) app->setStatusBarHidden(true);
    // Enters the shared path directly, because presentRepExpanded returns early when a controller
    // is held, as it is here since the pinch began.
    presentExpandedViewController_completionBlock(mExpandedViewController, std::move(completion));
}

void HXDocumentViewController::freeTransformDidCancelWithRep_expandableRep(OBObject*, OBObject*) {
    // Puts back the status bar, and the toolbar if it was showing when the pinch began. The
    // expanded controller stays held for now; the call that follows the cancel animation releases
    // it.
    if (UXApplication* app = UXApplication::sharedApplication()) app->setStatusBarHidden(false);
    if (mShowToolbarOnCancelFTC) p_setToolbarHidden(false, true);
}

void HXDocumentViewController::freeTransformPostAnimationDidCancelWithRep_expandableRep(OBObject*, OBObject*) {
    if (!present(mExpandedViewController.get(),
                 "-[HXDocumentViewController freeTransformPostAnimationDidCancelWithRep:expandableRep:]",
                 "self.expandedViewController"))
        return;
    // Emptied before teardown, as on a normal close. A controller left behind here would make
    // presentRepExpanded ignore later requests.
    Ref<OBObject> cancelled = std::move(mExpandedViewController);
    if (HXWExpandedViewController* expanded = expandedOf(cancelled.get())) expanded->teardown();
}

bool HXDocumentViewController::isFreeTransformInProgress() const { return ftc()->isFreeTransformInProgress(); }

void obRegisterHXDocumentViewControllerWidgets(OBRegistry& r) {
    using C = HXDocumentViewController;
    // Callers reach these methods through the selector strings, and many ask first whether a name
    // is answered. A changed string would therefore not fail to compile but quietly give such
    // callers their fallback. The did-dismiss entry is bound to its impl_ method because the
    // public one sends that very selector.
    r.extend<C>()
        .adopts("HXWWidgetHost")
        .exposed("presentRepExpanded:", &C::presentRepExpanded)
        .exposed("repIsPresentedExpanded:", &C::repIsPresentedExpanded)
        .exposed("presentPopoverForPopUpInfo:withFrame:inLayer:", &C::presentPopoverForPopUpInfo_withFrame_inLayer)
        .exposed("freeTransformRepHandler", &C::freeTransformRepHandler)
        .exposed("widgetHostExpandedSize", &C::widgetHostExpandedSize)
        .exposed("widgetHostingAllowInteractionOnPageForRep:", &C::widgetHostingAllowInteractionOnPageForRep)
        .exposed("widgetHostingAllowAutoplayForRep:", &C::widgetHostingAllowAutoplayForRep)
        .exposed("widgetHostingShouldAllowNaturalHorizontalScrollForRep:",
                 &C::widgetHostingShouldAllowNaturalHorizontalScrollForRep)
        .adopts("HXWFreeTransformableRepHandler")
        .exposed("hostCanvasLayer", &C::hostCanvasLayer)
        .exposed("freeTransformController", &C::freeTransformController)
        .exposed("ftc", &C::ftc)
        .exposed("curtainColorForFreeTransform", &C::curtainColorForFreeTransform)
        .exposed("rectForCompletionAnimationWithRep:", &C::rectForCompletionAnimationWithRep)
        .exposed("freeTransformDidBeginWithRep:expandableRep:", &C::freeTransformDidBeginWithRep_expandableRep)
        .exposed("freeTransformDidEndWithRep:expandableRep:completionBlock:",
                 &C::freeTransformDidEndWithRep_expandableRep_completionBlock)
        .exposed("freeTransformDidCancelWithRep:expandableRep:", &C::freeTransformDidCancelWithRep_expandableRep)
        .exposed("freeTransformPostAnimationDidCancelWithRep:expandableRep:",
                 &C::freeTransformPostAnimationDidCancelWithRep_expandableRep)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .adopts("HXWExpandedViewControllerDelegate")
        .exposed("expandedViewController", &C::expandedViewController)
        .exposed("showingExpandedWidgetView", &C::showingExpandedWidgetView)
        .exposed("expandableRepForInfo:", &C::expandableRepForInfo)
        .exposed("expandedViewControllerWillPresent:", &C::expandedViewControllerWillPresent)
        .exposed("expandedViewControllerDidPresent:", &C::expandedViewControllerDidPresent)
        .exposed("expandedViewControllerWillBeginDismissing:", &C::expandedViewControllerWillBeginDismissing)
        .exposed("expandedViewControllerWillDismiss:", &C::expandedViewControllerWillDismiss)
        .exposed("expandedViewControllerDidCancelDismiss:", &C::expandedViewControllerDidCancelDismiss)
        .dispatched("expandedViewControllerDidDismiss:", &C::impl_expandedViewControllerDidDismiss)
        .exposed("expandedViewControllerWantsDismiss:", &C::expandedViewControllerWantsDismiss)
        .exposed("expandedViewController:handleHyperlinkWithURL:", &C::expandedViewController_handleHyperlinkWithURL)
        .exposed("expandedViewController:actionForHyperlink:inRep:gesture:",
                 &C::expandedViewController_actionForHyperlink_inRep_gesture)
        .exposed("actionForHyperlink:inRep:gesture:", &C::actionForHyperlink_inRep_gesture)
        .exposed("expandedViewControllerLayerToAnimateUnder:", &C::expandedViewControllerLayerToAnimateUnder)
        .exposed("rootSuperview", &C::rootSuperview)
        .exposed("expandedWindowHostView", &C::expandedWindowHostView)
        .exposed("rootSuperviewController", &C::rootSuperviewController)
        .exposed("windowMinSize", &C::windowMinSize)
        .adopts("RVWPopoverControllerDelegate")
        .exposed("popoverControllerWillDismiss:", &C::popoverControllerWillDismiss)
        .exposed("popoverControllerDidDismiss:", &C::popoverControllerDidDismiss)
        .exposed("popoverController:shouldIgnorePassThroughGestureRecognizer:",
                 &C::popoverController_shouldIgnorePassThroughGestureRecognizer)
        .exposed("p_expandedViewControllerForRep:", &C::p_expandedViewControllerForRep)
        .exposed("p_pressableRepGestureRecognizer", &C::p_pressableRepGestureRecognizer)
        .exposed("p_ownerInfoForPopUpInfo:", &C::p_ownerInfoForPopUpInfo)
        .exposed("p_expandableInfoForInfo:forceLoad:", &C::p_expandableInfoForInfo_forceLoad);
}
