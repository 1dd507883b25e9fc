/*
 * Runs a review widget on the canvas: it shows questions as pages of a stage, takes the reader's
 * answers, checks them and keeps the button bar in step. The stage's paged controller asks for
 * pages, each page's scrollable controller asks for its contents, and question reps and the bar
 * call back by selector. Answers live in responses reached through the document root, not in the
 * rep, so most methods read the stored answer, change it in a mutate block, and then tell the
 * question rep, the summary and the layers. The layout's question index is the shared record of
 * the current page, and the page after the last question is the summary. Controllers must be
 * registered through control_repWasAdded before the stage or page calls find anything. The same
 * class serves the page and the expanded view, with the press and pinch handlers and animation
 * layers that lead between them.
 */
#include "app/textbook/widgets/review/HXWReviewRep.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWAnimationControllerByName.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWControlContainerRep.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlRep.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewWidgetDataController.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/review/HXWReviewLayout.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewRotationAnimationController.h"
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"
#include "app/textbook/widgets/review/RVWReviewWidgetData.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWReviewRep);

namespace {
constexpr const char* kSource = "Classes/Widgets/Review/HXWReviewRep";
// Question reps are recognised by this protocol name and not by a C++ class, which is why they are
// spoken to with hxwAsk and hxwTell throughout.
constexpr const char* kQuestionRepProtocol = "HXWReviewQuestionRep";

const HXWControl* controlOf(const OBObject* object) { return dynamic_cast<const HXWControl*>(object); }

// Anything that is not a control, null included, gets OBNotFound, so callers can switch on the
// result without a check of their own.
uint64_t tagOf(const OBObject* object) {
    const HXWControl* control = controlOf(object);
    return control ? control->tag() : OBNotFound;
}

// The indexes of the set below the limit, in order; a set of huge runs costs no more than the limit.
std::vector<uint64_t> indexesBelow(const OBIndexSet* set, uint64_t limit) {
    std::vector<uint64_t> out;
    if (!set) return out;
    // Each run stops at the limit as well as at its own end. With a limit of 4, the runs 1 to 2
    // and 3 to 1000 give 1, 2, 3.
    for (const OBRange& run : set->ranges())
        for (uint64_t i = run.location; i < run.location + run.length && i < limit; ++i) out.push_back(i);
    return out;
}

// The stored selection of a multiple-choice answer (already checked against its question), as a sorted list.
std::vector<uint64_t> selectionOf(const RVWReviewAnswerState* state) {
    // A null state or one of another kind gives an empty list. The const_cast is there only
    // because selectedChoices() is not a const method; the set is read and not changed.
    auto* multi = dynamic_cast<const RVWReviewMultiChoiceAnswerState*>(state);
    OBIndexSet* chosen = multi ? const_cast<RVWReviewMultiChoiceAnswerState*>(multi)->selectedChoices() : nullptr;
    return indexesBelow(chosen, HXWReviewMaximumChoiceCount);
}

Ref<OBIndexSet> indexSetOf(const std::vector<uint64_t>& indexes) {
    Ref<OBIndexSet> set = OBIndexSet::make();
    for (uint64_t i : indexes) set->addIndex(i);
    return set;
}
}  // namespace

// Making.

Ref<OBObject> HXWReviewRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXContainerRep>(), selector, layout, canvas);
    // The superclass initialiser has to finish first, because setUp() reaches the press and pinch
    // handlers through the canvas. The rep is taken from what the initialiser returned, which need
    // not be assumed to be non-null.
    if (auto* rep = dynamic_cast<HXWReviewRep*>(made.get())) rep->setUp();
    return made;
}

void HXWReviewRep::setUp() {
    // Without a press handler from the canvas controller, _pressableHandler stays null. The rest
    // of the class reads that as interaction being enabled, so a null here is a normal state and
    // not a failure.
    if (OBObject* pressHandler = hxwAsk<OBObject*>(hostICC(), "pressHandlerForPressableReps")) {
        _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
        _pressableHandler->setEnabledOnlyIfWidgetInteractionDisabledOnPage(true);
    }
    if (OBObject* handler = hxwAsk<OBObject*>(hxwAsk<OBObject*>(hostICC(), "widgetHost"), "freeTransformRepHandler"))
        _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(this, handler);
}

HXWReviewRep::~HXWReviewRep() {
    // The controllers are reference counted and may outlive this rep, so they must stop calling
    // it. The delegate is cleared only where it is still this rep; another rep may have taken the
    // controller over in the meantime and must keep it.
    for (auto& [page, controller] : _scrollableCanvasControllers)
        if (controller->delegate() == this) controller->setDelegate(nullptr);
    if (_stageCanvasController && _stageCanvasController->delegate() == this) _stageCanvasController->setDelegate(nullptr);
}

// Null when the layout is missing or of another class. Callers check for it each time, and the
// result is not kept between calls.
HXWReviewLayout* HXWReviewRep::reviewLayout() const { return dynamic_cast<HXWReviewLayout*>(layout()); }

HXWReviewInfo* HXWReviewRep::reviewInfo() const { return dynamic_cast<HXWReviewInfo*>(info()); }

// The controller of the canvas this widget sits on. The stage and each page have interactive
// controllers of their own, and mixing them up would ask the wrong canvas.
OBObject* HXWReviewRep::hostICC() const { return canvas() ? canvas()->canvasController() : nullptr; }

HXDocumentRoot* HXWReviewRep::documentRoot() const { return HXWReviewLayout::documentRootOfCanvasController(hostICC()); }

// The map holds only pages whose control rep is present, so null is the ordinary answer for a page
// that is not hosted.
HXWScrollableCanvasController* HXWReviewRep::scrollableCanvasControllerForPage(uint64_t page) const {
    auto it = _scrollableCanvasControllers.find(page);
    return it == _scrollableCanvasControllers.end() ? nullptr : it->second.get();
}

// The stage knows best, then the layout's stored index, then page 0. The result can equal the
// number of questions, which means the summary page, so it must not be used as a question index
// without a check.
uint64_t HXWReviewRep::stagePageIndex() const {
    const uint64_t page = _stageCanvasController ? _stageCanvasController->pageIndex() : OBNotFound;
    if (page != OBNotFound) return page;
    const HXWReviewLayout* layout = reviewLayout();
    const uint64_t index = layout ? layout->questionIndex() : OBNotFound;
    return index == OBNotFound ? 0 : index;
}

HXWReviewQuestion* HXWReviewRep::currentQuestion() const {
    const HXWReviewInfo* review = reviewInfo();
    return review ? review->questionAtIndex(stagePageIndex()) : nullptr;
}

// Goes from the question to its layout, from its index to the page's controller, and from there to
// the rep in that page's own canvas. It is null whenever the page is not hosted, so callers must
// still update the stored answer when there is no rep to show it.
OBObject* HXWReviewRep::p_repForQuestion(HXWReviewQuestion* question) {
    HXWReviewLayout* layout = reviewLayout();
    const HXWReviewInfo* review = reviewInfo();
    if (!layout || !review || !question) return nullptr;
    auto* questionLayout = dynamic_cast<RVDLayout*>(layout->layoutForQuestion(question));
    HXWScrollableCanvasController* page = scrollableCanvasControllerForPage(review->indexOfQuestion(question));
    RVDInteractiveCanvasController* icc = page ? page->interactiveCanvasController() : nullptr;
    RVDRep* rep = icc && questionLayout ? icc->repForLayout(questionLayout) : nullptr;
    return rep && obConformsToProtocol(rep, kQuestionRepProtocol) ? rep : nullptr;
}

OBObject* HXWReviewRep::questionRepOrNone(OBObject* questionRep) const {
    return questionRep && obConformsToProtocol(questionRep, kQuestionRepProtocol) ? questionRep : nullptr;
}

// Walks from rep to layout to question by name. A rep that does not conform, or a layout without a
// review question, ends in null, which the hosting methods take as a reason to do nothing.
HXWReviewQuestion* HXWReviewRep::questionOfRep(OBObject* questionRep) const {
    OBObject* questionLayout = hxwAsk<OBObject*>(questionRepOrNone(questionRep), "questionLayout");
    return dynamic_cast<HXWReviewQuestion*>(hxwAsk<OBObject*>(questionLayout, "question"));
}

void HXWReviewRep::p_setQuestionRepState(OBObject* questionRep, int32_t state) {
    hxwTell(questionRepOrNone(questionRep), "setQuestionState:", state);
}

// Hosted controls.

void HXWReviewRep::control_repWasAdded(OBObject* control, OBObject* rep) {
    // The public method only sends the selector; the work is in the impl_ method registered for
    // it. Calling the impl_ method directly would go past whatever the selector is bound to.
    obSend<void>(this, OB_SEL("control:repWasAdded:"), control, rep);
}

