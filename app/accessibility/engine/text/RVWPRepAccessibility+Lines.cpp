// A text rep's lines for the screen reader: where the caret's line starts and
// ends, which line and column a position or a point is in, the range of a line,
// the screen box of a range, and one rectangle per line piece to highlight while
// a selection is spoken. Every answer is read from the current layout.
#include "app/accessibility/engine/text/RVWPRepAccessibility+Lines.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPAccessibilityLines.h"
#include "app/accessibility/engine/text/RVWPAccessibilityTextRanges.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <vector>

namespace {

using Ranges = RVWPAccessibilityTextRanges;
using Lines = RVWPAccessibilityLines;

// The range's location is the offset between the two ways of counting used here. With a rep that
// starts at storage position 100, storage position 105 is position 5 in the rep.
OBRange repRange(OBObject* self) { return obSend<OBRange>(self, obSel("rvaxStorageRangeOfRep")); }
std::vector<Ref<OBObject>> columnsOf(OBObject* self) { return obSend<std::vector<Ref<OBObject>>>(self, obSel("rvaxColumns")); }

// A column's answer: its category's when installed, else the engine's own, guarded.
template <class R, class... A>
R columnAsk(OBObject* column, std::string_view guarded, std::string_view engine, R initial, A... args) {
    // The category's method is sent without a guard; only the engine's own method goes through the
    // guarded send, which is given initial as its fallback answer.
    if (obRespondsToSelector(column, obSel(guarded))) return obSend<R>(column, obSel(guarded), args...);
    return rvaxTextGuardedSend<R>(column, engine, initial, args...);
}
uint64_t countLines(OBObject* c) { return columnAsk<uint64_t>(c, "rvaxCountLines", "countLines", 0); }
OBRange columnRange(OBObject* c) { return columnAsk<OBRange>(c, "rvaxRange", "range", OBRange{0, 0}); }
OBRange lineRange(OBObject* c, uint64_t line) {
    return columnAsk<OBRange>(c, "rvaxRangeOfLineFragmentAtIndex:", "rangeOfLineFragmentAtIndex:", OBRange{0, 0}, line);
}
GFRect lineBounds(OBObject* c, uint64_t line) {
    return columnAsk<GFRect>(c, "rvaxBoundsOfLineFragmentAtIndex:", "boundsOfLineFragmentAtIndex:", GFRectZero, line);
}
uint64_t lineIndex(OBObject* c, uint64_t position, bool eol) {
    return columnAsk<uint64_t>(c, "rvaxLineIndexForCharIndex:eol:", "lineIndexForCharIndex:eol:", uint64_t(0), position, eol);
}
Ref<OBObject> columnForPosition(OBObject* self, uint64_t position) {
    Ref<OBObject> column;
    // If the guarded send fails, the reference stays null, and callers take that as no column.
    rvaxTextGuarded([&] { column = obSendBoxed(self, obSel("columnForCharIndex:"), {OBValue(position)}).object(); });
    return column;
}

// OBNotFound is stored like any other number; rangeForLineAndColumn later refuses it as out of
// range.
OBDictionary lineDictionary(uint64_t line, uint64_t column) {
    return OBDictionary{{"lineNumber", OBValue(int64_t(line))}, {"lineColumn", OBValue(int64_t(column))}};
}

// --- The caret's line -----------------------------------------------------------------------

int64_t linePosition(OBObject* self, OBSel, bool start) {
    Ref<OBObject> editor = obSend<Ref<OBObject>>(self, obSel("rvaxEditingController"));
    if (!editor) return -1;
    const uint64_t q = obSend<OBRange>(editor.get(), obSel("rvaxSelectedTextRange")).location;
    const OBRange line = obSend<OBRange>(editor.get(), obSel("rvaxStorageRangeOfLineFragmentAtCharIndex:"), q);
    if (line == OBInvalidRange) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Line fragment range not found for positionInStorage: %lu", q);
        return -1;
    }
    const OBRange rep = repRange(self);
    if (start) return int64_t(line.location - rep.location);
    const uint64_t end = line.end();
    Ref<OBObject> storage = obSend<Ref<OBObject>>(self, obSel("rvaxStorage"));
    // When the line ends exactly where selection may end for the caret's position, the end itself
    // is the answer: 140 - 100 = 40. Otherwise the answer is a character before it, 39 if none are
    // hidden. Without a storage the plain end is used.
    if (!storage || end == obSend<uint64_t>(storage.get(), obSel("rvaxSelectionRangeMaxForCharIndex:"), q))
        return int64_t(end - rep.location);
    // The character before the fragment's end as a filtered storage counts (hidden characters skipped).
    uint64_t before = end > 0 ? end - 1 : 0;
    OBClass* filteredClass = obClassNamed("RVWPFilteredStorage");
    Ref<OBObject> filtered = rvaxTextSendEither(filteredClass, "rvaxNewFilteredStorageWithStorage:subRange:", "",
                                                {OBValue(storage), obBox(obSend<OBRange>(storage.get(), obSel("rvaxRange")))})
                                 .object();
    if (filtered && obRespondsToSelector(filtered.get(), obSel("rvaxPreviousCharacterIndex:")))
        before = obSend<uint64_t>(filtered.get(), obSel("rvaxPreviousCharacterIndex:"), end);
    return int64_t(before - rep.location);
}

