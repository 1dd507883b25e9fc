/*
 * Reads and writes a stored annotation's fields by key, turning the store's signed numbers into
 * unsigned pages and ranges and back. The plain fields go through one pair of number helpers, so
 * that reading and clamping follow the same rule. The textbook's own extras share one archived
 * dictionary: a getter decodes the whole of it and picks a key, and a setter decodes it, changes
 * one key and archives it again. The range functions use no annotation and also serve the
 * annotation cache.
 */
#include "DXAnnotation+HXAdditions.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include <limits>

namespace {

// The store keeps signed 64-bit numbers, so this is the largest unsigned value that survives a
// round trip. Without the clamp, UINT64_MAX would be cast to -1 and read back as 0.
constexpr uint64_t kLargestStored = uint64_t(std::numeric_limits<int64_t>::max());

// An unsigned number of the store: absent or negative reads as 0.
uint64_t unsignedValue(DXAnnotation* annotation, std::string_view key) {
    const OBValue v = annotation->valueForKey(key);
    if (!v.isNumber()) return 0;
    const int64_t n = v.longLongValue();
    // The sign is tested before the cast, as -1 would otherwise become the largest unsigned
    // number.
    return n < 0 ? 0 : uint64_t(n);
}

// Clamps before the cast: 2^63 is stored as 2^63 - 1, while smaller values are stored unchanged.
void setUnsignedValue(DXAnnotation* annotation, uint64_t value, std::string_view key) {
    annotation->setValue_forKey(OBValue(int64_t(value > kLargestStored ? kLargestStored : value)), key);
}

// An empty string is still a value here; a missing key and a value of another kind both give
// nullopt.
std::optional<std::string> userDataString(DXAnnotation* annotation, const char* key) {
    const OBValue v = hx_userDataValueForKey(annotation, key);
    return v.isString() ? std::optional<std::string>(v.string()) : std::nullopt;
}

}  // namespace

// Compares the length with the room left above the location, because adding first could already
// wrap. For {UINT64_MAX - 2, 10} the room is 2, so the end is UINT64_MAX.
uint64_t hxSaturatingRangeEnd(OBRange range) {
    return range.length > std::numeric_limits<uint64_t>::max() - range.location ? std::numeric_limits<uint64_t>::max()
                                                                                : range.location + range.length;
}

// Ends are exclusive and the comparison is strict. {0, 5} and {5, 3} give start 5 and smallest end
// 5, so they only touch, and an empty range can't intersect for the same reason.
bool hxRangesIntersect(OBRange a, OBRange b) {
    const uint64_t start = std::max(a.location, b.location);
    return std::min(hxSaturatingRangeEnd(a), hxSaturatingRangeEnd(b)) > start;
}

// Both bounds are inclusive, so equal ranges contain each other, and the empty {5, 0} lies within
// {0, 5}.
bool hxRangeContainsRange(OBRange outer, OBRange inner) {
    return inner.location >= outer.location && hxSaturatingRangeEnd(inner) <= hxSaturatingRangeEnd(outer);
}

// Spans any gap between the two: {2, 3} and {10, 4} give start 2 and end 14, so {2, 12}. An empty
// range still pulls the result to its location.
OBRange hxRangeUnion(OBRange a, OBRange b) {
    const uint64_t start = std::min(a.location, b.location);
    return {start, std::max(hxSaturatingRangeEnd(a), hxSaturatingRangeEnd(b)) - start};
}

bool hx_isPlaceholder(DXAnnotation* a) { return a->annotationType() == DXAnnotationTypeReadingLocation; }
bool hx_isBookmark(DXAnnotation* a) { return a->annotationType() == DXAnnotationTypeBookmark; }
// An empty location string still counts as a location; a missing or non-string one makes the
// orphan.
bool hx_isOrphan(DXAnnotation* a) { return !a->valueForKey("annotationLocation").isString(); }

// Page 0 and no stored page read alike here, unlike the relative page, which has OBNotFound for
// absence.
uint64_t hx_absolutePhysicalPageIndex(DXAnnotation* a) { return unsignedValue(a, "plAbsolutePhysicalLocation"); }
void hx_setAbsolutePhysicalPageIndex(DXAnnotation* a, uint64_t index) { setUnsignedValue(a, index, "plAbsolutePhysicalLocation"); }

OBRange hx_annotationStorageRange(DXAnnotation* a) {
    const uint64_t start = unsignedValue(a, "plLocationRangeStart"), end = unsignedValue(a, "plLocationRangeEnd");
    // Compared before subtracting because the numbers are unsigned: a start of 9 and an end of 4
    // would wrap to a huge length.
    return end > start ? OBRange{start, end - start} : OBRange{start, 0};
}

// The store holds two ends and no length: {10, 5} is written as 10 and 15. When both ends lie past
// the signed limit they clamp to the same number, and the range reads back empty.
void hx_setAnnotationStorageRange(DXAnnotation* a, OBRange range) {
    setUnsignedValue(a, range.location, "plLocationRangeStart");
    setUnsignedValue(a, hxSaturatingRangeEnd(range), "plLocationRangeEnd");
}

std::string hx_annotationBookVersion(DXAnnotation* a) { return a->assetVersion(); }
void hx_setAnnotationBookVersion(DXAnnotation* a, const std::string& version) { a->setAssetVersion(version); }

std::optional<std::string> hx_annotationContentNodeID(DXAnnotation* a) {
    const std::string uid = a->valueForKey("plStorageUUID").string();
    // Checked first because substr would return a shorter string as it is, and a partial ID would
    // pass for a node.
    if (uid.size() < HXAnnotationContentNodeIDLength) return std::nullopt;
    return uid.substr(0, HXAnnotationContentNodeIDLength);
}

