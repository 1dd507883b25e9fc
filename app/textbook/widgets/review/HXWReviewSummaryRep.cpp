/*
 * Shows either the checking text with a spinner or the results, and cross-fades between them when
 * the delegate's answer changes. Each of the two stacks draws into its own container layer, and
 * hiding one while showing the other is the whole switch; a transition on the layer around them
 * makes it a fade. `_showingResults` holds the state whose fade has finished, and `_fadingTo` the
 * one under way. The spinner depends on the finished state and on whether the page is in view, and
 * it joins the checking stack's layers when that stack collects them.
 */
#include "app/textbook/widgets/review/HXWReviewSummaryRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWControlContainerRep.h"
#include "app/textbook/widgets/canvas/HXWControlContainerRepDelegate.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"
#include "app/textbook/widgets/canvas/HXWRepContainerLayer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/review/HXWReviewSummaryLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(HXWReviewSummaryRep);

namespace {
constexpr double kTickAngle = 0.5235987755982988;  // a twelfth of a turn
// Minus a twelfth of the one-second fade, for each tick.
constexpr double kTickOffset = -0.08333333333333333;
constexpr GFFloat kSpinnerSide = 40;

// Anything that is not a control gets OBNotFound, which matches neither stack tag.
uint64_t tagOf(const OBObject* control) {
    const auto* c = dynamic_cast<const HXWControl*>(control);
    return c ? c->tag() : OBNotFound;
}

RVDInteractiveCanvasController* controllerOf(const RVDRep* rep) {
    RVDCanvas* c = rep->canvas();
    return c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
}
}  // namespace

Ref<OBObject> HXWReviewSummaryRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    // The inherited initializer returns the object to use, so the fields are set on `made` and not
    // on `self`. Taking the delegate's state directly means a page that opens on its results
    // starts there, with no fade from the checking text.
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<RVDContainerRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWReviewSummaryRep*>(made.get())) {
        rep->_showingResults = rep->delegateShowsResults();
        rep->p_updateWantsSpinner();
    }
    return made;
}

HXWReviewSummaryLayout* HXWReviewSummaryRep::summaryLayout() const { return dynamic_cast<HXWReviewSummaryLayout*>(layout()); }

// The delegate's present answer, which may run ahead of `_showingResults` while a fade is under
// way.
bool HXWReviewSummaryRep::delegateShowsResults() const {
    HXWReviewSummaryLayout* l = summaryLayout();
    return hxwAsk<bool>(l ? l->delegate() : nullptr, "reviewSummaryShouldShowResults");
}

