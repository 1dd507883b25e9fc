#pragma once
// A source of fixed books read from an app resource (a plist named by
// `initWithResource:`): an array of record dictionaries under the record
// protocol's stored keys, each with a non-empty "assetID". It lists them and
// changes nothing; an entry of the wrong kind is skipped.

#include "FLLibraryDataSourceProtocol.h"

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class FLDictionaryAsset;
class OBDispatchQueue;
class OBRegistry;

inline constexpr std::string_view kFLLibraryDataSourcePerformanceIdentifier = "com.orivane.folians.datasource.performance";

class FLLibraryDataSourcePerformance : public OBObject, public FLLibraryDataSourceProtocol {
public:
    // "initWithResource:": the resource "<name>.plist" of the main bundle; no books when there is none.
    static Ref<FLLibraryDataSourcePerformance> initWithResource(const std::string& name);
    static Ref<FLLibraryDataSourcePerformance> makeWithRecords(const OBValue& records);

    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary&, double, double, FLCoverCompletion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool, FLSuccessCompletion) override;
    bool canImportURL_options(OBURL*, const OBDictionary&) override { return false; }
    bool importURL_options_completion(OBURL*, const OBDictionary&, FLAssetCompletion) override { return false; }
    bool updateURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool examineURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool resolveLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion) override { return false; }
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    bool prioritizeImport_completion(const std::string&, std::function<void(Ref<OBError>)>) override { return false; }
    bool canRedownloadAssets() override { return false; }
    bool canMakeAssetsLocal() override { return false; }
    Ref<FLLibrary> library() override { return _library.lock(); }
    void setLibrary(FLLibrary* library) override { _library = Weak<FLLibrary>(library); }
    std::string identifier() override { return std::string(kFLLibraryDataSourcePerformanceIdentifier); }
    int64_t rank() override { return _rank; }
    void setRank(int64_t rank) override { _rank = rank; }
    bool isEnabled() override { return true; }
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& ids, FLAssetsCompletion completion) override;

    static void obRegister(OBRegistry&);

private:
    FLLibraryDataSourcePerformance() = default;
    Ref<FLDictionaryAsset> recordWithAssetID(const std::string& assetID) const;

    Weak<FLLibrary> _library;
    int64_t _rank = 0;
    std::vector<Ref<FLDictionaryAsset>> _records;
    Ref<OBDispatchQueue> _queue;
};
