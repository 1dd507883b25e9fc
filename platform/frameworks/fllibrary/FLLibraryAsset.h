#pragma once
// The library's object for one book: the merge of what its sources report,
// stored in the library's store. Every field of the record protocol is an
// attribute under its stored key; besides them the library keeps the record
// of each source that reported the book ("dataSourceRecords": identifier →
// {"rank", "fields"}), so that when the winning source lets go the next one
// takes over.

#include "FLAsset.h"

#include "platform/persist/OBManagedObject.h"

#include <string>
#include <vector>

class OBEntityDescription;
class OBPredicate;
class OBRegistry;

inline constexpr std::string_view kFLLibraryAssetEntityName = "FLLibraryAsset";

class FLLibraryAsset : public OBManagedObject {
public:
    FLLibraryAsset() = default;

    static Ref<OBEntityDescription> entityDescription();

#define FL_LIBRARY_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter();
    FL_ASSET_REQUIRED_FIELDS(FL_LIBRARY_ASSET_GETTER)
    FL_ASSET_OPTIONAL_FIELDS(FL_LIBRARY_ASSET_GETTER)
#undef FL_LIBRARY_ASSET_GETTER

    // The book's file or folder (the winning record's file URL's path).
    std::string path();
    // The user's order of the book in the library (FLUserSortOrderManager).
    int64_t sortKey();
    // The account identifiers of FLAssetAccountIdentifiers.
    std::string purchasedDSID() { return accountID(); }
    std::string downloadedDSID() { return accountID(); }
    std::string familyID() { return {}; }

    // The reported records by source identifier.
    OBDictionary dataSourceRecords();

    bool isValid();
    bool isLocal() { return state() == FLAssetStateLocal; }
    bool isDownloading() { return state() == FLAssetStateDownloading; }
    bool isCloud() { return state() == FLAssetStateCloud; }
    bool isStore() { return !storeID().empty(); }
    bool isSeriesItem() { return !seriesID().empty() && contentType() != FLAssetContentTypeContainer; }
    bool isSeriesContainer() { return contentType() == FLAssetContentTypeContainer; }

    // --- Named predicates ----------------------------------------------------------
    static Ref<OBPredicate> predicateForAssetIDsTaggedLibraryAssets(const std::vector<std::string>& assetIDs);
    static Ref<OBPredicate> predicateForTemporaryAssetIDsTaggedLibraryAssets(const std::vector<std::string>& ids);
    static Ref<OBPredicate> predicateForLibraryAssetsWithSeriesID(const std::string& seriesID);
    static Ref<OBPredicate> predicateForContainerWithSeriesIDLibraryAsset(const std::string& seriesID);
    static Ref<OBPredicate> predicateForContainerLibraryAssets();
    static Ref<OBPredicate> predicateForLocalLibraryAssets();
    static Ref<OBPredicate> predicateForLocalOrDownloadingLibraryAssets();
    static Ref<OBPredicate> predicateForLocalOrImportingLibraryAssets();
    static Ref<OBPredicate> predicateForLibraryAssetWithValidAssetID();
    static Ref<OBPredicate> predicateForDownloadableStoreLibraryAssets();
    static Ref<OBPredicate> predicateForLibraryAssetsMissingExplicitContentFlag();

    static void obRegister(OBRegistry&);

private:
    void impl_awakeFromInsert();
};
