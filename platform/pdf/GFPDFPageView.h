#pragma once
// The view of one PDF page: renders the page fitted into its bounds, keeps the
// text selection (a drag selects) and the search highlights, and owns the
// annotation controller of the page. In a window its backing store is drawn at
// the scale it is shown at (its screen's scale times the zoom from the view to
// the screen), so a page shown small is drawn with fewer pixels and a page
// zoomed in is drawn sharp once the zoom settles (`redrawAtShownScale`).
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFColor.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/pdf/GFPDFPageViewDelegate.h"
#include "platform/ui/UXView.h"

#include <vector>

class GFPDFAnnotationController;
class GFPDFSelection;
class GFPDFViewPage;
class OBRegistry;
class UXGestureRecognizer;
class UXPanGestureRecognizer;
class UXTapGestureRecognizer;

class GFPDFPageView : public UXView {
public:
    static Ref<GFPDFPageView> makeWithFrame_page(GFRect frame, Ref<GFPDFViewPage> page);

    const Ref<GFPDFViewPage>& page() const noexcept { return _page; }
    void setPage(Ref<GFPDFViewPage> page);
    GFPDFBox displayBox() const noexcept { return _box; }
    void setDisplayBox(GFPDFBox box);
    // What the bounds are filled with before the page is fitted into them: an opaque view's backing store
    // would otherwise show its cleared black beside a page of another shape.
    const Ref<GFColor>& backingColor() const noexcept { return _backingColor; }
    void setBackingColor(Ref<GFColor> color);

    GFPDFPageViewDelegate* delegate() const;
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    GFPDFAnnotationController* annotationController() const { return _annotations.get(); }

    const Ref<GFPDFSelection>& currentSelection() const noexcept { return _selection; }
    void setCurrentSelection(Ref<GFPDFSelection> selection);
    void clearSelection() { setCurrentSelection(nullptr); }
    const std::vector<Ref<GFPDFSelection>>& searchHighlights() const noexcept { return _searchHighlights; }
    void setSearchHighlights(std::vector<Ref<GFPDFSelection>> selections);
    void clearSearchHighlights() { setSearchHighlights({}); }

    // Page space into the view's space (points, y down) and back.
    GFAffineTransform pageToViewTransform() const;
    GFPoint convertPointToPage(GFPoint viewPoint) const;
    GFRect convertRectFromPage(GFRect pageRect) const;

    void handlePan(UXPanGestureRecognizer* pan);
    void handleTap(UXTapGestureRecognizer* tap);

    // The drawing scale's bounds: a floor, and a budget of backing-store pixels (a quarter of the page
    // layer's image limit, 256 MB at four bytes a pixel).
    static constexpr GFFloat minimumDrawingScale = 0.125;
    static constexpr GFFloat maximumBackingPixels = GFFloat(uint64_t(1) << 26);
    // The shown scale bounded for bounds of the size: at least the floor, at most the cap, the page layer's
    // image limits and the pixel budget (the floor wins over a cap below it).
    static GFFloat boundedDrawingScale(GFFloat shown, GFSize bounds, GFFloat cap);
    // The scale the backing store is drawn at now: the shown scale, capped at the screen's scale times the
    // enclosing scroll view's maximum zoom (at least 1); 0 out of a window, where the layer's own is kept.
    GFFloat shownDrawingScale() const;
    // Draws the page again when it is shown at another scale than it was drawn at (a zoom that settled, a
    // new fit); true when it will.
    bool redrawAtShownScale();
    // The layer's backing store is made at the shown scale before the page is drawn into it.
    void displayLayer(UXLayer* layer);

    static void obRegister(OBRegistry&);

protected:
    GFPDFPageView() = default;
    friend class UXView;

private:
    void impl_initWithFrame(GFRect frame);
    void impl_drawRect(GFRect rect);
    void impl_didMoveToSuperview();
    void fillSelection(GFContext* context, const GFPDFSelection& selection) const;

    Ref<GFPDFViewPage> _page;
    GFPDFBox _box = GFPDFBox::Crop;
    Ref<GFColor> _backingColor;
    Ref<GFPDFSelection> _selection;
    std::vector<Ref<GFPDFSelection>> _searchHighlights;
    Ref<GFPDFAnnotationController> _annotations;
    OBWeakDelegate<GFPDFPageViewDelegate> _delegate;
    Ref<UXPanGestureRecognizer> _pan;
    Ref<UXTapGestureRecognizer> _tap;
    GFPoint _dragStart{};
};