void HXWReviewRep::impl_control_repWasAdded(OBObject* control, OBObject* rep) {
    // The canvas makes control reps in its own time, so each kind is wired up here on arrival. The
    // tag tells which part of the review the control stands for; an unknown tag is ignored.
    switch (tagOf(control)) {
        case HXWReviewLayout::kStageTag:
            if (auto* paged = dynamic_cast<HXWPagedCanvasControlRep*>(rep)) {
                // A stage controller from an earlier rep is let go before the new one is stored,
                // so that two stages never report their pages to this rep at once.
                if (_stageCanvasController && _stageCanvasController->delegate() == this) _stageCanvasController->setDelegate(nullptr);
                _stageCanvasController = Ref<HXWPagedCanvasController>(paged->pagedCanvasController());
                // Set before the delegate, so the stage is already in its reduced mode when it
                // starts asking for pages. performanceModeChanged() lifts it again.
                if (p_isPerformanceMode()) _stageCanvasController->setMinimizeInfoChange(true);
                _stageCanvasController->setDelegate(this);
            }
            break;
        case HXWReviewLayout::kControlsTag:
            // Held weakly: the bar can go away with its canvas without this rep keeping it alive.
            _controlsRep = Weak<OBObject>(rep);
            hxwTell(rep, "setDelegate:", static_cast<OBObject*>(this));
            // Earlier calls returned at once for want of a bar, so a new bar has to be given its
            // state here.
            p_updateButtonStates();
            break;
        case HXWReviewLayout::kScrollablePageTag:
            if (auto* scrolling = dynamic_cast<HXWScrollableCanvasControlRep*>(rep)) {
                HXWScrollableCanvasController* controller = scrolling->scrollableCanvasController();
                // controlOf() cannot be null at this point, since the tag that led here was read
                // from a control.
                const uint64_t page = controlOf(control)->index();
                // A page can get a new controller without the old one having been removed. The old
                // one is cut off first, because the map entry below is overwritten and would no
                // longer lead to it.
                if (HXWScrollableCanvasController* old = scrollableCanvasControllerForPage(page); old && old != controller)
                    old->setDelegate(nullptr);
                _scrollableCanvasControllers[page] = Ref<HXWScrollableCanvasController>(controller);
                // The control layout carries the page's number.
                controller->setInstanceData(control);
                controller->setUpdateCanvasSizeOnLayout(true);
                // The delegate comes last: the page's infos are found through the instance data
                // set above, and without it scrollableCanvasController_infosToDisplayForViewport()
                // returns an empty list.
                controller->setDelegate(this);
            }
            break;
        case HXWReviewLayout::kQuestionStackTag:
        case HXWReviewLayout::kSummaryContainerTag:
            if (auto* container = dynamic_cast<HXWControlContainerRep*>(rep)) container->setDelegate(this);
            break;
        default: break;
    }
}

void HXWReviewRep::control_repWillBeRemoved(OBObject* control, OBObject* rep) {
    obSend<void>(this, OB_SEL("control:repWillBeRemoved:"), control, rep);
}

void HXWReviewRep::impl_control_repWillBeRemoved(OBObject* control, OBObject* rep) {
    // The check for a null rep matters, since a bar that is already gone may also read as null.
    if (rep && rep == controlsRep()) _controlsRep = Weak<OBObject>();
    // Only page controllers are dropped here. The stage controller stays held until another
    // replaces it or this rep is destroyed.
    if (tagOf(control) != HXWReviewLayout::kScrollablePageTag) return;
    const uint64_t page = controlOf(control)->index();
    if (HXWScrollableCanvasController* controller = scrollableCanvasControllerForPage(page)) {
        // The delegate is cleared before the erase, because the map's reference may be the last
        // one and the pointer would then be dead.
        controller->setDelegate(nullptr);
        _scrollableCanvasControllers.erase(page);
    }
}

bool HXWReviewRep::control_isInteractionEnabledForRep(OBObject*, OBObject*) {
    return !_pressableHandler || _pressableHandler->widgetInteractionEnabled();
}

bool HXWReviewRep::controlContainer_allowTrackingContainedRep(OBObject* container, OBObject* rep) {
    return hxwAsk<bool>(rep, "allowTrackingInControlContainer:", container);
}

// Stage.

uint64_t HXWReviewRep::pageCountForPagedCanvasController(OBObject* controller) {
    // Any controller other than the stage gets no pages, and so does the stage while there is no
    // review layout.
    const HXWReviewLayout* layout = reviewLayout();
    return isStage(controller) && layout ? layout->numberOfStagePages() : 0;
}

std::vector<Ref<OBObject>> HXWReviewRep::pagedCanvasController_infosToDisplayForPageRange(OBObject* controller, OBRange range) {
    const HXWReviewLayout* layout = reviewLayout();
    return isStage(controller) && layout ? layout->infosForStagePages(range) : std::vector<Ref<OBObject>>{};
}

OBObject* HXWReviewRep::pagedCanvasController_geometryProviderForLayout(OBObject*, OBObject*) { return reviewLayout(); }

void HXWReviewRep::pagedCanvasController_didScrollToPageIndex(OBObject* controller, uint64_t page) {
    if (!isStage(controller) || page == OBNotFound) return;
    // Lifted placards are put back before the index changes. The index is then moved without
    // animation, since the scroll has already come to rest.
    p_endDragsAwayFromPage(page);
    p_updateQuestionIndex_animate(page, false);
    const HXWReviewInfo* review = reviewInfo();
    // With four questions the pages are 0 to 3 and the summary is 4, so coming to rest on 4 checks
    // whatever is still open. A single question has no summary. The check belongs here and not in
    // the most-visible callback, where a page that is only passing by would set it off.
    if (review && page == review->questionCount() && review->questionCount() > 1) p_checkAllAnswers();
}

void HXWReviewRep::pagedCanvasController_mostVisiblePageChangedToPageIndex(OBObject* controller, uint64_t page) {
    if (!isStage(controller) || page == OBNotFound) return;
    p_endDragsAwayFromPage(page);
    // Moves the index while the stage may still be scrolling, with the panel animated. When the
    // scroll then ends on the same page, p_updateQuestionIndex_animate() finds nothing to change.
    p_updateQuestionIndex_animate(page, true);
}

// A placard lifted on a page that scrolls away goes back where its stored answer has it.
void HXWReviewRep::p_endDragsAwayFromPage(uint64_t page) {
    const HXWReviewInfo* review = reviewInfo();
    // On the summary page no index equals the page, so the message goes out for every question.
    // Questions whose page is not hosted yield a null rep.
    for (uint64_t other = 0; review && other < review->questionCount(); ++other)
        if (other != page) hxwTell(p_repForQuestion(review->questionAtIndex(other)), "reviewQuestionEndDragging");
}

Ref<OBObject> HXWReviewRep::primaryTargetForGesture(OBObject*, OBObject* gesture) {
    auto* g = dynamic_cast<RVDGesture*>(gesture);
    return _pressableHandler && g && _pressableHandler->canHandleGesture(g) ? Ref<OBObject>(_pressableHandler) : nullptr;
}

OBObject* HXWReviewRep::scrollableCanvasController_primaryTargetForGesture(OBObject* controller, OBObject* gesture) {
    auto* page = dynamic_cast<HXWScrollableCanvasController*>(controller);
    auto* g = dynamic_cast<RVDGesture*>(gesture);
    RVDInteractiveCanvasController* icc = page ? page->interactiveCanvasController() : nullptr;
    // The hit test runs in the page's own canvas, with the gesture's location converted for that
    // controller. A missing controller, canvas or gesture leaves no hit.
    RVDRep* hit = icc && g && icc->canvas() ? icc->canvas()->hitRep_withGesture_passingTest(g->unscaledLocationForICC(icc), g, nullptr) : nullptr;
    // A rep under the finger, or a parent of it, that takes the gesture itself comes first; null
    // then means that the press handler stays out of it.
    for (RVDRep* r = hit; r; r = r->parentRep())
        if (auto* target = dynamic_cast<RVDGestureTarget*>(r); target && target->canHandleGesture(g)) return nullptr;
    // The Ref returned is a temporary, but the bare pointer outlives it: it is either null or
    // _pressableHandler, which this rep holds.
    return primaryTargetForGesture(controller, gesture).get();
}

void HXWReviewRep::pagedCanvasController_customizeLayerHost(OBObject* controller, OBObject* layerHost) {
    if (!isStage(controller)) return;
    const HXWReviewLayout* layout = reviewLayout();
    // A fresh stage is brought to the question the layout remembers, without animation, so that
    // the reader does not see it travel from the first page.
    if (layout && layout->questionIndex() != OBNotFound) _stageCanvasController->setPageIndex_animated(layout->questionIndex(), false);
    if (UXLayer* clip = _stageCanvasController->alternateLayerForView())
        clip->setCornerRadius(GFFloat(layout ? layout->stageCornerRadius() : 0));
    if (auto* host = dynamic_cast<RVDVynCanvasViewController*>(layerHost); host && host->view()) host->view()->layer()->setBackgroundColor(GFColor::clear());
    if (RVDInteractiveCanvasController* icc = _stageCanvasController->interactiveCanvasController())
        hxwTell(icc, "setAllowsPinchZoom:", false);
    // Repeated here because updateStageInteraction() does nothing while the stage has no view, so
    // an earlier call may have had no effect.
    updateStageInteraction();
}

// Asks about the book's canvas around the widget, and is registered for both the stage and the
// pages. expandedIsRelatedCanvasScrolling() is the counterpart that asks about the stage.
bool HXWReviewRep::bookCanvasScrolling(OBObject*) const {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hostICC());
    return icc && icc->currentlyScrolling();
}

double HXWReviewRep::contentsScale(OBObject*) const { return canvas() ? canvas()->contentsScale() : 1; }

// True on the page and also while there is no layout; only the expanded view keeps its scrolling.
bool HXWReviewRep::pagedCanvasController_shouldDisableScrollingWhenCursorIsHiddenForScrollView(OBObject*, OBObject*) const {
    const HXWReviewLayout* layout = reviewLayout();
    return !(layout && layout->isExpanded());
}

double HXWReviewRep::pagedCanvasController_adjustScale_andFrame(OBObject* controller, double scale, GFRect* frame) {
    if (!frame) return scale;
    const HXWReviewLayout* layout = reviewLayout();
    // For the stage, the scale is measured against the stage's unscaled width. For any other
    // controller the reference is the frame's width before rounding, so the result only reflects
    // what rounding changed.
    const double reference = isStage(controller) && layout ? layout->stageFrame().size.width : frame->size.width;
    // Written as a negation so that a width that is not a number is turned away along with zero
    // and negative ones, before the division.
    if (!(reference > 0)) return scale;
    *frame = RVDRoundedRectForScale(*frame, GFFloat(contentsScale(nullptr)));
    // The scale is worked out again from the rounded frame, so that the content fills it exactly.
    // A frame rounded to 601 on a stage 400 wide gives 1.5025, whatever scale was passed in.
    return frame->size.width / reference;
}

