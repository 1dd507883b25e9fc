/*
 * Gives each layout a layer to draw into and finds which rep a canvas point hits. A public method
 * that subclasses may replace just sends its selector, and obRegister binds that selector to the
 * default, usually the impl_ method of the same name. updateFromLayout places the layer and also
 * stores _hitBounds, which later hit tests read, so it has to run again whenever the layout or the
 * view scale changes. Children and knobs are held strongly but point back with bare pointers, and
 * the canvas is held weakly, so the code that drops any of them clears the back pointers and the
 * code that uses the canvas copes with its absence.
 */
#include "RVDRep.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureHitTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDKnobTracker.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDRep);

namespace {
// Stands for "no place": RVDIsFinitePoint refuses it, so a failed conversion turns into a miss in
// containsPoint:withSlop: and not into a hit at some arbitrary spot.
const GFPoint kNoPoint{NAN, NAN};
}  // namespace

Ref<RVDRep> RVDRep::newRepForLayout_canvas(RVDLayout* layout, RVDCanvas* canvas) {
    if (!layout) return nullptr;
    OBClass* cls = layout->repClassOverride();
    // The layout's own choice of class wins; the info is asked only when there is none. A layout
    // with neither gets no rep, so callers must be ready for null.
    if (!cls && layout->info()) cls = layout->info()->repClass();
    if (!cls) return nullptr;
    Ref<OBObject> made = cls->makeInstance();
    // The class was picked at run time, so the instance may be of any kind. The cast is the check,
    // and a class that is not a rep is reported and answered with null.
    Ref<RVDRep> rep(dynamic_cast<RVDRep*>(made.get()));
    if (!rep) {
        OB_REPORT("+[RVDRep newRepForLayout:canvas:]", "%s is not a rep class", cls->name().c_str());
        return nullptr;
    }
    rep->initWithLayout_canvas(layout, canvas);
    return rep;
}

// Knobs, children and the layer may be held elsewhere and outlive the rep. Each has a bare pointer
// back to it, which must be cleared here or it would dangle.
RVDRep::~RVDRep() {
    dropKnobs();
    for (const Ref<RVDRep>& child : _childReps) child->_parentRep = nullptr;
    if (_layer) _layer->setDelegate(nullptr);
}

void RVDRep::initWithLayout_canvas(RVDLayout* layout, RVDCanvas* canvas) {
    obSend<Ref<OBObject>>(this, OB_SEL("initWithLayout:canvas:"), static_cast<OBObject*>(layout), static_cast<OBObject*>(canvas));
}
void RVDRep::impl_initWithLayout_canvas(RVDLayout* layout, RVDCanvas* canvas) {
    _layout = Ref<RVDLayout>(layout);
    // Weak, because the canvas holds the reps: a strong reference back would keep both alive for
    // good. It also means canvas() can answer null at any time in a rep's life.
    _canvas = Weak<RVDCanvas>(canvas);
    // Only the engine's own rep classes are known to be hit inside their frames alone.
    static const std::vector<OBClass*> framed = [] {
        std::vector<OBClass*> out;
        for (const char* name : {"RVDRep", "RVDContainerRep", "RVDGroupRep", "RVDShapeRep", "RVDImageRep", "RVWPRep",
                                 "RVWPShapeRep", "RVTTableRep"})
            if (OBClass* cls = obClassNamed(name)) out.push_back(cls);
        return out;
    }();
    // The class must be one of those listed; deriving from one is not enough. A subclass of
    // RVDShapeRep, for instance, is always asked in full, since it may answer touches outside its
    // frame.
    _skipsByFrame = std::find(framed.begin(), framed.end(), obClass()) != framed.end();
}

RVDInfo* RVDRep::info() const { return _layout ? _layout->info() : nullptr; }
RVDCanvas* RVDRep::canvas() const { return _canvas.lock().get(); }

