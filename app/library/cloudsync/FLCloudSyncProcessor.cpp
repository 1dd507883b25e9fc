/*
 * Routes each sync key by its prefix: collections and status keys are served straight from the
 * library, and other keys go to a lazily made annotations processor if it accepts them. That
 * processor calls back here for key groups, asset IDs and versions, which are read from the
 * library's asset records and kept in a cache. A merge is packed into a node and a step, which the
 * delegate may start elsewhere and which runs through the sync controller when there is one. One
 * mutex guards the version cache and the set of updated asset IDs.
 */
#include "app/library/cloudsync/FLCloudSyncProcessor.h"

#include "app/library/cloudsync/FLCloudSyncNode.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLTolanoStatus.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLCloudSyncProcessor);

namespace {

// Names the two properties of an asset record where a group keeps its server version and its
// latest modification date.
struct GroupProperties {
    const char* version;
    const char* date;
};

// Group 0: the reading place; group 1: the user annotations.
const GroupProperties* propertiesOfGroup(int64_t group) {
    // The position in the table is the group number, so the order of the rows must not change.
    static const GroupProperties groups[] = {
        {kFLLibraryAssetLocationServerVersionKey, kFLLibraryAssetLocationServerMaxModificationDateKey},
        {kFLLibraryAssetBookmarksServerVersionKey, kFLLibraryAssetBookmarksServerMaxModificationDateKey},
    };
    // An unknown group gives null, which the callers take as nothing to read or write.
    return group == 0 || group == 1 ? &groups[group] : nullptr;
}

// Versions may be stored as text or as numbers. The number 42 becomes "42", while an empty string,
// a null or a value of another kind counts as no version.
VXCloudSyncVersion versionOf(const OBValue& v) {
    if (v.isString() && !v.string().empty()) return v.string();
    if (v.isNumber()) return std::to_string(v.longLongValue());
    return std::nullopt;
}

// The way back from versionOf, except that a number returns as text. No version becomes a null
// value, so storing it replaces whatever version was held before.
OBValue valueOf(const VXCloudSyncVersion& v) { return v ? OBValue(*v) : OBValue(); }

void postOnMain(std::string_view name) {
    // The block runs after this call has returned, so it takes its own copy of the name; a
    // string_view could point to characters that are gone by then.
    std::string n(name);
    obDispatchAsync(obDispatchGetMainQueue(), [n] { OBNotificationCenter::defaultCenter()->postNotificationName_object(n, nullptr); });
}

}  // namespace

Ref<FLCloudSyncProcessor> FLCloudSyncProcessor::processorWithDelegate(OBObject* delegate) {
    Ref<FLCloudSyncProcessor> p = adopt(new FLCloudSyncProcessor());
    p->_delegate = delegate;
    return p;
}

FLCloudSyncProcessor::~FLCloudSyncProcessor() {
    // The annotations processor is reference counted and may outlive this object, so its link back
    // to this data source is cut first.
    if (_annotationsProcessor) _annotationsProcessor->setDataSource(nullptr);
}

// The returned pointer is valid only while the caller keeps hold, which owns the strong reference.
// The result is null when the delegate has gone or does not derive from the delegate class.
FLCloudSyncProcessorDelegate* FLCloudSyncProcessor::delegate(Ref<OBObject>& hold) const {
    hold = _delegate.lock();
    return dynamic_cast<FLCloudSyncProcessorDelegate*>(hold.get());
}

void FLCloudSyncProcessor::setCloudSyncController(VXCloudSyncController* controller) { _cloudSyncController = controller; }

void FLCloudSyncProcessor::setLibrary(FLLibrary* library) { _library = library; }

FLLibrary* FLCloudSyncProcessor::library() const {
    // The default library is looked up on first use and then kept, so setLibrary must come before
    // the first call to have its library used from the start.
    if (!_library) const_cast<FLCloudSyncProcessor*>(this)->_library = FLLibrary::defaultLibrary();
    return _library.get();
}

void FLCloudSyncProcessor::setAnnotationProvider(DXAnnotationProvider* provider) {
    _annotationProvider = provider;
    // A processor already made must be told of the new provider; one made later picks it up in
    // annotationsProcessor.
    if (_annotationsProcessor) _annotationsProcessor->setAnnotationProvider(provider);
}

DXAnnotationCloudSyncProcessor* FLCloudSyncProcessor::annotationsProcessor() {
    if (!_annotationsProcessor) {
        // Made on first use with this object as its data source, so its questions about groups,
        // assets and versions come back to the methods at the end of this file.
        _annotationsProcessor = DXAnnotationCloudSyncProcessor::initWithDataSource(this);
        _annotationsProcessor->setAnnotationProvider(_annotationProvider ? _annotationProvider.get() : DXAnnotationProvider::sharedInstance());
    }
    return _annotationsProcessor.get();
}

