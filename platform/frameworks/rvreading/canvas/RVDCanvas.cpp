#include "RVDCanvas.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureHitTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <utility>
#include <cmath>

OB_REGISTERS(RVDCanvas);

RVDCanvas::RVDCanvas() = default;

Ref<RVDCanvas> RVDCanvas::make() {
    Ref<RVDCanvas> canvas = adopt(new RVDCanvas());
    canvas->_layoutController = RVDLayoutController::makeWithCanvas(canvas.get());
    Weak<RVDCanvas> weak(canvas.get());
    canvas->_layoutController->setInvalidationHandler([weak] {
        if (Ref<RVDCanvas> c = weak.lock()) c->_repsDirty = true;
    });
    return canvas;
}

RVDCanvas::~RVDCanvas() {
    if (_scrollObservation) OBNotificationCenter::defaultCenter()->removeObserver(_scrollObservation.get());
    for (const Ref<RVDRep>& rep : _topLevelReps) obSend<void>(rep.get(), OB_SEL("i_willBeRemoved"));
}

const std::vector<Ref<RVDInfo>>& RVDCanvas::infosToDisplay() const { return _layoutController->infos(); }

void RVDCanvas::setInfosToDisplay(std::vector<Ref<RVDInfo>> infos) {
    _layoutController->setInfos(std::move(infos));
    _repsDirty = true;
}

void RVDCanvas::setViewScale(GFFloat scale) {
    if (!(scale > 0) || !std::isfinite(scale) || scale == _viewScale) return;
    _viewScale = scale;
    for (RVDRep* rep : std::vector<RVDRep*>(mAllReps)) rep->viewScaleDidChange();
    // The reps' layers moved and grew: the tiles are cut again to their new area.
    _repsDirty = true;
}

void RVDCanvas::setContentsScale(GFFloat scale) {
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const bool changed = scale != _contentsScale;
    _contentsScale = scale;
    if (_layer) _layer->setContentsScale(scale);
    _repsDirty = true;
    if (changed) tellRepsThatAnswer(OB_SEL("screenScaleDidChange"));
}

void RVDCanvas::tellRepsThatAnswer(OBSel selector) {
    // A rep may leave the canvas in its answer: the ones still here are told.
    std::vector<Ref<RVDRep>> reps(mAllReps.begin(), mAllReps.end());
    for (const Ref<RVDRep>& rep : reps)
        if (std::find(mAllReps.begin(), mAllReps.end(), rep.get()) != mAllReps.end() && obRespondsToSelector(rep.get(), selector))
            obSend<void>(rep.get(), selector);
}

void RVDCanvas::viewScrollWillChange() {
    if (_viewScrolling) return;
    _viewScrolling = true;
    tellRepsThatAnswer(OB_SEL("viewScrollWillChange"));
}

void RVDCanvas::viewScrollingEnded() {
    if (!_viewScrolling) return;
    _viewScrolling = false;
    tellRepsThatAnswer(OB_SEL("viewScrollingEnded"));
}

void RVDCanvas::setNeedsRepUpdate() {
    _repsDirty = true;
    static const OBSel sel = obSel("layoutInvalidated");
    if (Ref<OBObject> c = _canvasController.lock(); c && obRespondsToSelector(c.get(), sel)) obSend<void>(c.get(), sel);
}

void RVDCanvas::setCreateRepsForOffscreenLayouts(bool on) {
    if (on == _createRepsForOffscreenLayouts) return;
    _createRepsForOffscreenLayouts = on;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    if (on && _scrollObservation) center->removeObserver(_scrollObservation.get());
    _scrollObservation = nullptr;
    if (!on) {
        Weak<RVDCanvas> weak(this);
        _scrollObservation = center->addObserverForName_object_queue_usingBlock(
            RVDCanvasDidScrollNotification, nullptr, nullptr, [weak](OBNotification* note) {
                Ref<RVDCanvas> c = weak.lock();
                if (c && note && note->object() && note->object() == c->canvasController()) c->p_visibleRectChanged();
            });
    }
    setNeedsRepUpdate();
}

