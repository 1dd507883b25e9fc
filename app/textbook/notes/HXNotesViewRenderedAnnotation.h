#pragma once
// One note's drawing for the notes table: the highlighted passage at the normal and at the editing width, and
// where its text lies in the drawing. A note whose passage could not be drawn has no layers and shows its
// note alone.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXLayer;

class HXNotesViewRenderedAnnotation : public OBObject {
public:
    static Ref<HXNotesViewRenderedAnnotation> makeWithHighlightLayer_editingHighlightLayer_highlightTextFrame(
        Ref<UXLayer> highlight, Ref<UXLayer> editingHighlight, GFRect textFrame);
    // The drawing of a note without its passage.
    static Ref<HXNotesViewRenderedAnnotation> makeWithoutPassage();

    UXLayer* highlightLayer() const noexcept { return _highlightLayer.get(); }
    UXLayer* editingHighlightLayer() const noexcept { return _editingHighlightLayer.get(); }
    GFRect highlightTextFrame() const noexcept { return _highlightTextFrame; }
    bool hasPassage() const noexcept { return bool(_highlightLayer); }

    static void obRegister(OBRegistry&);

private:
    HXNotesViewRenderedAnnotation() = default;
    Ref<UXLayer> _highlightLayer;
    Ref<UXLayer> _editingHighlightLayer;
    GFRect _highlightTextFrame{};
};
