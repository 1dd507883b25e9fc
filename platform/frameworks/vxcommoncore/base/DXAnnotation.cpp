/*
 * Stores a book annotation as a managed object and converts it to and from the flat dictionary
 * form in which it is exchanged. The table kFields drives the entity's attributes, the checks on
 * incoming values, the written records and access by index, all in the same order. Incoming data
 * goes from a dictionary to one pointer per field, is checked as a whole, becomes a Record of
 * stored forms and is then written to the object; the server merge decides between updating,
 * inserting and skipping. The rest builds predicates and fetches, and folds fetched rows into one
 * value per book.
 */
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/core/OBXMLPropertyListWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/frameworks/vxcommoncore/base/VXVersionComparison.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPropertyDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(DXAnnotation);

namespace {
// Selects the attribute type, the check on incoming values and the conversions. A new kind needs a
// case in attributeTypeOf and isValidField and, where its sent and stored forms differ, in
// storedForm, serialised and writeSerialised.
enum class FieldKind { String, Int32, Int64, Bool, Date, Data, Float };

// Identifiers and versions are short; texts and serialised locations may be long, but bounded.
constexpr size_t kShort = 1024;
// 1 shifted by 20 is 1,048,576 bytes for one field. A value of exactly that size still passes,
// since isValidField compares with <=.
constexpr size_t kLong = size_t(1) << 20;
// A record from outside is one small dictionary: bound what reading one may cost.
constexpr size_t kMaximumRecordKeys = 64;

// One row of the table. maxBytes is read only for String and Data, so the 0 on the other kinds
// sets no limit.
struct Field {
    const char* key;
    FieldKind kind;
    size_t maxBytes;
};

// Every stored field, which the serialised form carries whole.
constexpr Field kFields[] = {
    {"annotationAssetID", FieldKind::String, kShort},
    {"annotationUuid", FieldKind::String, kShort},
    {"annotationCreatorIdentifier", FieldKind::String, kShort},
    {"annotationVersion", FieldKind::String, kShort},
    {"plStorageUUID", FieldKind::String, kShort},
    {"physicalPageNumber", FieldKind::String, kShort},
    {"assetVersion", FieldKind::String, kShort},
    {"annotationLocation", FieldKind::String, kLong},
    {"annotationNote", FieldKind::String, kLong},
    {"annotationRepresentativeText", FieldKind::String, kLong},
    {"annotationSelectedText", FieldKind::String, kLong},
    {"chapterTitle", FieldKind::String, kLong},
    {"annotationType", FieldKind::Int32, 0},
    {"annotationStyle", FieldKind::Int32, 0},
    {"annotationDeleted", FieldKind::Bool, 0},
    {"annotationIsUnderline", FieldKind::Bool, 0},
    {"annotationCreationDate", FieldKind::Date, 0},
    {"annotationModificationDate", FieldKind::Date, 0},
    {"userModificationDate", FieldKind::Date, 0},
    {"plLocationRangeStart", FieldKind::Int64, 0},
    {"plLocationRangeEnd", FieldKind::Int64, 0},
    {"plAbsolutePhysicalLocation", FieldKind::Int64, 0},
    {"plUserData", FieldKind::Data, kLong},
    {"readingProgress", FieldKind::Float, 0},
    {"readingProgressHighWaterMark", FieldKind::Float, 0},
};

// Fields that say whose record it is; an untrusted record does not move an annotation.
constexpr size_t kAssetIDField = 0, kUuidField = 1;
// The two constants are positions in kFields, so moving a row would quietly point them at other
// fields. This stops the build instead.
static_assert(std::string_view(kFields[kAssetIDField].key) == "annotationAssetID" &&
              std::string_view(kFields[kUuidField].key) == "annotationUuid");
bool isIdentityField(size_t field) { return field == kAssetIDField || field == kUuidField; }

OBAttributeType attributeTypeOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::String: return OBStringAttributeType;
        case FieldKind::Int32: return OBInteger32AttributeType;
        case FieldKind::Int64: return OBInteger64AttributeType;
        case FieldKind::Bool: return OBBooleanAttributeType;
        case FieldKind::Date: return OBDateAttributeType;
        case FieldKind::Data: return OBBinaryDataAttributeType;
        case FieldKind::Float: return OBFloatAttributeType;
    }
    // Reached only by a value outside the enumeration, as the switch covers each kind.
    return OBUndefinedAttributeType;
}

// NaN and the infinities are real numbers by type, so they have to be refused by value.
bool isFiniteNumber(const OBValue& v) { return (v.isInteger() || v.isReal()) && std::isfinite(v.doubleValue()); }