void HXWReviewRep::updateStageInteraction() {
    // No handler counts as enabled. The same rule is used for hosted controls and for page
    // canvases, and the three have to agree, or a page could take touches that its stage refuses.
    const bool enabled = !_pressableHandler || _pressableHandler->widgetInteractionEnabled();
    if (_stageCanvasController && _stageCanvasController->view()) _stageCanvasController->view()->setUserInteractionEnabled(enabled);
}

// The book's performance mode, as its coordinator tells every rep (by name: it stands above this folder).
bool HXWReviewRep::p_isPerformanceMode() const {
    // The const_cast only satisfies hxwAsk, which takes a non-const object. Any value other than
    // zero counts as performance mode.
    return hxwAsk<int32_t>(const_cast<HXWReviewRep*>(this), "performanceMode") != 0;
}

// Page canvases.

GFSize HXWReviewRep::sizeOfCanvasForScrollableCanvasController(OBObject* controller) {
    auto* scrolling = dynamic_cast<HXWScrollableCanvasController*>(controller);
    RVDInteractiveCanvasController* icc = scrolling ? scrolling->interactiveCanvasController() : nullptr;
    // Starts from the null rectangle, which adds nothing to a union; a zero rectangle would pull
    // the origin into the result. Frames of 300 by 200 at the origin and 300 by 100 at height 180
    // give a canvas of 300 by 280.
    GFRect bounds = GFRectNull;
    if (icc && icc->canvas())
        for (const Ref<RVDRep>& rep : icc->canvas()->topLevelReps())
            if (rep->layout() && rep->layout()->geometry()) bounds = GFRectUnion(bounds, rep->layout()->geometry()->frame());
    const GFSize size = GFRectIsNull(bounds) ? GFSize{0, 0} : bounds.size;
    // Each side is at least 1, so a page that has no reps yet still gets a canvas with some area.
    return {size.width > 0 ? size.width : 1, size.height > 0 ? size.height : 1};
}

std::vector<Ref<RVDInfo>> HXWReviewRep::scrollableCanvasController_infosToDisplayForViewport(OBObject* controller, GFRect) {
    auto* scrolling = dynamic_cast<HXWScrollableCanvasController*>(controller);
    const HXWReviewLayout* layout = reviewLayout();
    // The page number comes from the control stored as instance data in control_repWasAdded(). The
    // viewport is ignored: a page returns its whole contents.
    const HXWControl* page = scrolling ? controlOf(scrolling->instanceData()) : nullptr;
    std::vector<Ref<RVDInfo>> out;
    // The conditional yields a vector by value, which the loop keeps alive until it ends. Infos
    // that are not RVDInfo objects are left out.
    for (const Ref<OBObject>& info : layout && page ? layout->infosForScrollablePage(page->index()) : std::vector<Ref<OBObject>>{})
        if (auto* i = dynamic_cast<RVDInfo*>(info.get())) out.emplace_back(i);
    return out;
}

OBObject* HXWReviewRep::scrollableCanvasHost() const { return hxwAsk<OBObject*>(hostICC(), "scrollableCanvasHost"); }

void HXWReviewRep::scrollableCanvasController_customizeLayerHost(OBObject* controller, OBObject*) {
    auto* scrolling = dynamic_cast<HXWScrollableCanvasController*>(controller);
    if (!scrolling) return;
    // A press on a page recognises beside the stage's pan, so a swipe still pages.
    std::vector<Ref<UXGestureRecognizer>> pans;
    // The stage may not have a scroll view yet; the list is then empty and the press gesture is
    // set up without a partner.
    if (_stageCanvasController && _stageCanvasController->scrollView())
        if (UXGestureRecognizer* pan = _stageCanvasController->scrollView()->panGestureRecognizer()) pans.emplace_back(pan);
    hxwTell(scrolling, "setupImmediatePressGestureWithSimultaneousGestures:", pans);
    // A page canvas can be made after the stage's interaction was last set, so it takes the
    // current state for itself.
    scrolling->setUserInteractionEnabled(!_pressableHandler || _pressableHandler->widgetInteractionEnabled());
}

Ref<OBObject> HXWReviewRep::scrollableCanvasController_actionForHyperlink_inRep_gesture(OBObject*, OBObject* hyperlink, OBObject* rep,
                                                                                      OBObject* gesture) {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hostICC());
    return hxwAsk<Ref<OBObject>>(icc ? icc->delegate() : nullptr, "actionForHyperlink:inRep:gesture:", hyperlink, rep, gesture);
}

OBObject* HXWReviewRep::bookNavigatorForScrollableCanvasController(OBObject*) const {
    return hxwAsk<OBObject*>(hostICC(), "bookNavigator");
}

OBObject* HXWReviewRep::documentNavigatorForScrollableCanvasController(OBObject*) const {
    return hxwAsk<OBObject*>(hostICC(), "documentNavigator");
}

// Question hosting.

Ref<RVUImage> HXWReviewRep::reviewQuestion_cachedImageNamed(OBObject*, const std::string& name) {
    // An empty name is refused before the bundle is asked. Only images that were found are kept,
    // so a missing name is looked up again each time, while a found one is held as long as this
    // rep lives.
    if (name.empty()) return nullptr;
    if (auto it = _cachedImages.find(name); it != _cachedImages.end()) return it->second;
    Ref<RVUImage> image = RVUImage::imageNamed_inBundle(name, HXBundle());
    if (image) _cachedImages.emplace(name, image);
    return image;
}

OBObject* HXWReviewRep::reviewQuestionResponseController(OBObject*) const { return documentRoot(); }

int32_t HXWReviewRep::reviewQuestionInitialState(OBObject* questionRep) {
    HXWReviewQuestion* question = questionOfRep(questionRep);
    HXDocumentRoot* root = documentRoot();
    if (!question || !root) return HXWReviewQuestionStateNotAnswered;
    // Methods that only read an answer go through a temporary context. Those that change one take
    // the response from responseForQuestionID() and write to it inside mutateResponse_block().
    Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root);
    Ref<RVWReviewResponse> response =
        temporary ? responseForQuestionID_temporaryMOC(root, question->questionID(), temporary.get()) : nullptr;
    if (!response) return HXWReviewQuestionStateNotAnswered;
    // An answer that was already checked is evaluated again to bring back its marks, with the
    // score update turned off, so that showing a page does not count the result a second time.
    if (response->userHasCheckedAnswer()) {
        // The marks go to the rep that asks, which may not be on a page canvas yet.
        return question->evaluateAnswerWithResponseController_updateScore_choiceBlock(
            root, false, [questionRep](uint64_t index, HXWReviewChoiceState mark) {
                hxwTell(questionRep, "reviewQuestionUpdateChoiceIndex:withState:", index, int32_t(mark));
            });
    }
    Ref<RVWReviewAnswerState> state = question->validatedAnswerStateOfResponse(response.get());
    // An answer state without a selection is treated like no answer at all.
    return state && state->hasUserSelected() ? HXWReviewQuestionStateAnswered : HXWReviewQuestionStateNotAnswered;
}

void HXWReviewRep::reviewQuestion_selectChoice(OBObject* questionRep, uint64_t choice) {
    HXWReviewQuestion* question = questionOfRep(questionRep);
    HXDocumentRoot* root = documentRoot();
    // The choice index comes from outside this class, so it is held against the question before it
    // can reach the stored selection.
    if (!question || !root || choice >= question->choiceCount()) return;
    Ref<RVWReviewResponse> response = responseForQuestionID(root, question->questionID());
    if (!response) return;
    std::vector<uint64_t> selection = selectionOf(question->validatedAnswerStateOfResponse(response.get()).get());
    if (question->cardinality() == HXWReviewQuestionCardinalityMultiple) {
        // The list is kept sorted, and a pick toggles. From {0, 2}, picking 1 gives {0, 1, 2},
        // while picking 2 gives {0}. Inserting at the upper bound is what keeps the order.
        auto it = std::find(selection.begin(), selection.end(), choice);
        if (it != selection.end()) selection.erase(it);
        else selection.insert(std::upper_bound(selection.begin(), selection.end(), choice), choice);
        // Choices the last check marked wrong leave the answer with the next pick.
        std::erase_if(selection, [&](uint64_t other) {
            // The choice just picked is spared even if the last check marked it wrong, or it could
            // not be chosen again. The marks are read from the rep before it is told about the new
            // answer.
            return other != choice &&
                   hxwAsk<int32_t>(questionRep, "reviewQuestionStateForChoiceIndex:", other) == HXWReviewChoiceStateIncorrect;
        });
    } else {
        // With a single right answer the pick replaces whatever was there; picking the same choice
        // again leaves it chosen.
        selection = {choice};
    }
    p_setQuestionRepState(questionRep, HXWReviewQuestionStateAnswered);
    mutateResponse_block(root, response.get(), [&] {
        // An empty selection is stored as no answer state and not as an empty set. The state made
        // here lives until the end of this statement, which covers the setter call.
        response->setAnswerState(selection.empty() ? nullptr
                                                   : RVWReviewMultiChoiceAnswerState::makeWithSelectedChoices(indexSetOf(selection)).get());
        // A changed answer is no longer a checked one. Without this, p_questionCanBeChecked()
        // would pass it over when the reader reaches the summary.
        response->setUserHasCheckedAnswer(false);
    });
    // Comes after the mutation, because the summary is told to update and should find the new
    // answer stored.
    p_answersUpdated();
    hxwTell(questionRep, "reviewQuestionAnswerUpdated");
    reviewQuestionInvalidateLayers(questionRep);
}

