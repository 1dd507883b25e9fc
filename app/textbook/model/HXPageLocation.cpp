/*
 * Holds a place in a book as a page index together with a text range, a storage UID and a content
 * node GUID, each of which may be absent. The makers take these from plain values, a storage
 * anchor, an annotation or a stored dictionary, and all of them start from the page-index maker.
 * The registration at the end offers the same makers as initialisers by name: each builds a
 * temporary location and copies its values into the object that was already allocated. Equality
 * and hash rest on the page index, so changing the index of a location changes both.
 */
#include "HXPageLocation.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <cstdio>

OB_REGISTERS(HXPageLocation);

namespace {

// Null and values of other kinds become the empty string, which stands for an absent UID or GUID
// throughout this class.
std::string stringOrNone(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

// A record's answer, boxed: the records are another part's, whose types this one does not share.
OBValue answerOf(const OBObject* record, const char* selector) {
    // A record that lacks the selector gives a null value instead of a failed send, so the caller
    // falls back to its default for that field.
    const OBSel sel = obSel(selector);
    return obRespondsToSelector(record, sel) ? obSendBoxed(record, sel, {}) : OBValue();
}

}  // namespace

// The misuse is reported, yet the caller still gets a location, one whose page is not found.
Ref<HXPageLocation> HXPageLocation::make() {
    RVU_ASSERT_FAILURE("-[HXPageLocation init]", "Initializing without specifying a page index");
    return makeWithAbsolutePageIndex(OBNotFound);
}

Ref<HXPageLocation> HXPageLocation::makeWithAbsolutePageIndex(uint64_t index) {
    Ref<HXPageLocation> location = adopt(new HXPageLocation());
    location->_absolutePhysicalPageIndex = index;
    return location;
}

Ref<HXPageLocation> HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(uint64_t index, OBRange range,
                                                                                               std::string storageUID,
                                                                                               std::string contentNodeGUID) {
    // Both halves must match; a range that shares only its location or its length with the invalid
    // one counts as given.
    const bool invalid = range.location == OBInvalidRange.location && range.length == OBInvalidRange.length;
    // Page 0 and the not-found index may come without storage details. Page 5 with an empty UID is
    // reported, page 0 with the same is not. The location is built either way.
    if (index != 0 && index != OBNotFound && (storageUID.empty() || invalid))
        RVU_ASSERT_FAILURE("-[HXPageLocation initWithAbsolutePageIndex:range:storageUID:contentNodeGUID:]",
                           "Required info missing.");
    Ref<HXPageLocation> location = makeWithAbsolutePageIndex(index);
    location->_range = range;
    location->_storageUID = std::move(storageUID);
    location->_contentNodeGUID = std::move(contentNodeGUID);
    return location;
}

// An anchor without a content node still gives a location, with an empty GUID. The values go
// through the checking maker, so an incomplete anchor is reported.
Ref<HXPageLocation> HXPageLocation::pageLocationWithStorageAnchor(const HXModelStorageAnchor* anchor) {
    if (!anchor) return nullptr;
    Ref<HXModelContentNode> node = anchor->contentNode();
    return makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(anchor->absolutePageIndex(), anchor->range(),
                                                                      anchor->storageUID(),
                                                                      node ? node->nodeGUID() : std::string());
}

// Fills the fields directly and not through the four-value maker, so an annotation without a
// storage or range is accepted silently.
Ref<HXPageLocation> HXPageLocation::pageLocationWithAnnotation(const OBObject* annotation) {
    if (!annotation) return nullptr;
    const OBValue page = answerOf(annotation, "annotationAbsolutePhysicalPageIndex");
    const OBValue range = answerOf(annotation, "annotationStorageRange");
    Ref<HXPageLocation> location = makeWithAbsolutePageIndex(page.isNumber() ? page.unsignedLongLongValue() : OBNotFound);
    // Null covers an annotation that does not answer the selector; any other answer is unboxed as
    // a range.
    location->_range = range.isNull() ? OBInvalidRange : obUnbox<OBRange>(range);
    location->_storageUID = stringOrNone(answerOf(annotation, "annotationStorageUID"));
    location->_contentNodeGUID = stringOrNone(answerOf(annotation, "annotationContentNodeID"));
    return location;
}

// An entry of the wrong kind does not fail the read: the page becomes not found, the range invalid
// and the strings empty.
Ref<HXPageLocation> HXPageLocation::makeWithDictionaryRepresentation(const OBValue& dictionary) {
    const OBValue& page = dictionary["pageIndex"];
    const OBValue& range = dictionary["range"];
    // Read back as stored, without the maker's report: a stored location may lack what a new one needs.
    Ref<HXPageLocation> location = makeWithAbsolutePageIndex(page.isNumber() ? page.unsignedLongLongValue() : OBNotFound);
    location->_range = range.isString() ? OBRangeFromString(range.string()) : OBInvalidRange;
    location->_storageUID = stringOrNone(dictionary["storage"]);
    location->_contentNodeGUID = stringOrNone(dictionary["nodeGUID"]);
    return location;
}

// The keys must stay the same as those read by makeWithDictionaryRepresentation. Page and range
// are written in every case, while an empty string is left out and comes back as empty on reading.
OBDictionary HXPageLocation::dictionaryRepresentation() const {
    OBDictionary out;
    out.set("pageIndex", OBValue(_absolutePhysicalPageIndex));
    out.set("range", OBValue(OBStringFromRange(_range)));
    if (!_storageUID.empty()) out.set("storage", OBValue(_storageUID));
    if (!_contentNodeGUID.empty()) out.set("nodeGUID", OBValue(_contentNodeGUID));
    return out;
}

// Storage and range count only when both sides have a UID. On page 5, a location with a UID equals
// one without, but two with different UIDs, or the same UID and different ranges, are unequal. The
// content node GUID is not compared.
bool HXPageLocation::isEqual(const OBObject* other) const {
    if (other == this) return true;
    auto* location = dynamic_cast<const HXPageLocation*>(other);
    // The runtime class must match too, so an instance of a registered subclass does not equal a
    // plain location.
    if (!location || location->obClass() != obClass()) return false;
    if (!_storageUID.empty() && !location->_storageUID.empty() &&
        (_storageUID != location->_storageUID || _range.location != location->_range.location ||
         _range.length != location->_range.length))
        return false;
    return _absolutePhysicalPageIndex == location->_absolutePhysicalPageIndex;
}

size_t HXPageLocation::hash() const {
    // Equal locations need equal hashes; one with a storage equals one without on the same page, so the
    // page alone decides.
    return std::hash<uint64_t>{}(_absolutePhysicalPageIndex);
}

// Allocates directly, since the makers would only set values that are overwritten at once. The
// copy has its own strings and can be changed independently.
Ref<HXPageLocation> HXPageLocation::copy() const {
    Ref<HXPageLocation> location = adopt(new HXPageLocation());
    location->takeValuesOf(*this);
    return location;
}

// Both copy and the registered initialisers rely on this, so a new field has to be added here or
// it is lost in each of them.
void HXPageLocation::takeValuesOf(const HXPageLocation& other) {
    _absolutePhysicalPageIndex = other._absolutePhysicalPageIndex;
    _range = other._range;
    _storageUID = other._storageUID;
    _contentNodeGUID = other._contentNodeGUID;
}

// For page 5 without storage or range location the text starts with pg 5 ((null),--), followed by
// the object's address. A not-found page prints as its plain number.
std::string HXPageLocation::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    const std::string range = _range.location == OBNotFound ? "--" : OBStringFromRange(_range);
    return "<pg " + std::to_string(_absolutePhysicalPageIndex) + " (" + (_storageUID.empty() ? "(null)" : _storageUID) +
           "," + range + ") [" + address + "]>";
}

