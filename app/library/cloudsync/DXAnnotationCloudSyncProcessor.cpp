/*
 * Moves annotations between the managed object context and sync transactions: it picks the keys,
 * builds the payload for a set and merges the data that comes back. A key's prefix selects its key
 * group, and the weakly held data source supplies asset ids, dates and versions for that group.
 * setAllKeys notes the modification date of each book it sends, and the merge step later reports
 * that date to the data source. The keys of a set must therefore be chosen before its results are
 * merged.
 */
#include "app/library/cloudsync/DXAnnotationCloudSyncProcessor.h"

#include "app/library/cloudsync/DXAnnotationCloudSyncNode.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <set>

OB_REGISTERS(DXAnnotationCloudSyncProcessor);

namespace {

// Boxes the integers so the list can be passed as a predicate argument.
OBArray valuesOf(const std::vector<int32_t>& types) {
    OBArray out;
    for (int32_t t : types) out.emplace_back(t);
    return out;
}

}  // namespace

// Fails on purpose: without a data source there would be no key groups and no key could be
// matched.
Ref<DXAnnotationCloudSyncProcessor> DXAnnotationCloudSyncProcessor::init() {
    throw OBException(OBInvalidArgumentException, "DXAnnotationCloudSyncProcessor's default initializer is initWithDataSource:");
}

Ref<DXAnnotationCloudSyncProcessor> DXAnnotationCloudSyncProcessor::initWithDataSource(OBObject* source) {
    Ref<DXAnnotationCloudSyncProcessor> p = adopt(new DXAnnotationCloudSyncProcessor());
    p->_dataSource = source;
    Ref<OBObject> hold;
    // The groups are read once, here, so later changes in the data source's list go unnoticed. A
    // source that is null or lacks the interface leaves the list empty, and then groupForKey finds
    // nothing.
    if (auto* d = p->dataSource(hold)) {
        int64_t count = d->numberOfKeyGroupsForProcessor(p.get());
        for (int64_t i = 0; i < count; ++i)
            p->_keyGroups.push_back(DXAnnotationCSKeyGroup::make(d->processor_keyPrefixForKeyGroup(p.get(), i),
                                                                 d->processor_annotationTypesForKeyGroup(p.get(), i), i));
    }
    return p;
}

DXAnnotationCloudSyncProcessorDataSource* DXAnnotationCloudSyncProcessor::dataSource(Ref<OBObject>& hold) const {
    // The caller's `hold` keeps the source alive while the returned raw pointer is in use, so it
    // must stay in scope as long as the pointer. The result is null when the source is gone or
    // does not implement the interface.
    hold = _dataSource.lock();
    return dynamic_cast<DXAnnotationCloudSyncProcessorDataSource*>(hold.get());
}

void DXAnnotationCloudSyncProcessor::setAnnotationProvider(DXAnnotationProvider* provider) {
    _annotationProvider = provider;
    // The old context came from the previous provider; dropping it makes moc() ask the new one on
    // next use.
    _moc = nullptr;
}

// Created on first use and then kept. It stays null without a provider, which is why the callers
// test it before touching annotations.
OBManagedObjectContext* DXAnnotationCloudSyncProcessor::moc() {
    if (!_moc && _annotationProvider) _moc = _annotationProvider->newManagedObjectContext();
    return _moc.get();
}

const DXAnnotationCSKeyGroup* DXAnnotationCloudSyncProcessor::groupForKey(const std::string& key) const {
    // The first match wins, so list order matters if one prefix begins another: with "A-" listed
    // before "A-B-", the key "A-B-1" goes to "A-".
    for (const auto& g : _keyGroups)
        if (key.starts_with(g->keyPrefix())) return g.get();
    return nullptr;
}

std::optional<std::string> DXAnnotationCloudSyncProcessor::keyForAssetID_inKeyGroup(const std::string& assetID,
                                                                                   const DXAnnotationCSKeyGroup* group) const {
    // A null group is accepted, so the result of groupForKey can be passed on unchecked.
    return group ? VXCloudSyncNode::keyWithPrefix_assetID(group->keyPrefix(), OBValue(assetID)) : std::nullopt;
}