std::set<std::string> FLCloudSyncProcessor::updatedAssetIDs() const {
    // The caller gets a copy, so it can walk the set without the lock while merges go on adding to
    // it.
    std::lock_guard g(_lock);
    return _updatedAssetIDs;
}

// --- Keys, versions, values ---------------------------------------------------------------------------

void FLCloudSyncProcessor::appendLibraryKeys(int32_t type, std::vector<std::string>& keys) {
    FLLibrary* lib = library();
    // Shared rule for both records: a missing key is skipped, and a transaction that is neither a
    // get nor a set takes no library key at all.
    auto carry = [&](std::optional<std::string> key, bool dirty) {
        if (!key) return;
        if (type == VXCloudSyncTransactionTypeGet || (type == VXCloudSyncTransactionTypeSet && dirty)) keys.push_back(*key);
    };
    carry(FLCloudSyncNode::collectionsKey(), lib && lib->isCollectionsCloudDirty());
    // The system release limits only which keys are offered here; a status key that arrives
    // explicitly is still answered and merged.
    if (isQuillrunOrLater()) carry(FLCloudSyncNode::tolanoStatusKey(), lib && lib->isTolanoStatusCloudDirty());
}

VXCloudSyncKeys FLCloudSyncProcessor::keysForTransaction(VXCloudSyncTransaction* t) {
    // Explicit keys win as they stand, without asking the delegate or looking at dirty marks.
    if (t->keys()) return t->keys();
    std::vector<std::string> keys;
    Ref<OBObject> hold;
    FLCloudSyncProcessorDelegate* d = delegate(hold);
    // Each kind of sync needs the delegate's consent. With no delegate, or with both kinds
    // refused, the result is an empty list of keys and not a missing one.
    if (d && d->isAnnotationSyncEnabledWithProcessor(this)) {
        VXCloudSyncKeys annotationKeys = annotationsProcessor()->keysForTransaction(t);
        if (annotationKeys) keys.insert(keys.end(), annotationKeys->begin(), annotationKeys->end());
    }
    if (d && d->isCollectionSyncEnabledWithProcessor(this)) appendLibraryKeys(t->type(), keys);
    return keys;
}

VXCloudSyncVersion FLCloudSyncProcessor::versionForGetTransaction_key(VXCloudSyncTransaction* t, const std::string& key) {
    FLLibrary* lib = library();
    // The library's own prefixes are tested first, so the annotations processor is asked only
    // about other keys. Without a library there is no version to give.
    if (key.starts_with(FLCloudSyncNode_CollectionsPrefix)) return lib ? versionOf(lib->collectionsCloudGeneration()) : std::nullopt;
    if (key.starts_with(FLCloudSyncNode_TolanoPrefix)) return lib ? versionOf(lib->tolanoStatusCloudGeneration()) : std::nullopt;
    if (annotationsProcessor()->canProcessKey(key)) return annotationsProcessor()->versionForGetTransaction_key(t, key);
    return std::nullopt;
}

OBData FLCloudSyncProcessor::collectionsValue(FLCloudSyncNode* node) {
    node->setWrapperRevision(std::string(VXCloudSyncNodeWrapper_FirstRevision));
    OBArray collections = library()->collectionProvider()->collectionsForBackupAndSyncAsDictionariesWithError(nullptr);
    // An empty list is sent as a null value, not as an empty array.
    node->setArrayValue(collections.empty() ? OBValue() : OBValue(std::move(collections)));
    return node->value();
}

OBData FLCloudSyncProcessor::tolanoStatusValue(FLCloudSyncNode* node) {
    node->setWrapperRevision(std::string(VXCloudSyncNodeWrapper_FirstRevision));
    OBDictionary status;
    // The call waits for the block, which is why the block can fill the local dictionary by
    // reference and the result is complete on the next line.
    library()->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        // Each serialisation is built and let go on its own, to bound what is held at once.
        if (OBValue local = FLTolanoStatus::serializeAllLocal(context); !local.isNull()) status.set(FLTolanoStatus::statusValueLocal(), local);
        if (OBValue hidden = FLTolanoStatus::serializeAllHidden(context); !hidden.isNull()) status.set(FLTolanoStatus::statusValueHidden(), hidden);
    });
    // Unlike the collections, a status with no entries is still set as a dictionary, an empty one.
    node->setDictionaryValue(OBValue(std::move(status)));
    return node->value();
}