// Dates travel as seconds since 2001 (a real number), so the XML form keeps their fractions.
OBValue serialised(const Field& field, const OBValue& stored) {
    // storedForm reverses this: a date half a second into 2001 travels as 0.5 and is read back as
    // that date.
    if (field.kind == FieldKind::Date) return OBValue(stored.date().timeIntervalSinceReferenceDate());
    if (field.kind == FieldKind::Float) return OBValue(double(stored.floatValue()));
    return stored;
}

// What serialised gives, written without making it.
void writeSerialised(OBXMLPropertyListWriter& writer, const Field& field, const OBValue& stored) {
    // These cases must match serialised one for one, or the XML form would differ from the
    // dictionary made for the same annotation.
    if (field.kind == FieldKind::Date) writer.real(stored.date().timeIntervalSinceReferenceDate());
    else if (field.kind == FieldKind::Float) writer.real(double(stored.floatValue()));
    else writer.value(stored);
}

// Decides whether storedForm may convert the value. Null is valid for each kind, since an absent
// field reads as null; a caller that needs a value must test for it, as hasValidFields does for
// the UUID and the book.
bool isValidField(const Field& field, const OBValue& v) {
    if (v.isNull()) return true;
    switch (field.kind) {
        case FieldKind::String: return v.isString() && v.string().size() <= field.maxBytes;
        case FieldKind::Data: return v.isData() && v.data().size() <= field.maxBytes;
        // The integers 0 and 1 count as Booleans; 2 and -1 do not.
        case FieldKind::Bool: return v.isBool() || (v.isInteger() && (v.longLongValue() == 0 || v.longLongValue() == 1));
        case FieldKind::Int32:
            // Signed and unsigned integers are compared in their own types, so a large value
            // cannot wrap into range. Unsigned 4294967295 would become -1 in 32 bits, but is
            // refused for being above 2147483647, while a signed -1 passes.
            return v.isInteger() && !v.isUnsigned() ? v.longLongValue() >= INT32_MIN && v.longLongValue() <= INT32_MAX
                                                    : v.isInteger() && v.unsignedLongLongValue() <= INT32_MAX;
        // storedForm reads the value as a signed 64-bit integer, so an unsigned one has to fit
        // that range first.
        case FieldKind::Int64: return v.isInteger() && (!v.isUnsigned() || v.unsignedLongLongValue() <= INT64_MAX);
        // A plain number is taken as seconds from 2001. 1e11 seconds is roughly 3,169 years, so
        // numbers reaching further than that in either direction are refused.
        case FieldKind::Date: return v.isDate() || (isFiniteNumber(v) && std::fabs(v.doubleValue()) < 1e11);
        case FieldKind::Float: return isFiniteNumber(v);
    }
    return false;
}

using FieldValues = std::array<const OBValue*, std::size(kFields)>;

// Each field's value in the record (null when absent). A record this model wrote holds its keys in
// the fields' order, so each key is first looked for just after the last one found in place.
FieldValues fieldValuesOf(const OBDictionary& record) {
    // One shared null stands for absent fields, and it is static because the returned pointers
    // outlive this call. The other pointers lead into the record, which must stay alive and
    // unchanged while they are used.
    static const OBValue none;
    FieldValues out;
    auto next = record.begin();
    for (size_t i = 0; i < std::size(kFields); ++i) {
        // next moves only on a match. With the keys annotationAssetID and annotationVersion, field
        // 0 matches in place, fields 1 and 2 go through find and are absent, and field 3 matches
        // in place again. An unknown key at the front sends each field through find, with the same
        // result.
        if (next != record.end() && next->first == kFields[i].key) {
            out[i] = &(next++)->second;
            continue;
        }
        const OBValue* v = record.find(kFields[i].key);
        out[i] = v ? v : &none;
    }
    return out;
}

// The stored form of a valid field.
OBValue storedForm(const Field& field, const OBValue& v) {
    // Null stays null, so a field missing from a record ends up cleared in the annotation.
    if (v.isNull()) return v;
    // Nothing is checked from here on: the value must have passed isValidField, or the casts could
    // cut an integer short.
    switch (field.kind) {
        case FieldKind::Bool: return OBValue(v.boolValue());
        case FieldKind::Int32: return OBValue(int32_t(v.longLongValue()));
        case FieldKind::Int64: return OBValue(int64_t(v.longLongValue()));
        case FieldKind::Float: return OBValue(v.floatValue());
        case FieldKind::Date:
            return v.isDate() ? v : OBValue(OBDate::withTimeIntervalSinceReferenceDate(v.doubleValue()));
        default: return v;
    }
}

// The shared empty dictionary lets callers look up a key without first testing what kind of value
// they were given.
const OBDictionary& recordDictionary(const OBValue& record) {
    static const OBDictionary none;
    return record.isDictionary() ? record.dictionary() : none;
}