void HXWReviewSummaryRep::invalidateCanvasLayers() {
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

// The spinner.

void HXWReviewSummaryRep::viewScrollWillChange() {
    // Set without testing visibility, since the page may still be out of view as the scroll
    // begins. The end of the scroll then works out the real value.
    _wantsSpinner = true;
    invalidateCanvasLayers();
}

void HXWReviewSummaryRep::viewScrollingEnded() { p_updateWantsSpinner(); }

// Both rectangles are in unscaled canvas coordinates. Without a layout or an interactive
// controller the page counts as out of view. The test uses `_showingResults` and not the delegate,
// so the spinner is not dropped until the fade to the results has completed.
void HXWReviewSummaryRep::p_updateWantsSpinner() {
    RVDInteractiveCanvasController* icc = controllerOf(this);
    const GFRect frame = layout() ? layout()->frameInRoot() : GFRectNull;
    const bool inView = icc && !GFRectIsNull(frame) && GFRectIntersectsRect(icc->visibleUnscaledRect(), frame);
    const bool wanted = !_showingResults && inView;
    // Layers are invalidated only on a change, so repeated calls cost no new layer pass.
    if (wanted == _wantsSpinner) return;
    _wantsSpinner = wanted;
    invalidateCanvasLayers();
}

Ref<UXLayer> HXWReviewSummaryRep::makeSpinner() const {
    Ref<UXLayer> spinner = UXLayer::make();
    spinner->setBounds({{0, 0}, {kSpinnerSide, kSpinnerSide}});
    for (int i = 0; i < kTickCount; ++i) {
        Ref<UXLayer> tick = UXLayer::make();
        tick->setBounds({{0, 0}, {3, 8}});
        tick->setCornerRadius(1.5);
        tick->setBackgroundColor(GFColor::black());
        // The anchor lies below the tick: 1.75 times the height of 8 is 14 points from its top.
        // Placed at the centre of the spinner, the tick reaches from 6 to 14 points out, and its
        // rotation turns it around that centre, within the 40 point square.
        tick->setAnchorPoint({0.5, 1.75});
        tick->setPosition({kSpinnerSide / 2, kSpinnerSide / 2});
        tick->setAffineTransform(GFAffineTransformMakeRotation(GFFloat(i * kTickAngle)));
        Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
        fade->setFromValue(OBValue(1.0));
        fade->setToValue(OBValue(0.0));
        fade->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
        fade->setRepeatCount(HUGE_VALF);
        fade->setDuration(1);
        // Staggers the fades, so that the ticks dim one after another. Tick 3 stands at a quarter
        // turn and is shifted by -0.25 seconds.
        fade->setTimeOffset(i * kTickOffset);
        tick->addAnimation_forKey(fade.get(), "MarkerAnimationKey");
        spinner->addSublayer(tick.get());
    }
    return spinner;
}

// In the indent left of the checking text's last column.
void HXWReviewSummaryRep::placeSpinner() {
    HXWReviewSummaryLayout* l = summaryLayout();
    RVWPLayout* text = l ? l->checkingWPLayout() : nullptr;
    RVDCanvas* c = canvas();
    RVDRep* textRep = c && text ? c->repForLayout(text) : nullptr;
    const std::vector<Ref<RVWPColumn>> columns = text ? text->columns() : std::vector<Ref<RVWPColumn>>{};
    // Without a rep or a column there is nothing to measure against, and the spinner keeps the
    // position it has.
    if (!textRep || columns.empty()) return;
    GFRect bounds = columns.back()->typographicBounds();
    if (GFRectIsNull(bounds)) return;
    // Layers a rep adds show in the canvas's bounds points, beside the rep's own: no parent's origin to take off.
    bounds = c->convertUnscaledToBoundsRect(textRep->convertNaturalRectToUnscaledCanvas(bounds));
    // The position is the spinner's centre. With the text's left edge at 100 the centre is at 80,
    // and the spinner covers 60 to 100. Its side equals kCheckingIndent, the room the paragraph
    // style is asked to leave, so the two should change together.
    _spinnerLayer->setPosition({GFRectGetMinX(bounds) - kSpinnerSide / 2, GFRectGetMidY(bounds)});
}

void HXWReviewSummaryRep::controlContainer_addChildLayersToArray(OBObject* container, std::vector<Ref<UXLayer>>* layers) {
    auto* rep = dynamic_cast<RVDRep*>(container);
    // Both stacks' containers have this rep as their delegate, so the results stack has to be
    // turned away here.
    if (!layers || !rep || tagOf(rep->layout()) != HXWReviewSummaryLayout::kCheckingStackTag) return;
    if (!_wantsSpinner) {
        _spinnerLayer = nullptr;
        return;
    }
    // The same layer is reused while the spinner is wanted, so its animations are not started over
    // in each layer pass; the position is worked out again, as the text may have moved.
    if (!_spinnerLayer) _spinnerLayer = makeSpinner();
    placeSpinner();
    layers->push_back(_spinnerLayer);
}

// Checking or results.

void HXWReviewSummaryRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    // Runs the show or hide step after a layout change too, not just after a layer update.
    didUpdateLayer(layer());
}

void HXWReviewSummaryRep::didUpdateLayer(UXLayer* layer) {
    obSend<void>(this, OB_SEL("didUpdateLayer:"), layer);
}

