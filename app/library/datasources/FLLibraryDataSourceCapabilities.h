#pragma once
// The smaller protocols some sources adopt beside "FLLibraryDataSource"
// (the metadata provider, managed-books, fetch-digest and ephemeral ones
// come with the library's own contract, the cloud-eligibility one with the
// common core).

#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"

#include <functional>
#include <string>
#include <vector>

// Books-plist sources; other sources hold one as their plist writer.
class FLLibraryDataSourcePlistWriting {
public:
    virtual ~FLLibraryDataSourcePlistWriting() = default;
    // Adds the records whose asset identifier the plist does not hold yet.
    virtual void addPlistAssetsIfNeeded_completion(const FLAssetArray& assets, FLSuccessCompletion completion) = 0;
    virtual void addPlistAssets_completion(const FLAssetArray& assets, FLSuccessCompletion completion) = 0;
    virtual void removePlistAssets_completion(const FLAssetArray& assets, FLSuccessCompletion completion) = 0;
    virtual void updatePlistAssets_completion(const FLAssetArray& assets, FLSuccessCompletion completion) = 0;
};

class FLAssetMetadataCaching {
public:
    virtual ~FLAssetMetadataCaching() = default;
    // Any of the first five may be empty.
    virtual void saveTitle_author_genre_language_pageProgressionDirection_forAssetID(
        const std::string& title, const std::string& author, const std::string& genre, const std::string& language,
        const std::string& pageProgressionDirection, const std::string& assetID) = 0;
};

class FLAssetCoverImageHelper {
public:
    virtual ~FLAssetCoverImageHelper() = default;
    virtual Ref<OBObject> rawCoverImageFromPath(const std::string& path) = 0;  // an image, or none
};

class FLAssetImportingDelegate {
public:
    virtual ~FLAssetImportingDelegate() = default;
    virtual std::string importDestinationPathForAssetImporter(OBObject* importer) = 0;
};