// Gives an empty string when the key is missing, holds another type or exceeds 1024 bytes. The
// UUID and asset ID have the same limit in kFields, so a value refused here would fail validation
// too.
std::string recordString(const OBValue& record, std::string_view key) {
    OBValue v = recordDictionary(record)[key];
    return v.isString() && v.string().size() <= kShort ? v.string() : std::string();
}

OBArray arrayOf(const std::vector<std::string>& strings) { return OBArray(strings.begin(), strings.end()); }

OBArray typeValues(const std::vector<int32_t>& types) { return OBArray(types.begin(), types.end()); }

// Deletion is a flag on a stored row, so rows marked deleted keep matching unless this clause is
// joined on. The false default in entityDescription lets rows that never set the flag pass it.
Ref<OBPredicate> withDeletion(Ref<OBPredicate> predicate, bool includingDeleted) {
    if (includingDeleted) return predicate;
    return OBCompoundPredicate::andPredicateWithSubpredicates(
        {std::move(predicate), OBPredicate::predicateWithFormat("annotationDeleted == NO")});
}

// A null predicate leaves the request unfiltered.
Ref<OBFetchRequest> annotationFetch(OBPredicate* predicate) {
    auto request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    if (predicate) request->setPredicate(Ref<OBPredicate>(predicate));
    return request;
}
}  // namespace

// Attributes are added in the order of kFields, which later lets hasFieldsAtTheirOwnIndexes allow
// access by position. Kinds other than Int32 and Bool start as null, so a value never set can be
// told from 0; the search for a missing high water mark depends on that.
Ref<OBEntityDescription> DXAnnotation::entityDescription() {
    Ref<OBEntityDescription> e = OBEntityDescription::make("DXAnnotation", "DXAnnotation");
    for (const Field& field : kFields) {
        // Types, styles and flags read as 0 on a record that never set them.
        OBValue initial = field.kind == FieldKind::Int32  ? OBValue(0)
                          : field.kind == FieldKind::Bool ? OBValue(false)
                                                          : OBValue();
        Ref<OBAttributeDescription> attribute = e->addAttribute(field.key, attributeTypeOf(field.kind), true, initial);
        std::string_view key = field.key;
        // The lookups by UUID and by book filter on these two keys.
        if (key == "annotationAssetID" || key == "annotationUuid") attribute->setIndexed(true);
    }
    return e;
}

// Gives the object a fresh UUID, both dates and the current version, but no book. Until
// annotationAssetID is set, its dictionary form would fail hasValidFields. Returns null when the
// insertion gives no object.
Ref<DXAnnotation> DXAnnotation::newAnnotationInContext(OBManagedObjectContext* context) {
    Ref<DXAnnotation> a = OBManagedObject::insertNewObjectInContext<DXAnnotation>(context);
    if (!a) return nullptr;
    a->setAnnotationUuid(OBUUID::make()->UUIDString());
    // One reading of the clock serves both dates, so a new annotation starts with equal creation
    // and modification times.
    OBDate now = OBDate::now();
    a->setValue_forKey(now, "annotationCreationDate");
    a->setValue_forKey(now, "annotationModificationDate");
    a->setValue_forKey(std::string(kDXAnnotationVersion_Current), "annotationVersion");
    return a;
}

// Searches by UUID, and within one book only when assetID is given. The predicate leaves the
// deletion flag out, so an annotation marked deleted is found as well, and a merge can update it
// instead of inserting a second one.
Ref<DXAnnotation> DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(const std::string& uuid,
                                                                                 const std::string& assetID,
                                                                                 OBManagedObjectContext* context) {
    if (uuid.empty() || !context) return nullptr;
    auto request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(assetID.empty()
                              ? OBPredicate::predicateWithFormat("annotationUuid == %@", uuid)
                              : OBPredicate::predicateWithFormat("annotationUuid == %@ AND annotationAssetID ==[n] %@",
                                                                 uuid, assetID));
    request->setFetchLimit(1);
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    return found.array().empty() ? nullptr : found.array().front().objectAs<DXAnnotation>();
}

std::vector<int32_t> DXAnnotation::userAnnotationTypeValues() {
    return {DXAnnotationTypeBookmark, DXAnnotationTypeHighlight};
}

std::vector<int32_t> DXAnnotation::globalAnnotationTypeValues() { return {DXAnnotationTypeReadingLocation}; }

// The sign carries the answer: above 0 when a is the later version. The legacy test and the
// maximum per book both rely on this.
int DXAnnotation::compareAnnotationVersion_toVersion(std::string_view a, std::string_view b) {
    return VXCompareVersions(a, b);
}