// Reports the state to draw without changing the answer. A choice index that is out of range is
// simply not among the chosen ones, and reads as off.
int32_t HXWReviewRep::reviewQuestion_radioStateForChoice_pressed(OBObject* questionRep, uint64_t choice, bool pressed) {
    HXWReviewQuestion* question = questionOfRep(questionRep);
    HXDocumentRoot* root = documentRoot();
    bool selected = false;
    if (question && root) {
        Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root);
        Ref<RVWReviewResponse> response =
            temporary ? responseForQuestionID_temporaryMOC(root, question->questionID(), temporary.get()) : nullptr;
        const std::vector<uint64_t> chosen = selectionOf(response ? question->validatedAnswerStateOfResponse(response.get()).get() : nullptr);
        selected = std::find(chosen.begin(), chosen.end(), choice) != chosen.end();
    }
    if (!pressed) return selected ? kRadioSelected : kRadioOff;
    // Pressing a chosen answer of several unchoses it.
    const bool multiple = question && question->cardinality() == HXWReviewQuestionCardinalityMultiple;
    // While the finger is down the button shows what letting go would do: a chosen answer of
    // several shows as off, and everything else shows as pressed.
    return multiple && selected ? kRadioOff : kRadioPressed;
}

// Redraws the whole stage canvas and does not look at the rep passed in, which is why
// p_answersUpdated() can pass null.
void HXWReviewRep::reviewQuestionInvalidateLayers(OBObject*) {
    RVDInteractiveCanvasController* icc = _stageCanvasController ? _stageCanvasController->interactiveCanvasController() : nullptr;
    if (icc && icc->canvas()) icc->canvas()->invalidateLayers();
}

bool HXWReviewRep::reviewQuestionIsCurrentlyInView(OBObject* questionRep) {
    OBObject* questionLayout = hxwAsk<OBObject*>(questionRepOrNone(questionRep), "questionLayout");
    // Compares the layout's question index with the stage's page, so on the summary page no
    // question counts as in view.
    return questionLayout && hxwAsk<uint64_t>(questionLayout, "questionIndex") == stagePageIndex();
}

// The index is the placard and the value its target, with OBNotFound for one not placed. In {2,
// OBNotFound, 0}, placard 0 is on target 2, placard 1 is free and placard 2 is on target 0. The
// map is empty when there is no usable answer.
std::vector<uint64_t> HXWReviewRep::storedMatchingMap(HXWReviewQuestion* question) const {
    HXDocumentRoot* root = documentRoot();
    if (!question || !root) return {};
    Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root);
    Ref<RVWReviewResponse> response = temporary ? responseForQuestionID_temporaryMOC(root, question->questionID(), temporary.get()) : nullptr;
    Ref<RVWReviewAnswerState> state = response ? question->validatedAnswerStateOfResponse(response.get()) : nullptr;
    auto* matching = dynamic_cast<RVWReviewMatchingAnswerState*>(state.get());
    return matching ? matching->placardToTargetMap() : std::vector<uint64_t>{};
}

void HXWReviewRep::storeMatchingMap(OBObject* questionRep, HXWReviewQuestion* question, const std::vector<uint64_t>& map) {
    HXDocumentRoot* root = documentRoot();
    // The question must not be null here; both callers have checked it. The rep shows the answered
    // state even when no response can be had to store the map in.
    Ref<RVWReviewResponse> response = root ? responseForQuestionID(root, question->questionID()) : nullptr;
    p_setQuestionRepState(questionRep, HXWReviewQuestionStateAnswered);
    if (!response) return;
    Ref<RVWReviewMatchingAnswerState> state = RVWReviewMatchingAnswerState::makeWithChoiceCount(question->choiceCount());
    state->setPlacardToTargetMap(map);
    mutateResponse_block(root, response.get(), [&] {
        response->setAnswerState(state.get());
        // Moving a placard reopens a checked question, as picking a choice does.
        response->setUserHasCheckedAnswer(false);
    });
}

// The shared ending of both placard changes. It must follow the store, since the summary and the
// rep are told to catch up with the new answer.
void HXWReviewRep::afterPlacardChange(OBObject* questionRep) {
    p_answersUpdated();
    hxwTell(questionRep, "reviewQuestionAnswerUpdated");
    reviewQuestionInvalidateLayers(questionRep);
    reviewQuestionDidUpdateState(questionRep);
}

void HXWReviewRep::reviewQuestion_associatePlacard_withTarget(OBObject* questionRep, uint64_t placard, uint64_t target) {
    HXWReviewQuestion* question = questionOfRep(questionRep);
    // A target of OBNotFound is allowed and means that the placard is taken off the board; any
    // other target must lie within the choice count, as there are as many targets as placards.
    if (!question || placard >= question->choiceCount() || (target != OBNotFound && target >= question->choiceCount())) return;
    Ref<RVWReviewMatchingAnswerState> state = RVWReviewMatchingAnswerState::makeWithChoiceCount(question->choiceCount());
    state->setPlacardToTargetMap(storedMatchingMap(question));
    const uint64_t old = state->targetForPlacard(placard);
    const uint64_t occupant = target == OBNotFound ? OBNotFound : state->placardForTarget(target);
    // A placard dropped where it already was is not stored again, so an answer that was checked
    // stays checked.
    if (old != target) {
        // A target holds one placard: the one there moves to where the dragged one came from.
        if (old != OBNotFound && occupant != OBNotFound) state->setTarget_forPlacard(old, occupant);
        else if (occupant != OBNotFound) state->setTarget_forPlacard(OBNotFound, occupant);
        // Set after the occupant has moved, so the target is free. From {0, 1, none}, placard 0
        // dropped on target 1 gives {1, 0, none}. Placard 2 dropped there instead has no old place
        // to offer, so placard 1 comes off: {0, none, 1}.
        state->setTarget_forPlacard(target, placard);
        storeMatchingMap(questionRep, question, state->placardToTargetMap());
    }
    // Runs even when nothing moved, because the rep has just ended a drag and must draw the
    // placard in its place again.
    afterPlacardChange(questionRep);
}

void HXWReviewRep::reviewQuestion_unassociateTargets(OBObject* questionRep, OBIndexSet* targets) {
    HXWReviewQuestion* question = questionOfRep(questionRep);
    if (!question) return;
    Ref<RVWReviewMatchingAnswerState> state = RVWReviewMatchingAnswerState::makeWithChoiceCount(question->choiceCount());
    state->setPlacardToTargetMap(storedMatchingMap(question));
    // Targets beyond the choice count are cut off, and empty targets are passed over. The map is
    // stored once after the loop, so the whole removal is one change to the response.
    for (uint64_t target : indexesBelow(targets, question->choiceCount())) {
        const uint64_t placard = state->placardForTarget(target);
        if (placard != OBNotFound) state->setTarget_forPlacard(OBNotFound, placard);
    }
    storeMatchingMap(questionRep, question, state->placardToTargetMap());
    afterPlacardChange(questionRep);
}

uint64_t HXWReviewRep::reviewQuestion_placardForTarget(OBObject* questionRep, uint64_t target) {
    HXWReviewQuestion* question = questionOfRep(questionRep);
    if (!question) return OBNotFound;
    const std::vector<uint64_t> map = storedMatchingMap(question);
    // A reverse search: in {2, OBNotFound, 0}, target 0 is found at position 2, so placard 2 is on
    // it.
    auto it = std::find(map.begin(), map.end(), target);
    // OBNotFound has to be ruled out as a target, because placards that are not placed carry that
    // very value and the search would return the first of them.
    return target == OBNotFound || it == map.end() ? OBNotFound : uint64_t(it - map.begin());
}

uint64_t HXWReviewRep::reviewQuestion_targetForPlacard(OBObject* questionRep, uint64_t placard) {
    // An unknown question gives an empty map, so any placard then reads as not placed.
    const std::vector<uint64_t> map = storedMatchingMap(questionOfRep(questionRep));
    return placard < map.size() ? map[placard] : OBNotFound;
}

// A lifted placard floats over the whole window, so it can cross the page's and the stage's edges.
OBObject* HXWReviewRep::reviewQuestionDraggingHostView(OBObject*) const {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hostICC());
    UXView* view = icc ? static_cast<UXView*>(icc->canvasView()) : nullptr;
    // A canvas view that is not in a window is returned itself, so a drag can still have a host.
    if (view && view->window()) return view->window();
    return view;
}

// The bar.

int64_t HXWReviewRep::p_computeCheckButtonStateDisabled(bool* disabled) {
    bool off = false;
    int64_t state = kCheckAnswer;
    const HXWReviewInfo* review = reviewInfo();
    HXWReviewQuestion* question = currentQuestion();
    OBObject* rep = question ? p_repForQuestion(question) : nullptr;
    // The summary is tested first, and only exists for more than one question. With three
    // questions it is page 3, where the button offers to start over.
    if (review && review->questionCount() > 1 && stagePageIndex() == review->questionCount()) {
        state = kStartOver;
    } else if (rep) {
        switch (hxwAsk<int32_t>(rep, "questionState")) {
            case HXWReviewQuestionStateUnknown:
            case HXWReviewQuestionStateNotAnswered: off = true; break;
            case HXWReviewQuestionStateAnswered:
                // A rep that does not know this selector is taken to be checkable; only one that
                // knows it and says no dims the button.
                off = hxwAnswers(rep, "reviewQuestionIsAnswerCheckable") && !hxwAsk<bool>(rep, "reviewQuestionIsAnswerCheckable");
                break;
            case HXWReviewQuestionStateNoneRight:
            case HXWReviewQuestionStateSomeRightSomeWrong:
            // The three results short of all right offer another try, and a full result offers to
            // clear. Both end in p_clearQuestionAnswer(); only the button's state differs.
            case HXWReviewQuestionStateRightButIncomplete: state = kTryAgain; break;
            case HXWReviewQuestionStateAllRight: state = kClearAnswer; break;
            default: break;
        }
    }
    if (disabled) *disabled = off;
    return state;
}

