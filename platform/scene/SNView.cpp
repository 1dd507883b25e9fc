/*
 * Renders a scene into an image, either on request or when the view is displayed, with renderFrame
 * as the one path both take. While playing, a display link marks the view as needing display, and
 * the draw that follows renders the frame of the current media time. Each rendered frame also
 * feeds the statistics label and the delegate. Changing the scene resets the point of view, which
 * the renderer and the camera control depend on.
 */
#include "platform/scene/SNView.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/scene/SNCameraControlEventHandler.h"
#include "platform/scene/SNGeometry.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNRenderer.h"
#include "platform/scene/SNScene.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXDisplayLink.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTextLayer.h"
#include "platform/draw/GFColor.h"

#include <unordered_set>

OB_REGISTERS(SNView);

SNView::~SNView() {
    // The handler was given a plain pointer to this view and may be held elsewhere, so it has to
    // let go before the view is gone.
    if (_eventHandler) _eventHandler->detachFromView();
    if (auto link = obCast<UXDisplayLink>(_displayLink)) link->invalidate();
}

void SNView::setScene(Ref<SNScene> scene) {
    if (scene == _scene) return;
    // The old scene is paused while still held; replaced first, it would go on playing with no
    // view to stop it.
    if (_scene && _playing) _scene->pause();
    _scene = std::move(scene);
    if (_scene && _playing) _scene->play();
    SNNode* camera = nullptr;
    if (_scene)
        _scene->rootNode()->enumerateHierarchy([&](SNNode* n) {
            // Returning false ends the walk, so the first camera found wins. With no camera, or no
            // scene, the point of view becomes null.
            if (n->camera()) camera = n;
            return !camera;
        });
    setPointOfView(Ref<SNNode>(camera));
}

void SNView::setPointOfView(Ref<SNNode> node) {
    if (node == _pointOfView) return;
    // The assignment has to sit between the two calls for observers to get the old and new values
    // right. An equal node returned above, so it notifies nobody.
    obWillChangeValueForKey(this, "pointOfView");
    _pointOfView = std::move(node);
    obDidChangeValueForKey(this, "pointOfView");
}

void SNView::play() {
    _playing = true;
    if (_scene) _scene->play();
    // A second play keeps the link it has, so the view is not marked twice per display frame.
    if (!_displayLink) {
        // The link holds its target until invalidated, which pause and destruction do.
        Ref<UXDisplayLink> link = UXDisplayLink::displayLinkWithTarget_selector(this, obSel("_displayLinkFired:"));
        link->addToRunLoop_forMode(OBRunLoop::mainRunLoop(), OBRunLoopCommonModes);
        _displayLink = link;
    }
}

void SNView::pause() {
    _playing = false;
    if (_scene) _scene->pause();
    if (auto link = obCast<UXDisplayLink>(_displayLink)) link->invalidate();
    // Cleared so that the next play makes a new link instead of keeping the invalidated one.
    _displayLink = nullptr;
}

void SNView::displayLinkFired(UXDisplayLink*) { setNeedsDisplay(); }

void SNView::impl_drawRect(GFRect) {
    GFContext* c = UXGraphicsGetCurrentContext();
    if (!c) return;
    if (Ref<GFImage> image = renderFrame(UXCurrentMediaTime())) c->drawImage(bounds(), *image);
}

bool SNView::prepareObject_shouldAbortBlock(OBObject* object, const std::function<bool()>& shouldAbort) {
    SNNode* root = nullptr;
    if (auto* scene = dynamic_cast<SNScene*>(object)) root = scene->rootNode().get();
    else root = dynamic_cast<SNNode*>(object);
    // An object that is neither a scene nor a node has nothing to prepare, which counts as
    // finished and not as aborted.
    if (!root) return true;
    bool aborted = false;
    std::unordered_set<SNGeometry*> seen;
    root->enumerateHierarchy([&](SNNode* n) {
        SNGeometry* g = n->geometry().get();
        // The skips come before the abort block, so it is asked only when there is work. The set
        // stops a geometry shared by several nodes from being tried twice in one pass, even if
        // prepare leaves it unprepared.
        if (!g || g->isPrepared() || !seen.insert(g).second) return true;
        if (shouldAbort && shouldAbort()) {
            aborted = true;
            // Ends the walk. Geometries prepared so far stay prepared, so a later call picks up
            // where this one stopped.
            return false;
        }
        g->prepare();
        return true;
    });
    return !aborted;
}

