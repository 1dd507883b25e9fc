#include "RVWPRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>

OB_REGISTERS(RVWPRep);

namespace {
constexpr uint64_t kNotFound = UINT64_MAX >> 1;
}  // namespace

RVWPLayout* RVWPRep::wpLayout() const { return dynamic_cast<RVWPLayout*>(layout()); }
RVWPStorage* RVWPRep::storage() const { return wpLayout() ? wpLayout()->storage() : nullptr; }
std::vector<Ref<RVWPColumn>> RVWPRep::columns() const {
    return wpLayout() ? wpLayout()->columns() : std::vector<Ref<RVWPColumn>>{};
}
OBRange RVWPRep::range() const { return wpLayout() ? wpLayout()->range() : OBRange{kNotFound, 0}; }

RVWPColumn* RVWPRep::columnForCharIndex(uint64_t index) const {
    for (const Ref<RVWPColumn>& column : columns()) {
        const OBRange r = column->range();
        if (index >= r.location && index - r.location <= r.length) return column.get();
    }
    return nullptr;
}

uint64_t RVWPRep::charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(
    GFPoint point, bool allowPastBreak, bool allowNotFound, bool, bool* isAtEndOfLine, bool* leadingEdge) const {
    if (!RVDIsFinitePoint(point)) return kNotFound;
    return RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
        point, columns(), allowPastBreak, allowNotFound, isAtEndOfLine, leadingEdge);
}

GFPoint RVWPRep::pinToNaturalBounds_andLastLineFragment(GFPoint point, bool lastLine) const {
    const GFRect bounds = naturalBounds();
    if (!RVDIsFinitePoint(point)) return bounds.origin;
    GFPoint p{std::clamp(point.x, GFRectGetMinX(bounds), GFRectGetMaxX(bounds)),
              std::clamp(point.y, GFRectGetMinY(bounds), GFRectGetMaxY(bounds))};
    if (lastLine) {
        const std::vector<Ref<RVWPColumn>> cols = columns();
        if (!cols.empty() && cols.back()->countLines() > 0) {
            const RVWPLineFragment* last = cols.back()->lineFragmentAtIndex(cols.back()->countLines() - 1);
            p.y = std::min<GFFloat>(p.y, last->top + last->height - 0.5);
        }
    }
    return p;
}

uint64_t RVWPRep::charIndexForPointWithPinning(GFPoint point) const {
    return charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(
        pinToNaturalBounds_andLastLineFragment(point, true), false, false, false, nullptr, nullptr);
}

GFRect RVWPRep::rectForSelection(RVWPSelection* selection) const {
    if (!selection) return GFRectNull;
    return RVWPColumn::rectForSelection_withColumns(selection->range(), columns());
}

GFRect RVWPRep::caretRectForCharIndex_caretAffinity(uint64_t index, int32_t) const {
    RVWPColumn* column = columnForCharIndex(index);
    if (!column) return GFRectNull;
    return column->lineMetricsAtCharIndex_allowEndOfLine(index, true).selectionRect;
}

OBObject* RVWPRep::smartFieldAtPoint(GFPoint point) const {
    RVWPStorage* text = storage();
    if (!text) return nullptr;
    const uint64_t index = charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(
        point, false, true, false, nullptr, nullptr);
    if (index == kNotFound || index >= text->length()) return nullptr;
    // The field must lie under the point itself, not only near the nearest caret.
    const GFRect glyph = RVWPColumn::rectForSelection_withColumns({index, 1}, columns());
    if (GFRectIsNull(glyph) || !GFRectContainsPoint(GFRectInset(glyph, -1, -1), point)) return nullptr;
    return text->smartFieldAtCharIndex_attributeKind_effectiveRange(index, RVWPSmartFieldKindHyperlink, nullptr).get();
}

void RVWPRep::impl_drawInContext(GFContext* context) {
    for (const Ref<RVWPColumn>& column : columns()) column->drawInContext(*context);
}

void RVWPRep::setSelectedRange(OBRange range) {
    _selectedRange = range;
    updateSelectionLayers();
}

void RVWPRep::setSelectionHighlightSuppressed(bool on) {
    _suppressed = on;
    updateSelectionLayers();
}

UXLayer* RVWPRep::caretLayer() {
    if (!_caretLayer) {
        _caretLayer = UXLayer::make();
        _caretLayer->setBackgroundColor(GFColor::makeRGB(0.26, 0.42, 0.95, 1));
        _caretLayer->setAnchorPoint({0, 0});
    }
    return _caretLayer.get();
}

