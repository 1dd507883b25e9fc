// A textbook text rep as one line-by-line reading element: line numbers for
// points, each line's text and frame, the page's text, a reading range kept
// between gestures, and the traits of static text that turns pages.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/textbook/canvas/HXAXRepLines.h"
#include "app/accessibility/textbook/canvas/HXAXSelectedRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <vector>

namespace {

// The class the super calls start from; null until registration has filled it in.
OBClass* category = nullptr;
// The address is the key under which each rep keeps its reading range.
const char kSelectedRepRange = 0;

// The rep's part of the text storage. Its length is the limit for the reading range, which is
// counted from the rep's start and not the storage's.
OBRange repRange(OBObject* self) { return obSend<OBRange>(self, obSel("rvaxStorageRangeOfRep")); }
std::vector<Ref<OBObject>> columnsOf(OBObject* self) { return obSend<std::vector<Ref<OBObject>>>(self, obSel("rvaxColumns")); }
uint64_t countLines(OBObject* column) { return obSend<uint64_t>(column, obSel("rvaxCountLines")); }

// Lines per column, in column order. Line indexes run on from one column to the next, so this
// order decides which column an index falls in.
std::vector<uint64_t> lineCounts(const std::vector<Ref<OBObject>>& columns) {
    std::vector<uint64_t> counts;
    counts.reserve(columns.size());
    for (const Ref<OBObject>& c : columns) counts.push_back(countLines(c.get()));
    return counts;
}

// The rep's column holding a line index, and the index within it; reported when there is none.
Ref<OBObject> columnForLineIndex(OBObject* self, uint64_t line, uint64_t* inColumn) {
    const std::vector<Ref<OBObject>> columns = columnsOf(self);
    const std::optional<HXAXRepLines::Place> place = HXAXRepLines::locate(lineCounts(columns), line);
    if (!place) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("No line fragment found at index: %lu", line);
        return nullptr;
    }
    // The output is optional and is left unwritten when no column is found, so callers must test
    // the column first.
    if (inColumn) *inColumn = place->lineInColumn;
    return columns[place->column];
}

Ref<OBObject> columnForLineIndexSel(OBObject* self, OBSel, uint64_t line) { return columnForLineIndex(self, line, nullptr); }

// Subtracts the lines of the columns ahead of the given one: with 3 and 5 lines, index 4 in the
// second column is 4 - 3 = 1.
uint64_t lineIndexInColumn(OBObject* self, OBSel, OBObject* column, uint64_t line) {
    uint64_t before = 0;
    for (const Ref<OBObject>& c : columnsOf(self)) {
        if (c.get() == column) break;
        before += countLines(c.get());
    }
    // The smaller value is subtracted because the numbers are unsigned: index 1 with 3 lines
    // before it gives 0 instead of wrapping round to a huge number.
    const uint64_t inColumn = line - std::min(line, before);
    if (RVAccessibilityShouldPerformValidationChecks() && column && inColumn >= countLines(column))
        RVAccessibilityReportAfterLaunch("Line index is out of bounds for specified column");
    return inColumn;
}

// Takes a point in the rep's natural coordinates, gathers the bounds of every line column by
// column, and lets the shared helper pick. The nesting must follow the column order, so that the
// index agrees with the one columnForLineIndex takes apart.
uint64_t lineIndexAtPoint(OBObject* self, OBSel, GFPoint natural) {
    std::vector<std::vector<GFRect>> bounds;
    static const OBSel lineBounds = obSel("rvaxBoundsOfLineFragmentAtIndex:");
    for (const Ref<OBObject>& c : columnsOf(self)) {
        std::vector<GFRect>& column = bounds.emplace_back();
        const uint64_t n = countLines(c.get());
        column.reserve(n);
        for (uint64_t i = 0; i < n; ++i) column.push_back(obSend<GFRect>(c.get(), lineBounds, i));
    }
    return HXAXRepLines::lineIndexAtPoint(bounds, natural);
}

// The text of one line, by an index over the whole rep. A line without a column or without a range
// gives a null value, which becomes an empty string in contentForLineNumber.
OBValue contentForLineIndex(OBObject* self, OBSel, uint64_t line) {
    uint64_t inColumn = 0;
    Ref<OBObject> column = columnForLineIndex(self, line, &inColumn);
    if (!column) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Line fragment not found for index: %lu", line);
        return {};
    }
    // The column is asked with its own index, not the rep's; the two differ from the second column
    // on.
    const OBRange range = obSend<OBRange>(column.get(), obSel("rvaxRangeOfLineFragmentAtIndex:"), inColumn);
    if (range == OBInvalidRange) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Line fragment range not found for index: %lu, in column: %@", line, column);
        return {};
    }
    static const OBSel spoken = obSel("rvaxSubstringInStorageWithRange:");
    // The rep's own substring method is preferred, and its value is passed on as it is, so it need
    // not be a plain string. The storage's plain text below is the fallback.
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, spoken, obProtocolNamed("RVWPRepAccessibilityExtras")))
        return obSend<OBValue>(self, spoken, range);
    RVAccessibilityReportAfterLaunch(
        "HXRVWPRepAccessibility should have implemented rvaxSubstringInStorageWithRange from RVWPRepAccessibilityExtras protocol");
    Ref<OBObject> storage = obSend<Ref<OBObject>>(self, obSel("rvaxStorage"));
    return storage ? OBValue(obSend<std::string>(storage.get(), obSel("rvaxSubstringWithRange:"), range)) : OBValue();
}

