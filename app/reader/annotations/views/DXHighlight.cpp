/*
 * Builds a highlight by moving the annotation and lines into it, and registers the class with the
 * runtime.
 */
#include "app/reader/annotations/views/DXHighlight.h"

#include "app/reader/annotations/views/DXHighlightLine.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

OB_REGISTERS(DXHighlight);

Ref<DXHighlight> DXHighlight::make(Ref<DXAnnotation> annotation, std::vector<Ref<DXHighlightLine>> lines) {
    Ref<DXHighlight> h = adopt(new DXHighlight());
    h->_annotation = std::move(annotation);
    h->_lines = std::move(lines);
    return h;
}

DXHighlight::~DXHighlight() = default;

void DXHighlight::setAnnotation(Ref<DXAnnotation> annotation) { _annotation = std::move(annotation); }

void DXHighlight::obRegister(OBRegistry& r) {
    using C = DXHighlight;
    // By name, vertical can be read and written but annotation only read; the lines are not
    // registered, so they are reached through C++ alone.
    r.def<C, OBObject>("DXHighlight")
        .property("vertical", &C::vertical, &C::setIsVertical)
        .exposed("annotation", &C::annotation);
}
