/*
 * Draws a frame's document, choosing between one backing store and a grid of tiles. Size and zoom
 * changes go through updateContentsScale, which sets the layer's scale and then has updateTiles
 * compare it with the scale wanted; scrolling runs updateTiles alone. Drawing returns through
 * displayLayer and drawLayer_inContext to impl_drawRect, which paints, places the video layers and
 * tells the frame-load delegate. The frame is held weakly, so frame, layout and selection are
 * looked up at each use and may be missing.
 */
#include "platform/web/view/WebDocumentView.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTextInteractionAssistant.h"
#include "platform/ui/UXTextSelectionView.h"
#include "platform/media/OBPlayer.h"
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/editing/WebFrameSelection.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/paint/WebDocumentPainter.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include <algorithm>
#include <cmath>

OB_REGISTERS(WebDocumentView);

WebDocumentView::WebDocumentView() = default;
WebDocumentView::~WebDocumentView() = default;

Ref<WebDocumentView> WebDocumentView::makeWithFrame_webFrame(GFRect frame, WebFrame* webFrame) {
    Ref<WebDocumentView> view = UXView::makeWithFrame<WebDocumentView>(frame);
    view->_webFrame = webFrame;
    view->_textSelectionAssistant = UXTextInteractionAssistant::makeWithView(view.get());  // its selection view goes in
    view->_textSelectionView = view->_textSelectionAssistant->selectionView();
    view->updateContentsScale();
    return view;
}

WebFrame* WebDocumentView::webFrame() const { return _webFrame.lock().get(); }

// Null when the frame or document is gone, or when the document's geometry is not a
// LayoutGeometry; callers must check.
LayoutGeometry* WebDocumentView::geometry() const {
    WebFrame* frame = webFrame();
    ::DOMDocument* document = frame ? frame->DOMDocument() : nullptr;
    return document ? dynamic_cast<LayoutGeometry*>(document->geometry()) : nullptr;
}

void WebDocumentView::setZoomScale(double scale) {
    // Zero, negative and non-finite zooms leave the old one in place; the tile side is later
    // divided by a scale derived from this value.
    if (!std::isfinite(scale) || scale <= 0) return;
    _zoomScale = scale;
    updateContentsScale();
}

// The screen's scale times the zoom, held so the backing store stays within the pixel bound.
void WebDocumentView::updateContentsScale() {
    const GFSize size = bounds().size;
    double scale = UXScreen::mainScreen()->scale() * _zoomScale;
    // Both floors of 1 keep an empty view from dividing by zero. A 320 by 40000 point document at
    // scale 3 is held by its long side: 16383 / 40000 gives about 0.41, far below 3, which is when
    // tiles take over.
    const double area = std::max(1.0, size.width * size.height), side = std::max({1.0, size.width, size.height});
    scale = std::min({scale, std::sqrt(kMaximumPixels / area), kMaximumSide / side});
    // Must come before updateTiles, which reads this scale to decide whether one store is sharp
    // enough.
    layer()->setContentsScale(scale);
    // A new size or scale: every tile draws afresh.
    dropTiles();
    updateTiles();
    setNeedsDisplay();
}

UXScrollView* WebDocumentView::enclosingScroller() const {
    for (UXView* v = superview(); v; v = v->superview())
        if (auto* scroller = dynamic_cast<UXScrollView*>(v)) return scroller;
    return nullptr;
}

void WebDocumentView::visibleRectDidChange() { updateTiles(); }

// The pointers are borrowed from _tiles and last only until a tile is dropped; the order is by
// column, then row.
std::vector<UXLayer*> WebDocumentView::tiles() const {
    std::vector<UXLayer*> held;
    for (const auto& [at, tile] : _tiles) held.push_back(tile.get());
    return held;
}

// The tiles keep their places in the grid and lose only their pixels, so nothing has to be laid
// out again.
void WebDocumentView::discardDrawing() {
    layer()->setContents(nullptr);
    for (auto& [at, tile] : _tiles) {
        tile->setContents(nullptr);
        tile->setNeedsDisplay();
    }
    setNeedsDisplay();
}