void RVDRep::setChildReps(std::vector<Ref<RVDRep>> reps) { obSend<void>(this, OB_SEL("setChildReps:"), std::move(reps)); }
void RVDRep::impl_setChildReps(std::vector<Ref<RVDRep>> reps) {
    // Runs while _childReps still has the old list. A child that is leaving loses its parent only
    // if that is still this rep: one already moved under another rep keeps its new parent. Going
    // from A, B to B, C clears A, keeps B and sets C.
    for (const Ref<RVDRep>& old : _childReps)
        if (std::find(reps.begin(), reps.end(), old) == reps.end() && old->_parentRep == this) old->_parentRep = nullptr;
    _childReps = std::move(reps);
    for (const Ref<RVDRep>& child : _childReps) child->_parentRep = this;
}

size_t RVDRep::depth() const {
    size_t d = 0;
    // A top rep has depth 0 and its grandchild depth 2. The walk relies on the parent pointers
    // being kept up to date by setChildReps and the destructor.
    for (const RVDRep* p = _parentRep; p; p = p->_parentRep) ++d;
    return d;
}

GFRect RVDRep::naturalBounds() const { return _layout ? GFRect{{0, 0}, _layout->geometry()->size()} : GFRectZero; }
GFAffineTransform RVDRep::transformInRoot() const {
    return _layout ? _layout->transformInRoot() : GFAffineTransformIdentity;
}

GFPoint RVDRep::convertNaturalPointToUnscaledCanvas(GFPoint point) const {
    return GFPointApplyAffineTransform(point, transformInRoot());
}
GFRect RVDRep::convertNaturalRectToUnscaledCanvas(GFRect rect) const {
    return GFRectApplyAffineTransform(rect, transformInRoot());
}
GFPoint RVDRep::convertNaturalPointFromUnscaledCanvas(GFPoint point) const {
    const GFAffineTransform t = transformInRoot();
    // Both checks come before the inversion: a layout scaled to zero width has no inverse, and a
    // point that is not finite would only spread through the arithmetic.
    if (!RVDIsFinitePoint(point) || !GFAffineTransformIsInvertible(t)) return kNoPoint;
    return GFPointApplyAffineTransform(point, GFAffineTransformInvert(t));
}
GFRect RVDRep::convertNaturalRectFromUnscaledCanvas(GFRect rect) const {
    const GFAffineTransform t = transformInRoot();
    if (!GFAffineTransformIsInvertible(t)) return GFRectNull;
    return GFRectApplyAffineTransform(rect, GFAffineTransformInvert(t));
}
GFRect RVDRep::frameInUnscaledCanvas() const { return convertNaturalRectToUnscaledCanvas(naturalBounds()); }

GFRect RVDRep::layerFrameInScaledCanvas() const {
    RVDCanvas* c = canvas();
    // Without a canvas the scale counts as 1. At view scale 2 a frame at (10, 20) of size 100 by
    // 50 becomes one at (20, 40) of size 200 by 100.
    const GFFloat s = c ? c->viewScale() : 1;
    return GFRectApplyAffineTransform(frameInUnscaledCanvas(), GFAffineTransformMakeScale(s, s));
}

GFAffineTransform RVDRep::transformToConvertNaturalFromLayerRelative() const {
    // The layer's space is the natural one: its bounds are the natural bounds.
    return GFAffineTransformIdentity;
}

GFAffineTransform RVDRep::transformToConvertNaturalToLayerRelative() const {
    // Derived from the other direction, so that a change to the layer's space needs making in one
    // place only.
    return GFAffineTransformInvert(transformToConvertNaturalFromLayerRelative());
}

UXLayer* RVDRep::layer() {
    if (!_layer) {
        _layer = RVDNoDefaultImplicitActionLayer::make();
        // The position and transform set in impl_updateFromLayout count from the corner of the
        // bounds. With the usual centre anchor its offsets would put the layer in the wrong place.
        _layer->setAnchorPoint({0, 0});
        _layer->setDelegate(this);
        _layer->setNeedsDisplayOnBoundsChange(true);
    }
    return _layer.get();
}