// Empty text is stored as null, so the serialised record leaves the key out instead of carrying an
// empty string.
void DXAnnotation::setAnnotationLocation(const std::string& v) {
    setValue_forKey(v.empty() ? OBValue() : OBValue(v), "annotationLocation");
}

std::optional<OBDate> DXAnnotation::userModificationDate() {
    const OBValue v = valueForKey("userModificationDate");
    return v.isDate() ? std::optional<OBDate>(v.date()) : std::nullopt;
}

void DXAnnotation::setUserModificationDate(std::optional<OBDate> v) {
    setValue_forKey(v ? OBValue(*v) : OBValue(), "userModificationDate");
}

// No value means the field was never set, which is kept apart from a stored 0.
std::optional<uint64_t> DXAnnotation::unsignedField(std::string_view key) {
    const OBValue v = valueForKey(key);
    if (v.isNull()) return std::nullopt;
    return uint64_t(v.longLongValue());
}

// The attribute is a signed 64-bit integer, so large values are stored as negative ones and turned
// back by unsignedField: 18446744073709551615 is stored as -1 and read as 18446744073709551615
// again.
void DXAnnotation::setUnsignedField(std::optional<uint64_t> value, std::string_view key) {
    setValue_forKey(value ? OBValue(int64_t(*value)) : OBValue(), key);
}

// As with the location, empty data becomes null and drops out of the record.
void DXAnnotation::setPlUserData(const OBData& v) { setValue_forKey(v.empty() ? OBValue() : OBValue(v), "plUserData"); }

// isNewer compares this date in a merge, so an edit that should hold against an older server
// record needs it moved forward.
void DXAnnotation::touchModificationDate() { setValue_forKey(OBDate::now(), "annotationModificationDate"); }

// ---------------------------------------------------------------------------
// The serialised form.

OBDictionary DXAnnotation::dictionaryRepresentation() {
    OBDictionary record;
    record.reserve(std::size(kFields));
    for (size_t i = 0; i < std::size(kFields); ++i) {
        OBValue stored = fieldValue(i);
        // Leaving nulls out loses nothing, because fieldValuesOf reads a missing key as null.
        if (!stored.isNull()) record.set(kFields[i].key, serialised(kFields[i], stored));
    }
    return record;
}

// Tells whether property i of the entity is field i, so values can be reached by position instead
// of by key. The entity may have further properties as long as the first 25 match by name. One
// answer is cached per thread; a different entity is compared afresh and takes its place.
bool DXAnnotation::hasFieldsAtTheirOwnIndexes() const {
    // The entity this class makes is checked once per thread (and held, so its address names it alone).
    thread_local Ref<OBEntityDescription> checked;
    thread_local bool inOrder = false;
    if (!entity()) return false;
    if (checked.get() != entity()) {
        const auto& properties = entity()->properties();
        inOrder = properties.size() >= std::size(kFields);
        for (size_t i = 0; inOrder && i < std::size(kFields); ++i) inOrder = properties[i]->name() == kFields[i].key;
        checked = Ref<OBEntityDescription>(entity());
    }
    return inOrder;
}

// The index counts rows of kFields. When the entity does not keep that order, or there is no
// entity, the field's key is used instead.
OBValue DXAnnotation::fieldValue(size_t field) {
    return hasFieldsAtTheirOwnIndexes() ? valueForProperty(entity()->properties()[field].get())
                                        : valueForKey(kFields[field].key);
}

void DXAnnotation::setFieldValue(const OBValue& value, size_t field) {
    if (hasFieldsAtTheirOwnIndexes()) setValue_forProperty(value, entity()->properties()[field].get());
    else setValue_forKey(value, kFields[field].key);
}

// Follows dictionaryRepresentation in field order and in skipping nulls, but streams each value
// instead of building a dictionary. A change to one has to be made in the other.
void DXAnnotation::writeDictionaryRepresentationTo(OBXMLPropertyListWriter& writer) {
    writer.beginDictionary();
    for (size_t i = 0; i < std::size(kFields); ++i) {
        OBValue stored = fieldValue(i);
        if (stored.isNull()) continue;
        writer.key(kFields[i].key);
        writeSerialised(writer, kFields[i], stored);
    }
    writer.endDictionary();
}

std::optional<OBData> DXAnnotation::xmlPropertyListDataForAnnotations(const std::vector<Ref<DXAnnotation>>& annotations,
                                                                      Ref<OBError>* outError) {
    // About what a record with its texts set takes, so the bytes are seldom moved as they grow.
    constexpr size_t kRecordBytes = 1536;
    // The size is only a starting guess: three annotations begin with 4,608 bytes.
    OBXMLPropertyListWriter writer(annotations.size() * kRecordBytes);
    writer.beginArray();
    // Null entries are skipped, and after a writer failure no further annotation is read. The
    // array is still closed, and finish decides what is returned and reported.
    for (const Ref<DXAnnotation>& a : annotations)
        if (a && !writer.failed()) a->writeDictionaryRepresentationTo(writer);
    writer.endArray();
    return writer.finish(outError);
}