// --- Line and column of a position or a point ------------------------------------------------------

void lineOfPosition(OBObject* self, OBSel, uint64_t* lineOut, uint64_t* columnOut, uint64_t position) {
    uint64_t line = OBNotFound, column = OBNotFound;
    const std::vector<Ref<OBObject>> cols = columnsOf(self);
    if (Ref<OBObject> c = columnForPosition(self, position)) {
        // The column number is its index in rvaxColumns, the same list rangeForLineAndColumn
        // indexes, so the two must keep using one order. If the column is not in the list, only
        // the line is set.
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i] == c) {
                column = i;
                break;
            }
        line = lineIndex(c.get(), position, true);
    }
    if (lineOut) *lineOut = line;
    if (columnOut) *columnOut = column;
}

OBDictionary lineAndColumnForPosition(OBObject* self, OBSel, uint64_t position) {
    uint64_t line = OBNotFound, column = OBNotFound;
    lineOfPosition(self, {}, &line, &column, position);
    return lineDictionary(line, column);
}

// The point starts in window coordinates and goes through the canvas view, the unscaled canvas and
// the rep's natural space before it is matched to a character. If there is no controller, view,
// window or character, both results stay OBNotFound.
void lineAtPoint(OBObject* self, OBSel, uint64_t* lineOut, uint64_t* columnOut, GFPoint point) {
    uint64_t line = OBNotFound, column = OBNotFound;
    Ref<OBObject> icc = obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController"));
    Ref<OBObject> view = icc ? rvaxTextSendEither(icc.get(), "rvaxCanvasView", "canvasView").object() : nullptr;
    auto* canvasView = dynamic_cast<UXView*>(view.get());
    if (view && !canvasView && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("The canvas view is not a view: %@", view->obClass()->name());
    if (UXWindow* window = canvasView ? canvasView->window() : nullptr) {
        const GFPoint inView = canvasView->convertPoint_fromView(point, window);
        const GFPoint unscaled =
            rvaxTextSendEither(icc.get(), "rvaxConvertBoundsToUnscaledPoint:", "convertBoundsToUnscaledPoint:", {obBox(inView)}).structAs<GFPoint>();
        const GFPoint natural = rvaxTextSendEither(self, "rvaxConvertNaturalPointFromUnscaledCanvas:", "convertNaturalPointFromUnscaledCanvas:",
                                                   {obBox(unscaled)})
                                    .structAs<GFPoint>();
        const uint64_t index = rvaxTextGuardedSend<uint64_t>(self, "charIndexForPointWithPinning:", OBNotFound, natural);
        if (index != OBNotFound) {
            obSend<void>(self, obSel("_rvaxSetLastCharacterIndexForActivation:"), index);  // a following activation edits there
            lineOfPosition(self, {}, &line, &column, index);
            // The character settles the column, but the line is then checked against the height of
            // the point, using the bounds of that column's lines.
            if (Ref<OBObject> c = columnForPosition(self, index))
                line = Lines::lineHoldingHeight(line, countLines(c.get()), natural.y, [&](uint64_t i) { return lineBounds(c.get(), i); });
        }
    }
    if (lineOut) *lineOut = line;
    if (columnOut) *columnOut = column;
}

OBDictionary lineAndColumnForPoint(OBObject* self, OBSel, GFPoint point) {
    uint64_t line = OBNotFound, column = OBNotFound;
    lineAtPoint(self, {}, &line, &column, point);
    return lineDictionary(line, column);
}

// --- Ranges and boxes ---------------------------------------------------------------------------

OBRange rangeForLineAndColumn(OBObject* self, OBSel, OBDictionary d) {
    // Refusals return this value, which differs from the zero-length range with a real location
    // given for an empty line.
    const OBRange none{OBNotFound, 0};
    const OBValue* lineValue = d.find("lineNumber");
    if (!lineValue) return none;
    const int64_t line = lineValue->longLongValue(), col = d["lineColumn"].longLongValue();
    const std::vector<Ref<OBObject>> cols = columnsOf(self);
    // The signs are tested before the casts to unsigned. An index equal to the number of columns,
    // or of lines below, is already out of range.
    if (col < 0 || uint64_t(col) >= cols.size() || line < 0) return none;
    OBObject* c = cols[size_t(col)].get();
    if (uint64_t(line) >= countLines(c)) return none;
    const OBRange fragment = lineRange(c, uint64_t(line));
    if (fragment.location == OBNotFound) return none;
    OBRange local = Ranges::repRangeWithStorageRange(fragment, repRange(self));
    if (!local.length) return {local.location, 0};
    // The range is passed by address, so the line below works with whatever the call leaves in it.
    // The text is fetched only to learn whether the line ends in a newline.
    const std::string text = obSend<std::string>(self, obSel("_accessibilityValueForRange:"), &local);
    return Lines::spokenLineRange(local, !text.empty() && text.back() == '\n');
}

OBRange lineRangeForPosition(OBObject* self, OBSel, uint64_t position) {
    // The caller counts from the start of the rep while the line lookup wants a storage position:
    // 5 in a rep that starts at 100 becomes 105.
    const uint64_t storage = position + repRange(self).location;
    return rangeForLineAndColumn(self, {}, lineAndColumnForPosition(self, {}, storage));
}

GFRect boundsForRange(OBObject* self, OBSel, OBRange local) {
    const OBRange r = Ranges::storageRangeWithRepRange(local, repRange(self));
    for (const Ref<OBObject>& c : columnsOf(self)) {
        // The column that holds the start of the range answers for the whole range; later columns
        // are not asked. A caller with a range across columns must split it first, as
        // textRectsForSpeaking does.
        if (!Ranges::rangeContainsLocation(columnRange(c.get()), r.location)) continue;
        const GFRect glyphs =
            columnAsk<GFRect>(c.get(), "rvaxGlyphRectForRange:includingLabel:", "glyphRectForRange:includingLabel:", GFRectZero, r, false);
        // A null rectangle is returned unconverted so that textRectsForSpeaking can still
        // recognize and drop it.
        return GFRectIsNull(glyphs) ? glyphs : rvaxTextNaturalRectOnScreen(self, glyphs);
    }
    // Reached only when no column holds the start of the range; the rep's whole frame then stands
    // in.
    return obSend<GFRect>(self, obSel("accessibilityFrame"));
}

// One rectangle per line piece of the range, in column and line order.
OBValue textRectsForSpeaking(OBObject* self, OBSel, OBRange local) {
    // An empty or missing range gives a null value, whereas a range with nothing to draw gives an
    // empty array at the end.
    if (local.location == OBNotFound || !local.length) return {};
    const uint64_t s = repRange(self).location;
    const OBRange spoken = Ranges::storageRangeWithRepRange(local, repRange(self));
    OBArray rects;
    for (const Ref<OBObject>& c : columnsOf(self)) {
        const OBRange in = OBIntersectionRange(columnRange(c.get()), spoken);
        if (!in.length) continue;
        // The end is exclusive, so the last character is one before it: a part at 10 of length 5
        // asks for the lines of 10 and 14. The length test above keeps this from going below the
        // start.
        const uint64_t first = lineIndex(c.get(), in.location, false), last = lineIndex(c.get(), in.end() - 1, false);
        if (first == OBNotFound || last == OBNotFound) continue;
        for (uint64_t j = first; j <= last; ++j) {
            // Cuts the line to the spoken part: a line covering 8 up to 20 and a part starting at
            // 10 leave a piece that starts at 10.
            const OBRange piece = OBIntersectionRange(lineRange(c.get(), j), in);
            if (!piece.length) continue;
            // boundsForRange adds the rep's start again, so it is taken off here. Each piece lies
            // within one column, as that method needs.
            const GFRect r = boundsForRange(self, {}, {piece.location - s, piece.length});
            if (!GFRectIsNull(r) && !GFRectEqualToRect(r, GFRectZero)) rects.push_back(obBox(r));
        }
    }
    return OBValue(std::move(rects));
}

}  // namespace