void RVDRep::setNeedsDisplay() {
    // A rep whose layer was never asked for has nothing to redraw, and no layer is made just for
    // this.
    if (!_layer) return;
    _layer->setNeedsDisplay();
    if (RVDCanvas* c = canvas()) c->i_repNeedsDisplay(this);
}

void RVDRep::drawInContext(GFContext* context) { obSend<void>(this, OB_SEL("drawInContext:"), context); }
void RVDRep::drawLayer_inContext(UXLayer*, GFContext* context) {
    if (_layout && !_layout->geometry()->isEmpty()) drawInContext(context);
}

void RVDRep::addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    obSend<void>(this, OB_SEL("addAdditionalChildLayersToArray:"), layers);
}
std::vector<Ref<UXLayer>> RVDRep::overlayLayers() { return obSend<std::vector<Ref<UXLayer>>>(this, OB_SEL("overlayLayers")); }
bool RVDRep::directlyManagesLayerContent() { return obSend<bool>(this, OB_SEL("directlyManagesLayerContent")); }

void RVDRep::updateFromLayout() { obSend<void>(this, OB_SEL("updateFromLayout")); }
void RVDRep::impl_updateFromLayout() {
    RVDCanvas* c = canvas();
    const GFFloat viewScale = c ? c->viewScale() : 1;
    UXLayer* l = layer();
    // The layout's transform comes first and the view scale second, so the translation is scaled
    // too: a layout moved by (10, 20) at view scale 2 ends up moved by (20, 40).
    const GFAffineTransform t = GFAffineTransformConcat(transformInRoot(), GFAffineTransformMakeScale(viewScale, viewScale));
    GFFloat outset = layerOutset();
    // The outset comes from a method that subclasses replace. A negative or non-finite answer
    // counts as none, as it would otherwise shrink or spoil the layer's bounds.
    if (!std::isfinite(outset) || outset < 0) outset = 0;
    // Grouping the changes with actions disabled makes the layer jump to its new place in one
    // step, with no implicit animation from the old geometry.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    // The layer turns about its bounds' corner: move it so that natural (0, 0) still lands where the layout says.
    l->setBounds(GFRectInset(naturalBounds(), -outset, -outset));
    // The translation is left in the transform, so the position only makes up for the outset. With
    // an outset of 5 and a scale of 2, natural (0, 0) lies (5, 5) from the bounds' corner and is
    // drawn (10, 10) away from it; a position of (-10, -10) cancels that. The a to d terms do the
    // same under rotation.
    l->setPosition({-(t.a + t.c) * outset, -(t.b + t.d) * outset});
    l->setAffineTransform(t);
    // The zoom is multiplied in so that the content is rendered at the size it is shown: a
    // contents scale of 2 at view scale 1.5 gives 3 pixels a point, where 2 would look soft.
    l->setContentsScale((c ? c->contentsScale() : 1) * viewScale);
    l->setHidden(_layout && _layout->geometry()->isEmpty());
    UXTransaction::commit();
    const GFRect culling = _layout ? _layout->frameForCulling() : GFRectNull;
    // Until the first update _hitBounds is infinite and no point is skipped. From here on it is
    // only as fresh as the last update, and a layout without a culling frame gets the zero rect in
    // place of the null one.
    _hitBounds = GFRectIsNull(culling) ? GFRectZero : culling;
    // A rep that fills its layer itself is left out, as a redraw through drawInContext: would
    // replace what it put there.
    if (!directlyManagesLayerContent()) setNeedsDisplay();
}

GFFloat RVDRep::layerOutset() { return obSend<GFFloat>(this, OB_SEL("layerOutset")); }

void RVDRep::viewScaleDidChange() { obSend<void>(this, OB_SEL("viewScaleDidChange")); }
void RVDRep::willBeRemoved() { obSend<void>(this, OB_SEL("willBeRemoved")); }
void RVDRep::wasAddedToParent() { obSend<void>(this, OB_SEL("wasAddedToParent")); }
void RVDRep::willBeRemovedFromParent() { obSend<void>(this, OB_SEL("willBeRemovedFromParent")); }

