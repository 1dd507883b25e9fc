#pragma once
// What every annotation record of a textbook answers, whether a stored entity
// (through its additions) or a snapshot: its kind, look, text, place in a
// storage and page. A protocol: records derive from their own object base.
//
// Kinds by annotationType: 1 bookmark, 2 highlight (with or without a note),
// 3 the reader's place, 0 only a temporary highlight. An annotation without a
// location (CFI) is an orphan. Style 6 is an underline, 1 to 5 are colours.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;

enum HXAnnotationKind : int32_t {
    HXAnnotationKindNone = 0,
    HXAnnotationKindBookmark = 1,
    HXAnnotationKindHighlight = 2,
    HXAnnotationKindPlaceholder = 3,
};
inline constexpr int32_t HXAnnotationStyleUnderline = 6;

class HXAnnotation {
public:
    virtual ~HXAnnotation() = default;

    virtual int32_t annotationType() const = 0;
    virtual int32_t annotationStyle() const = 0;
    virtual const std::string& annotationUuid() const = 0;
    // Absent for an orphan.
    virtual const std::optional<std::string>& annotationLocation() const = 0;
    // Absent when there is none; an empty note is a note.
    virtual const std::optional<std::string>& annotationNote() const = 0;
    virtual const std::string& annotationRepresentativeText() const = 0;
    virtual const std::string& annotationStorageUID() const = 0;
    virtual OBRange annotationStorageRange() const = 0;
    // The page in the whole book, or OBNotFound.
    virtual uint64_t annotationAbsolutePhysicalPageIndex() const = 0;
    virtual const std::string& annotationContentNodeID() const = 0;
    virtual const std::string& annotationBookVersion() const = 0;
    virtual OBDate annotationCreationDate() const = 0;
    virtual OBDate annotationModificationDate() const = 0;

    bool annotationIsOrphan() const { return !annotationLocation(); }
    bool annotationIsBookmark() const { return annotationType() == HXAnnotationKindBookmark; }
    bool annotationIsPlaceholder() const { return annotationType() == HXAnnotationKindPlaceholder; }
    bool annotationIsUnderline() const { return annotationStyle() == HXAnnotationStyleUnderline; }
    // The look of the style (the annotation theme, found by name); null without it.
    Ref<OBObject> theme() const;
};

void obRegisterAnnotationProtocol(OBRegistry& r);
