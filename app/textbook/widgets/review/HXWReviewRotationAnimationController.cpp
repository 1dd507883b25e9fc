/*
 * An expanded review widget is carried through a rotation in three steps that must run in order:
 * padding is switched off, the stage and current page are laid out again inside an animation as
 * long as the rotation, and then padding and clipping are restored. The middle step also switches
 * off the stage's clipping, so skipping the last one would leave both settings off. A plain change
 * of size takes a separate path that invalidates the layouts of all pages without animating. The
 * rep is the shared state through which each step finds the stage, page and layout afresh.
 */
#include "app/textbook/widgets/review/HXWReviewRotationAnimationController.h"

#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/review/HXWReviewLayout.h"
#include "app/textbook/widgets/review/HXWReviewRep.h"

#include "app/textbook/widgets/HXWAsk.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXTransaction.h"

#include <set>

OB_REGISTERS(HXWReviewRotationAnimationController);

namespace {
HXWPagedCanvasController* stageOf(const HXWReviewRep* rep) { return rep ? rep->stageCanvasController() : nullptr; }

// The page is found from the stage's current index on every call, so it must be asked for again
// after the page may have changed.
HXWScrollableCanvasController* currentPageOf(const HXWReviewRep* rep) {
    return rep ? rep->scrollableCanvasControllerForPage(rep->stagePageIndex()) : nullptr;
}

// A rep is added before its children, so the list runs from the outermost rep inward and nested
// text is found at any depth.
void collectReps(RVDRep* rep, std::vector<RVDRep*>* out) {
    out->push_back(rep);
    for (const Ref<RVDRep>& child : rep->childReps()) collectReps(child.get(), out);
}

void layOut(RVDInteractiveCanvasController* icc) {
    if (icc) icc->layoutIfNeeded();
}
}  // namespace

Ref<HXWReviewRotationAnimationController> HXWReviewRotationAnimationController::makeWithRep(HXWReviewRep* rep) {
    Ref<HXWReviewRotationAnimationController> controller = adopt(new HXWReviewRotationAnimationController());
    // The strong reference keeps the rep alive for as long as this controller exists, so it lasts
    // through all the steps of a rotation.
    controller->_rep = Ref<HXWReviewRep>(rep);
    return controller;
}

HXWReviewRotationAnimationController::~HXWReviewRotationAnimationController() = default;

void HXWReviewRotationAnimationController::expandedWillRotateTransitionFromSize_toSize(GFSize, GFSize) {
    // Padding is changed and flushed here, ahead of the animated step, so that the change is not
    // swept into the rotation's animation.
    if (HXWPagedCanvasController* stage = stageOf(_rep.get())) stage->setPadInfos(false);
    UXTransaction::flush();
}