std::optional<OBData> FLCloudSyncProcessor::dataForSetTransaction_key_version(VXCloudSyncTransaction* t, const std::string& key,
                                                                              VXCloudSyncVersion* version) {
    bool collections = key.starts_with(FLCloudSyncNode_CollectionsPrefix), status = key.starts_with(FLCloudSyncNode_TolanoPrefix);
    // Annotation keys pass through with the caller's version pointer untouched, for the
    // annotations processor to fill. A key nobody accepts gives no data.
    if (!collections && !status) {
        if (annotationsProcessor()->canProcessKey(key)) return annotationsProcessor()->dataForSetTransaction_key_version(t, key, version);
        return std::nullopt;
    }
    if (!library()) return std::nullopt;
    // The version is read once, before the value is serialised, and the same one goes to the
    // caller and into the node. The pointer may be null.
    VXCloudSyncVersion held = versionForGetTransaction_key(t, key);
    if (version) *version = held;
    Ref<FLCloudSyncNode> node = FLCloudSyncNode::make();
    node->setKey(key);
    node->setTransaction(t);
    node->setVersion(held);
    return collections ? collectionsValue(node.get()) : tolanoStatusValue(node.get());
}

// --- Merges -------------------------------------------------------------------------------------------

bool FLCloudSyncProcessor::mergeCollectionsNode(FLCloudSyncNode* node) {
    // The result is true only for a set that came back with a mismatch; a get gives false whatever
    // it merged.
    FLLibrary* lib = library();
    OBValue collections = node->arrayValue();
    if (collections.isArray()) {
        // What came from the server need not go back to it: the merge leaves the dirty mark as it was.
        bool wasDirty = lib->isCollectionsCloudDirty();
        lib->collectionController()->mergeUserCollectionsAsDictionaries(collections);
        lib->setCollectionsDirty(wasDirty);
    }
    // The generation is stored even when no array came, so the next request starts from the
    // version just received.
    lib->setCollectionsCloudGeneration(valueOf(node->version()));
    bool result = false;
    // Only a set can clear the dirty mark, and only without a mismatch. If the record was dirty
    // and the set mismatched, the mark stays true, and the next set without explicit keys takes
    // the record again.
    if (node->transaction() && node->transaction()->type() == VXCloudSyncTransactionTypeSet) {
        result = node->mismatch();
        if (!result) lib->setCollectionsDirty(false);
    }
    // This depends on data having come, not on whether the merge altered anything; the status
    // merge below asks for both.
    if (node->hasData()) {
        lib->setCollectionsClientDirty(true);
        postOnMain(FLCollectionsDidChangeNotification);
    }
    return result;
}

bool FLCloudSyncProcessor::mergeTolanoStatusNode(FLCloudSyncNode* node) {
    FLLibrary* lib = library();
    OBValue status = node->dictionaryValue();
    bool changed = false;
    // With no entries the whole block is skipped, and only the generation and the dirty mark are
    // dealt with.
    if (status.count()) {
        lib->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            const OBValue& hidden = status[FLTolanoStatus::statusValueHidden()];
            const OBValue& local = status[FLTolanoStatus::statusValueLocal()];
            // The merge call stands to the left of the "or" so that it runs even when changed is
            // already true; the other way round, a change in the hidden part would skip the local
            // merge.
            if (hidden.count()) changed = FLTolanoStatus::mergeSerializedHidden_inMOC(hidden, context) || changed;
            if (local.count()) changed = FLTolanoStatus::mergeSerializedLocal_inMOC(local, context) || changed;
            // One save covers both parts, in the context they were merged in, and is skipped when
            // neither changed anything.
            if (changed) lib->saveManagedObjectContext(context);
        });
    }
    lib->setTolanoStatusCloudGeneration(valueOf(node->version()));
    bool result = false;
    if (node->transaction() && node->transaction()->type() == VXCloudSyncTransactionTypeSet) {
        result = node->mismatch();
        if (!result) lib->setTolanoStatusCloudDirty(false);
    }
    // Must follow the clearing above. For a set without mismatch whose data changed something, the
    // mark first goes to false and then back to true; in the reverse order the merged state would
    // lose its mark.
    if (changed && node->hasData()) {
        // The merged state goes back to the server with the next set.
        lib->setTolanoStatusCloudDirty(true);
        postOnMain(FLTolanoStatusDidChangeNotification);
    }
    return result;
}

