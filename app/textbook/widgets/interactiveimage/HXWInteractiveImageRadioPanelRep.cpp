/*
 * Connects the strip's arrows and page control to the transport delegate and draws their images
 * and layers. As each control's rep is added, this rep becomes its delegate. A press on an arrow
 * or a page change is turned into a callout index and sent to the transport delegate. The page
 * shown as current is kept in the page control's layout, where setSelectedCallout writes it.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelRep.h"

#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPageControlRep.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageTransportControlDelegate.h"
#include "app/textbook/widgets/reps/HXWButtonUtilities.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXShapeLayer.h"

#include <cstdio>

OB_REGISTERS(HXWInteractiveImageRadioPanelRep);

namespace {
// Anything that is not a control, null included, yields OBNotFound, which matches no child tag and
// so falls to the default case of the switches below.
uint64_t tagOf(OBObject* control) {
    auto* c = dynamic_cast<HXWControl*>(control);
    return c ? c->tag() : OBNotFound;
}
// A rep carries no tag here; the tag is read from the layout it draws.
uint64_t tagOfRep(OBObject* rep) {
    auto* r = dynamic_cast<RVDRep*>(rep);
    return r ? tagOf(r->layout()) : OBNotFound;
}
}  // namespace

HXWInteractiveImageRadioPanelLayout* HXWInteractiveImageRadioPanelRep::panelLayout() const {
    return dynamic_cast<HXWInteractiveImageRadioPanelLayout*>(layout());
}

// Scale 1 stands in while the rep is on no canvas.
double HXWInteractiveImageRadioPanelRep::contentsScale() const {
    RVDCanvas* c = canvas();
    return c ? c->contentsScale() : 1;
}

// Black is used only when the rep has no panel layout; the layout itself falls back to white.
Ref<GFColor> HXWInteractiveImageRadioPanelRep::primaryColor() const {
    HXWInteractiveImageRadioPanelLayout* l = panelLayout();
    return l ? l->primaryColor() : GFColor::black();
}

// Changes the page without calling the transport delegate, so a selection made elsewhere can be
// shown here without being reported back as a choice.
void HXWInteractiveImageRadioPanelRep::setSelectedCallout(uint64_t index) {
    HXWInteractiveImageRadioPanelLayout* l = panelLayout();
    if (HXWPageControlLayout* page = l ? l->pageControl() : nullptr) page->setCurrentPage(index);
}

// Only reports the wanted index. The current page is not changed here, so the delegate decides
// whether the selection moves.
void HXWInteractiveImageRadioPanelRep::buttonControlWasPressed(OBObject* button) {
    HXWInteractiveImageRadioPanelLayout* l = panelLayout();
    HXWPageControlLayout* page = l ? l->pageControl() : nullptr;
    if (!page || !_transportControlDelegate) return;
    const uint64_t n = page->numberOfPages(), c = page->currentPage();
    // The indices are unsigned: with no pages, n - 1 below would wrap to a huge number.
    if (n == 0) return;
    uint64_t next;
    switch (tagOfRep(button)) {
    // Steps back and wraps. With 4 pages, 2 goes to 1 and 0 goes to 3; a current page outside the
    // range, such as OBNotFound, also goes to 3.
    case HXWInteractiveImageRadioPanelLayout::kPreviousButtonTag: next = c == 0 || c >= n ? n - 1 : c - 1; break;
    // Steps on and wraps. With 4 pages, 1 goes to 2 and 3 goes to 0; a page outside the range also
    // starts again at 0, with no addition that could overflow.
    case HXWInteractiveImageRadioPanelLayout::kNextButtonTag: next = c >= n - 1 ? 0 : c + 1; break;
    default: return;
    }
    _transportControlDelegate->transportControl_calloutOptionSelected(this, next);
}

// The highlight is read from the button's rep, not from the argument, and the state plays no part.
// The image is made at the size of the button's frame, so a button without a geometry gets none,
// nor does a control that is not an arrow.
Ref<RVUImage> HXWInteractiveImageRadioPanelRep::buttonControl_imageForState_highlighted(OBObject* button, int64_t, bool highlighted) {
    auto* rep = dynamic_cast<HXWButtonControlRep*>(button);
    RVDLayout* l = rep ? rep->layout() : nullptr;
    if (!l || !l->geometry()) return nullptr;
    int64_t direction;
    switch (tagOf(l)) {
    case HXWInteractiveImageRadioPanelLayout::kPreviousButtonTag: direction = 4; break;
    case HXWInteractiveImageRadioPanelLayout::kNextButtonTag: direction = 2; break;
    default: return nullptr;
    }
    (void)highlighted;
    return HXWButtonUtilities::navigationArrowImageWithSize_direction_color_highlighted_contentsScale(
        l->geometry()->frame().size, direction, primaryColor().get(), rep->highlighted(), contentsScale());
}

// With no transport delegate every control stays enabled; otherwise the delegate decides.
bool HXWInteractiveImageRadioPanelRep::control_isInteractionEnabledForRep(OBObject*, OBObject* rep) {
    return !_transportControlDelegate || _transportControlDelegate->transportControl_isInteractionEnabledForRep(this, rep);
}

// The tag picks the role and the cast confirms the rep's type; a rep of another type is neither
// recorded nor given a delegate. What is recorded here is cleared in control_repWillBeRemoved, so
// both switches must cover the same tags.
void HXWInteractiveImageRadioPanelRep::control_repWasAdded(OBObject* control, OBObject* rep) {
    switch (tagOf(control)) {
    case HXWInteractiveImageRadioPanelLayout::kPreviousButtonTag:
    case HXWInteractiveImageRadioPanelLayout::kNextButtonTag:
        if (auto* button = dynamic_cast<HXWButtonControlRep*>(rep)) {
            (tagOf(control) == HXWInteractiveImageRadioPanelLayout::kPreviousButtonTag ? _previousButtonRep : _nextButtonRep) = button;
            button->setDelegate(this);
        }
        break;
    case HXWInteractiveImageRadioPanelLayout::kPageControlTag:
        if (auto* page = dynamic_cast<HXWPageControlRep*>(rep)) {
            _pageControlRep = page;
            page->setDelegate(this);
            page->setPageDirectlyToIndex(true);
        }
        break;
    default: break;
    }
}

// Goes by the tag alone and does not compare the rep being removed with the one recorded.
void HXWInteractiveImageRadioPanelRep::control_repWillBeRemoved(OBObject* control, OBObject*) {
    switch (tagOf(control)) {
    case HXWInteractiveImageRadioPanelLayout::kPreviousButtonTag: _previousButtonRep = nullptr; break;
    case HXWInteractiveImageRadioPanelLayout::kNextButtonTag: _nextButtonRep = nullptr; break;
    case HXWInteractiveImageRadioPanelLayout::kPageControlTag: _pageControlRep = nullptr; break;
    default: break;
    }
}

// Takes the same path to the delegate as an arrow press. OBNotFound means there is no page to
// select and is dropped.
void HXWInteractiveImageRadioPanelRep::pageControl_didChangeInteractivelyFromPageIndex_toPageIndex(OBObject*, uint64_t, uint64_t to) {
    if (to != OBNotFound && _transportControlDelegate) _transportControlDelegate->transportControl_calloutOptionSelected(this, to);
}

Ref<OBObject> HXWInteractiveImageRadioPanelRep::pageControlCreateFont(OBObject*) {
    // The font is made from the system font's family name, while the numbered options below use
    // the system font's own name at the same size.
    return GFFont::makeWithFamily(GFFont::systemFont(kOptionFontSize)->familyName(), kOptionFontSize);
}

Ref<GFColor> HXWInteractiveImageRadioPanelRep::pageControlTextColor(OBObject*) { return primaryColor(); }

// Builds one option as an outer layer, which carries the ring and fill, around an inner dot or
// number. State 1 is the current option; any other state is drawn faded, with no ring or fill. A
// new layer is built on each call, so the colour is that of the moment.
Ref<UXLayer> HXWInteractiveImageRadioPanelRep::optionLayerWithSize_index_state(GFSize size, uint64_t index, int64_t state) {
    const Ref<GFColor> colour = primaryColor();
    const bool current = state == 1;
    const Ref<GFColor> content = current ? colour : colour->copyWithAlpha(0.4);
    Ref<UXLayer> inner;
    // The first view is drawn as a dot and the others by their index as it stands, so index 3
    // reads 3 and not 4.
    if (index == 0) {
        Ref<UXShapeLayer> dot = UXShapeLayer::make();
        dot->setFrame({{0, 0}, size});
        dot->setFillColor(content);
        const double d = kOptionDotDiameter;
        // Half of the space left over goes on each side, which centres the dot whatever the
        // option's size.
        dot->setPath(GFPath::makeWithEllipseInRect({{(size.width - d) / 2, (size.height - d) / 2}, {d, d}}));
        inner = dot;
    } else {
        Ref<HXWLabelLayer> label = HXWLabelLayer::make();
        label->setFrame({{0, 0}, size});
        // The scale is set on the label and on the outer layer separately, since a layer does not
        // pass its contents scale on to its sublayers.
        label->setContentsScale(contentsScale());
        label->setTextColor(content.get());
        label->setVerticalAlignment(1);
        label->setHorizontalAlignment(1);
        label->setVerticalAlignmentRule(0);
        label->setFontSize(kOptionFontSize);
        label->setFontName(GFFont::systemFont(kOptionFontSize)->name());
        // Room for the longest 64-bit number, 20 digits, and the closing zero.
        char text[24];
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(index));
        label->setString(text);
        inner = label;
    }
    Ref<UXLayer> option = RVDNoDefaultImplicitActionLayer::make();
    RVDCanvas* c = canvas();
    // The canvas controller acts as the layer's delegate; off a canvas the layer has none.
    option->setDelegate(c ? c->canvasController() : nullptr);
    option->setFrame({{0, 0}, size});
    // Half the width makes a square option round: 31 wide gives a radius of 15.5.
    option->setCornerRadius(size.width / 2);
    option->setContentsScale(contentsScale());
    option->setBorderWidth(current ? 1 : 0);
    // An option that is not current keeps the layer's default of no background, and its border
    // width of 0 hides the border.
    if (current) {
        option->setBorderColor(colour->copyWithAlpha(0.7));
        option->setBackgroundColor(colour->copyWithAlpha(0.2));
    }
    option->addSublayer(inner.get());
    return option;
}

Ref<UXLayer> HXWInteractiveImageRadioPanelRep::pageControl_layerForState_pageIndex(OBObject*, int64_t state, uint64_t index) {
    HXWInteractiveImageRadioPanelLayout* l = panelLayout();
    // The layout's size keeps the layers in step with the 31 point slots it reserves; the fixed
    // size serves only when there is no layout.
    return optionLayerWithSize_index_state(l ? l->controlButtonSize() : GFSize{31, 31}, index, state);
}

// With no page index given, the option is drawn as index 0, which is the dot.
Ref<UXLayer> HXWInteractiveImageRadioPanelRep::pageControl_layerForState(OBObject* control, int64_t state) {
    return pageControl_layerForState_pageIndex(control, state, 0);
}

// The pages involved do not matter: the whole canvas is asked to bring its layers up to date.
void HXWInteractiveImageRadioPanelRep::pageControl_didChangeHighlightedFromPageIndex_toPageIndex(OBObject*, uint64_t, uint64_t) {
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

// Dims the existing layer as a whole, ring and fill included, so a highlight needs no new layer;
// full opacity is put back when it ends.
void HXWInteractiveImageRadioPanelRep::pageControl_updateLayer_forHighlight(OBObject*, UXLayer* layer, bool highlighted) {
    if (layer) layer->setOpacity(highlighted ? 0.5f : 1.0f);
}

void HXWInteractiveImageRadioPanelRep::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageRadioPanelRep;
    r.def<C, HXWControlContainerRep>("HXWInteractiveImageRadioPanelRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWButtonControlDelegate")
        .adopts("HXWControlHosting")
        .adopts("HXWPageControlDelegate")
        .ivar("_previousButtonRep", &C::_previousButtonRep)
        .ivar("_nextButtonRep", &C::_nextButtonRep)
        .exposed("setSelectedCallout:", &C::setSelectedCallout)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControlUseContentsScaleForImageCache:", &C::buttonControlUseContentsScaleForImageCache)
        .exposed("control:isInteractionEnabledForRep:", &C::control_isInteractionEnabledForRep)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved)
        .exposed("pageControl:didChangeInteractivelyFromPageIndex:toPageIndex:",
                 &C::pageControl_didChangeInteractivelyFromPageIndex_toPageIndex)
        .exposed("pageControlCreateFont:", &C::pageControlCreateFont)
        .exposed("pageControlTextColor:", &C::pageControlTextColor)
        .exposed("pageControl:layerForState:pageIndex:", &C::pageControl_layerForState_pageIndex)
        .exposed("pageControl:layerForState:", &C::pageControl_layerForState)
        .exposed("pageControl:didChangeHighlightedFromPageIndex:toPageIndex:",
                 &C::pageControl_didChangeHighlightedFromPageIndex_toPageIndex)
        .exposed("pageControl:updateLayer:forHighlight:", &C::pageControl_updateLayer_forHighlight);
}
