/*
 * Turns a stored record or a text selection into a Fields value, which a private constructor
 * freezes into a reference-counted object. The factories and the copying method all end in
 * makeWithFields, so the values derived from the fields are set up in one place. Identity rests on
 * the UUID alone: two objects with different notes or titles still compare equal if their UUIDs
 * match. The registration at the end publishes values by name, three of them through members that
 * mirror entries of the fields.
 */
#include "HXCachedAnnotation.h"

#include "DXAnnotation+HXAdditions.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include <functional>

OB_REGISTERS(HXCachedAnnotation);

namespace {

// A value that is not a string comes back as nullopt rather than as empty text, so a record
// without a note stays distinct from one whose note is "".
std::optional<std::string> optionalString(DXAnnotation* a, std::string_view key) {
    const OBValue v = a->valueForKey(key);
    return v.isString() ? std::optional<std::string>(v.string()) : std::nullopt;
}

}  // namespace

// The three mirrors read from _f, not from the parameter, which has already been moved from. That
// works because _f is declared before them in the class and members are initialised in declaration
// order; moving _f below them would make them read an unbuilt object.
HXCachedAnnotation::HXCachedAnnotation(Fields fields)
    : _f(std::move(fields)),
      _annotationStyle(_f.annotationStyle),
      _annotationNote(_f.annotationNote.value_or(std::string())),
      _annotationRepresentativeText(_f.annotationRepresentativeText) {}

Ref<HXCachedAnnotation> HXCachedAnnotation::makeWithFields(Fields fields) { return adopt(new HXCachedAnnotation(std::move(fields))); }

Ref<HXCachedAnnotation> HXCachedAnnotation::makeWithAnnotation_contentNode(DXAnnotation* a, HXModelContentNode* node) {
    // A null record gives a null result. The node is not checked: it is only stored, and the
    // content node ID comes from the record instead.
    if (!a) return nullptr;
    Fields f;
    f.annotationUuid = a->annotationUuid();
    f.annotationStyle = a->annotationStyle();
    f.annotationType = a->annotationType();
    f.annotationSelectedText = a->annotationSelectedText();
    f.annotationRepresentativeText = a->annotationRepresentativeText();
    f.annotationCreationDate = a->annotationCreationDate();
    f.annotationModificationDate = a->annotationModificationDate();
    f.annotationLocation = optionalString(a, "annotationLocation");
    f.annotationNote = optionalString(a, "annotationNote");
    f.annotationStorageRange = hx_annotationStorageRange(a);
    f.annotationStorageUID = a->valueForKey("plStorageUUID").string();
    // A record without a content node ID gets an empty string here, so readers of the snapshot
    // test for empty, not for absence.
    f.annotationContentNodeID = hx_annotationContentNodeID(a).value_or(std::string());
    f.annotationAbsolutePhysicalPageIndex = hx_absolutePhysicalPageIndex(a);
    f.annotationBookVersion = hx_annotationBookVersion(a);
    f.physicalPageNumber = optionalString(a, "physicalPageNumber");
    f.contentNode = Ref<HXModelContentNode>(node);
    return makeWithFields(std::move(f));
}

Ref<HXCachedAnnotation> HXCachedAnnotation::makeTemporaryWithStorage_range_contentNode_style_chapterTitle(
    HXWPStorage* storage, OBRange range, HXModelContentNode* node, int32_t style, std::optional<std::string> chapterTitle) {
    // Both are required, since the storage ID, the UUID and the location are all computed from
    // them.
    if (!storage || !node) return nullptr;
    Fields f;
    // The insert action writes the result of this same call as a record's plStorageUUID, so a
    // temporary annotation and a stored one in the same storage carry matching storage IDs.
    f.annotationStorageUID = node->annotationIDForInfo(storage);
    f.annotationContentNodeID = node->nodeGUID();
    // The range is kept exactly as passed; only the text read below uses a cut one.
    f.annotationStorageRange = range;
    f.annotationStyle = style;
    // Built from the storage ID, not random: storage "{N}-body" gives "{N}-body-temporary". Two
    // temporary annotations in one storage are therefore equal and hash alike, whatever their
    // ranges.
    f.annotationUuid = f.annotationStorageUID + "-temporary";
    f.annotationLocation = node->cfiForRange_storageUID_includeFilename(range, node->nodeUniqueIDForInfo(storage), true);
    f.annotationCreationDate = OBDate::now();
    // Copied rather than read from the clock again, so both dates are the same instant.
    f.annotationModificationDate = f.annotationCreationDate;
    // A range past the storage's end is cut to it: the text is read, never run past.
    const uint64_t length = storage->length();
    // With a length of 10, the range {8, 5} starts at 8 and its end 13 is cut to 10, so {8, 2} is
    // read. The range {12, 3} starts at 10 and ends at 10, giving an empty read. Cutting the start
    // as well as the end keeps the unsigned subtraction from wrapping.
    const uint64_t start = std::min(range.location, length);
    f.annotationRepresentativeText = storage->stringEquivalentFromRange({start, std::min(hxSaturatingRangeEnd(range), length) - start});
    f.annotationAbsolutePhysicalPageIndex = OBNotFound;
    f.chapterTitle = std::move(chapterTitle);
    f.annotationType = HXAnnotationKindNone;
    return makeWithFields(std::move(f));
}

