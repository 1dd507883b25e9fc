#pragma once
// A collection of the library: the built-in ones (all books, PDFs,
// audiobooks, samples), one per series, and the user's own, whose books are
// kept in order as asset identifiers. Stored in the library's store.

#include "platform/core/OBValue.h"
#include "platform/persist/OBManagedObject.h"

#include <string>
#include <string_view>
#include <vector>

class OBEntityDescription;
class OBPredicate;
class OBRegistry;

inline constexpr std::string_view kFLCollectionEntityName = "FLCollection";
inline constexpr std::string_view kFLCollectionDefaultAll = "kFLCollectionDefaultAll";
inline constexpr std::string_view kFLCollectionDefaultIDBooks = "kFLCollectionDefaultIDBooks";
inline constexpr std::string_view kFLCollectionDefaultIDPDFs = "kFLCollectionDefaultIDPDFs";
inline constexpr std::string_view kFLCollectionDefaultIDAudioBooks = "kFLCollectionDefaultIDAudioBooks";
inline constexpr std::string_view kFLCollectionDefaultIDSamples = "kFLCollectionDefaultIDSamples";
inline constexpr std::string_view kFLCollectionSeriesIDPrefix = "FLSeriesCollection-";

class FLCollection : public OBManagedObject {
public:
    FLCollection() = default;
    static Ref<OBEntityDescription> entityDescription();

    std::string collectionID() { return string("collectionID"); }
    std::string title() { return string("title"); }
    void setTitle(const std::string& title) { setValue_forKey(title, "title"); }
    int64_t sortKey() { return valueForKey("sortKey").longLongValue(); }
    bool isSeriesCollection() { return valueForKey("isSeriesCollection").boolValue(); }
    std::string seriesID() { return string("seriesID"); }
    OBValue deletedFlag() { return OBValue(valueForKey("deletedFlag").boolValue()); }
    bool isDefaultCollection();
    // The user's books in their order.
    std::vector<std::string> assetIDs();
    void setAssetIDs(const std::vector<std::string>& assetIDs);
    // Deleting a book shown in it only takes it out of the collection (user collections).
    bool deleteRemovesFromCollection() { return !isDefaultCollection() && !isSeriesCollection(); }
    bool isEqualToCollection(FLCollection* other) { return other && other->collectionID() == collectionID(); }

    // The form kept in backups and synced ("collectionID", "title", "sortKey",
    // "deletedFlag", "lastModification", "assetIDs").
    OBDictionary dictionaryRepresentation();

    static bool isSeriesCollectionID(const std::string& collectionID);
    static std::string seriesCollectionIDForSeriesID(const std::string& seriesID);
    static bool isDefaultCollectionID(const std::string& collectionID);
    static Ref<OBPredicate> predicateForNonDeletedUserCollections();

    static void obRegister(OBRegistry&);

private:
    std::string string(std::string_view key) {
        OBValue v = valueForKey(key);
        return v.isString() ? v.string() : std::string();
    }
};
