#pragma once
// One annotation of a book in the shared annotation store: a bookmark, a
// highlight (with or without a note) or the reader's place, keyed by its
// book's asset identifier and its own UUID. Its location is kept as a CFI
// string ("annotationLocation") or as serialised data ("plUserData"), with the
// document ordinal as the range start. Deleted annotations stay as records
// marked "annotationDeleted", so that sync can pass the deletion on.

#include "platform/core/OBDate.h"
#include "platform/persist/OBManagedObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OBEntityDescription;
class OBManagedObjectContext;

enum DXAnnotationType : int32_t {
    DXAnnotationTypeBookmark = 1,
    DXAnnotationTypeHighlight = 2,
    DXAnnotationTypeReadingLocation = 3,
};

// The schema version written on every record.
inline constexpr std::string_view kDXAnnotationVersion_4 = "4";
inline constexpr std::string_view kDXAnnotationVersion_Current = kDXAnnotationVersion_4;
inline constexpr std::string_view kDXAnnotationAssetVersionKey = "assetVersion";

class DXAnnotation : public OBManagedObject {
public:
    DXAnnotation() = default;

    // The entity "DXAnnotation" of this class, for a model.
    static Ref<OBEntityDescription> entityDescription();
    // A new annotation in the context with a new UUID, the creation and
    // modification dates now, the current version and no location.
    static Ref<DXAnnotation> newAnnotationInContext(OBManagedObjectContext* context);
    // The annotation of a UUID, of one book when an asset identifier is given; null when none.
    static Ref<DXAnnotation> annotationWithUUID_assetID_inManagedObjectContext(const std::string& uuid,
                                                                              const std::string& assetID,
                                                                              OBManagedObjectContext* context);
    // The types a reader shows and counts as the user's own: bookmarks and highlights.
    static std::vector<int32_t> userAnnotationTypes();

    std::string annotationUuid() { return string("annotationUuid"); }
    void setAnnotationUuid(const std::string& v) { setValue_forKey(v, "annotationUuid"); }
    std::string annotationAssetID() { return string("annotationAssetID"); }
    void setAnnotationAssetID(const std::string& v) { setValue_forKey(v, "annotationAssetID"); }
    int32_t annotationType() { return valueForKeyAs<int32_t>("annotationType"); }
    void setAnnotationType(int32_t v) { setValue_forKey(v, "annotationType"); }
    int32_t annotationStyle() { return valueForKeyAs<int32_t>("annotationStyle"); }
    void setAnnotationStyle(int32_t v) { setValue_forKey(v, "annotationStyle"); }
    bool annotationIsUnderline() { return valueForKeyAs<bool>("annotationIsUnderline"); }
    void setAnnotationIsUnderline(bool v) { setValue_forKey(v, "annotationIsUnderline"); }
    bool isAnnotationDeleted() { return valueForKeyAs<bool>("annotationDeleted"); }
    void setAnnotationDeleted(bool v) { setValue_forKey(v, "annotationDeleted"); }
    // The CFI of the annotation's place; empty when it has none.
    std::string annotationLocation() { return string("annotationLocation"); }
    void setAnnotationLocation(const std::string& v);
    std::string annotationSelectedText() { return string("annotationSelectedText"); }
    void setAnnotationSelectedText(const std::string& v) { setValue_forKey(v, "annotationSelectedText"); }
    std::string annotationRepresentativeText() { return string("annotationRepresentativeText"); }
    void setAnnotationRepresentativeText(const std::string& v) { setValue_forKey(v, "annotationRepresentativeText"); }
    std::string annotationNote() { return string("annotationNote"); }
    void setAnnotationNote(const std::string& v) { setValue_forKey(v, "annotationNote"); }
    // The serialised location; empty when it has none.
    OBData plUserData() { return valueForKey("plUserData").data(); }
    void setPlUserData(const OBData& v);
    int64_t plLocationRangeStart() { return valueForKeyAs<int64_t>("plLocationRangeStart"); }
    void setPlLocationRangeStart(int64_t v) { setValue_forKey(v, "plLocationRangeStart"); }
    OBDate annotationCreationDate() { return valueForKey("annotationCreationDate").date(); }
    OBDate annotationModificationDate() { return valueForKey("annotationModificationDate").date(); }
    // Marks the record changed now.
    void touchModificationDate();

    static void obRegister(OBRegistry&);

private:
    std::string string(std::string_view key) { return valueForKey(key).string(); }
};