// The bounds come from the column in natural coordinates and are converted to the screen by the
// rep. A line that is not found gives the zero rectangle, unconverted.
GFRect frameForLineIndex(OBObject* self, OBSel, uint64_t line) {
    uint64_t inColumn = 0;
    Ref<OBObject> column = columnForLineIndex(self, line, &inColumn);
    if (!column) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Line fragment not found for index: %lu", line);
        return GFRectZero;
    }
    const GFRect natural = obSend<GFRect>(column.get(), obSel("rvaxBoundsOfLineFragmentAtIndex:"), inColumn);
    return obSend<GFRect>(self, obSel("rvaxConvertNaturalRectToScreenSpace:"), natural);
}

// --- The reading-content protocol ----------------------------------------------------------------------

int64_t lineNumberForPoint(OBObject* self, OBSel, GFPoint screen) {
    Ref<OBObject> icc = obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController"));
    Ref<OBObject> view = icc ? obSend<Ref<OBObject>>(icc.get(), obSel("rvaxCanvasView")) : nullptr;
    if (!view) return int64_t(HXAXRepLines::NotFound);
    // The screen point in the canvas view's bounds first: the canvas need not sit at the window's origin.
    const GFPoint bounds = obSend<GFPoint>(view.get(), obSel("rvaxBoundsPointFromFramePoint:"), screen);
    // The conversions go step by step: screen to view bounds, bounds to unscaled canvas, which
    // takes out the zoom, then canvas to the rep's natural space, where the line bounds lie.
    // Leaving one out would pick the wrong line on a zoomed or shifted canvas.
    const GFPoint unscaled = obSend<GFPoint>(icc.get(), obSel("rvaxConvertBoundsToUnscaledPoint:"), bounds);
    const GFPoint natural = obSend<GFPoint>(self, obSel("rvaxConvertNaturalPointFromUnscaledCanvas:"), unscaled);
    return int64_t(obSend<uint64_t>(self, obSel("hxaxLineIndexAtPoint:"), natural));
}

std::string contentForLineNumber(OBObject* self, OBSel, int64_t line) {
    // Must come before the cast: -1 as an unsigned index would be a huge line number and be
    // reported as missing.
    if (line < 0) return {};
    return UXAccessibilityAttributedString::plainText(obSend<OBValue>(self, obSel("hxaxContentForLineIndex:"), uint64_t(line)));
}

GFRect frameForLineNumber(OBObject* self, OBSel, int64_t line) {
    if (line < 0) return GFRectZero;
    return obSend<GFRect>(self, obSel("hxaxFrameForLineIndex:"), uint64_t(line));
}

// The page's text is the rep's value, the same one that decides below whether the rep is an
// element.
std::string pageContent(OBObject* self, OBSel) { return obSend<std::string>(self, obSel("accessibilityValue")); }

// --- Element answers ------------------------------------------------------------------------------------------

bool isAccessibilityElement(OBObject* self, OBSel sel) {
    if (!RVAccessibilitySuperOr<bool>(true, category, self, sel)) return false;
    // A rep without text is no element, as the reader would stop on it with nothing to read.
    return !obSend<std::string>(self, obSel("accessibilityValue")).empty();
}

uint64_t accessibilityTraits(OBObject* self, OBSel sel) {
    uint64_t t = RVAccessibilitySuperOr<uint64_t>(0, category, self, sel);
    // Clears the traits of an editable field that the engine may have set, then adds those of
    // static text. Clearing only these two bits keeps the engine's other traits.
    t &= ~(RVAccessibilityTraitTextArea | RVAccessibilityTraitTextEntry);
    t |= UXAccessibilityTraitCausesPageTurn | RVAccessibilityTraitIsEditing | RVAccessibilityTraitStaticText;
    // Asked by message, so it sees the clamped reading range; a caret, which has length 0, does
    // not bring the text operations.
    if (obSend<OBRange>(self, obSel("_accessibilitySelectedTextRange")).length) t |= RVAccessibilityTraitTextOperationsAvailable;
    return t;
}

// The reading range, clamped to the rep's range as it is now (the text may have changed under it).
OBRange selectedTextRange(OBObject* self, OBSel) {
    return HXAXSelectedRange::clamped(__RVAccessibilityGetAssociatedRange(self, &kSelectedRepRange), repRange(self).length);
}

