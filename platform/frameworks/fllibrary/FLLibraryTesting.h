/*
 * Gives a test a data source it can script: records sit in a vector, and the two fetch methods
 * answer from it asynchronously on the source's queue. A test builds a source with make(), fills
 * it through record() and add(), and hands it to an FLLibrary, which calls it through
 * FLLibraryDataSourceProtocol. The mutex guards the records, since fetch blocks read them on the
 * queue while a test may change them on its own thread. Covers, imports and deletion get fixed
 * answers.
 */
#pragma once
// Shared by the library's tests and benchmark: a synthetic source that answers two-step fetches
// from its records (null markers for identifiers it does not have), on a
// serial queue of its own, as the real sources do.

#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLDictionaryAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fltest {

// A record of a test: the library's dictionary record.
using TRecord = FLDictionaryAsset;

class TSource : public OBObject, public FLLibraryDataSourceProtocol {
public:
    std::string name;
    int64_t sourceRank = 0;
    // Handed back unchanged by propagateDataProperties(): a bit mask of the properties this source
    // may fill in on an asset that another source wins. 0 offers none.
    uint64_t propagated = 0;
    bool resolvesEveryAsset = false;  // as a source that opens any book it is asked to
    std::vector<std::string> resolved;
    std::mutex mutex;
    std::vector<Ref<TRecord>> records;
    // Weak, so a source the test still holds does not keep its library alive once the test lets
    // that library go.
    Weak<FLLibrary> owner;
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("com.orivane.FLTestSource");

    static Ref<TSource> make(std::string name, int64_t rank, uint64_t propagated = 0) {
        // A function-local static is initialised once, even with several threads calling, so the
        // class is registered a single time and before make() creates its first instance.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSource, OBObject>("FLTestSource")
                .adopts("FLLibraryDataSource")
                .exposed("fetchAssetIDsWithCompletion:", &TSource::fetchAssetIDsWithCompletion)
                .exposed("fetchAssetsWithIDs:completion:", &TSource::fetchAssetsWithIDs_completion)
                .exposed("propagateDataProperties", &TSource::propagateDataProperties);
            return true;
        }();
        (void)once;
        Ref<TSource> s = adopt(new TSource());
        s->name = std::move(name);
        s->sourceRank = rank;
        s->propagated = propagated;
        return s;
    }
    // A record of this source: "assetID", "title" and what `extra` adds.
    Ref<TRecord> record(const std::string& assetID, const std::string& title, OBDictionary extra = {}) {
        OBDictionary f{{"title", title}, {"dataSourceIdentifier", name}, {"contentType", int16_t(1)}, {"state", int16_t(1)}};
        // An empty id leaves the key out altogether, so that `extra` can name the record by
        // temporaryAssetID alone.
        if (!assetID.empty()) f.set("assetID", assetID);
        // Applied last, so a key in `extra` replaces the default: {"state", int16_t(4)} turns the
        // 1 above into 4.
        for (const auto& [k, v] : extra) f.set(k, v);
        return TRecord::makeWithFields(std::move(f));
    }
    void add(std::vector<Ref<TRecord>> more) {
        std::lock_guard<std::mutex> hold(mutex);
        records.insert(records.end(), more.begin(), more.end());
    }
    // Takes no lock: a caller that passes `records` must already hold the mutex.
    FLAssetArray asArray(const std::vector<Ref<TRecord>>& list) { return FLAssetArray(list.begin(), list.end()); }

    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary&, double, double, FLCoverCompletion c) override {
        if (c) c(nullptr, nullptr, OBError::make(std::string(kFLLibraryDataSourceDomain), -1001, "none"));
    }
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool, FLSuccessCompletion c) override {
        if (c) c(true, nullptr);
    }
    bool canImportURL_options(OBURL*, const OBDictionary&) override { return false; }
    bool importURL_options_completion(OBURL*, const OBDictionary&, FLAssetCompletion) override { return false; }
    bool updateURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool examineURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion c) override {
        if (!resolvesEveryAsset) return false;
        {
            // Released before the completion runs, since one thread must not lock a std::mutex
            // twice and a completion may come back to this source.
            std::lock_guard<std::mutex> hold(mutex);
            resolved.push_back(asset ? asset->assetID() : std::string());
        }
        if (c) c(nullptr, nullptr);
        return true;
    }
    void assetForLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion c) override {
        if (c) c(nullptr, nullptr);
    }
    bool prioritizeImport_completion(const std::string&, std::function<void(Ref<OBError>)>) override { return false; }
    bool canRedownloadAssets() override { return false; }
    bool canMakeAssetsLocal() override { return true; }
    Ref<FLLibrary> library() override { return owner.lock(); }
    void setLibrary(FLLibrary* library) override { owner = Weak<FLLibrary>(library); }
    std::string identifier() override { return name; }
    int64_t rank() override { return sourceRank; }
    void setRank(int64_t rank) override { sourceRank = rank; }
    bool isEnabled() override { return true; }
    uint64_t propagateDataProperties() override { return propagated; }

    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override {
        // Keeps the source alive until the queued block has run, even if the test drops its own
        // reference first.
        Ref<TSource> self(this);
        obDispatchAsync(queue.get(), [self, completion] {
            std::vector<std::string> ids;
            {
                std::lock_guard<std::mutex> hold(self->mutex);
                for (auto& r : self->records) ids.push_back(r->assetID());
            }
            completion(ids, nullptr);
        });
    }
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& ids, FLAssetsCompletion completion) override {
        Ref<TSource> self(this);
        obDispatchAsync(queue.get(), [self, ids, completion] {
            FLAssetArray answer(ids.size());
            std::map<std::string, size_t> at;
            // emplace keeps the first position of a repeated id, so ids {"1", "1"} fill slot 0 and
            // leave slot 1 null. With ids {"1", "x", "3"} and records for 1 and 3 the answer is
            // {record 1, null, record 3}, as long as the question and in its order.
            for (size_t i = 0; i < ids.size(); ++i) at.emplace(ids[i], i);
            {
                std::lock_guard<std::mutex> hold(self->mutex);
                for (auto& r : self->records)
                    if (auto it = at.find(r->assetID()); it != at.end()) answer[it->second] = r;
            }
            completion(answer, nullptr);
        });
    }
};

}  // namespace fltest