Ref<HXCachedAnnotation> HXCachedAnnotation::annotationWithChapterTitle_physicalPageNumber(
    std::optional<std::string> chapterTitle, std::optional<std::string> physicalPageNumber) const {
    // The copy keeps the UUID, so it is equal to the original and hashes alike. Title and page
    // number are replaced, not merged: passing nullopt removes the one that was there. Clearing
    // the selected text keeps annotationSelectedText from reporting on the copy.
    Fields f = _f;
    f.annotationSelectedText.clear();
    f.chapterTitle = std::move(chapterTitle);
    f.physicalPageNumber = std::move(physicalPageNumber);
    return makeWithFields(std::move(f));
}

const std::string& HXCachedAnnotation::annotationSelectedText() const {
    if (!_f.annotationSelectedText.empty())
        RVU_ASSERT_FAILURE("-[HXCachedAnnotation annotationSelectedText]", "didn't expect the selectedText field to be used");
    return _f.annotationRepresentativeText;
}

bool HXCachedAnnotation::isEqual(const OBObject* other) const {
    if (other == this) return true;
    // A null pointer or an object of another class fails the cast and compares unequal.
    auto* cached = dynamic_cast<const HXCachedAnnotation*>(other);
    return cached && cached->_f.annotationUuid == _f.annotationUuid;
}

// Must use the same field as isEqual, or equal annotations could land in different buckets of a
// hashed collection.
size_t HXCachedAnnotation::hash() const { return std::hash<std::string>{}(_f.annotationUuid); }

std::string HXCachedAnnotation::description() const {
    std::string out = obStringWithFormat("<%@=%p uid=%@ contentNodeID=%@ storageID=%@ range=%@", std::string("HXCachedAnnotation"),
                                         static_cast<const void*>(this), _f.annotationUuid, _f.annotationContentNodeID,
                                         _f.annotationStorageUID, OBStringFromRange(_f.annotationStorageRange));
    // The optional parts are tested for presence, not for content: a note that is present but
    // empty still prints as note="".
    if (_f.physicalPageNumber) out += " pageNumber=" + *_f.physicalPageNumber;
    if (_f.chapterTitle) out += " chapterTitle=\"" + *_f.chapterTitle + "\"";
    if (_f.annotationNote) out += " note=\"" + *_f.annotationNote + "\"";
    return out + ">";
}

void HXCachedAnnotation::obRegister(OBRegistry& r) {
    using C = HXCachedAnnotation;
    // The ivar names are what readers look up at run time, so a renamed member needs its string
    // kept. The four predicates take a plain OBObject and cast it without a check, which relies on
    // the registry calling them on instances of this class.
    r.def<C, OBObject>("HXCachedAnnotation")
        .adopts("HXAnnotation")
        .ivar("_annotationStyle", &C::_annotationStyle)
        .ivar("_annotationNote", &C::_annotationNote)
        .ivar("_annotationRepresentativeText", &C::_annotationRepresentativeText)
        .exposed("annotationType", &C::annotationType)
        .exposed("annotationStyle", &C::annotationStyle)
        .exposed("annotationUuid", &C::annotationUuid)
        .exposed("annotationStorageRange", &C::annotationStorageRange)
        .exposed("annotationStorageUID", &C::annotationStorageUID)
        .exposed("annotationAbsolutePhysicalPageIndex", &C::annotationAbsolutePhysicalPageIndex)
        .exposed("annotationContentNodeID", &C::annotationContentNodeID)
        .exposed("annotationRepresentativeText", &C::annotationRepresentativeText)
        .method("annotationIsOrphan", std::function<bool(OBObject*)>([](OBObject* o) { return static_cast<C*>(o)->annotationIsOrphan(); }))
        .method("annotationIsBookmark",
                std::function<bool(OBObject*)>([](OBObject* o) { return static_cast<C*>(o)->annotationIsBookmark(); }))
        .method("annotationIsPlaceholder",
                std::function<bool(OBObject*)>([](OBObject* o) { return static_cast<C*>(o)->annotationIsPlaceholder(); }))
        .method("annotationIsUnderline",
                std::function<bool(OBObject*)>([](OBObject* o) { return static_cast<C*>(o)->annotationIsUnderline(); }));
}