// The visible rect asked of the canvas controller; none known (no controller, nothing on screen yet): every layout.
std::vector<Ref<RVDAbstractLayout>> RVDCanvas::topLevelLayoutsForReps() const {
    std::vector<Ref<RVDAbstractLayout>> layouts = _layoutController->rootLayout()->children();
    static const OBSel visibleSel = obSel("visibleUnscaledRect");
    Ref<OBObject> controller = _canvasController.lock();
    if (_createRepsForOffscreenLayouts || !controller || !obRespondsToSelector(controller.get(), visibleSel)) return layouts;
    const GFRect visible = obSend<GFRect>(controller.get(), visibleSel);
    if (GFRectIsNull(visible) || GFRectIsEmpty(visible)) return layouts;
    std::erase_if(layouts, [&visible](const Ref<RVDAbstractLayout>& l) { return !GFRectIntersectsRect(l->frameForCulling(), visible); });
    return layouts;
}

// A scroll brought a layout into sight or took one out: the reps follow at the next layout.
void RVDCanvas::p_visibleRectChanged() {
    if (_createRepsForOffscreenLayouts || mInLayout || _layoutRunningOnThread) return;
    const std::vector<Ref<RVDAbstractLayout>> wanted = topLevelLayoutsForReps();
    bool same = wanted.size() == _topLevelReps.size();
    for (size_t i = 0; same && i < wanted.size(); ++i) same = _topLevelReps[i]->layout() == wanted[i].get();
    if (!same) setNeedsRepUpdate();
}

bool RVDCanvas::needsLayout() const { return _repsDirty || _layoutController->needsValidation(); }

void RVDCanvas::layoutIfNeeded() {
    if (mInLayout || !needsLayout()) return;
    mInLayout = true;
    _layoutController->validateLayouts();
    // Through the runtime, so what is laid over the canvas hears every update, registration and removal.
    obSend<bool>(this, OB_SEL("p_updateRepsFromLayouts"));
    mInLayout = false;
}

void RVDCanvas::updateRepsFromLayouts() {
    if (mInLayout) return;
    mInLayout = true;
    obSend<bool>(this, OB_SEL("p_updateRepsFromLayouts"));
    mInLayout = false;
}

void RVDCanvas::recreateAllLayoutsAndReps() {
    std::vector<Ref<RVDInfo>> infos = infosToDisplay();
    setInfosToDisplay({});
    layoutIfNeeded();
    setInfosToDisplay(std::move(infos));
}

void RVDCanvas::setLayoutRunningOnThread(bool running) {
    _layoutRunningOnThread = running;
    if (running) return;
    if (_layer) _layer->displayDeferredTiles();
}

RVDRep* RVDCanvas::repForLayout(const RVDLayout* layout) const {
    auto it = _repsByLayout.find(layout);
    return it == _repsByLayout.end() ? nullptr : it->second;
}

RVDRep* RVDCanvas::repForInfo(const RVDInfo* info) const { return repForLayout(_layoutController->layoutForInfo(info)); }

void RVDCanvas::i_registerRep(RVDRep* rep) {
    if (!rep || !rep->layout()) return;
    RVDRep*& slot = _repsByLayout[rep->layout()];
    if (slot && slot != rep) std::erase(mAllReps, slot);
    if (slot != rep) mAllReps.push_back(rep);
    slot = rep;
}
void RVDCanvas::i_unregisterRep(RVDRep* rep) {
    if (!rep) return;
    std::erase(mAllReps, rep);
    auto it = _repsByLayout.find(rep->layout());
    if (it != _repsByLayout.end() && it->second == rep) _repsByLayout.erase(it);
}

