#pragma once
// What the canvas's annotation code reads of an annotation record, by name:
// records are whatever the annotation controller hands out (cached snapshots,
// temporary selections), so each field is asked of the runtime and boxed, and
// a record that does not answer one reads as its zero.
// vyn: internal

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <string>

inline OBValue hxAnnotationField(const OBObject* annotation, const char* selector) {
    const OBSel sel = obSel(selector);
    if (!annotation || !obRespondsToSelector(annotation, sel)) return {};
    return obSendBoxed(annotation, sel);
}

inline std::string hxAnnotationUuid(const OBObject* a) { return hxAnnotationField(a, "annotationUuid").string(); }
inline OBRange hxAnnotationStorageRange(const OBObject* a) {
    const OBValue v = hxAnnotationField(a, "annotationStorageRange");
    return v.isNull() ? OBRange{OBNotFound, 0} : obUnbox<OBRange>(v);
}
inline int32_t hxAnnotationStyle(const OBObject* a) { return int32_t(hxAnnotationField(a, "annotationStyle").longLongValue()); }
// Style 6 is the underline; a record that says so itself is asked.
inline bool hxAnnotationIsUnderline(const OBObject* a) {
    const OBValue v = hxAnnotationField(a, "annotationIsUnderline");
    return v.isNull() ? hxAnnotationStyle(a) == 6 : v.boolValue();
}
// An empty note is no note: it would show an empty marker.
inline std::string hxAnnotationNote(const OBObject* a) { return hxAnnotationField(a, "annotationNote").string(); }
inline bool hxAnnotationHasNote(const OBObject* a) { return !hxAnnotationNote(a).empty(); }
inline double hxAnnotationCreationTime(const OBObject* a) {
    const OBValue v = hxAnnotationField(a, "annotationCreationDate");
    return v.isDate() ? v.date().timeIntervalSinceReferenceDate() : 0;
}
inline std::string hxAnnotationLocation(const OBObject* a) { return hxAnnotationField(a, "annotationLocation").string(); }
// The records of this engine: the interface's conformers.
inline bool hxIsEngineAnnotation(const OBObject* a) { return a && obConformsToProtocol(a, "HXAnnotation"); }
