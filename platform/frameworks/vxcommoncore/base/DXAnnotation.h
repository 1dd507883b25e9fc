#pragma once
// One annotation of a book in the shared annotation store: a bookmark, a
// highlight (with or without a note) or the reader's place, keyed by its
// book's asset identifier and its own UUID. Its location is kept as a CFI
// string ("annotationLocation") or as serialised data ("plUserData"), with the
// document ordinal as the range start. Deleted annotations stay as records
// marked "annotationDeleted", so that sync can pass the deletion on.

#include "platform/core/OBDate.h"
#include "platform/persist/OBManagedObject.h"

#include "platform/core/OBValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OBEntityDescription;
class OBError;
class OBManagedObjectContext;
class OBPredicate;
class OBXMLPropertyListWriter;

enum DXAnnotationType : int32_t {
    DXAnnotationTypeBookmark = 1,
    DXAnnotationTypeHighlight = 2,
    DXAnnotationTypeReadingLocation = 3,
};

// Schema versions, compared as numbers ("10" is above "5"); the current one is written on every record.
inline constexpr std::string_view kDXAnnotationVersion_1 = "1";
inline constexpr std::string_view kDXAnnotationVersion_2 = "2";
inline constexpr std::string_view kDXAnnotationVersion_4 = "4";
inline constexpr std::string_view kDXAnnotationVersion_Current = kDXAnnotationVersion_4;
// Keys of the serialised record and of dictionary results.
inline constexpr std::string_view kDXAnnotationAssetVersionKey = "assetVersion";
inline constexpr std::string_view kDXAnnotationAnnotationVersionKey = "annotationVersion";
inline constexpr std::string_view kDXAnnotationChapterTitleKey = "chapterTitle";
inline constexpr std::string_view kDXAnnotationReadingProgress = "readingProgress";
inline constexpr std::string_view kDXAnnotationReadingProgressHighWaterMark = "readingProgressHighWaterMark";
// The number of fields of a record.
inline constexpr size_t kDXAnnotationFieldCount = 25;
// A book read past this share counts as started in earnest.
inline constexpr float kDXAnnotationReadingLocationSignificantHighwaterMark = 0.05f;
// The creator of records made by the textbook reader.
inline constexpr std::string_view kDXAnnotationCreatorIdentifier_Folians_textbooks =
    "kDXAnnotationCreatorIdentifier_Folians_textbooks";