void RVWPRep::pulseCaret() {
    Ref<UXBasicAnimation> pulse = UXBasicAnimation::animationWithKeyPath("opacity");
    pulse->setFromValue(OBValue(1.0));
    pulse->setToValue(OBValue(0.0));
    pulse->setDuration(0.5);
    pulse->setAutoreverses(true);
    caretLayer()->addAnimation_forKey(pulse.get(), "pulse");
}

void RVWPRep::updateSelectionLayers() {
    if (!_selectionHighlightLayer) {
        _selectionHighlightLayer = UXShapeLayer::make();
        _selectionHighlightLayer->setAnchorPoint({0, 0});
        _selectionHighlightLayer->setFillColor(GFColor::makeRGB(0.26, 0.42, 0.95, 0.3));
    }
    // Both in canvas bounds coordinates, like every collected layer: the rep's transform and the scale.
    RVDCanvas* c = canvas();
    const GFFloat scale = c ? c->viewScale() : 1;
    const GFAffineTransform toBounds = GFAffineTransformConcat(transformInRoot(), GFAffineTransformMakeScale(scale, scale));
    const bool has = _selectedRange.location != kNotFound && !_suppressed;
    Ref<GFPath> path = GFPath::make();
    if (has && _selectedRange.length > 0)
        for (const Ref<RVWPColumn>& column : columns())
            path->addRects(column->rectsForSelectionRange_selectionType(_selectedRange, 0));
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    _selectionHighlightLayer->setAffineTransform(toBounds);
    _selectionHighlightLayer->setPath(path);
    const GFRect caret = has && _selectedRange.length == 0 ? caretRectForCharIndex_caretAffinity(_selectedRange.location, 0)
                                                          : GFRectNull;
    caretLayer()->setHidden(GFRectIsNull(caret));
    if (!GFRectIsNull(caret)) {
        caretLayer()->setBounds({{0, 0}, {2, caret.size.height}});
        caretLayer()->setAffineTransform(GFAffineTransformConcat(
            GFAffineTransformMakeTranslation(caret.origin.x - 1, caret.origin.y), toBounds));
    }
    UXTransaction::commit();
}

std::vector<Ref<UXLayer>> RVWPRep::impl_overlayLayers() {
    if (_selectedRange.location == kNotFound || _suppressed) return {};
    updateSelectionLayers();
    return {Ref<UXLayer>(_selectionHighlightLayer.get()), Ref<UXLayer>(caretLayer())};
}

void RVWPRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("updateFromLayout"));
    if (_selectedRange.location != kNotFound) updateSelectionLayers();
}

void RVWPRep::obRegister(OBRegistry& r) {
    r.def<RVWPRep, RVDRep>("RVWPRep")
        .factory([] { return Ref<OBObject>(adopt(new RVWPRep())); })
        .ivar("_selectionHighlightLayer", &RVWPRep::_selectionHighlightLayer)
        .exposed("storage", &RVWPRep::storage)
        .exposed("columns", &RVWPRep::columns)
        .exposed("range", &RVWPRep::range)
        .exposed("columnForCharIndex:", &RVWPRep::columnForCharIndex)
        .exposed("charIndexFromPoint:allowPastBreak:allowNotFound:pastCenterGoesToNextChar:isAtEndOfLine:leadingEdge:",
                 &RVWPRep::charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge)
        .exposed("charIndexForPointWithPinning:", &RVWPRep::charIndexForPointWithPinning)
        .exposed("pinToNaturalBounds:andLastLineFragment:", &RVWPRep::pinToNaturalBounds_andLastLineFragment)
        .exposed("rectForSelection:", &RVWPRep::rectForSelection)
        .exposed("caretRectForCharIndex:caretAffinity:", &RVWPRep::caretRectForCharIndex_caretAffinity)
        .exposed("smartFieldAtPoint:", &RVWPRep::smartFieldAtPoint)
        .exposed("isEditing", &RVWPRep::isEditing)
        .exposed("beginEditing", &RVWPRep::beginEditing)
        .exposed("canEditWithEditor:", &RVWPRep::canEditWithEditor)
        .exposed("isSelectionHighlightSuppressed", &RVWPRep::isSelectionHighlightSuppressed)
        .exposed("p_canRepBeginEditingOnDoubleTap", &RVWPRep::p_canRepBeginEditingOnDoubleTap)
        .exposed("pulseCaret", &RVWPRep::pulseCaret)
        .dispatched("drawInContext:", &RVWPRep::impl_drawInContext)
        .dispatched("overlayLayers", &RVWPRep::impl_overlayLayers)
        .dispatched("updateFromLayout", &RVWPRep::impl_updateFromLayout);
}