// Null entries are dropped, so the result may be shorter than the input and positions need not
// line up.
OBArray DXAnnotation::dictionaryRepresentationsForAnnotations(const std::vector<Ref<DXAnnotation>>& annotations) {
    OBArray records;
    records.reserve(annotations.size());
    for (const Ref<DXAnnotation>& a : annotations)
        if (a) records.emplace_back(a->dictionaryRepresentation());
    return records;
}

OBArray DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(
    OBPredicate* predicate, OBManagedObjectContext* context) {
    return dictionaryRepresentationsForAnnotations(annotationsForPredicate_inManagedObjectContext(predicate, context));
}

std::string DXAnnotation::annotationUuidFromDictionaryRepresentation(const OBValue& record) {
    return recordString(record, "annotationUuid");
}

std::string DXAnnotation::annotationAssetIDFromDictionaryRepresentation(const OBValue& record) {
    return recordString(record, "annotationAssetID");
}

// Gives whole seconds since 1970, with 0 for a date that is missing, invalid or before 1970. A
// stored number 0 means the start of 2001 and gives 978307200; 0.9 gives the same, as the fraction
// is cut off.
uint64_t DXAnnotation::lastModificationFromDictionaryRepresentation(const OBValue& record) {
    static const Field date{"annotationModificationDate", FieldKind::Date, 0};
    OBValue v = recordDictionary(record)["annotationModificationDate"];
    // Null passes isValidField, so it needs its own test before the value is read as a date.
    if (v.isNull() || !isValidField(date, v)) return 0;
    double seconds = storedForm(date, v).date().timeIntervalSince1970();
    return seconds > 0 ? uint64_t(seconds) : 0;
}

// The index also addresses a Record and fieldKeyAtIndex, since both follow kFields.
std::optional<size_t> DXAnnotation::fieldIndexForKey(std::string_view key) {
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (key == kFields[i].key) return i;
    return std::nullopt;
}

// The index must be below kDXAnnotationFieldCount; it is not checked here.
std::string_view DXAnnotation::fieldKeyAtIndex(size_t index) { return kFields[index].key; }

namespace {
// Every field has its type and a bounded size, and the record names its UUID and book.
bool hasValidFields(const FieldValues& fields) {
    // A single invalid field rejects the whole record, so nothing is accepted in part.
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (!isValidField(kFields[i], *fields[i])) return false;
    // Valid identity fields are short strings or absent: the record must name both.
    for (size_t field : {kUuidField, kAssetIDField}) {
        const OBValue& v = *fields[field];
        if (!v.isString() || v.string().empty()) return false;
    }
    return true;
}
}  // namespace

// Checks first and converts afterwards, so the casts in storedForm see only values in range. Each
// pointer must lead to a value, with a null OBValue for an absent field, because both passes
// follow it without a test.
std::optional<DXAnnotation::Record> DXAnnotation::recordWithFieldValues(
    const std::array<const OBValue*, kDXAnnotationFieldCount>& fields) {
    // The argument is sized by the class's constant while the loops run over kFields, so a field
    // added to only one of them fails to build.
    static_assert(std::size(kFields) == kDXAnnotationFieldCount);
    if (!hasValidFields(fields)) return std::nullopt;
    Record record;
    for (size_t i = 0; i < std::size(kFields); ++i) record[i] = storedForm(kFields[i], *fields[i]);
    return record;
}

// Does the work of recordWithFieldValues on a record the caller already holds, which spares
// copying texts of up to 1 MiB each. When it returns false, the fields are as they were.
bool DXAnnotation::makeRecordInPlace(Record& fields) {
    FieldValues values;
    for (size_t i = 0; i < std::size(kFields); ++i) values[i] = &fields[i];
    if (!hasValidFields(values)) return false;
    // Strings and data are kept as they came; numbers take their stored kinds.
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i].kind != FieldKind::String && kFields[i].kind != FieldKind::Data)
            fields[i] = storedForm(kFields[i], fields[i]);
    return true;
}

std::optional<DXAnnotation::Record> DXAnnotation::recordWithDictionaryRepresentation(const OBValue& record) {
    // The size is tested before any key is looked up. With 25 fields in the table, the limit of 64
    // leaves room for unknown keys, which are ignored.
    if (!record.isDictionary() || record.dictionary().size() > kMaximumRecordKeys) return std::nullopt;
    return recordWithFieldValues(fieldValuesOf(record.dictionary()));
}