std::optional<std::string> hx_annotationStorageIDWithoutContentNodeID(DXAnnotation* a) {
    const std::string uid = a->valueForKey("plStorageUUID").string();
    // The ID, one separator and at least one more character make 40. The separator is skipped
    // without a look at which character it is, so a 38-character ID followed by "-body12" gives
    // "body12".
    if (uid.size() >= HXAnnotationContentNodeIDLength + 2) return uid.substr(HXAnnotationContentNodeIDLength + 1);
    if (uid.size() == HXAnnotationContentNodeIDLength) return uid;
    // Reached by lengths below 38 and by exactly 39, where a separator has nothing after it.
    RVU_ASSERT_FAILURE("-[DXAnnotation(HXAdditions) annotationStorageIDWithoutContentNodeID]",
                       "Unexpected annotation storageUID string (annotation type=%d): %@", a->annotationType(), uid);
    return std::nullopt;
}

std::optional<OBDictionary> hx_userDataDictionary(DXAnnotation* a) {
    const OBValue data = a->valueForKey("plUserData");
    // The size is tested before the unarchiver sees the data, so an oversized record costs no
    // decoding.
    if (!data.isData() || data.data().length() == 0 || data.data().length() > HXAnnotationUserDataLimit) return std::nullopt;
    Ref<OBKeyedUnarchiver> reader = OBKeyedUnarchiver::makeForReadingFromData_error(data.data(), nullptr);
    if (!reader) return std::nullopt;
    // The class list bounds what the archive may create. It also admits a lone string or number
    // under the key, hence the dictionary test below.
    const OBValue decoded = reader->decodeObjectOfClasses_forKey({"OBDictionary", "OBString", "OBNumber", "OBArray", "OBData", "OBDate"}, "dictionary");
    reader->finishDecoding();
    if (!decoded.isDictionary()) return std::nullopt;
    return decoded.dictionary();
}

// No dictionary clears the field, while an empty one is archived like any other.
void hx_setUserDataDictionary(DXAnnotation* a, const std::optional<OBDictionary>& dictionary) {
    if (!dictionary) {
        a->setValue_forKey(OBValue(), "plUserData");
        return;
    }
    Ref<OBKeyedArchiver> writer = OBKeyedArchiver::makeRequiringSecureCoding(true);
    // The key must stay the one hx_userDataDictionary decodes.
    writer->encodeObject_forKey(OBValue(*dictionary), "dictionary");
    const OBData& data = writer->encodedData();
    // On failure the field keeps its former data.
    if (data.length() == 0) {
        RVU_ASSERT_FAILURE("-[DXAnnotation(HXAdditions) setUserData:]", "the annotation's user data could not be archived");
        return;
    }
    a->setValue_forKey(OBValue(data), "plUserData");
}

OBValue hx_userDataValueForKey(DXAnnotation* a, const std::string& key) {
    if (key.empty()) {
        RVU_ASSERT_FAILURE("-[DXAnnotation(HXAdditions) userDataValueForKey:]", "invalid nil value for '%s'", "key");
        return {};
    }
    const std::optional<OBDictionary> dictionary = hx_userDataDictionary(a);
    if (!dictionary) return {};
    const OBValue* v = dictionary->find(key);
    // The value is returned as a copy because the dictionary that v points into ends with this
    // call.
    return v ? *v : OBValue();
}

void hx_setUserDataValue_forKey(DXAnnotation* a, const OBValue& value, const std::string& key) {
    if (key.empty()) {
        RVU_ASSERT_FAILURE("-[DXAnnotation(HXAdditions) setUserDataValue:forKey:]", "invalid nil value for '%s'", "key");
        return;
    }
    // Starting from the decoded dictionary keeps the other keys. Data that can't be read counts as
    // empty, so this write replaces it.
    OBDictionary dictionary = hx_userDataDictionary(a).value_or(OBDictionary{});
    // Null stands for absence, so it erases the key instead of storing a null entry.
    if (value.isNull()) dictionary.erase(key);
    else dictionary.set(key, value);
    hx_setUserDataDictionary(a, dictionary);
}

OBValue hx_placeholderHistory(DXAnnotation* a) {
    const OBValue v = hx_userDataValueForKey(a, "pgHistory");
    return v.isDictionary() ? v : OBValue();
}
void hx_setPlaceholderHistory(DXAnnotation* a, const OBValue& history) { hx_setUserDataValue_forKey(a, history, "pgHistory"); }

std::optional<std::string> hx_selectionPreContextText(DXAnnotation* a) { return userDataString(a, "preContext"); }
void hx_setSelectionPreContextText(DXAnnotation* a, const std::optional<std::string>& text) {
    // No text erases the key; an empty text is stored and reads back as empty.
    hx_setUserDataValue_forKey(a, text ? OBValue(*text) : OBValue(), "preContext");
}
std::optional<std::string> hx_selectionPostContextText(DXAnnotation* a) { return userDataString(a, "postContext"); }
void hx_setSelectionPostContextText(DXAnnotation* a, const std::optional<std::string>& text) {
    hx_setUserDataValue_forKey(a, text ? OBValue(*text) : OBValue(), "postContext");
}

uint64_t hx_contentNodeRelativePageIndex(DXAnnotation* a) {
    const OBValue v = hx_userDataValueForKey(a, "cnRelPg");
    // A negative number would turn into a huge page if cast, so it counts as absent.
    if (!v.isInteger() || v.longLongValue() < 0) return OBNotFound;
    return uint64_t(v.longLongValue());
}
void hx_setContentNodeRelativePageIndex(DXAnnotation* a, uint64_t index) {
    hx_setUserDataValue_forKey(a, OBValue(int64_t(index > kLargestStored ? kLargestStored : index)), "cnRelPg");
}