std::string DXAnnotationCloudSyncProcessor::assetIDForKey_inKeyGroup(const std::string& key, const DXAnnotationCSKeyGroup* group) const {
    return group ? VXCloudSyncNode::assetIDForKey_withPrefix(key, group->keyPrefix()) : std::string();
}

// --- Keys ---------------------------------------------------------------------------------------------

VXCloudSyncKeys DXAnnotationCloudSyncProcessor::keysForTransaction(VXCloudSyncTransaction* t) {
    // Keys named by the transaction win. An empty list counts as none given, and the keys are then
    // worked out for a get or a set; other types get their own value back.
    if (t->keys() && !t->keys()->empty()) return t->keys();
    if (t->type() == VXCloudSyncTransactionTypeGet) return getAllKeys();
    if (t->type() == VXCloudSyncTransactionTypeSet) return setAllKeys();
    return t->keys();
}

std::vector<std::string> DXAnnotationCloudSyncProcessor::getAllKeys() {
    std::vector<std::string> keys;
    Ref<OBObject> hold;
    auto* d = dataSource(hold);
    if (!d) return keys;
    // This method is optional for the data source, so the runtime is asked first. A source without
    // it has the keys of all its groups fetched.
    bool asks = obRespondsToSelector(hold.get(), OB_SEL("processor:shouldGetKeysForKeyGroup:"));
    for (const auto& g : _keyGroups) {
        if (asks && !d->processor_shouldGetKeysForKeyGroup(this, g->index())) continue;
        if (auto groupKeys = VXCloudSyncNode::keysWithPrefix_assetIDs(g->keyPrefix(), d->processor_assetIDsForKeyGroup(this, g->index())))
            keys.insert(keys.end(), groupKeys->begin(), groupKeys->end());
    }
    return keys;
}

OBDictionary DXAnnotationCloudSyncProcessor::dirtyBooks(const DXAnnotationCSKeyGroup* group, const OBDictionary& serverDates) {
    OBDictionary dirty;
    // Only books listed in `serverDates` are considered, so an empty dictionary means nothing to
    // send.
    if (serverDates.empty() || !moc()) return dirty;
    OBArray books;
    for (const auto& [assetID, date] : serverDates) books.emplace_back(assetID);
    Ref<OBPredicate> predicate = OBPredicate::predicateWithFormat("annotationType IN %@ AND annotationAssetID IN[n] %@",
                                                                  OBValue(valuesOf(group->annotationTypes())), OBValue(std::move(books)));
    OBDictionary local = DXAnnotation::maxModificationDateForAssetsWithPredicate_inManagedObjectContext(predicate.get(), moc());
    for (const auto& [assetID, date] : local) {
        if (!date.isDate()) continue;
        // A local date of 200 against a server date of 100 makes the book dirty, while 200 against
        // 200 does not. A book listed without a usable server date is dirty as soon as it has any
        // local date.
        const OBValue& server = serverDates[assetID];
        // Equal dates are the server's copy of this very change.
        if (!server.isDate() || date.date().timeIntervalSinceReferenceDate() > server.date().timeIntervalSinceReferenceDate())
            dirty.set(assetID, date);
    }
    return dirty;
}

std::vector<std::string> DXAnnotationCloudSyncProcessor::setAllKeys() {
    std::vector<std::string> keys;
    // Dates from the previous set are dropped first, so a later merge cannot report one of them as
    // just sent.
    _sentMaxModificationDates.clear();
    Ref<OBObject> hold;
    auto* d = dataSource(hold);
    if (!d) return keys;
    for (const auto& g : _keyGroups) {
        OBDictionary dirty = dirtyBooks(g.get(), d->processor_maxModificationDatesDictionaryForKeyGroup(this, g->index()));
        OBArray assetIDs;
        for (const auto& [assetID, date] : dirty) {
            // Keeps the date as it was when the keys were chosen. If 100 is noted here and the
            // book is edited at 120, the later date still compares as newer than the one reported.
            _sentMaxModificationDates.set(assetID, date);
            assetIDs.emplace_back(assetID);
        }
        if (auto groupKeys = VXCloudSyncNode::keysWithPrefix_assetIDs(g->keyPrefix(), assetIDs))
            keys.insert(keys.end(), groupKeys->begin(), groupKeys->end());
    }
    return keys;
}

