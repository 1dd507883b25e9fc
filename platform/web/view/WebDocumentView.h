#pragma once
// The view a frame's document paints in: as large as the document's scroll
// size, drawn by the layer tree into its backing store at the screen scale
// times the zoom scale (clamped to the drawing layer's pixel bound), over the
// web view's background colour. A document too large for one store at that
// scale, shown in a scroller, is drawn in tiles at the full scale instead:
// only the tiles near what the scroller shows (the page before and after)
// are held. After each drawing the web view's frame-load delegate hears of
// the rect drawn.
#include "platform/ui/UXView.h"
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class DOMHTMLMediaElement;
class DOMRange;
class UXPlayerLayer;
class UXScrollView;
class LayoutGeometry;
class WebDocumentPainter;
class WebFrame;
class UXTextInteractionAssistant;
class UXTextSelectionView;

class WebDocumentView : public UXView {
public:
    static constexpr double kMaximumPixels = double(uint64_t(1) << 28);
    // Half the image side limit: a layer's contents scaled onto the screen are sampled in 16.16 fixed point,
    // so a backing store near 32767 pixels wide composites as nothing (a long chapter at scale 3 went blank).
    static constexpr double kMaximumSide = 16383;

    static Ref<WebDocumentView> makeWithFrame_webFrame(GFRect frame, WebFrame* webFrame);
    ~WebDocumentView() override;
    WebFrame* webFrame() const;
    // Free zoom: the document paints at this many pixels a point more, not a scaled bitmap.
    double zoomScale() const noexcept { return _zoomScale; }
    void setZoomScale(double scale);
    // The document's layout or size changed: take its scroll size and draw again.
    void documentDidChange();
    // The frame's selection: made the range (downstream), and its rects (document coordinates),
    // which paint as a highlight under the text.
    void _setSelectedDOMRangeAndUpdateUI(DOMRange* range);
    // What its scroller shows moved: the tiles near it are made, the far ones let go.
    void visibleRectDidChange();
    // A tile's side in pixels, and what the tiles near the page hold at most (an eighth of the one store's).
    static constexpr double kTilePixels = 1024;
    static constexpr double kMaximumTiledPixels = kMaximumPixels / 8;
    // The tiles held now, each a sublayer at the full scale (none while one store holds the document).
    std::vector<UXLayer*> tiles() const;
    // Lets go of what was drawn (its store, its tiles'): it draws again when next shown.
    void discardDrawing();
    // The view's layer draws the document unless tiles do; a tile draws its part of it.
    void displayLayer(UXLayer* layer);
    void drawLayer_inContext(UXLayer* layer, GFContext* context);
    std::vector<GFRect> selectionTextRects() const;
    UXTextInteractionAssistant* textSelectionAssistant() const noexcept { return _textSelectionAssistant.get(); }
    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    WebDocumentView();
    void impl_drawRect(GFRect rect);
    Ref<OBObject> impl_actionForLayer(UXLayer* layer, const std::string& key);
    void updateContentsScale();
    void updateTiles();
    void dropTiles();
    UXScrollView* enclosingScroller() const;
    // Each video of the document with a player shows through a player layer over its box.
    void updateVideoLayers(LayoutGeometry* layout);
    LayoutGeometry* geometry() const;

    Weak<WebFrame> _webFrame;
    double _zoomScale = 1;
    std::unique_ptr<WebDocumentPainter> _painter;
    // Shows the selection's editing commands over the document.
    Ref<UXTextInteractionAssistant> _textSelectionAssistant;
    // The assistant's selection view, also held here for readers that look for it on the view.
    Ref<UXTextSelectionView> _textSelectionView;
    Ref<LayoutGeometry> _paintedGeometry;  // what the painter paints, kept while it does
    std::vector<std::pair<Weak<DOMHTMLMediaElement>, Ref<UXPlayerLayer>>> _videoLayers;
    // By column and row of the grid from the view's bounds origin, at the scale they draw at.
    std::map<std::pair<int64_t, int64_t>, Ref<UXLayer>> _tiles;
    double _tileScale = 0;
};
