#pragma once
// The contract between the library and each place books come from. In the
// runtime the protocol is "FLLibraryDataSource" (the data sources' base class
// of the same name comes with the sources). Required messages are pure
// virtual; for an optional one the library asks the runtime whether the
// source answers it and never sends it otherwise.
//
// Completions may run on any queue; callbacks into the library may come from
// any queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class OBError;
class OBManagedObjectContext;
class OBRegistry;
class OBURL;

// Records (objects adopting FLAsset); a null entry is the null marker of a
// two-step fetch for an identifier the source has no record of.
using FLAssetArray = std::vector<Ref<OBObject>>;
using FLLibraryAssetArray = std::vector<Ref<FLLibraryAsset>>;
using FLAssetsCompletion = std::function<void(const FLAssetArray&, Ref<OBError>)>;
using FLAssetIDsCompletion = std::function<void(const std::vector<std::string>&, Ref<OBError>)>;
using FLAssetCompletion = std::function<void(Ref<OBObject>, Ref<OBError>)>;
using FLSuccessCompletion = std::function<void(bool, Ref<OBError>)>;
using FLCoverCompletion = std::function<void(Ref<OBObject> image, Ref<OBObject> book, Ref<OBError>)>;

inline constexpr std::string_view kFLLibraryDataSourceDomain = "kFLLibraryDataSourceDomain";

class FLLibraryDataSourceProtocol {
public:
    virtual ~FLLibraryDataSourceProtocol() = default;

    virtual void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width,
                                                                    double height, FLCoverCompletion completion) = 0;
    virtual void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                                    FLSuccessCompletion completion) = 0;
    virtual bool canImportURL_options(OBURL* url, const OBDictionary& options) = 0;
    virtual bool importURL_options_completion(OBURL* url, const OBDictionary& options, FLAssetCompletion completion) = 0;
    virtual bool updateURL_completion(OBURL* url, FLAssetCompletion completion) = 0;
    virtual bool examineURL_completion(OBURL* url, FLAssetCompletion completion) = 0;
    virtual bool resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) = 0;
    virtual void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) = 0;
    virtual bool prioritizeImport_completion(const std::string& assetID, std::function<void(Ref<OBError>)> completion) = 0;
    virtual bool canRedownloadAssets() = 0;
    virtual bool canMakeAssetsLocal() = 0;
    virtual Ref<FLLibrary> library() = 0;
    virtual void setLibrary(FLLibrary* library) = 0;
    virtual std::string identifier() = 0;
    virtual int64_t rank() = 0;
    virtual void setRank(int64_t rank) = 0;
    virtual bool isEnabled() = 0;

    // --- Optional (register the ones implemented under these names) ---------------
    virtual bool updateAsset_coverArt_completion(FLLibraryAsset*, Ref<OBObject>,
                                                 std::function<void(Ref<OBObject>, Ref<OBObject>, Ref<OBError>)>) {
        return false;
    }
    virtual void updateAsset_userEditedTitle_completion(FLLibraryAsset*, const std::string&, FLSuccessCompletion) {}
    virtual void fetchAssetsWithCompletion(FLAssetsCompletion) {}                              // "fetchAssetsWithCompletion:"
    virtual void fetchAssetIDsWithCompletion(FLAssetIDsCompletion) {}                          // "fetchAssetIDsWithCompletion:"
    virtual void fetchAssetsWithIDs_completion(const std::vector<std::string>&, FLAssetsCompletion) {}
    virtual void migrateWithMoc(OBManagedObjectContext*) {}                                     // "migrateWithMoc:"
    virtual uint64_t propagateDataProperties() { return 0; }                                   // "propagateDataProperties"
    virtual bool propagateNilAssetID() { return false; }                                       // "propagateNilAssetID"

};

// Sources whose records have metadata the library hands on to others.
class FLAssetMetadataProvider {
public:
    virtual ~FLAssetMetadataProvider() = default;
    virtual bool isThinnedFromAssetID(const std::string& assetID) = 0;
    virtual std::vector<std::string> storeIDsForThinnedBooks() = 0;
    virtual OBDictionary coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string& assetID) = 0;
    virtual OBValue plistEntryAsDictionaryFromAssetID_path(const std::string& assetID, const std::string& path) = 0;
};

class FLRespondsToManagedBooksChange {
public:
    virtual ~FLRespondsToManagedBooksChange() = default;
    virtual void managedBooksDidChange() = 0;
};

class FLMaintainsFetchDigest {
public:
    virtual ~FLMaintainsFetchDigest() = default;
    virtual void updateFetchDigest() = 0;
};

class FLManagesEphemeralAssets {
public:
    virtual ~FLManagesEphemeralAssets() = default;
    virtual void ephemeralAssetsRedundant(const FLLibraryAssetArray& assets) = 0;
};