// --- Versions and values ------------------------------------------------------------------------------

VXCloudSyncVersion DXAnnotationCloudSyncProcessor::versionForGetTransaction_key(VXCloudSyncTransaction*, const std::string& key) {
    const DXAnnotationCSKeyGroup* g = groupForKey(key);
    Ref<OBObject> hold;
    auto* d = dataSource(hold);
    // With no matching group or no data source there is no known version, and the answer is
    // nullopt.
    if (!g || !d) return std::nullopt;
    return d->processor_versionForAssetID_inKeyGroup(this, assetIDForKey_inKeyGroup(key, g), g->index());
}

void DXAnnotationCloudSyncProcessor::fillNode(DXAnnotationCloudSyncNode* node, const std::string& assetID) {
    if (node->isGlobalAnnotationsNode()) {
        Ref<DXAnnotation> global = DXAnnotation::globalAnnotationForAssetID_inManagedObjectContext(assetID, moc());
        // A book without a global annotation gets a null value instead of a record.
        if (!global) return node->setDictionaryValue(OBValue());
        // The order matters: the legacy revision is a fallback, and a version stored on the
        // annotation replaces it on the next line.
        if (global->usesLegacySerializationMethod()) node->setWrapperRevision(std::string(kDXAnnotationVersion_1));
        if (!global->annotationVersion().empty()) node->setWrapperRevision(global->annotationVersion());
        return node->setDictionaryValue(OBValue(global->dictionaryRepresentation()));
    }
    // Deleted annotations are included so that deletions reach the server as well.
    std::vector<Ref<DXAnnotation>> all = DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(assetID, true, moc());
    if (!all.empty() && all.back()->usesLegacySerializationMethod()) node->setWrapperRevision(std::string(kDXAnnotationVersion_1));
    Ref<OBPredicate> predicate = DXAnnotation::predicateForAnnotationsWithAssetID_includingDeleted(assetID, true);
    OBDictionary versions = DXAnnotation::maxAnnotationVersionForAssetsWithPredicate_inManagedObjectContext(predicate.get(), moc());
    // The highest version stored among the book's annotations, deleted ones included, overrides
    // the legacy revision set above. When none is stored, the earlier revision stands.
    const OBValue& highest = versions[assetID][kDXAnnotationAnnotationVersionKey];
    if (highest.isString() && !highest.string().empty()) node->setWrapperRevision(highest.string());
    node->setArrayValue(OBValue(DXAnnotation::dictionaryRepresentationsForAnnotations(all)));
}

std::optional<OBData> DXAnnotationCloudSyncProcessor::dataForSetTransaction_key_version(VXCloudSyncTransaction* t, const std::string& key,
                                                                                        VXCloudSyncVersion* version) {
    const DXAnnotationCSKeyGroup* g = groupForKey(key);
    if (!g || !moc()) return std::nullopt;
    VXCloudSyncVersion held = versionForGetTransaction_key(t, key);
    // The same held version goes to the caller and into the node, so the two agree; `version` may
    // be null when the caller does not need it.
    if (version) *version = held;
    Ref<DXAnnotationCloudSyncNode> node = DXAnnotationCloudSyncNode::make();
    node->setKey(key);
    node->setTransaction(t);
    node->setVersion(held);
    fillNode(node.get(), assetIDForKey_inKeyGroup(key, g));
    return node->value();
}

// --- Merging ------------------------------------------------------------------------------------------

