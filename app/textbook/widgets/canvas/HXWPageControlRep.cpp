/*
 * On updateFromLayout the count and current page are taken from the layout and kept as either dot
 * indicators or one text label, each dropped when the other comes in. The later request for child
 * layers positions whichever is there, and hit testing reads the dots where that placement last
 * left them. A press moves a highlight while it lasts and at its end writes the new page to the
 * layout alone; the dots follow with the next updateFromLayout.
 */
#include "app/textbook/widgets/canvas/HXWPageControlRep.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"
#include "app/textbook/widgets/canvas/HXWPageControlDelegate.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPageIndicator.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTransform3D.h"

#include <cmath>

OB_REGISTERS(HXWPageControlRep);

namespace {
// Rounds to whole device pixels: 10.3 at scale 2 becomes 21 / 2 = 10.5. A scale of 0 or less
// rounds to whole points and avoids the division.
GFFloat roundForScale(GFFloat v, GFFloat scale) { return scale > 0 ? std::round(v * scale) / scale : std::round(v); }
}  // namespace

// Half the diameter as corner radius turns the square bounds into a circle, 4 for a dot of 8. The
// position is left to placeDots.
Ref<UXLayer> HXWPageControlRep::dotLayerUsingColor_diameter(GFColor* color, GFFloat diameter) {
    Ref<UXLayer> dot(RVDNoDefaultImplicitActionLayer::make());
    dot->setMasksToBounds(true);
    dot->setBackgroundColor(Ref<GFColor>(color));
    dot->setCornerRadius(diameter * 0.5);
    dot->setBounds({{0, 0}, {diameter, diameter}});
    return dot;
}

// Null when there is no layout or it is of another class; callers that may run then have to check.
HXWPageControlLayout* HXWPageControlRep::pageLayout() const { return dynamic_cast<HXWPageControlLayout*>(layout()); }

bool HXWPageControlRep::textMode() const {
    HXWPageControlLayout* l = pageLayout();
    return l && (l->numberOfPages() > kMostDots || l->forceTextOnly());
}

// The delegate hears of the change before the layers are invalidated. The placement that follows
// passes the new highlight on through the restyle message in placeDots.
void HXWPageControlRep::setHighlightedPageIndex(uint64_t index) {
    if (index == _highlightedPageIndex) return;
    const uint64_t old = _highlightedPageIndex;
    _highlightedPageIndex = index;
    static const OBSel sel = obSel("pageControl:didChangeHighlightedFromPageIndex:toPageIndex:");
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, sel)) obSend<void>(d, sel, static_cast<OBObject*>(this), old, index);
    invalidateLayers();
}

UXLayer* HXWPageControlRep::layerForState_pageIndex(int64_t state, uint64_t page) {
    static const OBSel perPage = obSel("pageControl:layerForState:pageIndex:");
    OBObject* d = delegate();
    const bool byPage = d && obRespondsToSelector(d, perPage);
    // Cached per page even when the delegate makes them per state alone: one layer shows in one place only, so
    // dots sharing one would all stand where the last was put.
    Ref<UXLayer>& slot = _cachedLayers[page][state];
    // Only a layer that exists counts as cached. A null answer leaves the slot empty, and the
    // delegate is asked again at the next call.
    if (slot) return slot.get();
    OBObject* self = this;
    // The slot is a reference into nested maps, whose entries stay in place when others are added,
    // so it remains valid if the delegate's answer leads to further lookups here.
    slot = byPage ? obSend<Ref<UXLayer>>(d, perPage, self, state, page)
                  : hxwAsk<Ref<UXLayer>>(d, "pageControl:layerForState:", self, state);
    return slot.get();
}

// Brings the indicators to the given count and current page, touching just the two dots whose
// state changes. Going from page 3 to 2 gives indicator 3 its normal layer back and indicator 2
// its current one.
void HXWPageControlRep::showDots(uint64_t pages, uint64_t current) {
    if (_textIndicator) {
        _textIndicator = nullptr;
        _currentPage = OBNotFound;
    }
    // New indicators all begin with their normal layer, so _currentPage is reset too. Otherwise an
    // unchanged current page would return below and its dot would never get the current look.
    if (_indicators.size() != pages) {
        _indicators.clear();
        _currentPage = OBNotFound;
        for (uint64_t i = 0; i < pages; ++i) _indicators.push_back(HXWPageIndicator::makeWithLayer(layerForState_pageIndex(0, i)));
    }
    if (current == _currentPage) return;
    // The size checks also cover OBNotFound and a current page past the count: no dot is marked
    // then.
    if (_currentPage < _indicators.size()) _indicators[_currentPage]->setLayer(layerForState_pageIndex(0, _currentPage));
    _currentPage = current;
    if (_currentPage < _indicators.size()) _indicators[_currentPage]->setLayer(layerForState_pageIndex(1, _currentPage));
}