void SNView::setEventHandler(Ref<SNCameraControlEventHandler> handler) {
    if (handler == _eventHandler) return;
    // The old handler leaves before the new one attaches, so two controls never act on the view at
    // once.
    if (_eventHandler) _eventHandler->detachFromView();
    _eventHandler = std::move(handler);
    if (_eventHandler) _eventHandler->attachToView(this);
}

Ref<GFImage> SNView::renderAtTime(double mediaTime) {
    Ref<GFImage> image = renderFrame(mediaTime);
    // When nothing was rendered, the layer keeps the contents it had.
    if (image) layer()->setContents(image);
    return image;
}

// Goes through renderFrame as well, so this frame is counted and reported to the delegate like the
// others.
Ref<GFImage> SNView::renderInGLRowOrderAtTime(double mediaTime) { return renderFrame(mediaTime, true); }

void SNView::setShowsStatistics(bool shows) {
    if (shows == showsStatistics()) return;
    if (!shows) {
        if (auto label = obCast<UXTextLayer>(_statisticsLayer)) label->removeFromSuperlayer();
        _statisticsLayer = nullptr;
        // Old times are dropped so that the count starts from zero when the label is shown again.
        _frameTimes.clear();
        return;
    }
    Ref<UXTextLayer> label = UXTextLayer::make();
    label->setFrame({{4, 4}, {120, 16}});
    label->setFontSize(11);
    label->setForegroundColor(GFColor::makeGray(1));
    label->setString(OBValue(std::string("0 fps")));
    layer()->addSublayer(label.get());
    _statisticsLayer = label;
}

UXLayer* SNView::statisticsLayer() const { return obCast<UXTextLayer>(_statisticsLayer).get(); }

void SNView::countFrame(double mediaTime) {
    auto label = obCast<UXTextLayer>(_statisticsLayer);
    // Without the label no times are stored, so framesPerSecond stays at 0 while the overlay is
    // off.
    if (!label) return;
    // The window leaves out its far end: at time 10 a frame from 9 is dropped and one from 9.01
    // stays. The frame just added is always inside it, so the label shows at least 1.
    _frameTimes.push_back(mediaTime);
    while (!_frameTimes.empty() && _frameTimes.front() <= mediaTime - 1) _frameTimes.pop_front();
    label->setString(OBValue(std::to_string(_frameTimes.size()) + " fps"));
}

Ref<GFImage> SNView::renderFrame(double mediaTime, bool glRowOrder) {
    static const OBSel didRender = obSel("renderer:didRenderScene:atTime:");
    // Without a scene nothing is counted and the delegate is not told.
    if (!_scene) return nullptr;
    GFRect b = bounds();
    // Sizes are in pixels, with a scale of at least 1: 200 points at scale 2 give 400 pixels, and
    // a fraction of a pixel is cut off.
    double scale = std::max<double>(1, layer()->contentsScale());
    Ref<GFImage> image = SNRenderer::shared().render(_scene.get(), _pointOfView.get(), size_t(b.size.width * scale),
                                                     size_t(b.size.height * scale), backgroundColor().get(), mediaTime,
                                                     glRowOrder);
    countFrame(mediaTime);
    // The delegate is held weakly and its method is optional, so both are checked on each frame.
    if (auto d = _delegate.lock(); d && obRespondsToSelector(d.object.get(), didRender))
        d->renderer_didRenderScene_atTime(this, _scene.get(), mediaTime);
    return image;
}

void SNView::obRegister(OBRegistry& r) {
    // The selector "_displayLinkFired:" must stay spelled as in play, which hands it to the
    // display link.
    r.def<SNView, UXView>("SNView")
        .property("scene", &SNView::scene, &SNView::setScene)
        .exposed("pointOfView", &SNView::pointOfView)
        .exposed("setPointOfView:", &SNView::setPointOfView)
        .exposed("play", &SNView::play)
        .exposed("pause", &SNView::pause)
        .exposed("isPlaying", &SNView::isPlaying)
        .exposed("eventHandler", &SNView::eventHandler)
        .exposed("showsStatistics", &SNView::showsStatistics)
        .exposed("setShowsStatistics:", &SNView::setShowsStatistics)
        .exposed("prepareObject:shouldAbortBlock:", &SNView::prepareObject_shouldAbortBlock)
        .exposed("_displayLinkFired:", &SNView::displayLinkFired)
        .dispatched("drawRect:", &SNView::impl_drawRect);
}