void rvaxDefineRVWPRepLineOperations(RVAccessibilitySafeCategoryDefinition& d) {
    // The flag given to linePosition is true for the start of the line and false for its end; the
    // two selectors without an argument fix it through small lambdas.
    d.method("_rvaxLinePosition:", &linePosition)
        .method("_accessibilityLineEndPosition", +[](OBObject* self, OBSel) { return linePosition(self, {}, false); })
        .method("_accessibilityLineStartPosition", +[](OBObject* self, OBSel) { return linePosition(self, {}, true); })
        .method("_rvaxGetDictionaryForLineNumber:columnNumber:",
                +[](OBObject*, OBSel, uint64_t line, uint64_t column) { return lineDictionary(line, column); })
        .method("_rvaxGetEffectiveLineNumber:columnNumber:forPosition:", &lineOfPosition)
        .method("_rvaxLineNumberAndColumnForPosition:", &lineAndColumnForPosition)
        .method("_rvaxGetEffectiveLineNumber:columnNumber:forPoint:", &lineAtPoint)
        .method("_accessibilityLineNumberAndColumnForPoint:", &lineAndColumnForPoint)
        .method("_accessibilityRangeForLineNumberAndColumn:", &rangeForLineAndColumn)
        .method("_accessibilityLineRangeForPosition:", &lineRangeForPosition)
        .method("_accessibilityBoundsForRange:", &boundsForRange)
        .method("_accessibilityTextRectsForSpeakThisStringRange:", &textRectsForSpeaking);
}