void RVDRep::i_willBeRemoved() {
    // An explicit stack in place of recursion; a rep is always told before its children are.
    std::vector<RVDRep*> stack{this};
    while (!stack.empty()) {
        RVDRep* rep = stack.back();
        stack.pop_back();
        // The flag is set after the call, so hasBeenRemoved is still false while a rep's own
        // willBeRemoved runs. The canvas forgets the rep last, when the rep has finished its
        // clean-up.
        rep->willBeRemoved();
        rep->_removed = true;
        if (RVDCanvas* c = rep->canvas()) obSend<void>(c, OB_SEL("i_unregisterRep:"), rep);
        for (const Ref<RVDRep>& child : rep->_childReps) stack.push_back(child.get());
    }
}

void RVDRep::replaceContentsFromRep(RVDRep* rep) {
    // Content is taken over only between reps of the same info, since the layer shows what that
    // info looks like.
    if (!rep || rep == this || rep->info() != info()) return;
    if (rep->_layer) {
        _layer = rep->_layer;
        _layer->setDelegate(this);
        // The old rep has to let go of the layer: its destructor clears the delegate of the layer
        // it holds, which would cut this rep off from its own drawing.
        rep->_layer = nullptr;
    }
    _selected = rep->_selected;
}

uint32_t RVDRep::hitTestOptions() { return obSend<uint32_t>(this, OB_SEL("hitTestOptions")); }
bool RVDRep::containsPoint_withSlop(GFPoint point, GFFloat slop) {
    return obSend<bool>(this, OB_SEL("containsPoint:withSlop:"), point, slop);
}
bool RVDRep::impl_containsPoint_withSlop(GFPoint point, GFFloat slop) {
    if (!RVDIsFinitePoint(point) || !_layout || _layout->geometry()->isEmpty()) return false;
    // A negative slop counts as 0. Bounds of 100 by 50 with a slop of 8 reach from (-8, -8) to
    // (108, 58), so (-5, 10) is a hit and (-9, 10) is not.
    return GFRectContainsPoint(GFRectInset(naturalBounds(), -std::max<GFFloat>(slop, 0), -std::max<GFFloat>(slop, 0)),
                               point);
}
std::vector<Ref<RVDRep>> RVDRep::childRepsForHitTesting() {
    return obSend<std::vector<Ref<RVDRep>>>(this, OB_SEL("childRepsForHitTesting"));
}

RVDRep* RVDRep::hitRep_withSlop(GFPoint point, GFFloat slop, const std::function<bool(RVDRep*)>& test) {
    if (!RVDIsFinitePoint(point)) return nullptr;
    RVDCanvas* c = canvas();
    // A missing canvas or a view scale of zero or less falls back to 1, which keeps the divisions
    // below sound. At view scale 2 a slop of 8 reaches 4 canvas points.
    const GFFloat scale = c && c->viewScale() > 0 ? c->viewScale() : 1;
    // Subclasses may answer outside their layout's frame (a page's margin notes): only the
    // engine's own classes skip by the frame.
    if (_skipsByFrame && !GFRectContainsPoint(GFRectInset(_hitBounds, -slop / scale, -slop / scale), point)) return nullptr;
    const uint32_t options = hitTestOptions();
    if (options & RVDHitTestChildren) {
        const std::vector<Ref<RVDRep>> children = childRepsForHitTesting();
        // Later children lie in front, so they are asked first. The slop is handed down undivided
        // because each rep divides it by the scale itself; dividing here as well would shrink it
        // at every level.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (RVDRep* hit = (*it)->hitRep_withSlop(point, slop, test)) return hit;
    }
    if (options & RVDHitTestSelf) {
        // The slop is in screen points: fewer canvas points when zoomed in.
        const GFPoint natural = convertNaturalPointFromUnscaledCanvas(point);
        // The test is asked last, for a rep that really contains the point; no test accepts any
        // rep. A refusal answers null, so the parent goes on to the next sibling behind and then
        // to itself.
        if (containsPoint_withSlop(natural, slop / scale) && (!test || test(this))) return this;
    }
    return nullptr;
}

