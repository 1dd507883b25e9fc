/*
 * Shows laid-out text and everything laid over it: selection highlight, caret, drag knobs and the
 * pulsing highlight of found text. Questions about points, characters and rects are passed to the
 * layout's columns, which work in the rep's natural coordinates. Setters change the selected range
 * or the suppression flag and then rebuild the selection layers and invalidate the knobs, while
 * find results replace the find ranges and start a pulse. The canvas collects the layers through
 * the overlay method, which rebuilds them from the current state and the canvas scale.
 */
#include "RVWPRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>

OB_REGISTERS(RVWPRep);

namespace {
// The largest signed 64-bit value, used as a location that means "none". Both the character
// lookups and the selected range are tested against it.
constexpr uint64_t kNotFound = UINT64_MAX >> 1;
}  // namespace

// Null when the rep's layout isn't a text layout; storage, columns and range then take their other
// route.
RVWPLayout* RVWPRep::wpLayout() const { return dynamic_cast<RVWPLayout*>(layout()); }
// A layout that lays text into itself without being a text layout (a page's body box) shows its own
// columns, over the storage its info answers to "bodyStorage".
RVWPStorage* RVWPRep::storage() const {
    if (RVWPLayout* text = wpLayout()) return text->storage();
    static const OBSel bodyStorage = obSel("bodyStorage");
    RVDInfo* boxInfo = info();
    // Not every info has a body storage, so it is asked whether it answers before anything is
    // sent.
    if (!boxInfo || !obRespondsToSelector(boxInfo, bodyStorage)) return nullptr;
    return dynamic_cast<RVWPStorage*>(obSendBoxed(boxInfo, bodyStorage).object().get());  // the info's body holds it
}
std::vector<Ref<RVWPColumn>> RVWPRep::columns() const {
    if (RVWPLayout* text = wpLayout()) return text->columns();
    if (auto* target = dynamic_cast<RVWPLayoutTarget*>(layout())) return target->columns();
    return {};
}
OBRange RVWPRep::range() const {
    if (RVWPLayout* text = wpLayout()) return text->range();
    const std::vector<Ref<RVWPColumn>> cols = columns();
    if (cols.empty()) return {kNotFound, 0};
    // From the start of the first column to the end of the last: columns {10, 5} and {15, 7} give
    // {10, 12}. This relies on the columns being in text order.
    return {cols.front()->range().location, cols.back()->range().end() - cols.front()->range().location};
}

RVWPColumn* RVWPRep::columnForCharIndex(uint64_t index) const {
    for (const Ref<RVWPColumn>& column : columns()) {
        const OBRange r = column->range();
        // The end counts as inside, so the caret after a column's last character still finds a
        // column. An index on the border of two columns goes to the earlier one. The first
        // comparison also keeps the unsigned subtraction from wrapping.
        if (index >= r.location && index - r.location <= r.length) return column.get();
    }
    return nullptr;
}

uint64_t RVWPRep::charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(
    GFPoint point, bool allowPastBreak, bool allowNotFound, bool, bool* isAtEndOfLine, bool* leadingEdge) const {
    // A point that isn't finite gives kNotFound even when the caller doesn't allow "not found", so
    // callers have to be ready for it.
    if (!RVDIsFinitePoint(point)) return kNotFound;
    return RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
        point, columns(), allowPastBreak, allowNotFound, isAtEndOfLine, leadingEdge);
}

uint64_t RVWPRep::charIndexFromPoint_allowPastBreak_isAtEndOfLine(GFPoint point, bool allowPastBreak, bool* isAtEndOfLine) const {
    return charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(
        point, allowPastBreak, false, true, isAtEndOfLine, nullptr);
}