// The label is made once and kept while text mode lasts, so the delegate is asked for font and
// colour just at its creation; the string is set on every call.
void HXWPageControlRep::showText(uint64_t pages, uint64_t current) {
    if (!_indicators.empty()) {
        _indicators.clear();
        _currentPage = OBNotFound;
    }
    if (!_textIndicator) {
        _textIndicator = HXWLabelLayer::make();
        RVDCanvas* c = canvas();
        _textIndicator->setContentsScale(c ? c->contentsScale() : 1);
        OBObject* self = this;
        Ref<OBObject> font = hxwAsk<Ref<OBObject>>(delegate(), "pageControlCreateFont:", self);
        if (auto* f = dynamic_cast<GFFont*>(font.get())) _textIndicator->setFontName(f->name());
        // The size without zoom; it is multiplied by the view scale each time the label is placed.
        _textIndicator->setFontSize(kTextSize);
        _textIndicator->setTextColor(hxwAsk<Ref<GFColor>>(delegate(), "pageControlTextColor:", self).get());
        _textIndicator->setHorizontalAlignment(1);
        _textIndicator->setVerticalAlignment(1);
        _textIndicator->setVerticalAlignmentRule(1);
    }
    // The count too: a text kept while only the count changed would name the wrong total.
    _currentPage = current;
    const std::string format = HXLocalizedString("%lu of %lu");
    // Pages count from 0 inside and from 1 for the reader: page 2 of 11 reads "3 of 11", and no
    // current page reads "0 of 11". The cast keeps both arguments the same unsigned type for the
    // format.
    _textIndicator->setString(obStringWithFormat(format, uint64_t(current == OBNotFound ? 0 : current + 1), pages));
}

void HXWPageControlRep::impl_updateFromLayout() {
    // The superclass does its part first, and it runs even when the layout is not a page
    // control's.
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("updateFromLayout"));
    HXWPageControlLayout* l = pageLayout();
    if (!l) return;
    if (textMode()) showText(l->numberOfPages(), l->currentPage());
    else showDots(l->numberOfPages(), l->currentPage());
}

// Lays the dots out as one centred row, working in unscaled control units and multiplying by the
// view scale only when a position is set. The caller has checked that pageLayout() is not null.
void HXWPageControlRep::placeDots(std::vector<Ref<UXLayer>>* layers) {
    RVDCanvas* c = canvas();
    const GFFloat s = c ? c->viewScale() : 1, contents = c ? c->contentsScale() : 1;
    // Page 0's normal layer gives the size for all normal dots, and below its current layer gives
    // the size of the current one, whichever page that is.
    UXLayer* first = _indicators.empty() ? nullptr : layerForState_pageIndex(0, 0);
    const GFSize dot = first ? first->bounds().size : GFSize{0, 0};
    const GFFloat g = pageLayout()->spacing();
    const size_t k = _indicators.size();
    // There is one gap fewer than dots: three dots of 8 with a spacing of 10 take 24 + 20 = 44.
    GFFloat total = dot.width * GFFloat(k) + (k >= 2 ? g * GFFloat(k - 1) : 0);
    // The current dot may be wider than the rest, so the difference is added once to keep the row
    // centred.
    if (k >= 1 && _currentPage != OBNotFound)
        if (UXLayer* current = layerForState_pageIndex(1, 0)) total += current->bounds().size.width - dot.width;
    const GFSize frame = layout()->geometry()->frame().size;
    // For a width of 200 and a row of 44 this is 78, so the dots start at 78, 96 and 114. A row
    // wider than the control gives a negative start and sticks out on both sides.
    GFFloat x = std::floor(float((frame.width - total) * 0.5));
    // The canvas shows added layers beside the rep's own, in the scaled canvas.
    const GFPoint origin = layerFrameInScaledCanvas().origin;
    static const OBSel restyle = obSel("pageControl:updateLayer:forHighlight:");
    OBObject* d = delegate();
    for (size_t i = 0; i < k; ++i) {
        UXLayer* layer = _indicators[i]->layer();
        if (!layer) continue;
        const GFSize own = layer->bounds().size;
        const GFPoint p{roundForScale(s * x, contents), roundForScale(s * (frame.height - own.height) * 0.5, contents)};
        layer->setPosition({origin.x + p.x + dot.width * s * 0.5, origin.y + p.y + dot.height * s * 0.5});
        // Zoom is applied as a transform and the bounds keep their unscaled size. The widths read
        // here therefore add up in control units, and nearestIndicator multiplies them by the
        // scale itself.
        layer->setTransform(UXTransform3DMakeScale(s, s, 1));
        // Sent for each placed dot and not just the highlighted one, so the delegate can also take
        // an old highlight off again.
        if (d && obRespondsToSelector(d, restyle)) obSend<void>(d, restyle, static_cast<OBObject*>(this), layer, i == _highlightedPageIndex);
        layers->emplace_back(layer);
        // The step uses this layer's own width, so a wider current dot pushes the later ones
        // along.
        x += g + own.width;
    }
}

void HXWPageControlRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    if (!layers || !pageLayout()) return;
    if (_textIndicator) {
        RVDCanvas* c = canvas();
        _textIndicator->setFrame(layerFrameInScaledCanvas());
        // Unlike the dots, the text is not transformed: its font grows with the zoom, 14 becoming
        // 28 at scale 2, inside a frame that is already scaled.
        _textIndicator->setFontSize(kTextSize * (c ? c->viewScale() : 1));
        _textIndicator->layoutIfNeeded();
        layers->emplace_back(_textIndicator.get());
        return;
    }
    placeDots(layers);
}

// The dot whose centre is nearest the point (in the rep's layer), among those within half a dot and a gap of it.
uint64_t HXWPageControlRep::nearestIndicator(GFPoint point) const {
    const GFPoint origin = layerFrameInScaledCanvas().origin;
    RVDCanvas* c = canvas();
    const GFFloat s = c ? c->viewScale() : 1;
    const GFFloat g = pageLayout() ? pageLayout()->spacing() : 0;
    uint64_t best = OBNotFound;
    GFFloat bestDistance = INFINITY;
    for (size_t i = 0; i < _indicators.size(); ++i) {
        UXLayer* layer = _indicators[i]->layer();
        if (!layer) continue;
        const GFPoint centre{layer->position().x - origin.x, layer->position().y - origin.y};
        // Only the horizontal distance rules a dot out. At scale 1 a dot of 8 with a gap of 10
        // reaches 9 to each side, and as centres are 18 apart the reaches of neighbours meet.
        if (std::fabs(centre.x - point.x) > (layer->bounds().size.width * s + g) * 0.5) continue;
        // Squared distances order the dots just as real ones would, so no root is needed. At a tie
        // the earlier dot stays, since only a smaller distance replaces it.
        const GFFloat dx = centre.x - point.x, dy = centre.y - point.y, distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

uint64_t HXWPageControlRep::tapTarget(RVDGesture* gesture) const {
    const GFPoint natural = gesture->naturalLocationForRep(const_cast<HXWPageControlRep*>(this));
    // Brings the touch into the rep's layer space, the one nearestIndicator and the centre below
    // use after taking the layer frame's origin off.
    const GFPoint point = GFPointApplyAffineTransform(natural, transformToConvertNaturalToLayerRelative());
    if (_pageDirectlyToIndex) return nearestIndicator(point);
    HXWPageControlLayout* l = pageLayout();
    const uint64_t c = l->currentPage(), n = l->numberOfPages();
    // With no current page, or one past the count, there is no dot to step from, so a tap goes to
    // the first page.
    if (c == OBNotFound || c >= n) return 0;
    const bool wrap = l->wrapEnabled();
    if (c < _indicators.size() && _indicators[c]->layer()) {
        const GFFloat centre = _indicators[c]->layer()->position().x - layerFrameInScaledCanvas().origin.x;
        // With 3 pages, a tap right of page 2 gives 0 with wrap and 2 without. Returning the
        // current page means no change, which changeToPageAtIndex ignores.
        if (point.x > centre) return c + 1 < n ? c + 1 : (wrap ? 0 : c);
    }
    // Reached by a tap on the centre line or left of it, and also when the current dot has no
    // layer to compare with. From page 0 of 3 it gives 2 with wrap and 0 without.
    return c > 0 ? c - 1 : (wrap ? n - 1 : 0);
}

void HXWPageControlRep::changeToPageAtIndex(uint64_t page) {
    HXWPageControlLayout* l = pageLayout();
    if (!l || page == l->currentPage()) return;
    // Read before the layout is changed, because the delegate is told both the old and the new
    // page.
    const uint64_t old = l->currentPage();
    l->setCurrentPage(page);
    static const OBSel sel = obSel("pageControl:didChangeInteractivelyFromPageIndex:toPageIndex:");
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, sel)) obSend<void>(d, sel, static_cast<OBObject*>(this), old, page);
}