std::vector<Ref<RVDRep>> RVDCanvas::repsForLayouts(RVDRep* parent, const std::vector<Ref<RVDAbstractLayout>>& layouts) {
    std::vector<Ref<RVDRep>> out;
    for (const Ref<RVDAbstractLayout>& node : layouts) {
        auto* layout = dynamic_cast<RVDLayout*>(node.get());
        if (!layout) continue;
        Ref<RVDRep> rep(repForLayout(layout));
        if (rep && rep->parentRep() != parent) rep = nullptr;  // moved: made again under its new parent
        if (!rep) {
            rep = RVDRep::newRepForLayout_canvas(layout, this);
            if (!rep) continue;
            obSend<void>(this, OB_SEL("i_registerRep:"), rep.get());
        }
        out.push_back(rep);
    }
    return out;
}

namespace {
// A rep may show only some of its layout's children (a tall page only those in sight): it names them.
std::vector<Ref<RVDAbstractLayout>> childLayoutsForRep(RVDRep* rep) {
    static const OBSel chosen = obSel("layoutsForChildReps");
    if (obRespondsToSelector(rep, chosen)) return obSend<std::vector<Ref<RVDAbstractLayout>>>(rep, chosen);
    return rep->layout()->children();
}

struct HostedSubtree {
    RVDRep* rep;
    RVDLayerAndSubviewHosting* host;
};

// Pre-order; a rep's additional layers and overlays come after its whole subtree, over the tiles,
// with the layers of reps that set their own contents. With hosted, a rep that has a host of its
// own (other than hostRoot, the rep whose host is being filled) is left out with its subtree and
// named there instead; a host that is itself a layer (a container around the rep) shows in its place.
void collectRepLayers(const std::vector<Ref<RVDRep>>& roots, std::vector<Ref<UXLayer>>& tiled,
                      std::vector<Ref<UXLayer>>& above, std::vector<HostedSubtree>* hosted, const RVDRep* hostRoot = nullptr) {
    struct Step { Ref<RVDRep> rep; bool after; };
    std::vector<Step> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, false});
    while (!stack.empty()) {
        Step step = std::move(stack.back());
        stack.pop_back();
        if (step.after) {
            step.rep->addAdditionalChildLayersToArray(&above);
            for (const Ref<UXLayer>& overlay : step.rep->overlayLayers()) above.push_back(overlay);
            if (step.rep->knobsAreShowing())
                for (const Ref<OBObject>& k : step.rep->knobs())
                    if (auto* knob = dynamic_cast<RVDKnob*>(k.get())) {
                        knob->updateLayerPosition();
                        above.emplace_back(knob->layer());
                    }
            continue;
        }
        if (hosted && step.rep.get() != hostRoot)
            if (RVDLayerAndSubviewHosting* host = RVDLayerAndSubviewHostOfRep(step.rep.get())) {
                hosted->push_back({step.rep.get(), host});
                if (auto* container = dynamic_cast<UXLayer*>(host)) above.emplace_back(container);
                continue;
            }
        (step.rep->directlyManagesLayerContent() ? above : tiled).emplace_back(step.rep->layer());
        stack.push_back({step.rep, true});
        const auto& children = step.rep->childReps();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, false});
    }
}

// A rep that sets its own contents and has children (a page and its background) is their backdrop:
// over the tiles it would hide what its children draw into them. What lies below the reps stays below
// every layer a rep adds, even one the rep puts behind its own drawing (a text's highlights): it draws
// at the floor depth, in its order.
void moveBackdropsBelow(std::vector<Ref<UXLayer>>& below, std::vector<Ref<UXLayer>>& above) {
    const auto backdrops = std::stable_partition(above.begin(), above.end(), [](const Ref<UXLayer>& l) {
        auto* rep = dynamic_cast<RVDRep*>(l->delegate());
        return rep && rep->layer() == l.get() && !rep->childReps().empty();
    });
    below.insert(below.end(), above.begin(), backdrops);
    above.erase(above.begin(), backdrops);
    for (const Ref<UXLayer>& l : below) l->setZPosition(RVDCanvasBelowRepsZPosition);
}
}  // namespace