void FLCloudSyncProcessor::runMerge(FLCloudSyncNode* node, std::function<void()> step) {
    // The wrapper may run after this method returns, so it holds its own reference to the
    // controller that was set at this moment.
    Ref<VXCloudSyncController> controller = _cloudSyncController;
    auto wrapper = [controller, step] {
        // With a controller the step runs inside its block and the wrapper waits for it; without
        // one the step runs directly on the current thread.
        if (controller) return controller->performBlockAndWait(step);
        step();
    };
    Ref<OBObject> hold;
    FLCloudSyncProcessorDelegate* d = delegate(hold);
    // The delegate's method is optional, so it is looked for before the call. A true answer means
    // the delegate has taken the wrapper and will run it; in every other case it runs here, so
    // that the step is run once.
    if (d && obRespondsToSelector(hold.get(), OB_SEL("processor:dispatchAsyncWithName:block:")) &&
        d->processor_dispatchAsyncWithName_block(this, node->name(), wrapper))
        return;
    wrapper();
}

void FLCloudSyncProcessor::transaction_mergeData_forKey_version_mismatch_finishedBlock(VXCloudSyncTransaction* t,
                                                                                       const std::optional<OBData>& data, const std::string& key,
                                                                                       const VXCloudSyncVersion& version, bool mismatch,
                                                                                       FinishedBlock finished) {
    // The node carries all the input of a library merge; for an annotation key it serves only to
    // give runMerge a name.
    Ref<FLCloudSyncNode> node = FLCloudSyncNode::make();
    node->setKey(key);
    node->setVersion(version);
    // Missing data becomes an empty OBData in the node, while the annotation branch passes on the
    // original optional.
    node->setValue(data.value_or(OBData()));
    node->setMismatch(mismatch);
    node->setTransaction(t);
    // The step may run later on another thread, so it owns references to the processor and the
    // transaction and copies of the other arguments.
    Ref<FLCloudSyncProcessor> self(this);
    Ref<VXCloudSyncTransaction> transaction(t);
    std::function<void()> step;
    if (node->isCollectionsNode() || node->isTolanoStatusNode()) {
        step = [self, node, finished] {
            // The finished block is called on this path too, with false, so the caller is not left
            // waiting when there is no library.
            if (!self->library()) return finished(false);
            bool result = node->isCollectionsNode() ? self->mergeCollectionsNode(node.get()) : self->mergeTolanoStatusNode(node.get());
            finished(result);
        };
    } else {
        // Here the finished block is handed on, and calling it is left to the annotations
        // processor.
        step = [self, transaction, data, key, version, mismatch, finished] {
            self->annotationsProcessor()->transaction_mergeData_forKey_version_mismatch_finishedBlock(transaction.get(), data, key, version,
                                                                                                  mismatch, finished);
        };
    }
    runMerge(node.get(), std::move(step));
}

// --- The annotation processor's data source -----------------------------------------------------------

std::string FLCloudSyncProcessor::processor_keyPrefixForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) {
    // The group numbers must agree with propertiesOfGroup and the annotation types below; any
    // other number gives an empty prefix.
    if (group == 0) return std::string(DXAnnotationCloudSyndNode_GlobalAnnotationsPrefix);
    if (group == 1) return std::string(DXAnnotationCloudSyndNode_UserAnnotationsPrefix);
    return {};
}

std::vector<int32_t> FLCloudSyncProcessor::processor_annotationTypesForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) {
    if (group == 0) return DXAnnotation::globalAnnotationTypeValues();
    if (group == 1) return DXAnnotation::userAnnotationTypeValues();
    return {};
}

OBArray FLCloudSyncProcessor::assetRows(int64_t group, bool withDates) {
    OBArray rows;
    const GroupProperties* properties = propertiesOfGroup(group);
    FLLibrary* lib = library();
    if (!properties || !lib) return rows;
    std::string prefix = processor_keyPrefixForKeyGroup(nullptr, group);
    // The rows are gathered before the lock is taken, so the mutex is not held while waiting for
    // the library.
    lib->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        for (const auto& asset : lib->libraryAssetsMatchingPredicate_inManagedObjectContext(OBPredicate::predicateWithValue(true), context)) {
            OBValue assetID = asset->valueForKey("assetID");
            // A record without a usable asset ID cannot form a key, so it is left out of both the
            // rows and the cache.
            if (!assetID.isString() || assetID.string().empty()) continue;
            OBValue version = asset->valueForKey(properties->version);
            OBDictionary row{{"assetID", assetID}, {"version", version}};
            if (withDates) row.set("date", asset->valueForKey(properties->date));
            rows.emplace_back(std::move(row));
        }
    });
    std::lock_guard g(_lock);
    // The key includes the group's prefix, so one asset has separate entries for its two groups. A
    // record without a version is cached as well, as having none, and an older entry is replaced.
    for (const OBValue& row : rows)
        if (auto key = VXCloudSyncNode::keyWithPrefix_assetID(prefix, row["assetID"]))
            _processorCache[*key] = FLCloudSyncProcessorCacheObject::make(*key, versionOf(row["version"]));
    return rows;
}