GFPoint RVWPRep::pinToNaturalBounds_andLastLineFragment(GFPoint point, bool lastLine) const {
    const GFRect bounds = naturalBounds();
    // Clamping a NaN would give no usable point, so the origin of the bounds stands in for it.
    if (!RVDIsFinitePoint(point)) return bounds.origin;
    GFPoint p{std::clamp(point.x, GFRectGetMinX(bounds), GFRectGetMaxX(bounds)),
              std::clamp(point.y, GFRectGetMinY(bounds), GFRectGetMaxY(bounds))};
    if (lastLine) {
        const std::vector<Ref<RVWPColumn>> cols = columns();
        if (!cols.empty() && cols.back()->countLines() > 0) {
            const RVWPLineFragment* last = cols.back()->lineFragmentAtIndex(cols.back()->countLines() - 1);
            // Keeps the point half a point above the foot of the last line, so a touch in the
            // empty space below the text still lands on that line. With a top of 100 and a height
            // of 20, y is at most 119.5. Points higher up are left as they are.
            p.y = std::min<GFFloat>(p.y, last->top + last->height - 0.5);
        }
    }
    return p;
}

// The point is pulled into the text before the lookup, and "not found" isn't allowed, so a finger
// dragged outside the rep still names a nearby character. Knob dragging depends on this.
uint64_t RVWPRep::charIndexForPointWithPinning(GFPoint point) const {
    return charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(
        pinToNaturalBounds_andLastLineFragment(point, true), false, false, false, nullptr, nullptr);
}

GFRect RVWPRep::rectForSelection(RVWPSelection* selection) const {
    if (!selection) return GFRectNull;
    return RVWPColumn::rectForSelection_withColumns(selection->range(), columns());
}

std::vector<Ref<RVWPSelection>> RVWPRep::lineSelectionsForSelection(RVWPSelection* selection) const {
    std::vector<Ref<RVWPSelection>> lines;
    if (!selection) return lines;
    // One selection for each line part, column by column, so a selection that crosses columns
    // comes out in column order.
    for (const Ref<RVWPColumn>& column : columns())
        for (const OBRange& line : column->lineSelectionsForSelection(selection->range()))
            lines.push_back(RVWPSelection::makeWithRange(line));
    return lines;
}

RVWPLineMetrics RVWPRep::lineMetricsAtCharIndex(uint64_t index) const {
    // End of line is allowed both here and in the next call, so an index just after the last
    // character still gets the metrics of its line. Without a column the metrics are the default
    // ones.
    RVWPColumn* column = RVWPColumn::columnForCharIndex_eol_withColumns(index, true, columns());
    return column ? column->lineMetricsAtCharIndex_allowEndOfLine(index, true) : RVWPLineMetrics{};
}

// A null rect means the index lies in none of this rep's columns. The knobs and the caret layer
// test for it.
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
    // The index after the last character is a valid caret place but has no character, and so no
    // field.
    if (index == kNotFound || index >= text->length()) return nullptr;
    // The field must lie under the point itself, not only near the nearest caret.
    const GFRect glyph = RVWPColumn::rectForSelection_withColumns({index, 1}, columns());
    // The lookup above may name a character some way off, for example when the point is beyond the
    // end of a short line. The glyph's rect, grown by one point on each side, decides whether the
    // point is really on it.
    if (GFRectIsNull(glyph) || !GFRectContainsPoint(GFRectInset(glyph, -1, -1), point)) return nullptr;
    return text->smartFieldAtCharIndex_attributeKind_effectiveRange(index, RVWPSmartFieldKindHyperlink, nullptr).get();
}

void RVWPRep::impl_drawInContext(GFContext* context) {
    for (const Ref<RVWPColumn>& column : columns()) column->drawInContext(*context);
}

// A location of kNotFound means no selection and a length of zero a caret. The range is stored
// before the rest, since the layers and the knobs are both worked out from it.
void RVWPRep::setSelectedRange(OBRange range) {
    _selectedRange = range;
    updateSelectionLayers();
    invalidateKnobs();
}

// Hides highlight, caret and knobs but keeps the selected range, so they come back unchanged when
// the suppression ends.
void RVWPRep::setSelectionHighlightSuppressed(bool on) {
    _suppressed = on;
    updateSelectionLayers();
    invalidateKnobs();
}

bool RVWPRep::impl_shouldCreateKnobs() {
    return _selectedRange.location != kNotFound && _selectedRange.length > 0 && !_suppressed;
}

