#pragma once
// How the records that several sources report for one book become the
// library asset's fields: the record of the lowest rank wins whole; the
// others fill, for the property groups their source propagates, the fields the
// winner leaves empty. Pure logic over snapshots, so it is tested alone.

#include "FLAssetRecord.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>
#include <string>

class OBRegistry;

// Property groups of `propagateDataProperties`.
enum FLLibraryPropagatedProperties : uint64_t {
    FLLibraryPropagateTitle = 0x02,        // title, sortTitle
    FLLibraryPropagateAuthor = 0x04,       // author, sortAuthor
    FLLibraryPropagateGenre = 0x08,        // genre
    FLLibraryPropagateStore = 0x10,        // storeID, storeFrontID, accountID
    FLLibraryPropagateDescription = 0x20,  // releaseDate, expectedDate, bookDescription
    FLLibraryPropagateSeries = 0x40,       // seriesID, sequenceDisplayName, seriesSortKey, seriesIsHidden, seriesIsCloudOnly
    FLLibraryPropagatePurchase = 0x80,     // purchaseDate, isExplicit, rating
    FLLibraryPropagateReading = 0x2000,    // lastOpenDate, updateDate, assetIsHidden
};

struct FLLibrarySourceTraits {
    int64_t rank = 0;
    uint64_t propagatedProperties = 0;
    bool propagatesNilAssetID = false;
};

class FLLibraryMerge : public OBObject {
public:
    // The merge of one book's records by field index; its fields point into the
    // records, which must outlive it.
    struct Merged {
        bool found = false;        // no record: nothing merged
        std::string winner;        // the winning source
        int64_t rank = 0;          // the winner's rank
        FLAssetRecord fields;      // "dataSourceIdentifier" points at `identifier`
        OBValue identifier;
        Merged() = default;
        Merged(const Merged&) = delete;
        Merged& operator=(const Merged&) = delete;
    };
    static void mergeRecords(const OBDictionary& records, const std::map<std::string, FLLibrarySourceTraits>& traits,
                             Merged& merged);

    // The record of one source as the library keeps it.
    static OBDictionary recordWithRank_fields(int64_t rank, OBDictionary fields);
    // The same as a value made in one part, its fields (a dictionary value) kept as they are.
    static OBValue recordValueWithRank_fields(int64_t rank, OBValue fields);
    // The winning source of records (identifier → record); "" when there are none.
    static std::string winnerOfRecords(const OBDictionary& records);
    // The merged fields; "dataSourceIdentifier" names the winner, "assetID"
    // and "temporaryAssetID" come from the first record (by rank) that has
    // them unless the winner's source propagates a nil asset id.
    static OBDictionary mergedFieldsOfRecords(const OBDictionary& records,
                                             const std::map<std::string, FLLibrarySourceTraits>& traits);
    // The field keys of a property group mask.
    static std::vector<std::string> fieldsOfPropagatedProperties(uint64_t mask);

    static void obRegister(OBRegistry&);
};