bool DXAnnotation::isValidForDeserialization(const OBValue& record) {
    return recordWithDictionaryRepresentation(record).has_value();
}

bool DXAnnotation::deserializeFromDictionary_trustedSource(const OBValue& record, bool trusted) {
    // The sidecar, the backup file and the cloud are outside data: the checks hold whatever the caller trusts.
    std::optional<Record> fields = recordWithDictionaryRepresentation(record);
    // Nothing has been written at this point, so a refused record leaves the annotation unchanged.
    if (!fields) {
        VX_LOG("Refusing an annotation record that is not valid");
        return false;
    }
    deserializeFromRecord_trustedSource(*fields, trusted);
    return true;
}

// Overwrites the fields with the record's values, nulls included: a field the record lacks is
// cleared, not kept. No value is tested here, so the record must already have been checked.
void DXAnnotation::deserializeFromRecord_trustedSource(const Record& record, bool trusted) {
    // Decided once before the loop, because the loop writes the asset ID first and could change
    // the answer midway. An annotation lacking its UUID or its book takes both from the record,
    // even an untrusted one.
    bool keepsIdentity = !trusted && !annotationUuid().empty() && !annotationAssetID().empty();
    for (size_t i = 0; i < std::size(kFields); ++i) {
        if (keepsIdentity && isIdentityField(i)) continue;
        setFieldValue(record[i], i);
    }
}

bool DXAnnotation::usesLegacySerializationMethod() {
    std::string version = annotationVersion();
    // An annotation without a version counts as legacy, as does one at kDXAnnotationVersion_1 or
    // below.
    return version.empty() || compareAnnotationVersion_toVersion(version, kDXAnnotationVersion_1) <= 0;
}

namespace {
// Finds the stored annotation a record stands for. A reading location is matched by type and book,
// so one with another UUID still updates the book's existing one; other types are matched by UUID
// within the book. The record must be a dictionary, which the merge has checked beforehand.
Ref<DXAnnotation> storedAnnotationForRecord(const OBValue& record, const std::string& assetID,
                                            OBManagedObjectContext* context) {
    const OBValue& type = record.dictionary()["annotationType"];
    if (type.isInteger() && type.longLongValue() == DXAnnotationTypeReadingLocation)
        return DXAnnotation::globalAnnotationForAssetID_inManagedObjectContext(assetID, context);
    return DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(
        DXAnnotation::annotationUuidFromDictionaryRepresentation(record), assetID, context);
}

// Only a strictly later date wins, so a record with the same date does not overwrite the stored
// annotation. A record without a date loses to a stored annotation, and a stored one without a
// date loses to a dated record.
bool isNewer(const OBValue& record, DXAnnotation* stored) {
    static const Field date{"annotationModificationDate", FieldKind::Date, 0};
    OBValue theirs = storedForm(date, record.dictionary()["annotationModificationDate"]);
    OBValue ours = stored->valueForKey("annotationModificationDate");
    if (theirs.isNull()) return false;
    return ours.isNull() || ours.date() < theirs.date();
}
}  // namespace

