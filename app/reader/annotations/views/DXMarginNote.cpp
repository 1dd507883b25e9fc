/*
 * Stores what is needed to place one margin note and makes part of it reachable by name through
 * the runtime.
 */
#include "app/reader/annotations/views/DXMarginNote.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

OB_REGISTERS(DXMarginNote);

Ref<DXMarginNote> DXMarginNote::make() { return adopt(new DXMarginNote()); }

DXMarginNote::~DXMarginNote() = default;

// The copy is a new object, so code that looks notes up by identity, as the margin notes
// controller does, treats it as a different note.
Ref<DXMarginNote> DXMarginNote::copy() const {
    Ref<DXMarginNote> c = make();
    c->_side = _side;
    c->_yStart = _yStart;
    c->_xOffset = _xOffset;
    c->_annotation = _annotation;
    c->_theme = _theme;
    return c;
}

void DXMarginNote::setAnnotation(Ref<DXAnnotation> annotation) { _annotation = std::move(annotation); }

void DXMarginNote::setTheme(Ref<DXAnnotationTheme> theme) { _theme = std::move(theme); }

void DXMarginNote::obRegister(OBRegistry& r) {
    using C = DXMarginNote;
    // By name the annotation can only be read, and the theme is not registered at all; both are
    // set through the C++ setters.
    r.def<C, OBObject>("DXMarginNote")
        .exposed("annotation", &C::annotation)
        .property("side", &C::side, &C::setSide)
        .property("yStart", &C::yStart, &C::setYStart)
        .property("xOffset", &C::xOffset, &C::setXOffset);
}