// The attributed-text attribute that carries an annotation's style.
inline constexpr std::string_view kDXAnnotationStyleAttributeName = "kDXAnnotationStyleAttributeName";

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
    static std::vector<int32_t> userAnnotationTypeValues();
    // The types of a book's one global record: the reading location.
    static std::vector<int32_t> globalAnnotationTypeValues();

    // Versions compared as numbers, part by part: -1, 0 or 1.
    static int compareAnnotationVersion_toVersion(std::string_view a, std::string_view b);

    // --- The serialised form: one property-list dictionary per record (see the README).
    OBDictionary dictionaryRepresentation();
    static OBArray dictionaryRepresentationsForAnnotations(const std::vector<Ref<DXAnnotation>>& annotations);
    // Writes the record dictionaryRepresentation makes straight to the writer, with no dictionary.
    void writeDictionaryRepresentationTo(OBXMLPropertyListWriter& writer);
    // The XML property list of the annotations' records: the bytes the property-list writer makes of
    // dictionaryRepresentationsForAnnotations, with no dictionary made; none with *outError when a
    // record holds what the form cannot carry.
    static std::optional<OBData> xmlPropertyListDataForAnnotations(const std::vector<Ref<DXAnnotation>>& annotations,
                                                                   Ref<OBError>* outError);
    // Every record matching the predicate (all without one), deleted ones included.
    static OBArray modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(
        OBPredicate* predicate, OBManagedObjectContext* context);
    static std::string annotationUuidFromDictionaryRepresentation(const OBValue& record);
    static std::string annotationAssetIDFromDictionaryRepresentation(const OBValue& record);
    // The record's modification in whole seconds since 1970; 0 when it has none.
    static uint64_t lastModificationFromDictionaryRepresentation(const OBValue& record);
    // Every known field has its type and a bounded size, and the record names its UUID and book.
    static bool isValidForDeserialization(const OBValue& record);
    // Fills this annotation from a record; false (and nothing changed) for a record that is not valid.
    // An untrusted record fills the content only: an annotation that already has a UUID and a book keeps them.
    bool deserializeFromDictionary_trustedSource(const OBValue& record, bool trusted);
    // A record's fields in the stored form, in the fields' order (null where the record has none).
    using Record = std::array<OBValue, kDXAnnotationFieldCount>;
    // The index of the field a record key names, none for another key.
    static std::optional<size_t> fieldIndexForKey(std::string_view key);
    // The record key of a field index (below kDXAnnotationFieldCount).
    static std::string_view fieldKeyAtIndex(size_t index);
    // The record of fields as read (null where absent), when every field has its type and a bounded
    // size and the record names its UUID and book; else none.
    static std::optional<Record> recordWithFieldValues(const std::array<const OBValue*, kDXAnnotationFieldCount>& fields);
    // The same in place, on the fields as read: true with them brought to their stored form, false (and
    // the fields as they were) where recordWithFieldValues gives none.
    static bool makeRecordInPlace(Record& fields);
    // The record of a dictionary of the serialised form; none where isValidForDeserialization is false.
    static std::optional<Record> recordWithDictionaryRepresentation(const OBValue& record);
    // Fills this annotation from a record made above, as deserializeFromDictionary_trustedSource does.
    void deserializeFromRecord_trustedSource(const Record& record, bool trusted);
    // Records written before versions were kept, or at version 1.
    bool usesLegacySerializationMethod();
    // Merges the server's records of one book (others are skipped): a new UUID is inserted, a newer record
    // replaces the stored one, and a book's global record meets the stored global one whatever its UUID.
    // True when the book's annotations changed.
    static bool mergeServerAnnotations_forAssetID_intoMoc(const OBArray& records, const std::string& assetID,
                                                          OBManagedObjectContext* context);

    // --- Predicates, fetches, aggregates.
    static Ref<OBPredicate> predicateForAllAnnotationsIncludingDeleted(bool includingDeleted);
    static Ref<OBPredicate> predicateForAnnotationsWithAssetID_includingDeleted(const std::string& assetID,
                                                                               bool includingDeleted);
    static Ref<OBPredicate> predicateForAnnotationsWithAssetIDInList_includingDeleted(
        const std::vector<std::string>& assetIDs, bool includingDeleted);
    static Ref<OBPredicate> predicateForUserAnnotationsWithAssetID_includingDeleted(const std::string& assetID,
                                                                                   bool includingDeleted);
    static Ref<OBPredicate> predicateForGlobalAnnotationWithAssetID(const std::string& assetID);
    static Ref<OBPredicate> predicateForGlobalAnnotationsMissingReadingProgressHighWaterMark();
    static Ref<OBPredicate> predicateForAnnotationsWithUserModificationDate();
    // Annotations with one of the UUIDs, of one book when an asset identifier is given.
    static Ref<OBPredicate> predicateForAnnotationsWithUUIDInList_assetID(const std::vector<std::string>& uuids,
                                                                         const std::string& assetID);
    static std::vector<Ref<DXAnnotation>> annotationsForPredicate_inManagedObjectContext(
        OBPredicate* predicate, OBManagedObjectContext* context);
    static std::vector<Ref<DXAnnotation>> annotationsForAssetID_includingDeleted_inManagedObjectContext(
        const std::string& assetID, bool includingDeleted, OBManagedObjectContext* context);
    // The book's reading-location record (not deleted); null when none.
    static Ref<DXAnnotation> globalAnnotationForAssetID_inManagedObjectContext(const std::string& assetID,
                                                                              OBManagedObjectContext* context);
    // Rows of the properties for the matching records, as dictionaries.
    static OBArray dictionaryResultsForAssetsWithPredicate_properties_inManagedObjectContext(
        OBPredicate* predicate, const std::vector<std::string>& properties, OBManagedObjectContext* context);
    // Asset identifier → the latest "annotationModificationDate" of the matching records.
    static OBDictionary maxModificationDateForAssetsWithPredicate_inManagedObjectContext(
        OBPredicate* predicate, OBManagedObjectContext* context);
    // Asset identifier → {kDXAnnotationAnnotationVersionKey: the highest version} of the matching records.
    static OBDictionary maxAnnotationVersionForAssetsWithPredicate_inManagedObjectContext(
        OBPredicate* predicate, OBManagedObjectContext* context);
    // The column of the newest user modification in the rows of annotationsForAssetIDs_inManagedObjectContext.
    static std::string_view maxModificationDateColumnName() { return "maxModificationDate"; }
    // One row per book with user-modified annotations: "annotationAssetID" and the newest
    // "userModificationDate" under maxModificationDateColumnName().
    static OBArray annotationsForAssetIDs_inManagedObjectContext(const std::vector<std::string>& assetIDs,
                                                                 OBManagedObjectContext* context);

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
    void setAnnotationCreationDate(const OBDate& v) { setValue_forKey(v, "annotationCreationDate"); }
    OBDate annotationModificationDate() { return valueForKey("annotationModificationDate").date(); }
    void setAnnotationModificationDate(const OBDate& v) { setValue_forKey(v, "annotationModificationDate"); }
    // The date the reader last changed the record (sync and merges leave it); none when never.
    std::optional<OBDate> userModificationDate();
    void setUserModificationDate(std::optional<OBDate> v);
    std::string annotationVersion() { return string("annotationVersion"); }
    void setAnnotationVersion(const std::string& v) { setValue_forKey(v, "annotationVersion"); }
    // The storage of the text the record lies in, in the reader's own form; empty when none.
    std::string plStorageUUID() { return string("plStorageUUID"); }
    void setPlStorageUUID(const std::string& v) { setValue_forKey(v.empty() ? OBValue() : OBValue(v), "plStorageUUID"); }
    // Unsigned numbers kept in the store's 64-bit integers bit for bit, so every value (the largest
    // included) reads back as written; none when never set.
    std::optional<uint64_t> plLocationRangeEnd() { return unsignedField("plLocationRangeEnd"); }
    void setPlLocationRangeEnd(std::optional<uint64_t> v) { setUnsignedField(v, "plLocationRangeEnd"); }
    std::optional<uint64_t> plAbsolutePhysicalLocation() { return unsignedField("plAbsolutePhysicalLocation"); }
    void setPlAbsolutePhysicalLocation(std::optional<uint64_t> v) { setUnsignedField(v, "plAbsolutePhysicalLocation"); }
    std::string annotationCreatorIdentifier() { return string("annotationCreatorIdentifier"); }
    void setAnnotationCreatorIdentifier(const std::string& v) { setValue_forKey(v, "annotationCreatorIdentifier"); }
    std::string assetVersion() { return string("assetVersion"); }
    void setAssetVersion(const std::string& v) { setValue_forKey(v, "assetVersion"); }
    std::string chapterTitle() { return string("chapterTitle"); }
    void setChapterTitle(const std::string& v) { setValue_forKey(v, "chapterTitle"); }
    // The printed page's name where the annotation starts, from the book's page list; empty when unknown.
    std::string physicalPageNumber() { return string("physicalPageNumber"); }
    void setPhysicalPageNumber(const std::string& v) { setValue_forKey(v, "physicalPageNumber"); }
    float readingProgress() { return valueForKeyAs<float>("readingProgress"); }
    float readingProgressHighWaterMark() { return valueForKeyAs<float>("readingProgressHighWaterMark"); }
    // Sets the progress (a share of the book, 0 … 1) and raises the high-water mark to it; a progress
    // that is no number is ignored.
    void updateReadingProgressAndBumpHighWaterMarkToProgress(float progress);
    // Marks the record changed now.
    void touchModificationDate();

    static void obRegister(OBRegistry&);

private:
    std::string string(std::string_view key) { return valueForKey(key).string(); }
    std::optional<uint64_t> unsignedField(std::string_view key);
    void setUnsignedField(std::optional<uint64_t> value, std::string_view key);
    // A field (by its index among the record's fields) read and set by its property's index where the
    // entity lays its properties out in the fields' order (the entity this class makes does), else by name.
    OBValue fieldValue(size_t field);
    void setFieldValue(const OBValue& value, size_t field);
    bool hasFieldsAtTheirOwnIndexes() const;
};