// Applies the records of one book and returns whether at least one was written. The changes stay
// in the context, as nothing here saves it.
bool DXAnnotation::mergeServerAnnotations_forAssetID_intoMoc(const OBArray& records, const std::string& assetID,
                                                             OBManagedObjectContext* context) {
    if (assetID.empty() || !context) return false;
    bool changed = false;
    for (const OBValue& record : records) {
        // A record of another book, or one that does not read, never touches the store.
        if (!isValidForDeserialization(record) || annotationAssetIDFromDictionaryRepresentation(record) != assetID)
            continue;
        Ref<DXAnnotation> stored = storedAnnotationForRecord(record, assetID, context);
        // Dates matter only when there is something to overwrite; a record with no stored
        // counterpart is inserted whatever its date.
        if (stored && !isNewer(record, stored.get())) continue;
        if (!stored) stored = OBManagedObject::insertNewObjectInContext<DXAnnotation>(context);
        if (!stored) continue;
        // The call stands to the left of || so that it still runs once changed is true. Passing
        // true lets the record's UUID replace the stored one, which matters for reading locations
        // matched by type.
        changed = stored->deserializeFromDictionary_trustedSource(record, true) || changed;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// Predicates, fetches, aggregates.

Ref<OBPredicate> DXAnnotation::predicateForAllAnnotationsIncludingDeleted(bool includingDeleted) {
    // The constant true predicate gives withDeletion something to join its clause to.
    return withDeletion(OBPredicate::predicateWithValue(true), includingDeleted);
}

Ref<OBPredicate> DXAnnotation::predicateForAnnotationsWithAssetID_includingDeleted(const std::string& assetID,
                                                                                  bool includingDeleted) {
    return withDeletion(OBPredicate::predicateWithFormat("annotationAssetID ==[n] %@", assetID), includingDeleted);
}

Ref<OBPredicate> DXAnnotation::predicateForAnnotationsWithAssetIDInList_includingDeleted(
    const std::vector<std::string>& assetIDs, bool includingDeleted) {
    return withDeletion(OBPredicate::predicateWithFormat("annotationAssetID IN[n] %@", arrayOf(assetIDs)),
                        includingDeleted);
}

Ref<OBPredicate> DXAnnotation::predicateForUserAnnotationsWithAssetID_includingDeleted(const std::string& assetID,
                                                                                      bool includingDeleted) {
    // The types come from the shared list, so a type added to userAnnotationTypeValues is matched
    // here as well.
    return withDeletion(OBPredicate::predicateWithFormat("annotationAssetID ==[n] %@ AND annotationType IN %@", assetID,
                                                         typeValues(userAnnotationTypeValues())),
                        includingDeleted);
}

// Unlike the user predicate, this one offers no choice about deletion: rows marked deleted are
// left out.
Ref<OBPredicate> DXAnnotation::predicateForGlobalAnnotationWithAssetID(const std::string& assetID) {
    return OBPredicate::predicateWithFormat("annotationAssetID ==[n] %@ AND annotationType IN %@ AND annotationDeleted == NO",
                                            assetID, typeValues(globalAnnotationTypeValues()));
}

// nil means that no mark was ever recorded; a mark of 0 does not match.
Ref<OBPredicate> DXAnnotation::predicateForGlobalAnnotationsMissingReadingProgressHighWaterMark() {
    return OBPredicate::predicateWithFormat("annotationType IN %@ AND readingProgressHighWaterMark == nil",
                                            typeValues(globalAnnotationTypeValues()));
}

Ref<OBPredicate> DXAnnotation::predicateForAnnotationsWithUserModificationDate() {
    return OBPredicate::predicateWithFormat("userModificationDate != nil");
}

// An empty assetID means any book, so its clause is left out. Annotations marked deleted match
// too.
Ref<OBPredicate> DXAnnotation::predicateForAnnotationsWithUUIDInList_assetID(const std::vector<std::string>& uuids,
                                                                            const std::string& assetID) {
    if (assetID.empty()) return OBPredicate::predicateWithFormat("annotationUuid IN %@", arrayOf(uuids));
    return OBPredicate::predicateWithFormat("annotationUuid IN %@ AND annotationAssetID ==[n] %@", arrayOf(uuids),
                                            assetID);
}

// A null context gives an empty list, while a null predicate fetches without a filter. Results
// that are not DXAnnotation objects are dropped.
std::vector<Ref<DXAnnotation>> DXAnnotation::annotationsForPredicate_inManagedObjectContext(
    OBPredicate* predicate, OBManagedObjectContext* context) {
    std::vector<Ref<DXAnnotation>> found;
    if (!context) return found;
    OBValue results = context->executeFetchRequest_error(annotationFetch(predicate).get(), nullptr);
    for (const OBValue& v : results.array())
        if (Ref<DXAnnotation> a = v.objectAs<DXAnnotation>()) found.push_back(std::move(a));
    return found;
}

std::vector<Ref<DXAnnotation>> DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(
    const std::string& assetID, bool includingDeleted, OBManagedObjectContext* context) {
    return annotationsForPredicate_inManagedObjectContext(
        predicateForAnnotationsWithAssetID_includingDeleted(assetID, includingDeleted).get(), context);
}

Ref<DXAnnotation> DXAnnotation::globalAnnotationForAssetID_inManagedObjectContext(const std::string& assetID,
                                                                                 OBManagedObjectContext* context) {
    auto found =
        annotationsForPredicate_inManagedObjectContext(predicateForGlobalAnnotationWithAssetID(assetID).get(), context);
    // The request sets no order, so if several match, whichever was returned first is used.
    return found.empty() ? nullptr : found.front();
}

// Fetches rows holding just the named properties, without making annotation objects. The
// properties perAsset is to read, the asset ID among them, must be in the list.
OBArray DXAnnotation::dictionaryResultsForAssetsWithPredicate_properties_inManagedObjectContext(
    OBPredicate* predicate, const std::vector<std::string>& properties, OBManagedObjectContext* context) {
    if (!context) return {};
    auto request = annotationFetch(predicate);
    request->setResultType(OBDictionaryResultType);
    request->setPropertiesToFetch(properties);
    return context->executeFetchRequest_error(request.get(), nullptr).array();
}

namespace {
// Folds the rows' values of a key into one per book, keeping the one `later` prefers.
OBDictionary perAsset(const OBArray& rows, std::string_view key,
                      const std::function<bool(const OBValue&, const OBValue&)>& later) {
    // With a rule that prefers the larger value, the rows (A, 3), (B, 5), (A, 7) end as A: 7 and
    // B: 5. On a tie the value seen first stays, provided the rule is strict. Rows without a book
    // or a value are skipped, so the rule is not handed a null.
    OBDictionary result;
    for (const OBValue& row : rows) {
        const OBValue& assetID = row["annotationAssetID"];
        const OBValue& value = row[key];
        if (!assetID.isString() || value.isNull()) continue;
        const OBValue* kept = result.find(assetID.string());
        if (!kept || later(value, *kept)) result.set(assetID.string(), value);
    }
    return result;
}

bool laterDate(const OBValue& a, const OBValue& b) { return b.date() < a.date(); }
}  // namespace

OBDictionary DXAnnotation::maxModificationDateForAssetsWithPredicate_inManagedObjectContext(
    OBPredicate* predicate, OBManagedObjectContext* context) {
    return perAsset(dictionaryResultsForAssetsWithPredicate_properties_inManagedObjectContext(
                        predicate, {"annotationAssetID", "annotationModificationDate"}, context),
                    "annotationModificationDate", laterDate);
}

OBDictionary DXAnnotation::maxAnnotationVersionForAssetsWithPredicate_inManagedObjectContext(
    OBPredicate* predicate, OBManagedObjectContext* context) {
    // The rows are folded here so that compareAnnotationVersion_toVersion picks the highest
    // version, not plain text order.
    OBDictionary versions = perAsset(
        dictionaryResultsForAssetsWithPredicate_properties_inManagedObjectContext(
            predicate, {"annotationAssetID", std::string(kDXAnnotationAnnotationVersionKey)}, context),
        kDXAnnotationAnnotationVersionKey, [](const OBValue& a, const OBValue& b) {
            return compareAnnotationVersion_toVersion(a.string(), b.string()) > 0;
        });
    // Each version is wrapped in a dictionary with one entry, unlike the modification dates, which
    // are returned bare.
    OBDictionary result;
    for (const auto& [assetID, version] : versions)
        result.set(assetID, OBDictionary{{std::string(kDXAnnotationAnnotationVersionKey), version}});
    return result;
}

// Gives one row per book with its latest user modification date. Annotations marked deleted count
// as well; a book with no such date gets no row.
OBArray DXAnnotation::annotationsForAssetIDs_inManagedObjectContext(const std::vector<std::string>& assetIDs,
                                                                    OBManagedObjectContext* context) {
    auto predicate = OBCompoundPredicate::andPredicateWithSubpredicates(
        {predicateForAnnotationsWithAssetIDInList_includingDeleted(assetIDs, true),
         predicateForAnnotationsWithUserModificationDate()});
    OBDictionary newest = perAsset(dictionaryResultsForAssetsWithPredicate_properties_inManagedObjectContext(
                                       predicate.get(), {"annotationAssetID", "userModificationDate"}, context),
                                   "userModificationDate", laterDate);
    OBArray rows;
    // The date comes from userModificationDate but is returned under
    // maxModificationDateColumnName(), so readers of the rows must ask for that name.
    for (const auto& [assetID, date] : newest)
        rows.emplace_back(OBDictionary{{"annotationAssetID", assetID}, {std::string(maxModificationDateColumnName()), date}});
    return rows;
}

void DXAnnotation::updateReadingProgressAndBumpHighWaterMarkToProgress(float progress) {
    // std::clamp does not catch NaN, because comparisons with it are false; without this test it
    // would be stored as the progress.
    if (!std::isfinite(progress)) return;
    progress = std::clamp(progress, 0.0f, 1.0f);
    setValue_forKey(progress, "readingProgress");
    OBValue mark = valueForKey("readingProgressHighWaterMark");
    // The mark only rises here. With a mark of 0.6, a progress of 0.4 is stored but the mark
    // stays; a progress of 1.3 is clamped to 1 and both become 1.
    if (mark.isNull() || mark.floatValue() < progress) setValue_forKey(progress, "readingProgressHighWaterMark");
}

void DXAnnotation::obRegister(OBRegistry& r) {
    // Only isAnnotationDeleted is exposed by name here; the stored fields are declared in
    // entityDescription.
    r.def<DXAnnotation, OBManagedObject>("DXAnnotation").exposed("isAnnotationDeleted", &DXAnnotation::isAnnotationDeleted);
}
