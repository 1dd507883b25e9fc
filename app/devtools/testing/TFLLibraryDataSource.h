#pragma once
// The test library's synthetic source: a fixed set of numbered records made at
// creation ("1", "2", … titled "Title-0", "Title-1", …), answered by the
// two-step fetch on a serial queue of each call's own; records added or removed
// through the library's update. Its identifier is its class's name; the rank
// classes change only the table's values (rank, count, re-download).

#include "app/devtools/testing/TFLAsset.h"
#include "app/library/datasources/FLLibraryDataSource.h"

#include <mutex>
#include <vector>

class OBRegistry;

class TFLLibraryDataSource : public FLLibraryDataSource {
public:
    static Ref<TFLLibraryDataSource> make() { return makeSource<TFLLibraryDataSource>(); }

    virtual int64_t defaultRank() const { return 0; }
    virtual uint64_t assetCount() const { return 10; }

    // "createAssets:seed:": count records of this source, seeded first, first + 1, …
    std::vector<Ref<TFLAsset>> createAssets_seed(uint64_t count, uint64_t first);
    void addAssets(const std::vector<Ref<TFLAsset>>& assets);
    void removeAssets(const std::vector<Ref<TFLAsset>>& assets);
    std::vector<Ref<TFLAsset>> assets() const;
    void setAssets(std::vector<Ref<TFLAsset>> assets);
    void setCanRedownloadAssets(bool can) { _canRedownloadAssets = can; }

    std::string identifier() override;
    bool canRedownloadAssets() override { return _canRedownloadAssets; }
    bool canMakeAssetsLocal() override { return true; }
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs, FLAssetsCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;

    static void obRegister(OBRegistry&);

protected:
    TFLLibraryDataSource() = default;
    // Made, then ranked and filled as its class says ("init").
    template <class T>
    static Ref<T> makeSource() {
        Ref<T> source = adopt(new T());
        source->setUpRecords();
        return source;
    }

private:
    void setUpRecords();
    mutable std::mutex _assetsLock;
    std::vector<Ref<TFLAsset>> _assets;
    bool _canRedownloadAssets = false;
};
