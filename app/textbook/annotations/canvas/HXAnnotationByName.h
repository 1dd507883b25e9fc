#pragma once
// What the canvas's annotation code reads of an annotation record. The engine's
// own records (cached snapshots, temporary selections) are read through their
// interface; any other record an annotation source hands out is asked by name
// and boxed, and a field it does not answer reads as its zero.
// vyn: internal

#include "app/textbook/annotations/HXAnnotation.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <string>

inline const HXAnnotation* hxEngineAnnotation(const OBObject* annotation) { return dynamic_cast<const HXAnnotation*>(annotation); }

inline OBValue hxAnnotationField(const OBObject* annotation, const char* selector) {
    const OBSel sel = obSel(selector);
    if (!annotation || !obRespondsToSelector(annotation, sel)) return {};
    return obSendBoxed(annotation, sel);
}

inline std::string hxAnnotationUuid(const OBObject* a) {
    if (const HXAnnotation* h = hxEngineAnnotation(a)) return h->annotationUuid();
    return hxAnnotationField(a, "annotationUuid").string();
}
inline OBRange hxAnnotationStorageRange(const OBObject* a) {
    if (const HXAnnotation* h = hxEngineAnnotation(a)) return h->annotationStorageRange();
    const OBValue v = hxAnnotationField(a, "annotationStorageRange");
    return v.isNull() ? OBRange{OBNotFound, 0} : obUnbox<OBRange>(v);
}
inline int32_t hxAnnotationStyle(const OBObject* a) {
    if (const HXAnnotation* h = hxEngineAnnotation(a)) return h->annotationStyle();
    return int32_t(hxAnnotationField(a, "annotationStyle").longLongValue());
}
// Style 6 is the underline; a record that says so itself is asked.
inline bool hxAnnotationIsUnderline(const OBObject* a) {
    if (const HXAnnotation* h = hxEngineAnnotation(a)) return h->annotationIsUnderline();
    const OBValue v = hxAnnotationField(a, "annotationIsUnderline");
    return v.isNull() ? hxAnnotationStyle(a) == HXAnnotationStyleUnderline : v.boolValue();
}
// An empty note is no note: it would show an empty marker.
inline std::string hxAnnotationNote(const OBObject* a) {
    if (const HXAnnotation* h = hxEngineAnnotation(a)) return h->annotationNote().value_or(std::string());
    return hxAnnotationField(a, "annotationNote").string();
}
inline bool hxAnnotationHasNote(const OBObject* a) { return !hxAnnotationNote(a).empty(); }
inline double hxAnnotationCreationTime(const OBObject* a) {
    if (const HXAnnotation* h = hxEngineAnnotation(a)) return h->annotationCreationDate().timeIntervalSinceReferenceDate();
    const OBValue v = hxAnnotationField(a, "annotationCreationDate");
    return v.isDate() ? v.date().timeIntervalSinceReferenceDate() : 0;
}
inline std::string hxAnnotationLocation(const OBObject* a) {
    if (const HXAnnotation* h = hxEngineAnnotation(a)) return h->annotationLocation().value_or(std::string());
    return hxAnnotationField(a, "annotationLocation").string();
}
// The records of this engine: the interface's conformers.
inline bool hxIsEngineAnnotation(const OBObject* a) { return hxEngineAnnotation(a) != nullptr; }