bool DXAnnotationCloudSyncProcessor::mergeNode(DXAnnotationCloudSyncNode* node, const std::string& assetID) {
    // No data or no context counts as no change, not as an error.
    if (!node->hasData() || !moc()) return false;
    OBArray records;
    if (node->isGlobalAnnotationsNode()) {
        OBValue global = node->dictionaryValue();
        if (global.isDictionary()) records.push_back(std::move(global));
    } else {
        // A payload of the wrong shape carries nothing: only dictionaries are records.
        OBValue list = node->arrayValue();
        for (const OBValue& r : list.array())
            if (r.isDictionary()) records.push_back(r);
    }
    // Reports each distinct asset version once per merge: records carrying "1.0", "1.0" and "1.1"
    // lead to two calls, both made before the merge itself.
    std::set<std::string> assetVersions;
    for (const OBValue& r : records)
        if (const OBValue& v = r[kDXAnnotationAssetVersionKey]; v.isString() && assetVersions.insert(v.string()).second && _annotationProvider)
            _annotationProvider->acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(v, assetID);
    bool changed = DXAnnotation::mergeServerAnnotations_forAssetID_intoMoc(records, assetID, moc());
    Ref<OBObject> hold;
    auto* d = dataSource(hold);
    // The data source is told only when the merge changed something and it implements this
    // optional method.
    if (changed && d && obRespondsToSelector(hold.get(), OB_SEL("processor:didMergeDataForAssetID:"))) d->processor_didMergeDataForAssetID(this, assetID);
    return changed;
}

void DXAnnotationCloudSyncProcessor::transaction_mergeData_forKey_version_mismatch_finishedBlock(
    VXCloudSyncTransaction* t, const std::optional<OBData>& data, const std::string& key, const VXCloudSyncVersion& version, bool mismatch,
    FinishedBlock finished) {
    Ref<DXAnnotationCloudSyncNode> node = DXAnnotationCloudSyncNode::make();
    // The node tells global from user annotations by its key, so the key must be set before
    // mergeNode looks at it.
    node->setKey(key);
    node->setVersion(version);
    node->setValue(data.value_or(OBData()));
    node->setMismatch(mismatch);
    node->setTransaction(t);
    const DXAnnotationCSKeyGroup* g = groupForKey(key);
    std::string assetID = assetIDForKey_inKeyGroup(key, g);
    // A key outside the known groups, or one with no asset id after its prefix, is not merged; the
    // transaction still gets its finished call below.
    bool changed = g && !assetID.empty() && mergeNode(node.get(), assetID);
    // Stays empty for a get. For a set that sent date 200, 200 is reported, even on a mismatch, as
    // long as the merge changed nothing.
    std::optional<OBDate> date;
    // A merge that changed a book during a stale set leaves it dirty: it goes again.
    if (!(changed && mismatch) && t->type() == VXCloudSyncTransactionTypeSet && _sentMaxModificationDates[assetID].isDate())
        date = _sentMaxModificationDates[assetID].date();
    Ref<OBObject> hold;
    // The version is recorded even when the merge changed nothing, so the next request can start
    // from it.
    if (auto* d = dataSource(hold); d && g && !assetID.empty())
        d->processor_setVersion_maxModificationDate_forAssetID_inKeyGroup(this, node->version(), date, assetID, g->index());
    // Tests the field instead of calling moc(), which would create a context merely to save it.
    // Saving comes before `finished`, so the merged annotations have been handed to the provider
    // when the caller continues.
    if (_annotationProvider && _moc) _annotationProvider->saveManagedObjectContext(_moc.get());
    finished(changed);
}

void DXAnnotationCloudSyncProcessor::obRegister(OBRegistry& r) {
    using C = DXAnnotationCloudSyncProcessor;
    // No factory is given, since a processor needs the data source that initWithDataSource takes.
    r.def<C, OBObject>("DXAnnotationCloudSyncProcessor")
        .factory(nullptr)
        .exposed("keysForTransaction:", &C::keysForTransaction)
        .exposed("canProcessKey:", &C::canProcessKey);
}