void HXWReviewRep::p_updateButtonStates() {
    OBObject* bar = controlsRep();
    if (!bar) return;
    bool disabled = false;
    const int64_t state = p_computeCheckButtonStateDisabled(&disabled);
    hxwTell(bar, "setCheckAnswerButtonState:", int32_t(state));
    hxwTell(bar, "setCheckAnswerButtonDisabled:", disabled);
    const HXWReviewLayout* layout = reviewLayout();
    const uint64_t n = layout ? layout->questionCount() : 0;
    // The arrows go by the layout's index, so it has to be set before this method is called, as
    // p_updateQuestionIndex_animate() does.
    const uint64_t at = layout && layout->questionIndex() != OBNotFound ? layout->questionIndex() : 0;
    hxwTell(bar, "setPrevButtonHidden:", at == 0 || n == 1);
    // With four questions the next button still shows on page 3, because the summary follows, and
    // goes away on page 4. A single question has neither arrow, and neither does an empty review,
    // where both the index and the count are 0.
    hxwTell(bar, "setNextButtonHidden:", at >= n || n == 1);
}

void HXWReviewRep::reviewControls_buttonPressed(OBObject*, int32_t tag) {
    const HXWReviewLayout* layout = reviewLayout();
    const uint64_t page = stagePageIndex();
    switch (tag) {
        case kCheckButton: {
            // The state is worked out again at the press and not read back from the bar, so the
            // action matches the question as it is now.
            const int64_t state = p_computeCheckButtonStateDisabled(nullptr);
            HXWReviewQuestion* question = currentQuestion();
            if (state == kStartOver) p_resetQuestions();
            else if (!question) break;
            else if (state == kTryAgain || state == kClearAnswer) p_clearQuestionAnswer(question);
            else p_checkQuestionAnswer(question);
            // Checking, clearing and starting over do not refresh the bar themselves, so it is
            // done once here.
            p_updateButtonStates();
            break;
        }
        case kNextButton:
            // The stage's page count includes the summary, so this can step one past the last
            // question but no further.
            if (_stageCanvasController && layout && page + 1 < layout->numberOfStagePages())
                _stageCanvasController->setPageIndex_animated(page + 1, true);
            break;
        case kPreviousButton:
            // The page is unsigned, so going back from 0 would wrap round to a huge index.
            if (_stageCanvasController && page > 0) _stageCanvasController->setPageIndex_animated(page - 1, true);
            break;
        default: break;
    }
}

// Flows.

void HXWReviewRep::p_updateQuestionIndex_animate(uint64_t page, bool animate) {
    HXWReviewLayout* layout = reviewLayout();
    // Both scroll callbacks and the return from the expanded view lead here, often with the same
    // page. Leaving early spares the panel a second fade and the stored page a second write.
    if (!layout || page == layout->questionIndex()) return;
    // Set first, because the button states below are worked out from the layout's index.
    layout->setQuestionIndex(page);
    if (OBObject* expanded = expandedRepController(); expanded && layout->usePhoneLayout()) {
        // The top panel shows the new page's number.
        if (animate)
            hxwTell(expanded, "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", int64_t(0), true,
                    true, kPanelCrossFade);
        hxwTell(expanded, "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:", int64_t(0), false);
    }
    // Keeps the page with the widget's stored data, outside the phone branch, so that it is saved
    // for every layout.
    p_updatePersitentQuestionIndex(page);
    p_updateButtonStates();
}

void HXWReviewRep::p_updatePersitentQuestionIndex(uint64_t page) {
    HXDocumentRoot* root = documentRoot();
    const HXWReviewInfo* review = reviewInfo();
    if (!root || !review) return;
    Ref<RVWReviewWidgetData> data = reviewWidgetDataForWidgetID(root, review->reviewID());
    // The summary page is stored like any other, so the stored value can equal the number of
    // questions.
    if (data) mutateReviewWidgetData_block(root, data.get(), [&] { data->setCurrentPage(int64_t(page)); });
}

int32_t HXWReviewRep::p_evaluateAnswerToQuestion_updateScore(HXWReviewQuestion* question, bool updateScore) {
    // The rep may be null for a page that is not hosted. The evaluation still runs and can still
    // update the score; only the marks have nowhere to go.
    OBObject* rep = p_repForQuestion(question);
    return question->evaluateAnswerWithResponseController_updateScore_choiceBlock(
        documentRoot(), updateScore, [rep](uint64_t index, HXWReviewChoiceState mark) {
            hxwTell(rep, "reviewQuestionUpdateChoiceIndex:withState:", index, int32_t(mark));
        });
}

void HXWReviewRep::p_checkQuestionAnswer(HXWReviewQuestion* question) {
    obSend<void>(this, OB_SEL("p_checkQuestionAnswer:"), question);
}

void HXWReviewRep::impl_p_checkQuestionAnswer(HXWReviewQuestion* question) {
    HXDocumentRoot* root = documentRoot();
    if (!root || !question) return;
    Ref<RVWReviewResponse> response = responseForQuestionID(root, question->questionID());
    Ref<RVWReviewAnswerState> state = response ? question->validatedAnswerStateOfResponse(response.get()) : nullptr;
    // An answer without a selection is left alone, so pressing check on an empty question neither
    // scores nor marks it.
    if (!state || !state->hasUserSelected()) return;
    // This is where the score is updated, in contrast to reviewQuestionInitialState(), which
    // evaluates only to show the marks again.
    const int32_t result = p_evaluateAnswerToQuestion_updateScore(question, true);
    p_setQuestionRepState(p_repForQuestion(question), result);
    // The flag is what later lets the marks be restored, and what keeps p_checkAllAnswers() from
    // scoring the same answer again.
    mutateResponse_block(root, response.get(), [&] { response->setUserHasCheckedAnswer(true); });
    p_answersUpdated();
}

// Empties the response but keeps it, while p_resetQuestions() removes responses altogether. The
// question must not be null; the button handler has checked it.
void HXWReviewRep::p_clearQuestionAnswer(HXWReviewQuestion* question) {
    HXDocumentRoot* root = documentRoot();
    Ref<RVWReviewResponse> response = root ? responseForQuestionID(root, question->questionID()) : nullptr;
    if (response)
        mutateResponse_block(root, response.get(), [&] {
            response->setAnswerState(nullptr);
            response->setLastTimeScore(0.0);
            response->setUserHasCheckedAnswer(false);
        });
    OBObject* rep = p_repForQuestion(question);
    p_setQuestionRepState(rep, HXWReviewQuestionStateNotAnswered);
    p_answersUpdated();
    hxwTell(rep, "reviewQuestionAnswerUpdated");
}

void HXWReviewRep::p_resetQuestions() {
    // The page is read before the stage moves, because it decides whether the way back is
    // animated. From a page at or beyond the limit the stage jumps.
    const uint64_t from = stagePageIndex();
    if (_stageCanvasController) _stageCanvasController->setPageIndex_animated(0, from < kAnimatedStartOverLimit);
    HXDocumentRoot* root = documentRoot();
    HXWReviewInfo* review = reviewInfo();
    HXWReviewLayout* layout = reviewLayout();
    for (const Ref<HXWReviewQuestion>& question : review ? review->questions() : std::vector<Ref<HXWReviewQuestion>>{}) {
        OBObject* rep = p_repForQuestion(question.get());
        p_setQuestionRepState(rep, HXWReviewQuestionStateNotAnswered);
        // The response goes whether or not the page is hosted, so questions out of sight are reset
        // too.
        if (root) removeResponseForQuestionID(root, question->questionID());
        // Without a rep the question's layout is told instead, so that it does not keep showing
        // the old answer when its page comes back.
        if (rep) hxwTell(rep, "reviewQuestionAnswerUpdated");
        else if (layout) hxwTell(layout->layoutForQuestion(question.get()), "reviewQuestionAnswerUpdated");
    }
    // Called once after the loop, when all responses are gone, and not once for each question.
    p_answersUpdated();
}

bool HXWReviewRep::p_questionCanBeChecked(HXWReviewQuestion* question) {
    HXDocumentRoot* root = documentRoot();
    Ref<OBManagedObjectContext> temporary = root ? newTemporateReviewResponseMOC(root) : nullptr;
    Ref<RVWReviewResponse> response = temporary ? responseForQuestionID_temporaryMOC(root, question->questionID(), temporary.get()) : nullptr;
    // An answer already checked is not checked again, so coming back to the summary does not score
    // it twice.
    if (!response || response->userHasCheckedAnswer()) return false;
    Ref<RVWReviewAnswerState> state = question->validatedAnswerStateOfResponse(response.get());
    // For the other types any selection will do, even an incomplete one.
    if (question->type() != HXWReviewQuestionTypeImageWithTargets) return state && state->hasUserSelected();
    auto* matching = dynamic_cast<RVWReviewMatchingAnswerState*>(state.get());
    if (!matching) {
        // A targets question whose answer is not a matching state is reported and treated as not
        // ready, which keeps the cast below from being used as null.
        OBAssertionHandler::reportFormat("-[HXWReviewRep p_questionCanBeChecked:]", kSource, 1522, "invalid nil value for '%s'",
                                         "matchingAnswerState");
        return false;
    }
    // Every target must be filled: with three choices, two placed placards are not enough, and the
    // question stays open on the summary.
    return matching->numSelectedTargets() == question->choiceCount();
}