std::vector<Ref<OBObject>> RVWPRep::impl_createKnobs() {
    // At the top of the first character's caret and the foot of the last one's.
    const GFRect start = caretRectForCharIndex_caretAffinity(_selectedRange.location, 0);
    // The end is the caret after the last character: {10, 5} puts the knobs at the carets for 10
    // and 15.
    const GFRect end = caretRectForCharIndex_caretAffinity(_selectedRange.location + _selectedRange.length, 1);
    std::vector<Ref<OBObject>> out;
    // Each knob is made only if its caret lies in this rep's columns, so a selection that runs on
    // elsewhere shows just the end that falls here.
    if (!GFRectIsNull(start)) out.push_back(RVDKnob::makeWithPosition_tag_onRep({GFRectGetMinX(start), GFRectGetMinY(start)}, kRVWPSelectionStartKnobTag, this));
    if (!GFRectIsNull(end)) out.push_back(RVDKnob::makeWithPosition_tag_onRep({GFRectGetMinX(end), GFRectGetMaxY(end)}, kRVWPSelectionEndKnobTag, this));
    return out;
}

void RVWPRep::impl_knobDidMove(OBObject* k, GFPoint position) {
    auto* knob = dynamic_cast<RVDKnob*>(k);
    if (!knob || _selectedRange.location == kNotFound) return;
    // The dragged end follows the finger; the other stays, and the ends never cross.
    const uint64_t at = charIndexForPointWithPinning(position);
    // With {10, 5}, dragging the start knob to 20 gives min(20, 14) = 14 and a selection of {14,
    // 1}; dragging the end knob to 3 gives max(3, 11) = 11 and {10, 1}. At least one character
    // stays selected, so the knobs don't vanish in mid-drag.
    uint64_t from = _selectedRange.location, to = from + _selectedRange.length;
    if (knob->tag() == kRVWPSelectionStartKnobTag)
        from = std::min(at, to > 0 ? to - 1 : 0);
    else
        to = std::max(at, from + 1);
    // The end may not pass the text. Without a storage the length is 0, the range comes out empty
    // and the selection is left alone.
    const uint64_t length = storage() ? storage()->length() : 0;
    to = std::min(to, length);
    if (from >= to) return;
    setSelectedRange({from, to - from});
}

UXLayer* RVWPRep::caretLayer() {
    if (!_caretLayer) {
        _caretLayer = UXLayer::make();
        // Made on first use. With the anchor at the top-left corner, the transform set later
        // places that corner instead of the middle.
        _caretLayer->setBackgroundColor(GFColor::makeRGB(0.26, 0.42, 0.95, 1));
        _caretLayer->setAnchorPoint({0, 0});
    }
    return _caretLayer.get();
}

void RVWPRep::pulseCaret() {
    static const OBSel sel = obSel("pulseCaret");
    obSend<void>(this, sel);
}

void RVWPRep::impl_pulseCaret() {
    Ref<UXBasicAnimation> pulse = UXBasicAnimation::animationWithKeyPath("opacity");
    pulse->setFromValue(OBValue(1.0));
    pulse->setToValue(OBValue(0.0));
    pulse->setDuration(0.5);
    // Fades out in half a second and back in the same time, so one pulse lasts a second.
    pulse->setAutoreverses(true);
    caretLayer()->addAnimation_forKey(pulse.get(), "pulse");
}

RVWPWordMetrics RVWPRep::wordMetricsAtCharIndex(uint64_t index) const {
    RVWPStorage* text = storage();
    // An index equal to the length is accepted: the word lookup is told to include the previous
    // word, so a caret at the end of the text still finds the word before it.
    if (!text || index > text->length()) return RVWPEmptyWordMetrics;
    const OBRange word = text->wordAtCharIndex_includePreviousWord(index, true);
    RVWPColumn* column = word.length > 0 ? columnForCharIndex(word.location) : nullptr;
    if (!column) return RVWPEmptyWordMetrics;
    const RVWPLineMetrics line = column->lineMetricsAtCharIndex_allowEndOfLine(word.location, false);
    if (!line.found) return RVWPEmptyWordMetrics;
    // Only rects that truly overlap the first line's height are joined. For a line from 100 to
    // 120, a rect from 120 to 140 merely touches it and is left out, so a word broken over two
    // lines gets the rect of its first part.
    RVWPWordMetrics out;
    // The word's part on the line it starts on.
    for (const GFRect& r : column->rectsForSelectionRange_selectionType(word, 0))
        if (GFRectGetMinY(r) < GFRectGetMaxY(line.selectionRect) && GFRectGetMaxY(r) > GFRectGetMinY(line.selectionRect))
            out.rect = GFRectUnion(out.rect, r);
    // No part of the word on that line means no usable metrics, so the caller gets the empty ones
    // and not a null rect marked as found.
    if (GFRectIsNull(out.rect)) return RVWPEmptyWordMetrics;
    out.baseline = line.baseline;
    out.ascent = line.ascent;
    out.descent = line.descent;
    out.wordRange = word;
    out.found = true;
    return out;
}

