/*
 * Draws the sidebar's backdrop, manages the containers of its text and times their changes within
 * the host's zoom. On a layout update it records the old layer values, lets the superclass apply
 * the new layout, sets the final look without actions, then adds animations from old to new, each
 * in its own part of the duration. The same timing functions answer when an action is asked for a
 * layer's change, so both routes agree. _stackReps ties each announced stack rep to its callout,
 * its clipping container and any growth still to be played.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageSidebarRep.h"

#include "app/textbook/widgets/HXWOptionalSend.h"
#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWControlContainerRep.h"
#include "app/textbook/widgets/canvas/HXWRepContainerLayer.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageAnimation.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageSidebarLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageSidebarRepHosting.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionGradientLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWInteractiveImageSidebarRep);

namespace {
using Timing = HXWInteractiveImageSidebarRep::Timing;

// Both values are seconds of the zoom: the change waits for begin, then runs for duration.
Timing window(double begin, double duration) { return {Timing::Animated, begin, duration}; }

// A rep's layer is placed by its transform (its position stays at the bounds' corner): a move of the sidebar
// is a change of "transform", timed like one of "position".
bool isGeometryKey(const std::string& key) { return key == "position" || key == "bounds" || key == "transform"; }

double usableDuration(double d) { return std::isfinite(d) && d > 0 ? d : 0; }

// Changes made outside an animation, or that the rep times itself: at once.
template <class F>
void withoutActions(F&& change) {
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    change();
    UXTransaction::commit();
}
}  // namespace

// Splits the zoom so that movement and fading take different parts of it. With d twice
// kMoveWindow, collapsing moves the box in the first half, while the container's opacity changes
// in the second. Expanding between two callouts moves the box in the second half. A change that no
// rule covers gets the empty timing.
Timing HXWInteractiveImageSidebarRep::timingForLayerChange(LayerRole role, const std::string& key, double d, bool expanded,
                                                           bool oneCallout) {
    d = usableDuration(d);
    if (d == 0) return {};
    // The last kMoveWindow of the zoom; a zoom no longer than that is all window.
    const double last = std::min(kMoveWindow, d), start = d - last;
    if (isGeometryKey(key) && (role == LayerRole::Own || role == LayerRole::Gradient)) {
        // Expanded with fewer than two callouts there is no old box to grow from, so the new frame
        // is taken at once and just the container's opacity shows the change.
        if (expanded && oneCallout) return {Timing::Suppressed};
        if (expanded) return window(start, last);
        // Moves while collapsing finish before the last window opens. When d is no longer than
        // kMoveWindow, start is 0 and the first window would be empty, so the move takes all of d.
        return start > 0 ? window(0, start) : window(0, d);
    }
    if (key == "opacity" && role == LayerRole::Container) return window(start, last);
    return {};
}

// Just the outgoing text is timed, and its fade ends exactly with the zoom: begin plus duration is
// d. The current text gets no opacity timing, as it appears by growing.
Timing HXWInteractiveImageSidebarRep::timingForChildChange(bool previousCallout, const std::string& key, double d) {
    d = usableDuration(d);
    if (d == 0 || !previousCallout || key != "opacity") return {};
    return window(d - kFadeWindow, kFadeWindow);
}

HXWInteractiveImageSidebarLayout* HXWInteractiveImageSidebarRep::sidebarLayout() const {
    return dynamic_cast<HXWInteractiveImageSidebarLayout*>(layout());
}

OBObject* HXWInteractiveImageSidebarRep::host() { return RVDInteractiveCanvasController::hostOfRep_conformingToProtocol(this, HXWInteractiveImageSidebarRepHostingProtocol); }

bool HXWInteractiveImageSidebarRep::isExpanded() {
    return hxwAskOr<bool>(host(), HXWInteractiveImageSidebarIsExpanded, false, static_cast<OBObject*>(this));
}

// A show or hide run by setVisible_animated puts its own duration first; otherwise the host is
// asked for the one in progress. Zero means no animation, and that is also the answer when the
// host gives none.
double HXWInteractiveImageSidebarRep::animationDuration() {
    if (_visibilityDuration > 0) return _visibilityDuration;
    return usableDuration(hxwAskOr<double>(host(), HXWInteractiveImageSidebarCurrentAnimationDuration, 0.0, static_cast<OBObject*>(this)));
}

// True unless both callouts are set, so it also holds with no callout and with no layout.
bool HXWInteractiveImageSidebarRep::oneCallout() const {
    HXWInteractiveImageSidebarLayout* s = sidebarLayout();
    return !s || !s->currentCallout() || !s->previousCallout();
}

// Made on first use and then kept: animationForRepLayer_withEvent recognises it by its address.
UXLayer* HXWInteractiveImageSidebarRep::containerLayer() {
    if (!_container) _container = HXWRepContainerLayer::make();
    return _container.get();
}

OBObject* HXWInteractiveImageSidebarRep::layerAndSubviewHost() { return containerLayer(); }

HXWInteractiveImageSidebarRep::StackEntry* HXWInteractiveImageSidebarRep::stackEntryForRep(const OBObject* rep) {
    // Entries hold their reps weakly, and a dead one locks to null. The test on rep keeps a null
    // argument from matching such an entry. The returned pointer is good only until _stackReps
    // next changes.
    for (StackEntry& e : _stackReps)
        if (rep && e.rep.lock().get() == rep) return &e;
    return nullptr;
}

// Null for a rep that was never announced through control_repWasAdded. A stack's container is
// placed again at each request, so its clip follows the layer.
UXLayer* HXWInteractiveImageSidebarRep::containerLayerForRep(OBObject* rep) {
    if (rep == static_cast<OBObject*>(this)) return containerLayer();
    StackEntry* e = stackEntryForRep(rep);
    if (!e) return nullptr;
    if (!e->container) e->container = HXWRepContainerLayer::make();
    placeStackContainer(*e);
    return e->container.get();
}

// The stack's container clips to where its layer shows (the canvas asks for it once every layer has its place); a
// pending growth opens the clip from the top.
void HXWInteractiveImageSidebarRep::placeStackContainer(StackEntry& e) {
    Ref<RVDRep> rep = e.rep.lock();
    if (!rep) return;
    e.container->clipToLayerOfRep(rep.get());
    // The clip has to be set first, since the flat start is made from the bounds it gives. For a
    // text 180 tall the height runs from 0 to 180 with the width unchanged.
    if (e.grow.kind != Timing::Animated) return;
    GFRect flat = e.container->bounds();
    flat.size.height = 0;
    addAnimation(e.container.get(), "bounds", e.grow, obBox(flat), OBValue());
    // Spent once played; otherwise the next request for this container would start the growth
    // again.
    e.grow = {};
}

UXGradientLayer* HXWInteractiveImageSidebarRep::ensureGradientLayer() {
    if (_gradientLayer) return _gradientLayer.get();
    Ref<RVDNoDefaultImplicitActionGradientLayer> g = RVDNoDefaultImplicitActionGradientLayer::make();
    RVDCanvas* c = canvas();
    g->setDelegate(c ? c->canvasController() : nullptr);
    // With the anchor in the corner, a change of size leaves the position alone, so bounds and
    // position can be compared and animated separately.
    g->setAnchorPoint({0, 0});
    g->setLocations(OBValue::array({OBValue(0.0), OBValue(1.0)}));
    // A light grey running to a slightly darker one, about 0.96 to 0.91. The shadow radius and
    // corner radius are missing here because they depend on the mode and are set in
    // didUpdateLayer.
    g->setColors(OBValue::array({OBValue(Ref<OBObject>(GFColor::makeGray(245.0 / 255, 1))),
                                 OBValue(Ref<OBObject>(GFColor::makeGray(231.0 / 255, 1)))}));
    g->setBorderColor(GFColor::makeGray(1, 1));
    g->setBorderWidth(2);
    g->setShadowColor(GFColor::makeGray(0, 1));
    g->setShadowOffset({0, 1});
    g->setShadowOpacity(0.6f);
    _gradientLayer = g;
    return _gradientLayer.get();
}

std::vector<Ref<UXLayer>> HXWInteractiveImageSidebarRep::additionalLayersUnderLayer() { return {Ref<UXLayer>(ensureGradientLayer())}; }

// The pointer comes from a weak entry and is not kept alive for the caller, so use it at once and
// do not store it.
RVDRep* HXWInteractiveImageSidebarRep::stackRepForCallout(const HXWInteractiveImageCalloutInfo* callout) const {
    if (!callout) return nullptr;
    for (const StackEntry& e : _stackReps)
        if (e.callout == callout) return e.rep.lock().get();
    return nullptr;
}

UXLayer* HXWInteractiveImageSidebarRep::stackLayerForCallout(const HXWInteractiveImageCalloutInfo* callout) const {
    RVDRep* rep = stackRepForCallout(callout);
    // The cast is needed because asking for a container may create and place it.
    return rep ? const_cast<HXWInteractiveImageSidebarRep*>(this)->containerLayerForRep(rep) : nullptr;
}

void HXWInteractiveImageSidebarRep::control_repWasAdded(OBObject* control, OBObject* rep) {
    // The control comes as the stack's layout.
    auto* controlLayout = dynamic_cast<RVDLayout*>(control);
    auto* stack = dynamic_cast<HXWControlContainer*>(controlLayout ? controlLayout->info() : control);
    auto* stackRep = dynamic_cast<HXWControlContainerRep*>(rep);
    if (!stack || !stackRep) return;
    stackRep->setDelegate(this);
    // Clears any entry for the same callout before the new one goes in, along with entries whose
    // rep has died. A rep made anew for a callout therefore replaces the old one, and starts with
    // no container and no growth pending.
    std::erase_if(_stackReps, [&](const StackEntry& e) { return e.callout == stack->instanceData() || !e.rep.lock(); });
    _stackReps.push_back({stack->instanceData(), Weak<RVDRep>(stackRep), nullptr, {}});
}

void HXWInteractiveImageSidebarRep::control_repWillBeRemoved(OBObject*, OBObject* rep) {
    auto* stackRep = dynamic_cast<HXWControlContainerRep*>(rep);
    if (!stackRep) return;
    // Cleared only if it still points here, so a delegate set since by someone else stays.
    if (stackRep->delegate() == this) stackRep->setDelegate(nullptr);
    std::erase_if(_stackReps, [&](const StackEntry& e) { return e.rep.lock().get() == stackRep || !e.rep.lock(); });
}

HXWInteractiveImageSidebarRep::Snapshot HXWInteractiveImageSidebarRep::snapshot() {
    HXWInteractiveImageSidebarLayout* s = sidebarLayout();
    UXLayer* own = layer();
    UXGradientLayer* g = ensureGradientLayer();
    // The layout has already changed its callouts by now, so the previous one is the text that was
    // current and is still drawn at its old opacity. With no previous stack the value 1 is only a
    // filler, as animateChanges then skips that fade.
    UXLayer* previous = s ? stackLayerForCallout(s->previousCallout()) : nullptr;
    return {own->bounds(),           g->bounds(), own->position(), g->position(), own->affineTransform(),
            containerLayer()->opacity(), previous ? previous->opacity() : 1};
}

// The order matters: the snapshot must precede the superclass, which moves the layer, and
// didUpdateLayer must precede animateChanges, which takes the layers' present values as the ends
// of its animations.
void HXWInteractiveImageSidebarRep::impl_updateFromLayout() {
    const Snapshot before = snapshot();
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    didUpdateLayer(layer());
    if (const double d = animationDuration(); d > 0) {
        animateChanges(before, d);
        growInCurrentText(d);
    }
}

// Sets the end state alone, so it gives the same result when called again without a layout update.
void HXWInteractiveImageSidebarRep::didUpdateLayer(UXLayer* own) {
    HXWInteractiveImageSidebarLayout* s = sidebarLayout();
    if (!own || !s) return;
    const bool expanded = isExpanded(), current = s->currentCallout() != nullptr;
    UXGradientLayer* g = ensureGradientLayer();
    UXLayer* previous = stackLayerForCallout(s->previousCallout());
    withoutActions([&] {
        // Under the rep's own (empty) layer's content, as large as the sidebar.
        if (g->superlayer() != own) own->setSublayers({Ref<UXLayer>(g)});
        g->setFrame({{0, 0}, own->bounds().size});
        // On the page the container stays shown even when hidden, since the layout has moved the
        // sidebar off the edge. Expanded, it needs a current callout and no hidden flag, or its
        // opacity goes to 0.
        containerLayer()->setOpacity(!expanded || (current && !s->hidden()) ? kShownOpacity : 0);
        g->setShadowRadius(expanded ? 2 : 0);
        g->setCornerRadius(expanded ? 4 : 0);
        // Kept visible in one case: expanded with nothing current. There the old text leaves with
        // the whole container, and would otherwise go ahead of it.
        if (previous && (!expanded || current)) previous->setOpacity(0);
    });
}

// Compares the snapshot with the values now set and animates only what differs. Each timing may
// still turn out suppressed or empty, and addAnimation then drops it, leaving the new value in
// place at once.
void HXWInteractiveImageSidebarRep::animateChanges(const Snapshot& before, double d) {
    HXWInteractiveImageSidebarLayout* s = sidebarLayout();
    const bool expanded = isExpanded(), one = oneCallout();
    UXLayer* own = layer();
    UXGradientLayer* g = ensureGradientLayer();
    auto move = [&](UXLayer* l, LayerRole role, GFRect bounds, GFPoint position) {
        if (l->bounds() != bounds)
            addAnimation(l, "bounds", timingForLayerChange(role, "bounds", d, expanded, one), obBox(bounds), obBox(l->bounds()));
        if (l->position() != position)
            addAnimation(l, "position", timingForLayerChange(role, "position", d, expanded, one), obBox(position), obBox(l->position()));
    };
    move(own, LayerRole::Own, before.ownBounds, before.ownPosition);
    // Compared apart from bounds and position because the sidebar's move shows up here: sliding in
    // from x = -300 changes the transform while the position stays.
    if (own->affineTransform() != before.ownTransform)
        addAnimation(own, "transform", timingForLayerChange(LayerRole::Own, "transform", d, expanded, one),
                     obBox(UXTransform3DMakeAffineTransform(before.ownTransform)), OBValue());
    move(g, LayerRole::Gradient, before.gradientBounds, before.gradientPosition);
    UXLayer* container = containerLayer();
    if (container->opacity() != before.containerOpacity)
        addAnimation(container, "opacity", timingForLayerChange(LayerRole::Container, "opacity", d, expanded, one),
                     OBValue(double(before.containerOpacity)), OBValue(double(container->opacity())));
    if (UXLayer* previous = s ? stackLayerForCallout(s->previousCallout()) : nullptr; previous && previous->opacity() != before.previousOpacity)
        addAnimation(previous, "opacity", timingForChildChange(true, "opacity", d), OBValue(double(before.previousOpacity)),
                     OBValue(double(previous->opacity())));
}

void HXWInteractiveImageSidebarRep::growInCurrentText(double d) {
    HXWInteractiveImageSidebarLayout* s = sidebarLayout();
    RVDRep* text = s ? stackRepForCallout(s->currentCallout()) : nullptr;
    StackEntry* e = text ? stackEntryForRep(text) : nullptr;
    // The stack takes its place after this rep: its container grows once the canvas places it.
    if (e) e->grow = window(d - kGrowWindow, kGrowWindow);
}

namespace {
// Null states no wish about the change, while the null action is an explicit answer that it must
// not animate.
Ref<OBObject> actionFor(UXLayer* layer, const std::string& key, const Timing& t) {
    switch (t.kind) {
    case Timing::Default: return nullptr;
    case Timing::Suppressed: return Ref<OBObject>(UXLayer::nullAction());
    case Timing::Animated: return HXWInteractiveImageAnimation(layer, key, t.begin, t.duration);
    }
    return nullptr;
}
}  // namespace

void HXWInteractiveImageSidebarRep::addAnimation(UXLayer* layer, const std::string& key, const Timing& t, OBValue from, OBValue to) {
    if (t.kind == Timing::Animated) HXWInteractiveImageAddAnimation(layer, key, t.begin, t.duration, std::move(from), std::move(to));
}

Ref<OBObject> HXWInteractiveImageSidebarRep::animationForRepLayer_withEvent(UXLayer* l, const std::string& key) {
    LayerRole role = LayerRole::Other;
    // The container has a role for opacity alone; its other changes fall through to Other and get
    // the empty timing.
    if (l && l == containerLayer() && key == "opacity") role = LayerRole::Container;
    else if (l && l == layer()) role = LayerRole::Own;
    else if (l && l == _gradientLayer.get()) role = LayerRole::Gradient;
    return actionFor(l, key, timingForLayerChange(role, key, animationDuration(), isExpanded(), oneCallout()));
}

Ref<OBObject> HXWInteractiveImageSidebarRep::animationForChildRep_layer_withEvent(OBObject* rep, UXLayer* l, const std::string& key) {
    HXWInteractiveImageSidebarLayout* s = sidebarLayout();
    // The test on rep matters because stackRepForCallout gives null when there is no previous
    // stack, and two nulls would compare equal.
    const bool previous = s && rep && rep == static_cast<OBObject*>(stackRepForCallout(s->previousCallout()));
    return actionFor(l, key, timingForChildChange(previous, key, animationDuration()));
}

// Without animation the flag is set and the layout follows in its own time. With it, the layout is
// run inside this call, because animationDuration sees _visibilityDuration only until the call
// ends.
void HXWInteractiveImageSidebarRep::setVisible_animated(bool visible, bool animated) {
    HXWInteractiveImageSidebarLayout* s = sidebarLayout();
    if (!s) return;
    const double d = animated ? usableDuration(hxwAskOr<double>(host(), HXWInteractiveImageSidebarAnimationDuration, 0.0,
                                                                 static_cast<OBObject*>(this)))
                              : 0;
    if (d == 0) {
        s->setHidden(!visible);
        return;
    }
    // "sidebar visibility": the rep's own windows over the host's zoom duration.
    _visibilityDuration = d;
    UXTransaction::begin();
    s->setHidden(!visible);
    RVDCanvas* c = canvas();
    // Setting the flag has only invalidated the layout. This runs the update now, and
    // impl_updateFromLayout then finds the duration set above; a later pass would ask the host for
    // its current duration instead.
    if (auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr) icc->layoutIfNeeded();
    UXTransaction::commit();
    // Back to 0 so that later updates follow the host's duration again.
    _visibilityDuration = 0;
}

void HXWInteractiveImageSidebarRep::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageSidebarRep;
    r.def<C, RVDContainerRep>("HXWInteractiveImageSidebarRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("RVDRepAnimationFiltering")
        .adopts("HXWControlHosting")
        .adopts("HXWControlContainerRepDelegate")
        .adopts(RVDRepLayerAndSubviewHostingProviderProtocol)
        .exposed("layerAndSubviewHost", &C::layerAndSubviewHost)
        .exposed("containerLayerForRep:", &C::containerLayerForRep)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .exposed("gradientLayer", &C::gradientLayer)
        .exposed("setVisible:animated:", &C::setVisible_animated)
        .exposed("masksToBounds", &C::masksToBounds)
        .exposed("additionalLayersUnderLayer", &C::additionalLayersUnderLayer)
        .exposed("didUpdateLayer:", &C::didUpdateLayer)
        .exposed("animationForRepLayer:withEvent:", &C::animationForRepLayer_withEvent)
        .exposed("animationForChildRep:layer:withEvent:", &C::animationForChildRep_layer_withEvent)
        .exposed("controlContainerMasksToBounds:", &C::controlContainerMasksToBounds)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved);
}
