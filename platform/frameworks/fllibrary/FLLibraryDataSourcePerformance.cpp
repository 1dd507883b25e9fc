/*
 * Serves a fixed list of books, built once from a property list, to the library. The library first
 * fetches the identifiers and then the records for them, both answered on the source's own queue,
 * while covers, deletion and single lookups are answered at once on the caller's thread. The
 * record list is filled before the source is handed out and only read afterwards.
 */
#include "FLLibraryDataSourcePerformance.h"

#include "FLDictionaryAsset.h"
#include "FLLibrary.h"
#include "FLLibraryAsset.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <map>

OB_REGISTERS(FLLibraryDataSourcePerformance);

namespace {

Ref<OBError> noSuchAsset() {
    return OBError::make(std::string(kFLLibraryDataSourceDomain), -4000, "The performance source has no such book");
}

}  // namespace

Ref<FLLibraryDataSourcePerformance> FLLibraryDataSourcePerformance::initWithResource(const std::string& name) {
    // Without a main bundle or a matching plist the path is empty and the records stay a null
    // value. That is logged below and still passed on, so the caller gets a source with no books,
    // never a null one.
    const std::string path = OBBundle::mainBundle() ? OBBundle::mainBundle()->pathForResource(name, "plist") : std::string();
    OBValue records = path.empty() ? OBValue() : OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    if (!records.isArray())
        OBLog::logWithSubsystem_category("FLLibrary", "performance")->error("FLLibraryDataSourcePerformance: no books in %@", name);
    return makeWithRecords(records);
}

Ref<FLLibraryDataSourcePerformance> FLLibraryDataSourcePerformance::makeWithRecords(const OBValue& records) {
    Ref<FLLibraryDataSourcePerformance> source = adopt(new FLLibraryDataSourcePerformance());
    source->_queue = obDispatchQueueCreate("com.orivane.folians.FLLibraryDataSourcePerformance");
    if (records.isArray())
        for (const OBValue& entry : records.array()) {
            // The asset ID is the only field checked here, because every lookup goes by it; other
            // fields of the wrong kind are let through with the record.
            if (!entry.isDictionary() || !entry["assetID"].isString() || entry["assetID"].string().empty()) continue;
            OBDictionary fields = entry.dictionary();
            // Replaces any identifier the entry brought along, so each record names this source.
            fields.set("dataSourceIdentifier", std::string(kFLLibraryDataSourcePerformanceIdentifier));
            source->_records.push_back(FLDictionaryAsset::makeWithFields(std::move(fields)));
        }
    return source;
}

// A linear search in which the first match wins. If two entries share "p1", the identifier list
// names it twice and both lookups return the first record.
Ref<FLDictionaryAsset> FLLibraryDataSourcePerformance::recordWithAssetID(const std::string& assetID) const {
    for (const auto& record : _records)
        if (record->assetID() == assetID) return record;
    return nullptr;
}

void FLLibraryDataSourcePerformance::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary&, double, double,
                                                                                     FLCoverCompletion completion) {
    // No book has a cover here, so the answer is the same error whatever properties or size are
    // asked for.
    if (completion) completion(nullptr, nullptr, noSuchAsset());
}

void FLLibraryDataSourcePerformance::deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool,
                                                                        FLSuccessCompletion completion) {
    // Its books come back with the resource: nothing to delete.
    if (completion) completion(false, OBError::make(std::string(kFLLibraryDataSourceDomain), -1001, "Fixed books"));
}

void FLLibraryDataSourcePerformance::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    if (!completion) return;
    Ref<FLDictionaryAsset> record = asset ? recordWithAssetID(asset->assetID()) : nullptr;
    // Exactly one of the two arguments is set: the record, or the error when the asset is null or
    // its ID is unknown.
    completion(record, record ? nullptr : noSuchAsset());
}

void FLLibraryDataSourcePerformance::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    // The block holds a strong reference, so the source outlives the caller's own reference until
    // the answer has been given.
    Ref<FLLibraryDataSourcePerformance> self(this);
    obDispatchAsync(_queue.get(), [self, completion] {
        std::vector<std::string> ids;
        for (const auto& record : self->_records) ids.push_back(record->assetID());
        if (completion) completion(ids, nullptr);
    });
}

void FLLibraryDataSourcePerformance::fetchAssetsWithIDs_completion(const std::vector<std::string>& ids,
                                                                   FLAssetsCompletion completion) {
    Ref<FLLibraryDataSourcePerformance> self(this);
    obDispatchAsync(_queue.get(), [self, ids, completion] {
        FLAssetArray answer;
        answer.reserve(ids.size());
        // An unknown ID adds a null entry instead of being dropped, which keeps answer[i] matched
        // to ids[i]: asking for "p1" and "x" gives the record, then null, and no error.
        for (const auto& id : ids) answer.push_back(self->recordWithAssetID(id));
        if (completion) completion(answer, nullptr);
    });
}

// The two fetch messages are optional in the protocol, and the library sends an optional message
// only if the runtime says the source answers it. Without these entries the overrides above would
// not be called that way.
void FLLibraryDataSourcePerformance::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePerformance, OBObject>("FLLibraryDataSourcePerformance")
        .adopts("FLLibraryDataSource")
        .classMethod("initWithResource:", &FLLibraryDataSourcePerformance::initWithResource)
        .exposed("setRank:", &FLLibraryDataSourcePerformance::setRank)
        .exposed("fetchAssetIDsWithCompletion:", &FLLibraryDataSourcePerformance::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &FLLibraryDataSourcePerformance::fetchAssetsWithIDs_completion);
}