void RVWPRep::processFindUIStateChangedNotificationUserInfo(const OBDictionary& userInfo) {
    obSend<void>(this, OB_SEL("processFindUIStateChangedNotificationUserInfo:"), userInfo);
}

void RVWPRep::impl_processFindUIStateChanged(const OBDictionary& userInfo) {
    std::vector<OBRange> ranges;
    RVWPStorage* text = storage();
    // References into another storage and empty selections are skipped. If the key is missing or
    // isn't an array, the list stays empty, which clears any highlight now showing.
    if (const OBValue* refs = userInfo.find(RVKSearchReferencesToHighlightKey); refs && refs->isArray() && text)
        for (const OBValue& v : refs->array()) {
            auto* ref = dynamic_cast<RVWPSearchReference*>(v.object().get());
            if (ref && ref->storage().get() == text && ref->selection() && ref->selection()->range().length > 0)
                ranges.push_back(ref->selection()->range());
        }
    // Remembered before the ranges are replaced, so that an update is asked for only if there was
    // a highlight to take away.
    const bool had = !_findRanges.empty();
    _findRanges = std::move(ranges);
    if (_findRanges.empty()) {
        if (_findHighlightLayer) _findHighlightLayer->removeAllAnimations();
        if (had) if (RVDCanvas* c = canvas()) c->setNeedsRepUpdate();
        return;
    }
    // Comes before the pulse is added, because the layer is created here on first use.
    updateFindHighlightLayer();
    Ref<UXBasicAnimation> pulse = UXBasicAnimation::animationWithKeyPath("opacity");
    pulse->setFromValue(OBValue(1.0));
    pulse->setToValue(OBValue(0.3));
    pulse->setDuration(kFindPulseDuration);
    // Dims to 0.3 and returns, so the highlight shows for twice kFindPulseDuration before the stop
    // message removes it.
    pulse->setAutoreverses(true);
    pulse->setDelegate(Ref<OBObject>(this));  // dropped when the pulse ends or the rep goes
    _findHighlightLayer->addAnimation_forKey(pulse.get(), "findPulse");
    if (RVDCanvas* c = canvas()) c->setNeedsRepUpdate();
}

void RVWPRep::pulseAnimationDidStop(UXAnimation* animation) {
    obSend<void>(this, OB_SEL("pulseAnimationDidStop:"), animation);
}

// The key has to be the one the pulse was added under; if the two differed, the end of the pulse
// would no longer clear the highlight.
bool RVWPRep::isFindPulse(const UXAnimation* animation) { return animation && animation->key() == "findPulse"; }

void RVWPRep::impl_pulseAnimationDidStop(UXAnimation* animation) {
    // The find pulse hides its highlight when it ends; another pulse's end (a sender without an animation
    // stands for the find pulse's) leaves it.
    if (_findRanges.empty() || (animation && !isFindPulse(animation))) return;
    // With no ranges left, the overlay method stops handing out the find layer, and the update
    // asked for below makes the canvas notice.
    _findRanges.clear();
    invalidateKnobs();
    if (RVDCanvas* c = canvas()) c->setNeedsRepUpdate();
}

void RVWPRep::impl_willBeRemoved() {
    // The pulse was given a reference to this rep as its delegate; removing the animations lets go
    // of it.
    if (_findHighlightLayer) _findHighlightLayer->removeAllAnimations();
    _findRanges.clear();
}