void HXWReviewRep::p_checkAllAnswers() {
    HXWReviewInfo* review = reviewInfo();
    // Unready questions are skipped and keep their answers, so the reader can go back and finish
    // them.
    for (const Ref<HXWReviewQuestion>& question : review ? review->questions() : std::vector<Ref<HXWReviewQuestion>>{})
        if (p_questionCanBeChecked(question.get())) p_checkQuestionAnswer(question.get());
}

void HXWReviewRep::p_answersUpdated() {
    HXWReviewLayout* layout = reviewLayout();
    // The summary layout may not exist, as with a single question or no layout; the layers are
    // marked for redrawing either way.
    hxwTell(layout ? layout->summaryLayout() : nullptr, "answersUpdated");
    reviewQuestionInvalidateLayers(nullptr);
}

void HXWReviewRep::p_refreshQuestions() {
    HXWReviewInfo* review = reviewInfo();
    for (const Ref<HXWReviewQuestion>& question : review ? review->questions() : std::vector<Ref<HXWReviewQuestion>>{}) {
        if (OBObject* rep = p_repForQuestion(question.get())) {
            // The shown state may no longer match the stored answer, so it is set to unknown
            // before the rep is updated from its layout.
            p_setQuestionRepState(rep, HXWReviewQuestionStateUnknown);
            if (auto* r = dynamic_cast<RVDRep*>(rep)) r->updateFromLayout();
        }
    }
    p_answersUpdated();
}

void HXWReviewRep::willReplaceContentsFromRep(RVDRep* rep) {
    obSend<void>(this, OB_SEL("willReplaceContentsFromRep:"), rep);
}


void HXWReviewRep::impl_willReplaceContentsFromRep(RVDRep* rep) {
    auto* old = dynamic_cast<HXWReviewRep*>(rep);
    // Only a rep that was expanded has anything to hand over; when another page rep is replaced,
    // this one keeps its own page.
    if (!old || !old->reviewLayout() || !old->reviewLayout()->isExpanded()) return;
    // What was answered in the expanded view shows on the page.
    const uint64_t page = old->reviewLayout()->questionIndex();
    // The layout takes over the page first, as the stage is moved below to whatever the layout
    // then holds. The questions are refreshed last, once the right page is in place.
    if (page != OBNotFound) p_updateQuestionIndex_animate(page, false);
    const HXWReviewLayout* layout = reviewLayout();
    if (_stageCanvasController && layout && layout->questionIndex() != OBNotFound)
        _stageCanvasController->setPageIndex_animated(layout->questionIndex(), false);
    p_refreshQuestions();
}

// Press.

bool HXWReviewRep::shouldRecognizePressOnRep(OBObject*) {
    const HXWReviewLayout* layout = reviewLayout();
    // Pressing is for opening the review from the page, so it is off once the review is expanded.
    return !(layout && layout->isExpanded());
}

UXLayer* HXWReviewRep::pressableAnimationLayer() {
    return _stageCanvasController && _stageCanvasController->view() ? _stageCanvasController->view()->layer() : nullptr;
}

bool HXWReviewRep::wantsPressAnimation() { return _pressableHandler && _pressableHandler->widgetInteractionDisabledOnPage(); }

GFRect HXWReviewRep::pressableNaturalBounds() const {
    const HXWReviewLayout* layout = reviewLayout();
    return layout ? layout->stageFrame() : GFRectZero;
}

// Gestures.

bool HXWReviewRep::isStageDoubleTap(RVDGesture* gesture) {
    if (!gesture || gesture->gestureKind() != RVWPImmediateDoubleTap) return false;
    // The location is converted into this rep's own coordinates, the ones in which the stage frame
    // is given.
    return GFRectContainsPoint(pressableNaturalBounds(), gesture->naturalLocationForRep(this));
}

bool HXWReviewRep::freeTransformHandlerTakes(RVDGesture* gesture) const {
    return gesture && hxwAsk<bool>(_freeTransformableHandler.get(), "canHandleGesture:", gesture);
}

// A pinch opens the review from the page as well as closing it from the expanded view.
bool HXWReviewRep::canHandleGesture(RVDGesture* gesture) {
    if (freeTransformHandlerTakes(gesture)) return true;
    // Tried in the same order as in handleGesture(): pinch, press, double tap. If the two orders
    // differed, a gesture could be accepted on behalf of one handler and given to another.
    if (_pressableHandler && _pressableHandler->canHandleGesture(gesture)) return true;
    return isStageDoubleTap(gesture);
}

bool HXWReviewRep::handleGesture(RVDGesture* gesture) {
    // A handler that accepts a gesture but then does not handle it passes it on to the next one.
    if (freeTransformHandlerTakes(gesture) && hxwAsk<bool>(_freeTransformableHandler.get(), "handleGesture:", gesture)) return true;
    if (_pressableHandler && _pressableHandler->canHandleGesture(gesture) && _pressableHandler->handleGesture(gesture)) return true;
    // A double tap on the quiz never zooms the page.
    return isStageDoubleTap(gesture);
}

void HXWReviewRep::willBeginHandlingGesture(RVDGesture* gesture) {
    // Only the pinch handler needs to hear of the start, and only for its own kind of gesture.
    if (gesture && gesture->gestureKind() == RVDFreeTransform) hxwTell(_freeTransformableHandler.get(), "willBeginHandlingGesture:", gesture);
}

// Expandable and expanded.

OBObject* HXWReviewRep::expandedContentDrawableToPresent() { return info(); }

OBObject* HXWReviewRep::animationController() {
    // Made on first use and then kept, so the same controller serves both opening and closing.
    if (!_animationController) _animationController = hxwMakeAnimationController(static_cast<OBObject*>(this));
    return _animationController.get();
}

// Held weakly, so that this rep does not keep the expanded presentation alive.
void HXWReviewRep::expandedWillPresentWithController(OBObject* controller) { _expandedRepController = Weak<OBObject>(controller); }

OBObject* HXWReviewRep::expandedLayoutGeometryProvider() const { return reviewLayout(); }

GFSize HXWReviewRep::expandedMinimumContentSize() const {
    const HXWReviewLayout* layout = reviewLayout();
    return layout ? layout->minimumContentSize() : GFSize{768, 704};
}

bool HXWReviewRep::expandedIsRelatedCanvasScrolling() const {
    RVDInteractiveCanvasController* icc = _stageCanvasController ? _stageCanvasController->interactiveCanvasController() : nullptr;
    return icc && icc->currentlyScrolling();
}

bool HXWReviewRep::expandedHasContentForPanel(int64_t panel) {
    const HXWReviewLayout* layout = reviewLayout();
    if (panel == 1) return true;
    // Panel 0 is the top panel, which is shown only for the phone layout or a title. Panel 1, with
    // the button bar, is always there.
    if (panel == 0) return layout && (layout->usePhoneLayout() || layout->hasTitle());
    return false;
}

std::vector<Ref<OBObject>> HXWReviewRep::expandedChildInfosForPanel(int64_t panel) {
    HXWReviewLayout* layout = reviewLayout();
    if (panel != 0 || !layout) return {};
    if (layout->questionCount() > 1 && layout->usePhoneLayout()) {
        const uint64_t page = stagePageIndex();
        // With three questions, page 1 shows its own number label and page 3 the summary title.
        // The comparison also keeps the page from being used as a question index it does not have.
        RVWPStorage* label = page >= layout->questionCount() ? layout->summaryTitleStorage() : layout->questionNumberStorageAtPageIndex(page);
        return label ? std::vector<Ref<OBObject>>{Ref<OBObject>(label)} : std::vector<Ref<OBObject>>{};
    }
    // Reached by wide layouts and by phone reviews with a single question, where a page number
    // would say nothing; the widget's own title is shown instead.
    const HXWReviewInfo* review = reviewInfo();
    RVWPStorage* title = review && review->adornmentInfo() ? review->adornmentInfo()->titleStorage() : nullptr;
    return title ? std::vector<Ref<OBObject>>{Ref<OBObject>(title)} : std::vector<Ref<OBObject>>{};
}

std::vector<Ref<OBObject>> HXWReviewRep::expandedAdditionalChildLayoutsForPanel(int64_t panel) {
    const HXWReviewLayout* layout = reviewLayout();
    // The bar is handed over as a layout and not as an info, so expandedChildInfosForPanel()
    // leaves panel 1 empty.
    if (panel != 1 || !layout || !layout->controlsLayout()) return {};
    return {Ref<OBObject>(layout->controlsLayout())};
}

Ref<RVDLayoutGeometry> HXWReviewRep::expandedLayoutGeometryForLayout_inPanel_withWidth_insets(OBObject* layout, int64_t panel,
                                                                                             double width, GFEdgeInsets) const {
    const HXWReviewLayout* review = reviewLayout();
    if (panel != 1 || !review || tagOf(layout) != HXWReviewLayout::kControlsTag) return nullptr;
    // Only the size is worked out from the panel's width; the origin is left at zero. Any other
    // layout or panel gets no geometry from here.
    return RVDLayoutGeometry::makeWithFrame({{0, 0}, review->controlsSizeWithPanelWidth(width)});
}

int64_t HXWReviewRep::expandedAlignmentForLayout_inPanel(OBObject* layout, int64_t) const {
    return tagOf(layout) == HXWReviewLayout::kControlsTag ? 2 : 4;
}

int64_t HXWReviewRep::expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t lines) const {
    const HXWReviewLayout* layout = reviewLayout();
    return panel == 0 && layout && layout->usePhoneLayout() ? 1 : lines;
}

bool HXWReviewRep::expandedShouldDismissOnChangeFromSizeClassPairWithController_flowMode(OBObject*, bool flowMode) const {
    const HXWReviewLayout* layout = reviewLayout();
    // A review that exists only in expanded form has no place on the page to go back to, so it is
    // never dismissed for this reason.
    if (!layout || layout->isExpandedOnly()) return false;
    return !flowMode && !layout->usePhoneLayout();
}

