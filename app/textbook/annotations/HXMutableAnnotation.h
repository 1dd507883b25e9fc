#pragma once
// The editor an update block gets: the live stored record, of which it may
// change the note, the style and the storage range. Used only inside the
// block, on the thread of the record's context.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <optional>
#include <string>

class DXAnnotation;
class OBRegistry;

class HXMutableAnnotation : public OBObject {
public:
    // "initWithAEAnnotation:"
    static Ref<HXMutableAnnotation> makeWithAEAnnotation(DXAnnotation* annotation);

    DXAnnotation* annotation() const noexcept { return _annotation.get(); }
    std::string annotationUuid() const;
    int32_t annotationType() const;
    int32_t annotationStyle() const;
    void setAnnotationStyle(int32_t style);
    std::optional<std::string> annotationNote() const;
    void setAnnotationNote(const std::optional<std::string>& note);
    std::optional<std::string> annotationLocation() const;
    std::string annotationRepresentativeText() const;
    std::string annotationStorageUID() const;
    OBRange annotationStorageRange() const;
    void setAnnotationStorageRange(OBRange range);

    static void obRegister(OBRegistry&);

private:
    HXMutableAnnotation() = default;
    Ref<DXAnnotation> _annotation;
};