GFAffineTransform RVWPRep::transformToCanvasBounds() const {
    RVDCanvas* c = canvas();
    const GFFloat scale = c ? c->viewScale() : 1;
    // The rep's own transform comes first and the view scale second: a point that lands at (100,
    // 50) in the root is at (200, 100) at a scale of 2. Without a canvas the scale is 1.
    return GFAffineTransformConcat(transformInRoot(), GFAffineTransformMakeScale(scale, scale));
}

void RVWPRep::updateFindHighlightLayer() {
    if (!_findHighlightLayer) {
        _findHighlightLayer = RVDNoDefaultImplicitActionShapeLayer::make();
        _findHighlightLayer->setAnchorPoint({0, 0});
        _findHighlightLayer->setFillColor(GFColor::makeRGB(1, 0.85, 0.2, 0.6));
    }
    Ref<GFPath> path = GFPath::make();
    // The rects stay in natural coordinates and the layer's transform places them, so a change of
    // scale needs no other rects.
    for (const OBRange& range : _findRanges)
        for (const Ref<RVWPColumn>& column : columns()) path->addRects(column->rectsForSelectionRange_selectionType(range, 0));
    UXTransaction::begin();
    // Without this, changes to the transform and path could be animated, and the highlight would
    // glide to its place instead of jumping there.
    UXTransaction::setDisableActions(true);
    _findHighlightLayer->setAffineTransform(transformToCanvasBounds());
    _findHighlightLayer->setPath(path);
    UXTransaction::commit();
}

void RVWPRep::updateSelectionLayers() {
    if (!_selectionHighlightLayer) {
        _selectionHighlightLayer = RVDNoDefaultImplicitActionShapeLayer::make();
        _selectionHighlightLayer->setAnchorPoint({0, 0});
        _selectionHighlightLayer->setFillColor(GFColor::makeRGB(0.26, 0.42, 0.95, 0.3));
    }
    // Both in canvas bounds coordinates, like every collected layer: the rep's transform and the scale.
    const GFAffineTransform toBounds = transformToCanvasBounds();
    const bool has = _selectedRange.location != kNotFound && !_suppressed;
    Ref<GFPath> path = GFPath::make();
    // For a caret or no selection the path stays empty, and setting it below wipes the highlight
    // of an earlier range.
    if (has && _selectedRange.length > 0)
        for (const Ref<RVWPColumn>& column : columns())
            path->addRects(column->rectsForSelectionRange_selectionType(_selectedRange, 0));
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    _selectionHighlightLayer->setAffineTransform(toBounds);
    _selectionHighlightLayer->setPath(path);
    // The caret shows only for a range of length zero. In all other cases the rect is null and the
    // layer is hidden.
    const GFRect caret = has && _selectedRange.length == 0 ? caretRectForCharIndex_caretAffinity(_selectedRange.location, 0)
                                                          : GFRectNull;
    caretLayer()->setHidden(GFRectIsNull(caret));
    if (!GFRectIsNull(caret)) {
        // Two points wide and centred on the caret's x: at x = 50 it covers 49 to 51. The move
        // comes before the change to canvas bounds, so it is scaled along with the text; the other
        // way round the caret would drift as the scale changes.
        caretLayer()->setBounds({{0, 0}, {2, caret.size.height}});
        caretLayer()->setAffineTransform(GFAffineTransformConcat(
            GFAffineTransformMakeTranslation(caret.origin.x - 1, caret.origin.y), toBounds));
    }
    UXTransaction::commit();
}

std::vector<Ref<UXLayer>> RVWPRep::impl_overlayLayers() {
    std::vector<Ref<UXLayer>> out;
    // Found text comes first, then the selection highlight, then the caret. Each layer is rebuilt
    // just before it is handed out, so it matches the current layout and scale.
    if (!_findRanges.empty()) {
        updateFindHighlightLayer();
        out.emplace_back(_findHighlightLayer.get());
    }
    if (_selectedRange.location == kNotFound || _suppressed) return out;
    updateSelectionLayers();
    out.emplace_back(_selectionHighlightLayer.get());
    out.emplace_back(caretLayer());
    return out;
}

void RVWPRep::impl_updateFromLayout() {
    // The superclass goes first, so the layers below are rebuilt from a rep that is already up to
    // date with its layout.
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("updateFromLayout"));
    if (_selectedRange.location != kNotFound) updateSelectionLayers();
    if (!_findRanges.empty()) updateFindHighlightLayer();
}