Ref<OBObject> HXWReviewRep::expandedRotationAnimationController() { return HXWReviewRotationAnimationController::makeWithRep(this); }

void HXWReviewRep::p_invalidateLayouts() {
    HXWReviewLayout* layout = reviewLayout();
    if (layout) {
        layout->invalidate();
        layout->invalidateChildren();
    }
    // The book's canvas is laid out before the stage, because the stage's pages take this review's
    // layout as their geometry provider and would otherwise be measured against old frames.
    if (auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hostICC())) icc->layoutIfNeeded();
    if (!_stageCanvasController) return;
    hxwTell(_stageCanvasController.get(), "invalidateLayoutsAndFrames");
    if (RVDInteractiveCanvasController* stage = _stageCanvasController->interactiveCanvasController()) stage->layoutIfNeeded();
}

// Expand and collapse animation.

UXView* HXWReviewRep::animationView() const {
    // The view of the current page, and not of the whole stage, is what moves in the animation. It
    // is null while that page is not hosted.
    HXWScrollableCanvasController* page = scrollableCanvasControllerForPage(stagePageIndex());
    return page ? page->mainView() : nullptr;
}

UXLayer* HXWReviewRep::pageLayer() const {
    UXView* view = animationView();
    return view ? view->layer() : nullptr;
}

OBObject* HXWReviewRep::freeTransformController() const { return hxwAsk<OBObject*>(_freeTransformableHandler.get(), "ftc"); }

bool HXWReviewRep::isFreeTransformInProgress() const { return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress"); }

UXLayer* HXWReviewRep::animationLayer() const {
    // During a pinch the reader is already moving a layer of the transform controller, so the
    // animation carries on with that one. Without such a layer the page's own is used.
    if (isFreeTransformInProgress())
        if (UXLayer* layer = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return layer;
    return pageLayer();
}

UXLayer* HXWReviewRep::shadowAnimationLayer() const {
    return isFreeTransformInProgress() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

bool HXWReviewRep::shouldFadeOutAnimationLayer(OBObject*) const {
    // Fades out in every ordinary transition. During a pinch it fades only past the threshold,
    // since a pinch let go earlier returns the layer to where it was.
    return !isFreeTransformInProgress() || hxwAsk<bool>(freeTransformController(), "passedThreshold");
}

UXLayer* HXWReviewRep::targetLayer() const {
    // Below the threshold the pinch leads nowhere yet, so there is no target to animate towards.
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return pageLayer();
}

GFRect HXWReviewRep::ftcTargetFrame() const {
    // The null rectangle stands for no target frame, which a zero rectangle could not do, being a
    // frame in itself.
    return isFreeTransformInProgress() ? hxwAsk<GFRect>(freeTransformController(), "completionTargetRect") : GFRectNull;
}

GFAffineTransform HXWReviewRep::freeTransform() const {
    return isFreeTransformInProgress() ? hxwAsk<GFAffineTransform>(freeTransformController(), "currentTransform") : GFAffineTransformIdentity;
}

void HXWReviewRep::reparentAnimationLayerIfBackedByView(OBObject*) {
    // The page's view goes back to the stage's layer host.
    UXView* view = animationView();
    RVDVynCanvasViewController* host = _stageCanvasController ? _stageCanvasController->layerHost() : nullptr;
    if (view && host && host->view()) host->view()->addSubview(view);
}

void HXWReviewRep::freeTransformWillBegin() {
    // The page view is normally clear and relies on the stage for its background. Lifted off by a
    // pinch it would be see-through, so it turns white until freeTransformDidEnd() makes it clear
    // again.
    if (UXView* view = animationView()) view->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 1));
}

void HXWReviewRep::freeTransformDidEnd() {
    if (UXView* view = animationView()) view->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0));
}

bool HXWReviewRep::isExpanded() const {
    const HXWReviewLayout* layout = reviewLayout();
    return layout && layout->isExpanded();
}

OBObject* HXWReviewRep::shadowPath() const {
    UXLayer* layer = transformLayer();
    // Built anew on each call, as the layer's bounds change. It is stored in a member because the
    // caller gets a bare pointer, which a local path would not outlive; the next call replaces it.
    _shadowPath = GFPath::makeWithRect(layer ? layer->bounds() : GFRectZero);
    return _shadowPath.get();
}

GFRect HXWReviewRep::rectForCompletion() const {
    const HXWReviewLayout* layout = reviewLayout();
    return layout && layout->geometry() ? layout->geometry()->frame() : GFRectZero;
}

// Stage layers and canvas events.

void HXWReviewRep::impl_updateFromLayout() {
    // The superclass brings the rep in line with its layout first; the stage layers are then
    // placed from that layout.
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("updateFromLayout"));
    updateStageLayers();
}

void HXWReviewRep::updateStageLayers() {
    const HXWReviewLayout* layout = reviewLayout();
    if (!layout) return;
    // The layers are made once, and only on the page. In the expanded view none are made, and the
    // next check leaves.
    if (!layout->isExpanded() && !_stageFillLayer) {
        _stageFillLayer = RVDNoDefaultImplicitActionLayer::make();
        _stageFillLayer->setBackgroundColor(GFColor::white());
        _stageFillLayer->setOpaque(true);
        _stageStrokeLayer = RVDNoDefaultImplicitActionShapeLayer::make();
        _stageStrokeLayer->setFillColor(nullptr);
        _stageStrokeLayer->setLineWidth(1);
        _stageStrokeLayer->setStrokeColor(GFColor::makeGray(0, 0.1));
        _stageFillLayer->setDelegate(hostICC());
        _stageStrokeLayer->setDelegate(hostICC());
    }
    if (!_stageFillLayer) return;
    const GFFloat s = canvas() ? canvas()->viewScale() : 1;
    const GFRect stage = layout->stageFrame();
    // The stage is placed in the widget; the layers show in the canvas.
    const GFRect widget = layout->frameInRoot();
    const GFPoint at = GFRectIsNull(widget) ? GFPoint{0, 0} : widget.origin;
    // Layers are positioned by their centre. For a widget at (100, 50) with a stage of 200 by 100
    // at (10, 20) and a view scale of 2, this gives (420, 240).
    const GFPoint centre{(at.x + stage.origin.x + stage.size.width / 2) * s, (at.y + stage.origin.y + stage.size.height / 2) * s};
    const GFAffineTransform scale = GFAffineTransformMakeScale(s, s);
    // The bounds stay unscaled and the transform does the scaling. The fill is 2 smaller than the
    // stage, so it lies 1 inside each edge: 200 by 100 becomes 198 by 98, and white does not show
    // outside the stroke.
    _stageFillLayer->setBounds({{0, 0}, {stage.size.width - 2, stage.size.height - 2}});
    _stageFillLayer->setPosition(centre);
    _stageFillLayer->setAffineTransform(scale);
    _stageStrokeLayer->setBounds({{0, 0}, stage.size});
    // The line is 1 wide and drawn half to each side of its path, so an inset of 0.5 keeps all of
    // it within the layer's bounds.
    _stageStrokeLayer->setPath(GFPath::makeWithRect(GFRectInset({{0, 0}, stage.size}, 0.5, 0.5)));
    _stageStrokeLayer->setPosition(centre);
    _stageStrokeLayer->setAffineTransform(scale);
}

void HXWReviewRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("addAdditionalChildLayersToArray:"), layers);
    // The fill goes in before the stroke so that it lies beneath it. Both are null until
    // updateStageLayers() has made them.
    if (_stageFillLayer) layers->push_back(_stageFillLayer);
    if (_stageStrokeLayer) layers->emplace_back(_stageStrokeLayer);
}

void HXWReviewRep::viewScaleDidChange() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("viewScaleDidChange"));
    updateStageInteraction();
}

void HXWReviewRep::performanceModeChanged() {
    // Acts only when the mode ends. A stage that arrives while the mode is on is set up for it in
    // control_repWasAdded().
    if (p_isPerformanceMode() || !_stageCanvasController) return;
    // Lifted a frame later, so the first frame after the mode is not burdened.
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hostICC());
    // The block runs later and may find the stage gone. A weak reference lets it check, without
    // keeping the stage alive until then.
    Weak<HXWPagedCanvasController> stage(_stageCanvasController.get());
    if (icc)
        icc->performBlockAfterNextLayout([stage] {
            if (Ref<HXWPagedCanvasController> s = stage.lock()) s->setMinimizeInfoChange(false);
        });
}

void HXWReviewRep::viewScrollWillChange() {
    // Switched on for the length of a scroll and off again in viewScrollingEnded(); without the
    // second call the stage would stay rasterised.
    if (_stageCanvasController) _stageCanvasController->setRasterize(true);
}

void HXWReviewRep::viewScrollingEnded() {
    if (_stageCanvasController) _stageCanvasController->setRasterize(false);
}