void WebDocumentView::dropTiles() {
    for (auto& [at, tile] : _tiles) tile->removeFromSuperlayer();
    _tiles.clear();
}

// Tiles stand in for the one store when it would draw below the screen's scale, and only where the scroller
// shows the document or is a page away from it: a long chapter stays sharp on every page in bounded memory.
void WebDocumentView::updateTiles() {
    UXScrollView* scroller = enclosingScroller();
    const GFRect b = bounds();
    const GFRect shown = scroller ? convertRect_fromView(scroller->bounds(), scroller) : GFRectNull;
    // Grows the shown rect by its own width and height on each side, then clips it to the
    // document. A 320 by 480 window midway down a 320 point wide document gives 320 by 1440.
    const GFRect near = scroller ? GFRectIntersection(GFRectInset(shown, -shown.size.width, -shown.size.height), b) : GFRectNull;
    const bool nearIsEmpty = GFRectIsNull(near) || GFRectIsEmpty(near);
    // The tiles near the page hold at most a share of the one store's pixel bound.
    const double nearArea = nearIsEmpty ? 1 : std::max(1.0, near.size.width * near.size.height);
    // Lowers the scale only when the near area would exceed the tile budget. For 320 by 1440
    // points the limit is sqrt(33554432 / 460800), about 8.5, so a wanted scale of 3 stands.
    const double wanted = std::min(UXScreen::mainScreen()->scale() * _zoomScale, std::sqrt(kMaximumTiledPixels / nearArea));
    // The small factor keeps rounding differences from switching to tiles. On the way back to one
    // store the view must be marked for display, since its own layer was emptied while tiles held
    // the drawing.
    if (!scroller || !(wanted > layer()->contentsScale() * 1.0001) || GFRectIsEmpty(b)) {
        if (!_tiles.empty()) {
            dropTiles();
            setNeedsDisplay();
        }
        _tileScale = 0;
        return;
    }
    // Grid cells are sized by the scale, so after a change the same column and row would name a
    // different part of the document.
    if (wanted != _tileScale) dropTiles();
    _tileScale = wanted;
    // At scale 3 a cell is 1024 / 3, about 341.3 points a side, so row 1 starts that far below the
    // bounds origin. Cells at the document's edge are cut to it.
    const double side = kTilePixels / wanted;
    auto tileRect = [&](int64_t column, int64_t row) {
        const GFRect cell{{b.origin.x + double(column) * side, b.origin.y + double(row) * side}, {side, side}};
        return GFRectIntersection(cell, b);
    };
    // Far tiles go before new ones are made; erase returns the next iterator, so the loop advances
    // only when a tile stays.
    for (auto it = _tiles.begin(); it != _tiles.end();) {
        if (nearIsEmpty || !GFRectIntersectsRect(tileRect(it->first.first, it->first.second), near)) {
            it->second->removeFromSuperlayer();
            it = _tiles.erase(it);
        } else {
            ++it;
        }
    }
    if (nearIsEmpty) return;
    const auto first = [&](double from, double origin) { return int64_t(std::floor((from - origin) / side)); };
    // The ceiling less one leaves out a cell that the range merely touches: with a side of 512,
    // the span 0 to 1024 gives cells 0 and 1, not 2.
    const auto last = [&](double to, double origin) { return int64_t(std::ceil((to - origin) / side)) - 1; };
    for (int64_t row = first(GFRectGetMinY(near), b.origin.y); row <= last(GFRectGetMaxY(near), b.origin.y); ++row)
        for (int64_t column = first(GFRectGetMinX(near), b.origin.x); column <= last(GFRectGetMaxX(near), b.origin.x); ++column) {
            // A tile already held keeps its pixels, so scrolling draws only what has newly come
            // near.
            if (_tiles.count({column, row})) continue;
            const GFRect rect = tileRect(column, row);
            if (GFRectIsNull(rect) || GFRectIsEmpty(rect)) continue;
            Ref<UXLayer> tile = UXLayer::make();
            // With the view as delegate, the tile's display and drawing calls arrive at
            // displayLayer and drawLayer_inContext below.
            tile->setDelegate(this);
            tile->setContentsScale(wanted);
            tile->setFrame(rect);
            // Index 0 puts tiles beneath the other sublayers, such as the video player layers,
            // which would otherwise be covered.
            layer()->insertSublayer_atIndex(tile.get(), 0);
            tile->setNeedsDisplay();
            _tiles[{column, row}] = tile;
        }
    // The one store's drawing is the tiles' now.
    if (layer()->contents()) layer()->setContents(nullptr);
}