void HXWReviewSummaryRep::impl_didUpdateLayer(UXLayer* layer) {
    const bool show = delegateShowsResults();
    // The flags are set on each call, before the early return below, so the containers agree with
    // the delegate even when no fade is due.
    if (_resultsContainer) _resultsContainer->setHidden(!show);
    if (_checkingContainer) _checkingContainer->setHidden(show);
    if (_container) layer = _container.get();
    // No fade is due if this state is already reached, if a fade to it is running, or if there is
    // no layer to put it on. Going from checking to results, the first call sets `_fadingTo` to
    // true and a second call during the fade stops here.
    if (show == _showingResults || _fadingTo == show || !layer) return;
    _fadingTo = show;
    Weak<HXWReviewSummaryRep> weak(this);
    UXTransaction::begin();
    // The block may run after the rep is gone, hence the weak reference. It must be set before the
    // animation is added, so that it belongs to this transaction. A block whose target is no
    // longer the one in `_fadingTo` does nothing.
    UXTransaction::setCompletionBlock([weak, show] {
        Ref<HXWReviewSummaryRep> rep = weak.lock();
        if (!rep || rep->_fadingTo != show) return;
        rep->_fadingTo.reset();
        rep->_showingResults = show;
        if (!rep->hasBeenRemoved()) rep->p_updateWantsSpinner();
    });
    Ref<UXLayerTransition> fade = UXLayerTransition::animation();
    // The current media time is converted to the layer's own time before the delay is added.
    fade->setBeginTime(layer->convertTime_fromLayer(UXCurrentMediaTime(), nullptr) + kFadeDelay);
    fade->setDuration(kFadeDuration);
    // Filling both ways holds the old picture during the delay; otherwise the new state would show
    // before the fade begins.
    fade->setFillMode(std::string(UXFillModeBoth));
    layer->addAnimation_forKey(fade.get(), "fadeAnimation");
    UXTransaction::commit();
}

// Both stacks show in this rep's containers; the checking one also shows the spinner.
void HXWReviewSummaryRep::control_repWasAdded(OBObject* control, OBObject* rep) {
    const uint64_t tag = tagOf(control);
    if (tag != HXWReviewSummaryLayout::kCheckingStackTag && tag != HXWReviewSummaryLayout::kResultStackTag) return;
    if (auto* container = dynamic_cast<HXWControlContainerRep*>(rep)) container->setDelegate(this);
}

UXLayer* HXWReviewSummaryRep::containerLayer() {
    // Made on first request. The update step reads `_container` directly, so it does not create
    // the layer by asking.
    if (!_container) _container = HXWRepContainerLayer::make();
    return _container.get();
}

UXLayer* HXWReviewSummaryRep::resultsContainerLayer() const { return _resultsContainer.get(); }
UXLayer* HXWReviewSummaryRep::checkingContainerLayer() const { return _checkingContainer.get(); }

UXLayer* HXWReviewSummaryRep::containerLayerForRep(OBObject* rep) {
    auto* stack = dynamic_cast<RVDRep*>(rep);
    // Only direct children get a container of their own; a text rep deeper in a stack gets null
    // here.
    if (!stack || stack->parentRep() != this) return nullptr;
    Ref<HXWRepContainerLayer>* slot = nullptr;
    switch (tagOf(stack->layout())) {
        case HXWReviewSummaryLayout::kCheckingStackTag: slot = &_checkingContainer; break;
        case HXWReviewSummaryLayout::kResultStackTag: slot = &_resultsContainer; break;
        default: return nullptr;
    }
    // The comparison covers both containers. With results showing, the checking one gives true ==
    // true and is hidden, and the results one gives false == true and is shown. While checking, it
    // is the other way round.
    if (!*slot) {
        *slot = HXWRepContainerLayer::make();
        // Made hidden or shown as the page is now, not a frame later.
        (*slot)->setHidden((slot == &_checkingContainer) == delegateShowsResults());
    }
    return slot->get();
}

void HXWReviewSummaryRep::obRegister(OBRegistry& r) {
    using C = HXWReviewSummaryRep;
    // The initializer is registered as a function because it takes the object and selector itself,
    // which it needs for the inherited call.
    r.def<C, RVDContainerRep>("HXWReviewSummaryRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts(HXWControlHostingProtocol)
        .adopts(HXWControlContainerRepDelegateProtocol)
        .adopts(RVDRepLayerAndSubviewHostingProviderProtocol)
        .exposed("layerAndSubviewHost", &C::layerAndSubviewHost)
        .exposed("containerLayerForRep:", &C::containerLayerForRep)
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("didUpdateLayer:", &C::impl_didUpdateLayer)
        .exposed("viewScrollWillChange", &C::viewScrollWillChange)
        .exposed("viewScrollingEnded", &C::viewScrollingEnded)
        .exposed("p_updateWantsSpinner", &C::p_updateWantsSpinner)
        .exposed("showingResults", &C::showingResults)
        .exposed("spinnerLayer", &C::spinnerLayer)
        .exposed(HXWControlRepWasAdded, &C::control_repWasAdded)
        .exposed(HXWControlRepWillBeRemoved, &C::control_repWillBeRemoved)
        .exposed(HXWControlContainerAddChildLayersToArray, &C::controlContainer_addChildLayersToArray);
}