OBArray FLCloudSyncProcessor::processor_assetIDsForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) {
    OBArray ids;
    // Listing the IDs also fills the version cache, so the version lookups that follow need no
    // fetch of their own.
    for (const OBValue& row : assetRows(group, false)) ids.push_back(row["assetID"]);
    return ids;
}

OBDictionary FLCloudSyncProcessor::processor_maxModificationDatesDictionaryForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) {
    OBDictionary dates;
    // A stored value that is not a date is passed on as null.
    for (const OBValue& row : assetRows(group, true)) dates.set(row["assetID"].string(), row["date"].isDate() ? row["date"] : OBValue());
    return dates;
}

VXCloudSyncVersion FLCloudSyncProcessor::processor_versionForAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*, const std::string& assetID,
                                                                                int64_t group) {
    const GroupProperties* properties = propertiesOfGroup(group);
    FLLibrary* lib = library();
    if (!properties || !lib) return std::nullopt;
    if (auto key = VXCloudSyncNode::keyWithPrefix_assetID(processor_keyPrefixForKeyGroup(nullptr, group), OBValue(assetID))) {
        std::lock_guard g(_lock);
        // A cached entry is final even when it holds no version: the answer is then none, without
        // a fetch.
        if (auto cached = _processorCache.find(*key); cached != _processorCache.end()) return cached->second->version();
    }
    VXCloudSyncVersion version;
    // Reached on a cache miss. The version read here is returned but not cached; an unknown asset
    // leaves it empty.
    lib->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        if (auto asset = lib->libraryAssetWithAssetID_inManagedObjectContext(assetID, context)) version = versionOf(asset->valueForKey(properties->version));
    });
    return version;
}

void FLCloudSyncProcessor::processor_setVersion_maxModificationDate_forAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*,
                                                                                          const VXCloudSyncVersion& version,
                                                                                          const std::optional<OBDate>& date,
                                                                                          const std::string& assetID, int64_t group) {
    const GroupProperties* properties = propertiesOfGroup(group);
    FLLibrary* lib = library();
    if (!properties || !lib) return;
    std::optional<std::string> key = VXCloudSyncNode::keyWithPrefix_assetID(processor_keyPrefixForKeyGroup(nullptr, group), OBValue(assetID));
    if (key) {
        std::lock_guard g(_lock);
        auto cached = _processorCache.find(*key);
        // Nothing is written when the cache already has this version and no date came. With "7"
        // cached, "7" without a date returns here, while "7" with a date goes on to update the
        // record.
        if (cached != _processorCache.end() && cached->second->version() == version && !date) return;
        _processorCache[*key] = FLCloudSyncProcessorCacheObject::make(*key, version);
    }
    // Written before the transaction ends, so the next one reads what this one learnt.
    lib->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        Ref<FLLibraryAsset> asset = lib->libraryAssetWithAssetID_inManagedObjectContext(assetID, context);
        // Without a record there is nothing to store, and the new version stays in the cache
        // alone.
        if (!asset) return;
        asset->setValue_forKey(valueOf(version), properties->version);
        // A missing date leaves the stored one as it is, whereas a missing version is written as
        // null.
        if (date) asset->setValue_forKey(OBValue(*date), properties->date);
        lib->saveManagedObjectContext(context);
    });
}

void FLCloudSyncProcessor::processor_didMergeDataForAssetID(DXAnnotationCloudSyncProcessor*, const std::string& assetID) {
    // Empty IDs are ignored, and an asset merged several times appears once in the set.
    if (assetID.empty()) return;
    std::lock_guard g(_lock);
    _updatedAssetIDs.insert(assetID);
}

void FLCloudSyncProcessor::obRegister(OBRegistry& r) {
    using C = FLCloudSyncProcessor;
    // Registered without a factory: the constructor is private, and processorWithDelegate is what
    // makes an instance.
    r.def<C, OBObject>("FLCloudSyncProcessor")
        .factory(nullptr)
        .exposed("keysForTransaction:", &C::keysForTransaction)
        .exposed("processor:shouldGetKeysForKeyGroup:", &C::processor_shouldGetKeysForKeyGroup)
        .exposed("processor:didMergeDataForAssetID:", &C::processor_didMergeDataForAssetID);
}