// Reps no longer among a parent's (or the top's) leave the canvas, then hear they left their parent.
void RVDCanvas::removeDeparted(const std::vector<Ref<RVDRep>>& was, const std::vector<Ref<RVDRep>>& now) {
    for (const Ref<RVDRep>& old : std::vector<Ref<RVDRep>>(was))
        if (std::find(now.begin(), now.end(), old) == now.end()) {
            obSend<void>(old.get(), OB_SEL("i_willBeRemoved"));
            old->willBeRemovedFromParent();
        }
}

void RVDCanvas::announceArrived(const std::vector<Ref<RVDRep>>& was, const std::vector<Ref<RVDRep>>& now) {
    for (const Ref<RVDRep>& rep : now)
        if (std::find(was.begin(), was.end(), rep) == was.end()) rep->wasAddedToParent();
}

bool RVDCanvas::p_updateRepsFromLayouts() {
    const bool changed = _repsDirty;
    _repsDirty = false;
    // Top-level reps first, then each rep's children from its layout's, with an explicit stack.
    std::vector<Ref<RVDRep>> top = repsForLayouts(nullptr, topLevelLayoutsForReps());
    removeDeparted(_topLevelReps, top);
    std::vector<Ref<RVDRep>> before = std::exchange(_topLevelReps, top);
    announceArrived(before, top);
    std::vector<Ref<RVDRep>> stack(top.rbegin(), top.rend());
    while (!stack.empty()) {
        Ref<RVDRep> rep = std::move(stack.back());
        stack.pop_back();
        std::vector<Ref<RVDRep>> children = repsForLayouts(rep.get(), childLayoutsForRep(rep.get()));
        removeDeparted(rep->childReps(), children);
        std::vector<Ref<RVDRep>> earlier = rep->childReps();
        rep->setChildReps(children);
        announceArrived(earlier, children);
        rep->updateFromLayout();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    std::vector<Ref<UXLayer>> tiled, above;
    collectLayers(tiled, above);
    std::vector<Ref<UXLayer>> below = _layersUnder;
    moveBackdropsBelow(below, above);
    above.insert(above.end(), _layersOver.begin(), _layersOver.end());
    tilingLayer()->setTiledLayers(std::move(tiled));
    tilingLayer()->setLayersBelowTiles_aboveTiles(std::move(below), std::move(above));
    return changed;
}

void RVDCanvas::collectLayers(std::vector<Ref<UXLayer>>& tiled, std::vector<Ref<UXLayer>>& above) {
    std::vector<HostedSubtree> hosted;
    collectRepLayers(_topLevelReps, tiled, above, &hosted);
    // A hosted subtree shows in its host's tiling layer alone, drawn there on the same terms as here; hosts
    // inside it (containers around reps) join the list. Each rep is hosted once, so this ends.
    for (size_t i = 0; i < hosted.size(); ++i) {
        const HostedSubtree subtree = hosted[i];
        std::vector<Ref<UXLayer>> hostTiled, hostAbove, hostBelow;
        collectRepLayers({Ref<RVDRep>(subtree.rep)}, hostTiled, hostAbove, &hosted, subtree.rep);
        moveBackdropsBelow(hostBelow, hostAbove);
        RVDTilingHostingLayer* layer = subtree.host->topLevelTilingLayer();
        if (!layer) continue;
        Weak<RVDCanvas> weak(this);
        layer->setCanDrawTiles([weak] {
            Ref<RVDCanvas> c = weak.lock();
            return !c || !c->_layoutRunningOnThread;
        });
        layer->setContentsScale(_contentsScale);
        layer->setTiledLayers(std::move(hostTiled));
        layer->setLayersBelowTiles_aboveTiles(std::move(hostBelow), std::move(hostAbove));
    }
}

RVDRep* RVDCanvas::hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture,
                                                  const std::function<bool(RVDRep*)>& test) {
    return RVDGestureHitReps(_topLevelReps, point, gesture, test);
}