bool RVDRep::isVisibleOnCanvas() const {
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    // Without an interactive controller there is no visible rect to compare with, so being on the
    // canvas is enough.
    if (!icc) return !_removed;
    return !_removed && GFRectIntersectsRect(frameInUnscaledCanvas(), icc->visibleUnscaledRect());
}

RVDRep* RVDRep::hitRep(GFPoint point) { return obSend<RVDRep*>(this, OB_SEL("hitRep:"), point); }
RVDRep* RVDRep::impl_hitRep(GFPoint point) { return hitRep_withSlop(point, 0, nullptr); }

RVDRep* RVDRep::hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const std::function<bool(RVDRep*)>& test) {
    return RVDGestureHitReps({Ref<RVDRep>(this)}, point, gesture, test);
}

bool RVDRep::isLocked() { return obSend<bool>(this, OB_SEL("isLocked")); }
bool RVDRep::handleSingleTapAtPoint(GFPoint point) { return obSend<bool>(this, OB_SEL("handleSingleTapAtPoint:"), point); }
bool RVDRep::handleDoubleTapAtPoint(GFPoint point) { return obSend<bool>(this, OB_SEL("handleDoubleTapAtPoint:"), point); }

bool RVDRep::shouldCreateKnobs() { return obSend<bool>(this, OB_SEL("shouldCreateKnobs")); }
std::vector<Ref<OBObject>> RVDRep::createKnobs() { return obSend<std::vector<Ref<OBObject>>>(this, OB_SEL("createKnobs")); }
void RVDRep::knobDidMove_toPosition(OBObject* knob, GFPoint position) {
    obSend<void>(this, OB_SEL("knobDidMove:toPosition:"), knob, position);
}

OBObject* RVDRep::knobForTag(uint64_t tag) {
    for (const Ref<OBObject>& k : mKnobs)
        if (auto* knob = dynamic_cast<RVDKnob*>(k.get()); knob && knob->tag() == tag) return knob;
    return nullptr;
}

void RVDRep::dropKnobs() {
    // Whoever still holds a knob, such as a tracker in the middle of a drag, then finds no rep on
    // it instead of a pointer to one that may be gone.
    for (const Ref<OBObject>& k : mKnobs)
        if (auto* knob = dynamic_cast<RVDKnob*>(k.get())) knob->mRep = nullptr;
    mKnobs.clear();
}

void RVDRep::invalidateKnobs() {
    // Remembered before the flag is worked out again: when knobs were showing and none are made
    // now, the canvas still needs an update to take their layers away. Going from none to none
    // asks for nothing.
    const bool were = mKnobsAreShowing;
    // The old knobs go first, so createKnobs runs with an empty list. Of what it answers, only
    // knobs that name this rep as theirs are kept.
    dropKnobs();
    if (shouldCreateKnobs())
        for (Ref<OBObject>& k : createKnobs())
            if (auto* knob = dynamic_cast<RVDKnob*>(k.get()); knob && knob->rep() == this) mKnobs.push_back(std::move(k));
    mKnobsAreShowing = !mKnobs.empty();
    if (were || mKnobsAreShowing)
        if (RVDCanvas* c = canvas()) c->setNeedsRepUpdate();
}

Ref<OBObject> RVDRep::newTrackerForKnob(OBObject* knob) {
    return RVDKnobTracker::makeWithRep_knob(this, dynamic_cast<RVDKnob*>(knob));
}