void setSelectedTextRange(OBObject* self, OBSel sel, OBRange range) {
    const uint64_t length = repRange(self).length;
    if (!HXAXSelectedRange::isWithin(range, length)) return;  // past the end: nothing moves
    // Read before the new range is stored, since the next test compares old with new.
    const OBRange stored = selectedTextRange(self, {});
    // Moving a caret, say from {5, 0} to {8, 0}, is only remembered here. Going from {5, 3} to {8,
    // 0} is passed on as well, so that the engine learns its selection has ended. The engine's
    // class need not have the method, hence the check before the call.
    if (!(range.length == 0 && stored.length == 0) && RVAccessibilitySuperResponds(category, sel))
        RVAccessibilitySuper(category, self, sel, range);
    // Stored in any case, even when nothing was passed on: selectedTextRange reads from here and
    // not from the engine.
    __RVAccessibilitySetAssociatedRange(self, &kSelectedRepRange, range);
}

GFRect frameForRange(OBObject* self, OBSel, OBRange range) {
    GFRect frame = GFRectZero;
    // If the guarded call fails, the frame is dropped and zero is returned, so a bad range yields
    // no rectangle and not a half-made one.
    if (!rvaxTextGuarded([&] { frame = obSend<GFRect>(self, obSel("_accessibilityBoundsForRange:"), range); })) return GFRectZero;
    return frame;
}

// The caret line's start (after one leading line feed) or end (before one trailing line feed), in rep positions.
int64_t linePosition(OBObject* self, OBSel, bool start) {
    // Works from the editor's selection, not the reading range kept above. No editor or no line at
    // the caret gives -1.
    Ref<OBObject> editor = obSend<Ref<OBObject>>(self, obSel("rvaxEditingController"));
    if (!editor) return -1;
    const OBRange selected = obSend<OBRange>(editor.get(), obSel("rvaxSelectedTextRange"));
    // The end of the selection counts as the caret: {10, 4} gives 14. This is a storage position,
    // as are the line's range and text below.
    const uint64_t at = selected.location + selected.length;
    OBRange line = obSend<OBRange>(editor.get(), obSel("rvaxStorageRangeOfLineFragmentAtCharIndex:"), at);
    if (line == OBInvalidRange) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Line fragment range not found for positionInStorage: %lu", at);
        return -1;
    }
    Ref<OBObject> storage = obSend<Ref<OBObject>>(self, obSel("rvaxStorage"));
    const std::string text = storage ? obSend<std::string>(storage.get(), obSel("rvaxSubstringWithRange:"), line) : std::string();
    // The feeds are taken off while range and text still match one another: {20, 6} holding
    // "\nabcd\n" becomes {21, 4}, so the start is 21 and the end 25 in the storage. Only then are
    // they converted to rep positions.
    line = HXAXSelectedRange::withoutLineFeeds(line, text);
    if (start) return int64_t(obSend<OBRange>(self, obSel("rvaxRepRangeWithStorageRange:"), line).location);
    return int64_t(obSend<uint64_t>(self, obSel("rvaxRepPositionWithStoragePosition:"), line.location + line.length));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXRVWPRepAccessibility);

// Runs once, whoever calls it first: the textbook text rep's category derives from this one.
void obRegisterHXRVWPRepAccessibility(OBRegistry&) {
    // Guards against a second definition when the derived category has already called this
    // function.
    static bool done = false;
    if (done) return;
    done = true;
    RVAccessibilitySafeCategoryDefinition d("HXRVWPRepAccessibility", "RVWPRep", hxaxEngineBase("RVWPRepAccessibility"));
    d.method("isAccessibilityElement", &isAccessibilityElement)
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return std::string(); })
        .method("_accessibilitySupportsActivateAction", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityActivate", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityTraits", &accessibilityTraits)
        .method("_accessibilityIsScannerElement", +[](OBObject*, OBSel) { return true; })
        .method("_accessibilityIncludeDuringContentReading", +[](OBObject*, OBSel) { return true; })
        .method("_accessibilitySelectedTextRange", &selectedTextRange)
        .method("_accessibilitySetSelectedTextRange:", &setSelectedTextRange)
        .method("accessibilityLineNumberForPoint:", &lineNumberForPoint)
        .method("accessibilityContentForLineNumber:", &contentForLineNumber)
        .method("accessibilityFrameForLineNumber:", &frameForLineNumber)
        .method("accessibilityPageContent", &pageContent)
        .method("_accessibilityFrameForRange:", &frameForRange)
        .method("_rvaxLinePosition:", &linePosition)
        .method("hxaxLineIndexAtPoint:", &lineIndexAtPoint)
        .method("hxaxContentForLineIndex:", &contentForLineIndex)
        .method("hxaxFrameForLineIndex:", &frameForLineIndex)
        .method("_hxaxColumnForLineIndex:", &columnForLineIndexSel)
        .method("_hxaxLineIndexInColumn:forLineIndex:", &lineIndexInColumn)
        .adopts("UXAccessibilityReadingContent");
    // The element, traits and selection answers above need this class for their super calls.
    category = d.categoryClass();
}
