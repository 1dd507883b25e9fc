#pragma once
// Laid-out text on the canvas: draws its layout's columns and answers where
// characters are: the character under a point, the caret and selection
// rectangles, the field under a point. Its selection and caret layers show
// above it as overlays while it has a selection. Found text, handed over by the
// find interface, shows highlighted and pulses once.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPWordMetrics.h"

#include <string_view>

// Posted by the find interface as what it shows changes; the user info's references key holds
// search references (RVWPSearchReference) to highlight, each rep taking those of its storage.
inline constexpr std::string_view RVKFindUIStateChangedNotification = "RVKFindUIStateChangedNotification";
inline constexpr std::string_view RVKSearchReferencesToHighlightKey = "RVKSearchReferencesToHighlightKey";
// The knobs of a text selection: its start and its end.
inline constexpr uint64_t kRVWPSelectionStartKnobTag = 1;
inline constexpr uint64_t kRVWPSelectionEndKnobTag = 2;

class OBDictionary;
class RVWPColumn;
struct RVWPLineMetrics;
class UXAnimation;
class RVWPLayout;
class RVWPSelection;
class RVWPStorage;
class UXShapeLayer;

class RVWPRep : public RVDRep {
public:
    RVWPLayout* wpLayout() const;
    RVWPStorage* storage() const;                       // "storage"
    std::vector<Ref<RVWPColumn>> columns() const;       // "columns"
    OBRange range() const;                              // "range"
    RVWPColumn* columnForCharIndex(uint64_t index) const;  // "columnForCharIndex:"

    // "charIndexFromPoint:allowPastBreak:allowNotFound:pastCenterGoesToNextChar:isAtEndOfLine:leadingEdge:"
    // (a natural point): the not-found index (2^63 − 1) when allowed and nothing is there.
    uint64_t charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(
        GFPoint point, bool allowPastBreak, bool allowNotFound, bool pastCenterGoesToNextChar, bool* isAtEndOfLine,
        bool* leadingEdge) const;
    // "charIndexFromPoint:allowPastBreak:isAtEndOfLine:": the character nearest the natural point (never
    // not found while the rep has lines; the not-found index for a point that is no number).
    uint64_t charIndexFromPoint_allowPastBreak_isAtEndOfLine(GFPoint point, bool allowPastBreak, bool* isAtEndOfLine) const;
    // "charIndexForPointWithPinning:": the point pinned into the text first, so it always answers.
    uint64_t charIndexForPointWithPinning(GFPoint point) const;
    // "pinToNaturalBounds:andLastLineFragment:": inside the bounds, and above the last line's bottom.
    GFPoint pinToNaturalBounds_andLastLineFragment(GFPoint point, bool lastLine) const;
    GFRect rectForSelection(RVWPSelection* selection) const;                       // "rectForSelection:"
    // "lineSelectionsForSelection:": the selection cut into one selection a line, over the columns in order.
    std::vector<Ref<RVWPSelection>> lineSelectionsForSelection(RVWPSelection* selection) const;
    // "lineMetricsAtCharIndex:": what a caret at the index stands on, at a line's end included; not found
    // (found false) where no column holds it.
    RVWPLineMetrics lineMetricsAtCharIndex(uint64_t index) const;
    GFRect caretRectForCharIndex_caretAffinity(uint64_t index, int32_t affinity) const;  // "caretRectForCharIndex:caretAffinity:"
    // The hyperlink (or other smart field) of the storage at a natural point, none elsewhere.
    OBObject* smartFieldAtPoint(GFPoint point) const;  // "smartFieldAtPoint:"

    // Selection shown: the selection layer's path covers the range, the caret stands at an empty one.
    void setSelectedRange(OBRange range);
    OBRange selectedRange() const noexcept { return _selectedRange; }
    bool isEditing() const noexcept { return _editing; }                      // "isEditing"
    void beginEditing() { _editing = true; }                                  // "beginEditing"
    void endEditing() { _editing = false; }
    bool canEditWithEditor(OBObject*) const { return false; }                // "canEditWithEditor:": read-only text
    bool isSelectionHighlightSuppressed() const noexcept { return _suppressed; }  // "isSelectionHighlightSuppressed"
    void setSelectionHighlightSuppressed(bool on);
    bool p_canRepBeginEditingOnDoubleTap() const { return false; }           // "p_canRepBeginEditingOnDoubleTap"
    void pulseCaret();                                                        // "pulseCaret"
    // The word holding the character (the one before it at a word's end), or RVWPEmptyWordMetrics.
    RVWPWordMetrics wordMetricsAtCharIndex(uint64_t index) const;
    // Highlights the references of this rep's storage in the user info and pulses them once; the
    // highlight goes when the pulse ends. Without references for it, a highlight shown goes.
    void processFindUIStateChangedNotificationUserInfo(const OBDictionary& userInfo);  // dispatched
    void pulseAnimationDidStop(UXAnimation* animation);                               // dispatched
    // The animation is the find highlight's pulse (what ends the find highlight).
    static bool isFindPulse(const UXAnimation* animation);
    const std::vector<OBRange>& findHighlightRanges() const noexcept { return _findRanges; }
    static constexpr double kFindPulseDuration = 0.3;  // each way
    UXLayer* caretLayer();
    // Dispatched ("visibleBoundsForTilingLayer:"): the part of the canvas in sight (unscaled), asked by the
    // tiling layer before it draws a tile showing this rep; null without a canvas controller that tells it.
    GFRect visibleBoundsForTilingLayer(UXLayer* tilingLayer);

    static void obRegister(OBRegistry&);

protected:
    RVWPRep() = default;

private:
    void impl_drawInContext(GFContext* context);
    std::vector<Ref<UXLayer>> impl_overlayLayers();
    void impl_updateFromLayout();
    GFRect impl_visibleBoundsForTilingLayer(UXLayer* tilingLayer);
    void updateSelectionLayers();
    GFAffineTransform transformToCanvasBounds() const;
    void updateFindHighlightLayer();
    void impl_processFindUIStateChanged(const OBDictionary& userInfo);
    void impl_pulseAnimationDidStop(UXAnimation* animation);
    void animationDidStop_finished(UXAnimation* animation, bool) { pulseAnimationDidStop(animation); }
    void impl_willBeRemoved();
    void impl_pulseCaret();
    bool impl_shouldCreateKnobs();
    std::vector<Ref<OBObject>> impl_createKnobs();
    void impl_knobDidMove(OBObject* knob, GFPoint position);

    Ref<UXShapeLayer> _selectionHighlightLayer;
    Ref<UXLayer> _caretLayer;
    Ref<UXShapeLayer> _findHighlightLayer;
    std::vector<OBRange> _findRanges;
    OBRange _selectedRange{UINT64_MAX >> 1, 0};
    bool _editing = false;
    bool _suppressed = false;
};