void RVDRep::sendToSubtree(const std::string& selector, bool onlyIfImplemented) {
    const OBSel sel = obSel(selector);
    // Strong references keep each waiting rep alive even if the selector sent to another one takes
    // it out of the tree.
    std::vector<Ref<RVDRep>> stack{Ref<RVDRep>(this)};
    while (!stack.empty()) {
        Ref<RVDRep> rep = std::move(stack.back());
        stack.pop_back();
        // A rep that does not answer the selector is passed over, but its children are still
        // visited.
        if (!onlyIfImplemented || obRespondsToSelector(rep.get(), sel)) obSend<void>(rep.get(), sel);
        const auto& children = rep->_childReps;
        // Pushed last to first so that they are taken first to last: with children A and B, A and
        // all below it are reached before B. The list is read after the send, so children the
        // selector added are included.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

void RVDRep::recursivelyPerformSelector(const std::string& selector) { sendToSubtree(selector, false); }
void RVDRep::recursivelyPerformSelectorIfImplemented(const std::string& selector) { sendToSubtree(selector, true); }

void RVDRep::obRegister(OBRegistry& r) {
    // Where a public method sends a selector, that selector must be bound to the impl_ method or
    // to a function here. Bound to the public method, it would send to itself without end. Methods
    // such as invalidateKnobs do their work directly and can be bound as they are.
    r.def<RVDRep, OBObject>("RVDRep")
        .factory([] { return Ref<OBObject>(adopt(new RVDRep())); })
        .ivar("mKnobs", &RVDRep::mKnobs, "@\"OBArray\"")
        .ivar("mKnobsAreShowing", &RVDRep::mKnobsAreShowing)
        // An initialiser by name answers the rep it set up, so what is laid over it may go on with it.
        .function("initWithLayout:canvas:", +[](OBObject* self, OBSel, OBObject* layout, OBObject* canvas) -> Ref<OBObject> {
            // An argument of the wrong type becomes null, as does a null one, and leaves the rep
            // without a layout or canvas.
            static_cast<RVDRep*>(self)->impl_initWithLayout_canvas(dynamic_cast<RVDLayout*>(layout), dynamic_cast<RVDCanvas*>(canvas));
            return Ref<OBObject>(self);
        })
        // The surface the rep draws into.
        .function("texture", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<RVDRep*>(self)->layer()); })
        .exposed("layout", &RVDRep::layout)
        .exposed("info", &RVDRep::info)
        .exposed("canvas", &RVDRep::canvas)
        .exposed("parentRep", &RVDRep::parentRep)
        .exposed("setParentRep:", &RVDRep::setParentRep)
        .exposed("childReps", &RVDRep::childReps)
        .dispatched("setChildReps:", &RVDRep::impl_setChildReps)
        .exposed("naturalBounds", &RVDRep::naturalBounds)
        .exposed("convertNaturalPointToUnscaledCanvas:", &RVDRep::convertNaturalPointToUnscaledCanvas)
        .exposed("convertNaturalRectToUnscaledCanvas:", &RVDRep::convertNaturalRectToUnscaledCanvas)
        .exposed("convertNaturalPointFromUnscaledCanvas:", &RVDRep::convertNaturalPointFromUnscaledCanvas)
        .exposed("convertNaturalRectFromUnscaledCanvas:", &RVDRep::convertNaturalRectFromUnscaledCanvas)
        .exposed("frameInUnscaledCanvas", &RVDRep::frameInUnscaledCanvas)
        .exposed("layerFrameInScaledCanvas", &RVDRep::layerFrameInScaledCanvas)
        .exposed("transformToConvertNaturalFromLayerRelative", &RVDRep::transformToConvertNaturalFromLayerRelative)
        .exposed("transformToConvertNaturalToLayerRelative", &RVDRep::transformToConvertNaturalToLayerRelative)
        .exposed("layer", &RVDRep::layer)
        .dispatched("drawInContext:", &RVDRep::impl_drawInContext)
        .exposed("drawLayer:inContext:", &RVDRep::drawLayer_inContext)
        .dispatched("layerOutset", &RVDRep::impl_layerOutset)
        .dispatched("addAdditionalChildLayersToArray:", &RVDRep::impl_addAdditionalChildLayersToArray)
        .dispatched("overlayLayers", &RVDRep::impl_overlayLayers)
        .dispatched("directlyManagesLayerContent", &RVDRep::impl_directlyManagesLayerContent)
        .dispatched("updateFromLayout", &RVDRep::impl_updateFromLayout)
        .dispatched("viewScaleDidChange", &RVDRep::impl_viewScaleDidChange)
        .dispatched("willBeRemoved", &RVDRep::impl_willBeRemoved)
        .dispatched("wasAddedToParent", &RVDRep::impl_wasAddedToParent)
        .dispatched("willBeRemovedFromParent", &RVDRep::impl_willBeRemovedFromParent)
        .dispatched("i_willBeRemoved", &RVDRep::i_willBeRemoved)
        .exposed("replaceContentsFromRep:", &RVDRep::replaceContentsFromRep)
        .dispatched("hitTestOptions", &RVDRep::impl_hitTestOptions)
        .dispatched("containsPoint:withSlop:", &RVDRep::impl_containsPoint_withSlop)
        .dispatched("childRepsForHitTesting", &RVDRep::impl_childRepsForHitTesting)
        .dispatched("hitRep:", &RVDRep::impl_hitRep)
        // Within a gesture's pass (RVDGestureHitTesting): a subtree away from the point is skipped as by hitRep:.
        .function("hitRep:withGesture:passingTest:",
                  +[](OBObject* self, OBSel, GFPoint point, OBObject* gesture, const RVDHitTest& test) -> RVDRep* {
                      auto* rep = static_cast<RVDRep*>(self);
                      if (!RVDIsFinitePoint(point)) return nullptr;
                      RVDCanvas* c = rep->canvas();
                      // The slop is turned into canvas points as in hitRep_withSlop, with the same
                      // fallback to 1, so that both ways of hit testing skip a subtree by the same
                      // rule.
                      const GFFloat reach = RVDGestureHitSlop() / (c && c->viewScale() > 0 ? c->viewScale() : 1);
                      // Other classes always go on to the full test, because they may be hit
                      // outside the culling frame.
                      if (rep->_skipsByFrame && !GFRectContainsPoint(GFRectInset(rep->_hitBounds, -reach, -reach), point))
                          return nullptr;
                      return RVDGestureHitThroughChildren(rep, point, gesture, test);
                  })
        .exposed("isSelected", &RVDRep::isSelected)
        .exposed("hasBeenRemoved", &RVDRep::hasBeenRemoved)
        .exposed("isVisibleOnCanvas", &RVDRep::isVisibleOnCanvas)
        .dispatched("becameSelected", &RVDRep::becameSelected)
        .dispatched("becameNotSelected", &RVDRep::becameNotSelected)
        // A rep is locked when its drawable is.
        .function("isLocked", +[](OBObject* self, OBSel) {
            RVDInfo* info = static_cast<RVDRep*>(self)->info();
            static const OBSel locked = obSel("isLocked");
            // An info need not have the selector, so it is asked first; a rep with no info, or
            // whose info does not answer, counts as unlocked.
            return info && obRespondsToSelector(info, locked) && obSend<bool>(info, locked);
        })
        .exposed("repForSelecting", &RVDRep::repForSelecting)
        // A rep of a drawable can be selected; the canvas's own layouts' reps cannot.
        .function("isSelectable", +[](OBObject* self, OBSel) { return static_cast<RVDRep*>(self)->info() != nullptr; })
        .dispatched("handleSingleTapAtPoint:", &RVDRep::impl_handleTap)
        .dispatched("handleDoubleTapAtPoint:", &RVDRep::impl_handleTap)
        .dispatched("shouldCreateKnobs", &RVDRep::impl_shouldCreateKnobs)
        .dispatched("createKnobs", &RVDRep::impl_createKnobs)
        .dispatched("knobDidMove:toPosition:", &RVDRep::impl_knobDidMove)
        .exposed("knobs", &RVDRep::knobs)
        .exposed("knobForTag:", &RVDRep::knobForTag)
        .dispatched("invalidateKnobs", &RVDRep::invalidateKnobs)
        .exposed("newTrackerForKnob:", &RVDRep::newTrackerForKnob)
        .exposed("recursivelyPerformSelector:", &RVDRep::recursivelyPerformSelector)
        .exposed("recursivelyPerformSelectorIfImplemented:", &RVDRep::recursivelyPerformSelectorIfImplemented);
}