// Marking the view dirty reaches the tiles through here: with tiles held, the view's own layer is
// emptied and each tile is marked instead.
void WebDocumentView::displayLayer(UXLayer* layer) {
    if (layer != this->layer()) return layer->displayIntoBackingStore();
    if (_tiles.empty()) return UXView::displayLayer(layer);
    layer->setContents(nullptr);
    for (auto& [at, tile] : _tiles) tile->setNeedsDisplay();
}

void WebDocumentView::drawLayer_inContext(UXLayer* layer, GFContext* context) {
    if (layer == this->layer()) return UXView::drawLayer_inContext(layer, context);
    if (!context) return;
    const GFRect part = layer->frame();
    // Drawing calls out to the frame-load delegate, so this reference keeps the view alive until
    // the context is restored.
    Ref<WebDocumentView> keep(this);
    context->saveGState();
    // Moves the tile's corner to the context's origin: for a tile at (0, 1024), document point (0,
    // 1100) lands at y 76, and drawRect can go on using document coordinates.
    context->translateCTM(-part.origin.x, -part.origin.y);
    UXGraphicsPushContext(context);
    drawRect(part);
    UXGraphicsPopContext();
    context->restoreGState();
}

// A tile comes and goes as the page moves: it never animates.
Ref<OBObject> WebDocumentView::impl_actionForLayer(UXLayer* layer, const std::string& key) {
    if (layer != this->layer()) return Ref<OBObject>(UXLayer::nullAction());
    return obSendSuper<Ref<OBObject>>(this, obClassOf<UXView>(), obSel("actionForLayer:forKey:"), layer, key);
}

void WebDocumentView::documentDidChange() {
    WebFrame* webFrame = this->webFrame();
    WebView* view = webFrame ? webFrame->webView() : nullptr;
    // Its space is the document's, pages that run backwards at negative offsets included.
    if (view && webFrame == view->mainFrame()) {
        const GFRect document{view->scrollOrigin(), view->scrollSize()};
        // Frame and bounds get the same rect, origin included, so view coordinates equal document
        // coordinates. Views of other frames keep their size and are only rescaled and redrawn.
        setFrame(document);
        setBounds(document);
    }
    updateContentsScale();
}

void WebDocumentView::_setSelectedDOMRangeAndUpdateUI(DOMRange* range) {
    WebFrame* frame = webFrame();
    // A range from another document is ignored, as it could be after a navigation; a null range is
    // passed on to the selection.
    if (!frame || (range && range->startContainer()->ownerDocument() != frame->DOMDocument())) return;
    frame->selection().setRange(range);
}

std::vector<GFRect> WebDocumentView::selectionTextRects() const {
    WebFrame* frame = webFrame();
    LayoutGeometry* layout = geometry();
    DOMRange* range = frame && layout ? frame->selection().range() : nullptr;
    if (!range || range->collapsed()) return {};
    return layout->selectionRects(range);
}