void HXPageLocation::obRegister(OBRegistry& r) {
    r.protocol("HXBookSpot")
        .required<uint64_t()>("pageIndex")
        .required<OBRange()>("range")
        .required<std::string()>("storageUID")
        .required<std::string()>("contentNodeGUID")
        .required<OBDictionary()>("dictionaryRepresentation");
    // The initialisers below return the object they were called on, not the temporary, so a caller
    // who allocated by name keeps the same instance.
    r.def<HXPageLocation, OBObject>("HXPageLocation")
        // Made by name, a location is set up by one of the initialisers below.
        .factory([] { return Ref<OBObject>(adopt(new HXPageLocation())); })
        .adopts("HXBookSpot")
        .function("init", +[](OBObject* self, OBSel) -> Ref<OBObject> {
            RVU_ASSERT_FAILURE("-[HXPageLocation init]", "Initializing without specifying a page index");
            // Sets the field in place, because make would report the same misuse a second time.
            static_cast<HXPageLocation*>(self)->_absolutePhysicalPageIndex = OBNotFound;
            return Ref<OBObject>(self);
        })
        .function("initWithAbsolutePageIndex:", +[](OBObject* self, OBSel, uint64_t index) -> Ref<OBObject> {
            static_cast<HXPageLocation*>(self)->takeValuesOf(*makeWithAbsolutePageIndex(index));
            return Ref<OBObject>(self);
        })
        .function("initWithAbsolutePageIndex:range:storageUID:contentNodeGUID:",
                  +[](OBObject* self, OBSel, uint64_t index, OBRange range, std::string uid, std::string guid) -> Ref<OBObject> {
                      // The maker's check for missing storage details applies here as well, so
                      // creation by name reports the same cases as creation from C++.
                      static_cast<HXPageLocation*>(self)->takeValuesOf(
                          *makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(index, range, std::move(uid), std::move(guid)));
                      return Ref<OBObject>(self);
                  })
        .function("initWithDictionaryRepresentation:", +[](OBObject* self, OBSel, OBDictionary dictionary) -> Ref<OBObject> {
            // The maker takes a boxed value, so the dictionary is moved into one; the box lives
            // until the values have been copied.
            static_cast<HXPageLocation*>(self)->takeValuesOf(*makeWithDictionaryRepresentation(OBValue(std::move(dictionary))));
            return Ref<OBObject>(self);
        })
        .classMethod("pageLocationWithAnnotation:",
                     +[](const OBObject* annotation) { return HXPageLocation::pageLocationWithAnnotation(annotation); })
        .classMethod("pageLocationWithStorageAnchor:",
                     +[](const HXModelStorageAnchor* anchor) { return HXPageLocation::pageLocationWithStorageAnchor(anchor); })
        .exposed("pageIndex", &HXPageLocation::pageIndex)
        .exposed("absolutePhysicalPageIndex", &HXPageLocation::absolutePhysicalPageIndex)
        .exposed("setAbsolutePhysicalPageIndex:", &HXPageLocation::setAbsolutePhysicalPageIndex)
        .exposed("range", &HXPageLocation::range)
        .exposed("setRange:", &HXPageLocation::setRange)
        .exposed("storageUID", &HXPageLocation::storageUID)
        .exposed("setStorageUID:", &HXPageLocation::setStorageUID)
        .exposed("contentNodeGUID", &HXPageLocation::contentNodeGUID)
        .exposed("setContentNodeGUID:", &HXPageLocation::setContentNodeGUID)
        .exposed("dictionaryRepresentation", &HXPageLocation::dictionaryRepresentation)
        .exposed("copyWithZone:", &HXPageLocation::copy);
}