GFRect RVWPRep::visibleBoundsForTilingLayer(UXLayer* tilingLayer) {
    return obSend<GFRect>(this, OB_SEL("visibleBoundsForTilingLayer:"), tilingLayer);
}

GFRect RVWPRep::impl_visibleBoundsForTilingLayer(UXLayer*) {
    static const OBSel visible = obSel("visibleUnscaledRect");
    OBObject* controller = canvas() ? canvas()->canvasController() : nullptr;
    // A null rect stands for "not known": there is no canvas, no controller, or the controller
    // doesn't answer the selector.
    return controller && obRespondsToSelector(controller, visible) ? obSend<GFRect>(controller, visible) : GFRectNull;
}

void RVWPRep::obRegister(OBRegistry& r) {
    // Dispatched selectors must point at the impl_ methods. The public methods of the same
    // purpose, such as pulseCaret, only send the selector, so registering one of those in its
    // place would make it call itself without end.
    r.def<RVWPRep, RVDRep>("RVWPRep")
        .factory([] { return Ref<OBObject>(adopt(new RVWPRep())); })
        .ivar("_selectionHighlightLayer", &RVWPRep::_selectionHighlightLayer)
        .dispatched("visibleBoundsForTilingLayer:", &RVWPRep::impl_visibleBoundsForTilingLayer)
        .exposed("storage", &RVWPRep::storage)
        .exposed("columns", &RVWPRep::columns)
        .exposed("range", &RVWPRep::range)
        .exposed("columnForCharIndex:", &RVWPRep::columnForCharIndex)
        .exposed("charIndexFromPoint:allowPastBreak:allowNotFound:pastCenterGoesToNextChar:isAtEndOfLine:leadingEdge:",
                 &RVWPRep::charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge)
        .exposed("charIndexFromPoint:allowPastBreak:isAtEndOfLine:", &RVWPRep::charIndexFromPoint_allowPastBreak_isAtEndOfLine)
        .exposed("charIndexForPointWithPinning:", &RVWPRep::charIndexForPointWithPinning)
        .exposed("pinToNaturalBounds:andLastLineFragment:", &RVWPRep::pinToNaturalBounds_andLastLineFragment)
        .exposed("rectForSelection:", &RVWPRep::rectForSelection)
        .exposed("lineSelectionsForSelection:", &RVWPRep::lineSelectionsForSelection)
        .exposed("caretRectForCharIndex:caretAffinity:", &RVWPRep::caretRectForCharIndex_caretAffinity)
        .exposed("smartFieldAtPoint:", &RVWPRep::smartFieldAtPoint)
        .exposed("isEditing", &RVWPRep::isEditing)
        .exposed("beginEditing", &RVWPRep::beginEditing)
        .exposed("canEditWithEditor:", &RVWPRep::canEditWithEditor)
        .exposed("isSelectionHighlightSuppressed", &RVWPRep::isSelectionHighlightSuppressed)
        .exposed("p_canRepBeginEditingOnDoubleTap", &RVWPRep::p_canRepBeginEditingOnDoubleTap)
        .dispatched("pulseCaret", &RVWPRep::impl_pulseCaret)
        .dispatched("processFindUIStateChangedNotificationUserInfo:", &RVWPRep::impl_processFindUIStateChanged)
        .dispatched("pulseAnimationDidStop:", &RVWPRep::impl_pulseAnimationDidStop)
        .dispatched("willBeRemoved", &RVWPRep::impl_willBeRemoved)
        .exposed("animationDidStop:finished:", &RVWPRep::animationDidStop_finished)
        .dispatched("shouldCreateKnobs", &RVWPRep::impl_shouldCreateKnobs)
        .dispatched("createKnobs", &RVWPRep::impl_createKnobs)
        .dispatched("knobDidMove:toPosition:", &RVWPRep::impl_knobDidMove)
        .dispatched("drawInContext:", &RVWPRep::impl_drawInContext)
        .dispatched("overlayLayers", &RVWPRep::impl_overlayLayers)
        .dispatched("updateFromLayout", &RVWPRep::impl_updateFromLayout);
}
