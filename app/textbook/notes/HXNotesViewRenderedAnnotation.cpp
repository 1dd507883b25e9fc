/*
 * Builds the drawing record of a note in one of two states, with or without its passage, and
 * registers the class; hasPassage() tells the states apart by the highlight layer alone.
 */
#include "HXNotesViewRenderedAnnotation.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXNotesViewRenderedAnnotation);

// The record shares ownership of both layers. Passing a null highlight layer makes hasPassage()
// false, whatever the other arguments are.
Ref<HXNotesViewRenderedAnnotation> HXNotesViewRenderedAnnotation::makeWithHighlightLayer_editingHighlightLayer_highlightTextFrame(
    Ref<UXLayer> highlight, Ref<UXLayer> editingHighlight, GFRect textFrame) {
    Ref<HXNotesViewRenderedAnnotation> r = adopt(new HXNotesViewRenderedAnnotation());
    r->_highlightLayer = std::move(highlight);
    r->_editingHighlightLayer = std::move(editingHighlight);
    r->_highlightTextFrame = textFrame;
    return r;
}

// Both layers stay null and the text frame keeps its zero value, so callers should ask
// hasPassage() before using them.
Ref<HXNotesViewRenderedAnnotation> HXNotesViewRenderedAnnotation::makeWithoutPassage() {
    return adopt(new HXNotesViewRenderedAnnotation());
}

void HXNotesViewRenderedAnnotation::obRegister(OBRegistry& r) {
    using C = HXNotesViewRenderedAnnotation;
    r.def<C, OBObject>("HXNotesViewRenderedAnnotation")
        .factory({})
        .ivar("_highlightLayer", &C::_highlightLayer)
        .ivar("_editingHighlightLayer", &C::_editingHighlightLayer)
        .exposed("highlightLayer", &C::highlightLayer)
        .exposed("editingHighlightLayer", &C::editingHighlightLayer)
        .exposed("highlightTextFrame", &C::highlightTextFrame);
}
