#pragma once
// A reading position: an absolute page index of the paginated presentation,
// optionally refined by a text storage (its node-unique ID), a character range
// in it and the content node holding them. Kept in the page history and in
// bookmarks, so it travels as a dictionary too ("pageIndex", "range",
// "storage", "nodeGUID"). An empty string is no storage or node.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class HXModelStorageAnchor;
class OBRegistry;

class HXPageLocation : public OBObject {
public:
    // "init": reported, a location at the not-found page.
    static Ref<HXPageLocation> make();
    // "initWithAbsolutePageIndex:": the invalid range, no storage, no node.
    static Ref<HXPageLocation> makeWithAbsolutePageIndex(uint64_t index);
    // "initWithAbsolutePageIndex:range:storageUID:contentNodeGUID:": a page past the first without a
    // storage or a range is reported ("Required info missing."); the location holds the four values anyway.
    static Ref<HXPageLocation> makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(uint64_t index, OBRange range,
                                                                                          std::string storageUID,
                                                                                          std::string contentNodeGUID);
    // "pageLocationWithStorageAnchor:": the anchor's page, range, storage and node; none for none.
    static Ref<HXPageLocation> pageLocationWithStorageAnchor(const HXModelStorageAnchor* anchor);
    // "pageLocationWithAnnotation:": an annotation record's page, range, storage and node, asked by name
    // ("annotationAbsolutePhysicalPageIndex", "annotationStorageRange", "annotationStorageUID",
    // "annotationContentNodeID"); what the record does not answer is absent. None for none.
    static Ref<HXPageLocation> pageLocationWithAnnotation(const OBObject* annotation);
    // "initWithDictionaryRepresentation:": a missing or mistyped page is not found, a range not a string
    // is the invalid range, a storage or node not a string is none.
    static Ref<HXPageLocation> makeWithDictionaryRepresentation(const OBValue& dictionary);
    OBDictionary dictionaryRepresentation() const;  // "dictionaryRepresentation"

    uint64_t absolutePhysicalPageIndex() const noexcept { return _absolutePhysicalPageIndex; }
    uint64_t pageIndex() const noexcept { return _absolutePhysicalPageIndex; }  // "pageIndex"
    OBRange range() const noexcept { return _range; }
    const std::string& storageUID() const noexcept { return _storageUID; }
    const std::string& contentNodeGUID() const noexcept { return _contentNodeGUID; }
    void setAbsolutePhysicalPageIndex(uint64_t index) { _absolutePhysicalPageIndex = index; }
    void setRange(OBRange range) { _range = range; }
    void setStorageUID(std::string uid) { _storageUID = std::move(uid); }
    void setContentNodeGUID(std::string guid) { _contentNodeGUID = std::move(guid); }

    // With storages on both sides: the same storage and range, then the same page; else the same page.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    Ref<HXPageLocation> copy() const;  // "copyWithZone:"
    // "<pg N (storage,{loc, len}) [address]>", the range "--" when it has no location.
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    HXPageLocation() = default;
    void takeValuesOf(const HXPageLocation& other);  // the four values
    uint64_t _absolutePhysicalPageIndex = OBNotFound;
    std::string _storageUID;
    std::string _contentNodeGUID;
    OBRange _range = OBInvalidRange;
};
