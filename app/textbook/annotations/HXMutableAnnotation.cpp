/*
 * Wraps one live stored record and passes reads and writes straight to it, keeping no copy of a
 * value, so a change is in the record as soon as a setter returns. The registration at the end
 * offers fewer methods by selector name than the C++ class has: the UUID, the style and the range.
 */
#include "HXMutableAnnotation.h"

#include "DXAnnotation+HXAdditions.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

OB_REGISTERS(HXMutableAnnotation);

namespace {

// Tells an absent value from an empty one: anything that is not a string, null included, gives
// nullopt, while an empty string comes back as an empty string.
std::optional<std::string> optionalString(DXAnnotation* a, std::string_view key) {
    const OBValue v = a->valueForKey(key);
    return v.isString() ? std::optional<std::string>(v.string()) : std::nullopt;
}

}  // namespace

// A null record gives no editor, so the other methods can use _annotation without a check.
Ref<HXMutableAnnotation> HXMutableAnnotation::makeWithAEAnnotation(DXAnnotation* annotation) {
    if (!annotation) return nullptr;
    Ref<HXMutableAnnotation> editor = adopt(new HXMutableAnnotation());
    editor->_annotation = Ref<DXAnnotation>(annotation);
    return editor;
}

std::string HXMutableAnnotation::annotationUuid() const { return _annotation->annotationUuid(); }
int32_t HXMutableAnnotation::annotationType() const { return _annotation->annotationType(); }
int32_t HXMutableAnnotation::annotationStyle() const { return _annotation->annotationStyle(); }
void HXMutableAnnotation::setAnnotationStyle(int32_t style) { _annotation->setAnnotationStyle(style); }
std::optional<std::string> HXMutableAnnotation::annotationNote() const { return optionalString(_annotation.get(), "annotationNote"); }
void HXMutableAnnotation::setAnnotationNote(const std::optional<std::string>& note) {
    // No note writes a null value, which clears the key; an empty note is stored as an empty
    // string.
    _annotation->setValue_forKey(note ? OBValue(*note) : OBValue(), "annotationNote");
}
std::optional<std::string> HXMutableAnnotation::annotationLocation() const {
    return optionalString(_annotation.get(), "annotationLocation");
}
std::string HXMutableAnnotation::annotationRepresentativeText() const { return _annotation->annotationRepresentativeText(); }
std::string HXMutableAnnotation::annotationStorageUID() const { return _annotation->valueForKey("plStorageUUID").string(); }
OBRange HXMutableAnnotation::annotationStorageRange() const { return hx_annotationStorageRange(_annotation.get()); }
void HXMutableAnnotation::setAnnotationStorageRange(OBRange range) { hx_setAnnotationStorageRange(_annotation.get(), range); }

void HXMutableAnnotation::obRegister(OBRegistry& r) {
    using C = HXMutableAnnotation;
    r.def<C, OBObject>("HXMutableAnnotation")
        .exposed("annotationUuid", &C::annotationUuid)
        .exposed("annotationStyle", &C::annotationStyle)
        .exposed("setAnnotationStyle:", &C::setAnnotationStyle)
        .exposed("annotationStorageRange", &C::annotationStorageRange)
        .exposed("setAnnotationStorageRange:", &C::setAnnotationStorageRange);
}