void HXWReviewRotationAnimationController::expandedWillAnimateRotationFromSize_toSize_duration(GFSize, GFSize, double duration) {
    HXWPagedCanvasController* stage = stageOf(_rep.get());
    HXWScrollableCanvasController* page = currentPageOf(_rep.get());
    RVDInteractiveCanvasController* stageICC = stage ? stage->interactiveCanvasController() : nullptr;
    RVDInteractiveCanvasController* pageICC = page ? page->interactiveCanvasController() : nullptr;
    // One block for the stage, one for the current page ("reviewRotate").
    UXTransaction::begin();
    UXTransaction::setAnimationDuration(duration);
    UXTransaction::begin();
    // The inner transaction gets the duration set on it as well, so that both blocks run for the
    // same time as the rotation.
    UXTransaction::setAnimationDuration(duration);
    // While the sizes are changing, content may reach past the stage's bounds; with clipping on,
    // it would be cut off during the turn.
    if (stage && stage->scrollView()) stage->scrollView()->setClipsToBounds(false);
    if (HXWReviewLayout* layout = _rep ? _rep->reviewLayout() : nullptr) layout->invalidate();
    if (stage) hxwTell(stage, "invalidateLayoutsAndFrames");
    if (page) page->invalidateLayoutsAndFrames();
    // The reps are gathered before the layouts below run, so the fades go to the text that was on
    // the page when the rotation began.
    std::vector<RVDRep*> reps;
    if (pageICC && pageICC->canvas())
        for (const Ref<RVDRep>& top : pageICC->canvas()->topLevelReps()) collectReps(top.get(), &reps);
    // The order is host canvas, stage, page, because each inner canvas depends on the size its
    // outer one gives it. All of it happens between begin and commit, so the resulting changes
    // share the rotation's duration.
    layOut(dynamic_cast<RVDInteractiveCanvasController*>(_rep ? _rep->hostICC() : nullptr));
    layOut(stageICC);
    layOut(pageICC);
    // Re-flowed text cross-fades instead of jumping.
    for (RVDRep* rep : reps) {
        auto* text = dynamic_cast<RVWPRep*>(rep);
        // Reps that are not text, and text reps without a layer, get no fade.
        if (!text || !text->layer()) continue;
        Ref<UXLayerTransition> fade = UXLayerTransition::animation();
        fade->setType(std::string(UXTransitionFade));
        fade->setDuration(duration);
        text->layer()->addAnimation_forKey(fade.get(), kFadeAnimationKey);
    }
    // Two commits for the two begins; leaving one out would keep a transaction open beyond this
    // call.
    UXTransaction::commit();
    UXTransaction::commit();
}

void HXWReviewRotationAnimationController::expandedDidRotateTransitionToSize(GFSize) {
    HXWPagedCanvasController* stage = stageOf(_rep.get());
    if (stage) {
        // Both settings go back on here: padding was switched off before the rotation and clipping
        // at the start of its animation.
        stage->setPadInfos(true);
        if (stage->scrollView()) stage->scrollView()->setClipsToBounds(true);
    }
    // The question layouts are invalidated only now that the size is final; the animated step
    // invalidated the review layout but not these.
    if (HXWReviewLayout* layout = _rep ? _rep->reviewLayout() : nullptr) layout->invalidateQuestionLayouts();
    if (stage) hxwTell(stage, "invalidateLayoutsAndFrames");
}

// No transaction or duration is involved here. Both the review layout and its question layouts are
// invalidated in one go, since no later step does it.
void HXWReviewRotationAnimationController::expandedWillTransitionFromSize_toSize(GFSize, GFSize) {
    HXWReviewLayout* layout = _rep ? _rep->reviewLayout() : nullptr;
    if (layout) {
        layout->invalidate();
        layout->invalidateQuestionLayouts();
    }
    hxwTell(stageOf(_rep.get()), "invalidateLayoutsAndFrames");
    // Without a layout the count is 0 and the loop does not run. A layout can only have come from
    // a rep, so using the rep inside the loop needs no check of its own.
    const uint64_t pages = layout ? layout->numberOfStagePages() : 0;
    // Every page is visited, not just the current one, so that neighboring pages do not keep
    // frames made for the old size. Pages that have no controller are passed over.
    for (uint64_t p = 0; p < pages; ++p)
        if (HXWScrollableCanvasController* page = _rep->scrollableCanvasControllerForPage(p)) page->invalidateLayoutsAndFrames();
}

void HXWReviewRotationAnimationController::obRegister(OBRegistry& r) {
    using C = HXWReviewRotationAnimationController;
    // Callers reach these methods through the selector strings, so a C++ method can be renamed
    // freely, but a changed string would cut off its callers.
    r.def<C, OBObject>("HXWReviewRotationAnimationController")
        .adopts(HXWExpandedTransitionRotationAnimationControllerProtocol)
        .exposed("rep", &C::rep)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::expandedWillRotateTransitionFromSize_toSize)
        .exposed("expandedWillAnimateRotationFromSize:toSize:duration:", &C::expandedWillAnimateRotationFromSize_toSize_duration)
        .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("expandedDidAnimateRotationToSize:", &C::expandedDidAnimateRotationToSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::expandedWillTransitionFromSize_toSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidTransitionToSize);
}