RVDRep* RVDCanvas::hitRep(GFPoint point) {
    for (auto it = _topLevelReps.rbegin(); it != _topLevelReps.rend(); ++it)
        if (RVDRep* hit = (*it)->hitRep(point)) return hit;
    return nullptr;
}

GFPoint RVDCanvas::convertBoundsToUnscaledPoint(GFPoint p) const { return {p.x / _viewScale, p.y / _viewScale}; }
GFPoint RVDCanvas::convertUnscaledToBoundsPoint(GFPoint p) const { return {p.x * _viewScale, p.y * _viewScale}; }
GFRect RVDCanvas::convertBoundsToUnscaledRect(GFRect r) const {
    return GFRectApplyAffineTransform(r, GFAffineTransformMakeScale(1 / _viewScale, 1 / _viewScale));
}
GFRect RVDCanvas::convertUnscaledToBoundsRect(GFRect r) const {
    return GFRectApplyAffineTransform(r, GFAffineTransformMakeScale(_viewScale, _viewScale));
}

GFRect RVDCanvas::unscaledContentBounds() const {
    GFRect out = GFRectNull;
    for (const Ref<RVDAbstractLayout>& layout : _layoutController->rootLayout()->children())
        out = GFRectUnion(out, layout->frameForCulling());
    return out;
}

void RVDCanvas::setUnscaledSize(GFSize size) {
    const auto usable = [](GFFloat v) { return std::isfinite(v) && v > 0 ? v : GFFloat(0); };
    const GFSize next{usable(size.width), usable(size.height)};
    if (next.width == _unscaledSize.width && next.height == _unscaledSize.height) return;
    _unscaledSize = next;
    setNeedsRepUpdate();  // the canvas controller sizes its views at the next layout
}

UXLayer* RVDCanvas::canvasLayer() { return tilingLayer(); }

RVDTilingHostingLayer* RVDCanvas::tilingLayer() {
    if (!_layer) {
        _layer = RVDTilingHostingLayer::make();
        _layer->setContentsScale(_contentsScale);
        Weak<RVDCanvas> weak(this);
        _layer->setScrollViewProvider([weak]() -> UXScrollView* {
            Ref<RVDCanvas> c = weak.lock();
            auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
            return icc ? icc->scrollView() : nullptr;
        });
        // A worker validating the layouts may be changing what the reps draw: tiles wait for it.
        _layer->setCanDrawTiles([weak] {
            Ref<RVDCanvas> c = weak.lock();
            return !c || !c->_layoutRunningOnThread;
        });
    }
    return _layer.get();
}

void RVDCanvas::i_repNeedsDisplay(RVDRep* rep) {
    if (!rep || !rep->_layer) return;
    RVDLayerAndSubviewHosting* host = RVDLayerAndSubviewHostForRep(rep);
    RVDTilingHostingLayer* layer = host ? host->topLevelTilingLayer() : _layer.get();
    if (layer) layer->setNeedsDisplayInTiledRect(
        GFRectApplyAffineTransform(rep->_layer->bounds(), RVDTilingHostingLayer::transformToHost(rep->_layer.get())));
}

void RVDCanvas::setAdditionalLayersUnderReps_overReps(std::vector<Ref<UXLayer>> under, std::vector<Ref<UXLayer>> over) {
    _layersUnder = std::move(under);
    _layersOver = std::move(over);
    _repsDirty = true;
}

void RVDCanvas::drawInContext(GFContext* context) {
    if (!context) return;
    layoutIfNeeded();
    canvasLayer()->renderInContext(context);
}