bool HXWPageControlRep::interactionEnabled() {
    static const OBSel sel = obSel(HXWControlIsInteractionEnabledForRep);
    OBObject* host = controlHostRep();
    // Interaction counts as enabled when there is no host or the host does not answer the
    // question; only an explicit no turns it off.
    return !host || !obRespondsToSelector(host, sel) ||
           obSend<bool>(host, sel, static_cast<OBObject*>(layout()), static_cast<OBObject*>(this));
}

// The null checks come before the uses of the gesture and layout, and the host is asked last, once
// everything else allows the press.
bool HXWPageControlRep::canHandleGesture(RVDGesture* gesture) {
    HXWPageControlLayout* l = pageLayout();
    return gesture && l && gesture->gestureKind() == RVWPImmediatePress && !textMode() && l->numberOfPages() > 0 &&
           interactionEnabled();
}

bool HXWPageControlRep::handleGesture(RVDGesture* gesture) {
    if (!canHandleGesture(gesture)) return false;
    Ref<HXWPageControlRep> hold(this);  // the delegate may take the control away
    const GFPoint natural = gesture->naturalLocationForRep(this);
    const GFPoint point = GFPointApplyAffineTransform(natural, transformToConvertNaturalToLayerRelative());
    switch (gesture->gestureState()) {
    case RVDGestureStateBegan:
    case RVDGestureStateChanged: {
        RVDCanvas* c = canvas();
        auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
        // A drag of an enclosing scroll view takes precedence: the press is given up and the
        // highlight removed, so scrolling over the dots turns no page.
        if (icc && isAncestorScrollViewDragging(icc->canvasView())) {
            if (UXGestureRecognizer* r = gesture->gestureRecognizer()) {
                r->setEnabled(false);  // cancels it
                r->setEnabled(true);
            }
            setHighlightedPageIndex(OBNotFound);
        } else {
            setHighlightedPageIndex(nearestIndicator(point));
        }
        break;
    }
    case RVDGestureStateCancelled:
    case RVDGestureStateFailed: setHighlightedPageIndex(OBNotFound); break;
    case RVDGestureStateEnded:
        // The highlight goes before the page changes, so the delegate hears the end of the
        // highlight first and the page change after it.
        setHighlightedPageIndex(OBNotFound);
        changeToPageAtIndex(tapTarget(gesture));
        break;
    default: break;
    }
    return true;
}

void HXWPageControlRep::obRegister(OBRegistry& r) {
    using C = HXWPageControlRep;
    r.def<C, HXWControlRep>("HXWPageControlRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWPageControlRep())); })
        .adopts("RVDGestureTarget")
        .classMethod("dotLayerUsingColor:diameter:", &C::dotLayerUsingColor_diameter)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("pageDirectlyToIndex", &C::pageDirectlyToIndex)
        .exposed("setPageDirectlyToIndex:", &C::setPageDirectlyToIndex)
        .exposed("highlightedPageIndex", &C::highlightedPageIndex)
        .exposed("setHighlightedPageIndex:", &C::setHighlightedPageIndex)
        .exposed("currentPage", &C::currentPage)
        .exposed("p_changeToPageAtIndex:", &C::changeToPageAtIndex)
        .exposed("textIndicator", &C::textIndicator)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray);
}