// Other code reaches this class by selector and protocol name, so a name changed here has to
// change where it is asked for as well. Several selectors share one method where the stage and the
// pages need the same answer.
void HXWReviewRep::obRegister(OBRegistry& r) {
    using C = HXWReviewRep;
    // The dispatched entries must name the impl_ methods. The public control_repWasAdded(), for
    // one, only sends its selector, so binding the selector to it would make it call itself
    // without end.
    r.def<C, HXContainerRep>("HXWReviewRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWReviewRep())); })
        .adopts("HXWReviewQuestionHosting")
        .adopts("HXWReviewControlsDelegate")
        .adopts(HXWControlHostingProtocol)
        .adopts("HXWControlContainerRepDelegate")
        .adopts("HXWPagedCanvasControllerDelegate")
        .adopts("HXWScrollableCanvasControllerDelegate")
        .adopts("HXWExpandedRep")
        .adopts("HXWExpandableRep")
        .adopts(HXWPressableRepProtocol)
        .adopts("HXWFreeTransformableRep")
        .adopts("HXAnimationControllerObserver")
        .adopts("RVDGestureTarget")
        .adopts("RVDLayerProviderRep")
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .dispatched("willReplaceContentsFromRep:", &C::impl_willReplaceContentsFromRep)
        .exposed("viewScaleDidChange", &C::viewScaleDidChange)
        .exposed("performanceModeChanged", &C::performanceModeChanged)
        .exposed("viewScrollWillChange", &C::viewScrollWillChange)
        .exposed("viewScrollingEnded", &C::viewScrollingEnded)
        .exposed("stageCanvasController", &C::stageCanvasController)
        .exposed("controlsRep", &C::controlsRep)
        .exposed("p_repForQuestion:", &C::p_repForQuestion)
        .dispatched(HXWControlRepWasAdded, &C::impl_control_repWasAdded)
        .dispatched(HXWControlRepWillBeRemoved, &C::impl_control_repWillBeRemoved)
        .exposed(HXWControlIsInteractionEnabledForRep, &C::control_isInteractionEnabledForRep)
        .exposed("controlContainer:allowTrackingContainedRep:", &C::controlContainer_allowTrackingContainedRep)
        .exposed("pageCountForPagedCanvasController:", &C::pageCountForPagedCanvasController)
        .exposed("pagedCanvasController:infosToDisplayForPageRange:", &C::pagedCanvasController_infosToDisplayForPageRange)
        .exposed("pagedCanvasController:geometryProviderForLayout:", &C::pagedCanvasController_geometryProviderForLayout)
        .exposed("pagedCanvasController:didScrollToPageIndex:", &C::pagedCanvasController_didScrollToPageIndex)
        .exposed("pagedCanvasController:mostVisiblePageChangedToPageIndex:", &C::pagedCanvasController_mostVisiblePageChangedToPageIndex)
        .exposed("pagedCanvasController:primaryTargetForGesture:", &C::primaryTargetForGesture)
        .exposed("pagedCanvasController:customizeLayerHost:", &C::pagedCanvasController_customizeLayerHost)
        .exposed("pagedCanvasControllerDeferViewCreation:", &C::bookCanvasScrolling)
        .exposed("pagedCanvasControllerIsRelatedCanvasScrolling:", &C::bookCanvasScrolling)
        .exposed("pagedCanvasControllerContentsScale:", &C::pagedCanvasControllerContentsScale)
        .exposed("pagedCanvasController:allowsEditMenuForRep:", &C::never)
        .exposed("pagedCanvasController:canvasViewShouldBecomeFirstResponder:", &C::never)
        .exposed("allowSelectionPopoverForPagedCanvasController:", &C::always)
        .exposed("pagedCanvasController:shouldDisableScrollingAtContentEdgesForScrollView:", &C::always2)
        .exposed("pagedCanvasController:shouldDisableScrollingWhenCursorIsHiddenForScrollView:",
                 &C::pagedCanvasController_shouldDisableScrollingWhenCursorIsHiddenForScrollView)
        .exposed("pagedCanvasController:adjustScale:andFrame:", &C::pagedCanvasController_adjustScale_andFrame)
        .exposed("sizeOfCanvasForScrollableCanvasController:", &C::sizeOfCanvasForScrollableCanvasController)
        .exposed("scrollableCanvasController:infosToDisplayForViewport:", &C::scrollableCanvasController_infosToDisplayForViewport)
        .exposed("infosChangeForViewportChangeInScrollableCanvasController:", &C::neverFor)
        .exposed("contentInsetsForScrollableCanvasController:", &C::contentInsetsForScrollableCanvasController)
        .exposed("scrollableCanvasController:geometryProviderForLayout:", &C::pagedCanvasController_geometryProviderForLayout)
        .exposed("scrollableCanvasController:expandBoundsForHitTesting:", &C::scrollableCanvasController_expandBoundsForHitTesting)
        .exposed("scrollableCanvasController:primaryTargetForGesture:", &C::scrollableCanvasController_primaryTargetForGesture)
        .exposed("scrollableCanvasHost", &C::scrollableCanvasHost)
        .exposed("strokeLayerForScrollableCanvasController:", &C::noLayerFor)
        .exposed("maskLayerForScrollableCanvasController:", &C::noLayerFor)
        .exposed("scrollableCanvasController:allowsEditMenuForRep:", &C::never)
        .exposed("deferViewCreationForScrollableCanvasController:", &C::neverFor)
        .exposed("contentsScaleForScrollableCanvasController:", &C::contentsScale)
        .exposed("isRelatedCanvasScrollingForScrollableCanvasController:", &C::bookCanvasScrolling)
        .exposed("scrollableCanvasController:customizeLayerHost:", &C::scrollableCanvasController_customizeLayerHost)
        .exposed("scrollableCanvasControllerUseOverlayScrollerOnly:", &C::always)
        .exposed("scrollableCanvasController:actionForHyperlink:inRep:gesture:",
                 &C::scrollableCanvasController_actionForHyperlink_inRep_gesture)
        .exposed("bookNavigatorForScrollableCanvasController:", &C::bookNavigatorForScrollableCanvasController)
        .exposed("documentNavigatorForScrollableCanvasController:", &C::documentNavigatorForScrollableCanvasController)
        .exposed("reviewQuestion:cachedImageNamed:", &C::reviewQuestion_cachedImageNamed)
        .exposed("reviewQuestionResponseController:", &C::reviewQuestionResponseController)
        .exposed("reviewQuestionInitialState:", &C::reviewQuestionInitialState)
        .exposed("reviewQuestionDidUpdateState:", &C::reviewQuestionDidUpdateState)
        .exposed("reviewQuestion:selectChoice:", &C::reviewQuestion_selectChoice)
        .exposed("reviewQuestion:radioStateForChoice:pressed:", &C::reviewQuestion_radioStateForChoice_pressed)
        .exposed("reviewQuestionInvalidateLayers:", &C::reviewQuestionInvalidateLayers)
        .exposed("reviewQuestionIsCurrentlyInView:", &C::reviewQuestionIsCurrentlyInView)
        .exposed("reviewQuestion:associatePlacard:withTarget:", &C::reviewQuestion_associatePlacard_withTarget)
        .exposed("reviewQuestion:unassociateTargets:", &C::reviewQuestion_unassociateTargets)
        .exposed("reviewQuestion:placardForTarget:", &C::reviewQuestion_placardForTarget)
        .exposed("reviewQuestion:targetForPlacard:", &C::reviewQuestion_targetForPlacard)
        .exposed("reviewQuestionDraggingHostView:", &C::reviewQuestionDraggingHostView)
        .exposed("reviewControls:buttonPressed:", &C::reviewControls_buttonPressed)
        .dispatched("p_checkQuestionAnswer:", &C::impl_p_checkQuestionAnswer)
        .exposed("p_updateButtonStates", &C::p_updateButtonStates)
        .exposed("p_resetQuestions", &C::p_resetQuestions)
        .exposed("p_checkAllAnswers", &C::p_checkAllAnswers)
        .exposed("p_refreshQuestions", &C::p_refreshQuestions)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("pressableNaturalBounds", &C::pressableNaturalBounds)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("hostICC", &C::hostICC)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("expandedWillPresentWithController:", &C::expandedWillPresentWithController)
        .exposed("expandedWantsContentsRectAnimation", &C::yes)
        .exposed("expandedPanelAlwaysVisible", &C::yes)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::yes)
        .exposed("expandedAppearance", &C::expandedAppearance)
        .exposed("expandedAppearanceForPanel:", &C::expandedAppearanceForPanel)
        .exposed("expandedLayoutGeometryProvider", &C::expandedLayoutGeometryProvider)
        .exposed("expandedMinimumContentSize", &C::expandedMinimumContentSize)
        .exposed("expandedIsRelatedCanvasScrolling", &C::expandedIsRelatedCanvasScrolling)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedAdditionalChildLayoutsForPanel:", &C::expandedAdditionalChildLayoutsForPanel)
        .exposed("expandedLayoutGeometryForLayout:inPanel:withWidth:insets:", &C::expandedLayoutGeometryForLayout_inPanel_withWidth_insets)
        .exposed("expandedAlignmentForLayout:inPanel:", &C::expandedAlignmentForLayout_inPanel)
        .exposed("expandedMaxLineCountForTextLayout:inPanel:withDefault:", &C::expandedMaxLineCountForTextLayout_inPanel_withDefault)
        .exposed("expandedShouldDismissOnChangeFromSizeClassPairWithController:flowMode:",
                 &C::expandedShouldDismissOnChangeFromSizeClassPairWithController_flowMode)
        .exposed("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:", &C::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame)
        .exposed("didPresentExpandedPostCommit", &C::didPresentExpandedPostCommit)
        .exposed("expandedRotationAnimationController", &C::expandedRotationAnimationController)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("shouldFadeOutAnimationLayer:", &C::shouldFadeOutAnimationLayer)
        .exposed("shouldAnimateTargetLayer:", &C::shouldAnimateTargetLayer)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("shouldFadeInTargetLayer:", &C::shouldFadeInTargetLayer)
        .exposed("reparentAnimationLayerIfBackedByView:", &C::reparentAnimationLayerIfBackedByView)
        .exposed("reparentTargetLayerIfBackedByView:", &C::reparentAnimationLayerIfBackedByView)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("transformLayer", &C::transformLayer)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("shadowPath", &C::shadowPath)
        .exposed("freeTransformUseTracedShadowPath", &C::freeTransformUseTracedShadowPath)
        .exposed("rectForCompletion", &C::rectForCompletion);
}