void RVDCanvas::obRegister(OBRegistry& r) {
    r.def<RVDCanvas, OBObject>("RVDCanvas")
        .exposed("invalidateLayers", &RVDCanvas::invalidateLayers)
        // Every rep on the canvas, top-level or not, in the order they were made.
        .function("allReps", +[](OBObject* self, OBSel) {
            std::vector<Ref<OBObject>> reps;
            for (RVDRep* rep : static_cast<RVDCanvas*>(self)->mAllReps) reps.emplace_back(rep);
            return reps;
        })
        // Asked by the layout controller once no layout above the asking one conforms: the canvas
        // controller's own answer (its delegate's), so page layouts find a host provider there.
        .function("delegateConformingToProtocol:", +[](OBObject* self, OBSel, std::string protocol) -> OBObject* {
            Ref<OBObject> controller(static_cast<RVDCanvas*>(self)->canvasController());
            auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(controller.get());
            return icc ? icc->ancestorRepOfRep_orDelegateConformingToProtocol(nullptr, protocol) : nullptr;
        })
        // A layout joined the canvas: its controller's delegate hears "interactiveCanvasController:layoutRegistered:".
        .function("layoutRegistered:", +[](OBObject* self, OBSel, OBObject* layout) {
            static const OBSel ask = obSel("interactiveCanvasController:layoutRegistered:");
            Ref<OBObject> controller(static_cast<RVDCanvas*>(self)->canvasController());
            auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(controller.get());
            OBObject* d = icc ? icc->delegate() : nullptr;
            if (d && obRespondsToSelector(d, ask)) obSend<void>(d, ask, controller.get(), layout);
        })
        .factory([] { return Ref<OBObject>(RVDCanvas::make()); })
        .ivar("mInLayout", &RVDCanvas::mInLayout)
        .ivar("mAllReps", &RVDCanvas::mAllReps)
        .exposed("accessController", &RVDCanvas::accessController)
        .exposed("canvasController", &RVDCanvas::canvasController)
        .exposed("convertBoundsToUnscaledPoint:", &RVDCanvas::convertBoundsToUnscaledPoint)
        .exposed("convertUnscaledToBoundsPoint:", &RVDCanvas::convertUnscaledToBoundsPoint)
        .exposed("convertBoundsToUnscaledRect:", &RVDCanvas::convertBoundsToUnscaledRect)
        .exposed("convertUnscaledToBoundsRect:", &RVDCanvas::convertUnscaledToBoundsRect)
        .exposed("delegate", &RVDCanvas::delegate)
        .dispatched("i_registerRep:", &RVDCanvas::i_registerRep)
        .dispatched("i_unregisterRep:", &RVDCanvas::i_unregisterRep)
        .exposed("layoutController", &RVDCanvas::layoutController)
        .dispatched("p_updateRepsFromLayouts", &RVDCanvas::p_updateRepsFromLayouts)
        .exposed("topLevelReps", &RVDCanvas::topLevelReps)
        .exposed("viewScale", &RVDCanvas::viewScale)
        .exposed("contentsScale", &RVDCanvas::contentsScale)
        .exposed("isCanvasInteractive", &RVDCanvas::isCanvasInteractive)
        .exposed("infosToDisplay", &RVDCanvas::infosToDisplay)
        .exposed("setInfosToDisplay:", &RVDCanvas::setInfosToDisplay)
        .exposed("layoutIfNeeded", &RVDCanvas::layoutIfNeeded)
        .exposed("recreateAllLayoutsAndReps", &RVDCanvas::recreateAllLayoutsAndReps)
        .exposed("unscaledSize", &RVDCanvas::unscaledSize)
        .exposed("setUnscaledSize:", &RVDCanvas::setUnscaledSize)
        .exposed("createRepsForOffscreenLayouts", &RVDCanvas::createRepsForOffscreenLayouts)
        .exposed("setCreateRepsForOffscreenLayouts:", &RVDCanvas::setCreateRepsForOffscreenLayouts)
        .exposed("repForLayout:", &RVDCanvas::repForLayout)
        .exposed("hitRep:", &RVDCanvas::hitRep);
}