void WebDocumentView::impl_drawRect(GFRect rect) {
    GFContext* context = UXGraphicsGetCurrentContext();
    WebFrame* frame = webFrame();
    WebView* view = frame ? frame->webView() : nullptr;
    if (!context || !view) return;
    if (view->drawsBackground() && view->backgroundColor()) {
        context->setFillColor(view->backgroundColor());
        context->fillRect(rect);
    }
    LayoutGeometry* layout = geometry();
    if (!layout) return;
    // The painter is reused while the layout object is the same. Holding a reference to that
    // object means its address cannot be taken by a new layout, so comparing pointers is enough.
    if (!_painter || _paintedGeometry.get() != layout) _painter = std::make_unique<WebDocumentPainter>(layout), _paintedGeometry = Ref<LayoutGeometry>(layout);
    const GFRect drawn = _painter->paint(*context, rect, selectionTextRects());
    updateVideoLayers(layout);
    // The lock holds the delegate through the call, and the runtime is asked first because the
    // message is optional.
    auto held = view->frameLoad().lock();
    if (held && obRespondsToSelector(held.object.get(), obSel("_webthread_webView:tileDidDraw:")))
        held->_webthread_webView_tileDidDraw(view, drawn);
}

// Runs after each paint and matches layers to videos by element, so a video that stays keeps its
// layer and only has its frame and picture refreshed.
void WebDocumentView::updateVideoLayers(LayoutGeometry* layout) {
    std::vector<std::pair<Weak<DOMHTMLMediaElement>, Ref<UXPlayerLayer>>> kept;
    DOMDocument* document = webFrame() ? webFrame()->DOMDocument() : nullptr;
    for (DOMNode* n = document; n; n = n->traverseNext()) {
        auto* video = dynamic_cast<DOMHTMLMediaElement*>(n);
        if (!video || video->localName() != "video" || !video->player()) continue;
        const auto box = layout->boundingBox(video, true);
        if (!box) continue;
        auto it = std::find_if(_videoLayers.begin(), _videoLayers.end(), [&](const auto& v) { return v.first.refersTo(video); });
        Ref<UXPlayerLayer> playerLayer = it != _videoLayers.end() ? it->second : UXPlayerLayer::make();
        if (it == _videoLayers.end()) {
            playerLayer->setPlayer(Ref<OBObject>(static_cast<OBObject*>(video->player())));
            layer()->addSublayer(playerLayer.get());
        }
        playerLayer->setFrame(*box);
        playerLayer->displayLatestFrame();
        kept.emplace_back(Weak<DOMHTMLMediaElement>(video), playerLayer);
    }
    // Layers not carried over are detached: if videos A and B had layers and B now has no box,
    // kept holds A alone and B's layer goes. With no document, all of them go.
    for (auto& [element, playerLayer] : _videoLayers)
        if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.second.get() == playerLayer.get(); }))
            playerLayer->removeFromSuperlayer();
    _videoLayers = std::move(kept);
}

void WebDocumentView::obRegister(OBRegistry& r) {
    // The selector strings must match those sent elsewhere: impl_actionForLayer, for one, passes
    // the same name on to the superclass.
    r.def<WebDocumentView, UXView>("WebDocumentView")
        .ivar("_textSelectionAssistant", &WebDocumentView::_textSelectionAssistant)
        .ivar("_textSelectionView", &WebDocumentView::_textSelectionView)
        .exposed("webFrame", &WebDocumentView::webFrame)
        .exposed("zoomScale", &WebDocumentView::zoomScale)
        .exposed("setZoomScale:", &WebDocumentView::setZoomScale)
        .exposed("_setSelectedDOMRangeAndUpdateUI:", &WebDocumentView::_setSelectedDOMRangeAndUpdateUI)
        .exposed("selectionTextRects", &WebDocumentView::selectionTextRects)
        .exposed("displayLayer:", &WebDocumentView::displayLayer)
        .exposed("drawLayer:inContext:", &WebDocumentView::drawLayer_inContext)
        .dispatched("actionForLayer:forKey:", &WebDocumentView::impl_actionForLayer)
        .dispatched("drawRect:", &WebDocumentView::impl_drawRect);
}
