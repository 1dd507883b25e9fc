/*
 * Opens the annotation store, hands out contexts on it and keeps bookkeeping in the store's
 * metadata beside the records. A provider holds a coordinator; contexts are built on that
 * coordinator, records are changed through a context, and nothing is written until that context is
 * saved. The process-wide provider is made on first use, and further providers may borrow its
 * coordinator, so they work on the same records and metadata. Two things live in the metadata: the
 * newest date known per sync service and the version of the last finished upgrade. Both are read,
 * changed and written back under one process-wide lock.
 */
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBStoreKeys.h"

#include <mutex>

OB_REGISTERS(DXAnnotationProvider);

namespace {
// Names under which values lie in the store's metadata. The first holds a dictionary from service
// name to seconds since 1970, the second the version string of the last completed upgrade. With a
// changed name the old value is no longer found: cached dates read as none, and the upgrade pass
// runs again.
constexpr const char* kServiceDatesKey = "DXAnnotationProviderServiceDates";
constexpr const char* kUpgradedVersionKey = "DXAnnotationProviderUpgradedVersion";

const Ref<OBLog>& annotationLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("VXCommonCore", "annotations");
    return log;
}
// Providers may share one store: one lock keeps their metadata writes whole.
std::mutex& metadataLock() {
    // The mutex is not recursive. The public methods that touch metadata take it, while
    // serviceDates and writeMetadataValue run under their caller's lock; taking it again inside
    // either helper would deadlock.
    static std::mutex* lock = new std::mutex;  // lives for the process: workers may write at exit
    return *lock;
}
}  // namespace

// Built once and shared by the coordinators made here. With the current version "4" the identifier
// reads "DXAnnotation 4".
Ref<OBManagedObjectModel> DXAnnotationProvider::managedObjectModel() {
    static const Ref<OBManagedObjectModel> model = [] {
        Ref<OBManagedObjectModel> m = OBManagedObjectModel::make();
        m->addEntity(DXAnnotation::entityDescription());
        m->setVersionIdentifiers({"DXAnnotation " + std::string(kDXAnnotationVersion_Current)});
        return m;
    }();
    return model;
}

Ref<DXAnnotationProvider> DXAnnotationProvider::makeWithStorePath(const std::string& path, Ref<OBError>* outError) {
    // The folder is the path up to its last slash: "/a/b/x.sqlite" gives "/a/b". For "/x.sqlite"
    // it is empty, and no folder is made.
    std::string folder = path.substr(0, path.rfind('/'));
    if (!folder.empty() && !OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, outError))
        return nullptr;
    Ref<OBPersistentStoreCoordinator> coordinator =
        OBPersistentStoreCoordinator::makeWithManagedObjectModel(managedObjectModel());
    // New fields of later versions arrive as new attributes: migrate them in place.
    OBDictionary options{{std::string(OBMigratePersistentStoresAutomaticallyOption), true},
                         {std::string(OBInferMappingModelAutomaticallyOption), true}};
    if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, options,
                                                                                 outError))
        return nullptr;
    // The provider is made after the store is attached, so a failure above returns null and leaves
    // no half-open provider behind.
    Ref<DXAnnotationProvider> provider = adopt(new DXAnnotationProvider());
    provider->_coordinator = std::move(coordinator);
    provider->_storePath = path;
    provider->_ready = true;
    return provider;
}

DXAnnotationProvider* DXAnnotationProvider::sharedInstance() {
    static DXAnnotationProvider* shared = [] {
        std::string path = OBProcessInfo::processInfo()->libraryDirectory() + "/Annotations/DXAnnotations.sqlite";
        Ref<OBError> error;
        Ref<DXAnnotationProvider> provider = makeWithStorePath(path, &error);
        if (!provider) {
            // The user's annotations are never thrown away to make room: the file stays for
            // repair, and this run keeps its annotations in memory.
            annotationLog()->error("Cannot open the annotation store %@: %@", path, error);
            provider = adopt(new DXAnnotationProvider());
            provider->_coordinator = OBPersistentStoreCoordinator::makeWithManagedObjectModel(managedObjectModel());
            provider->_coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBInMemoryStoreType, "",
                                                                                               "", {}, nullptr);
            provider->_ready = true;
        }
        // The reference is given up on purpose, so the raw pointer handed out stays valid for the
        // life of the process.
        return provider.leak();
    }();
    return shared;
}

// Coordinator and path are shared, but the delegate and the ready flag are not: the new provider
// starts with no delegate and with isReady false.
Ref<DXAnnotationProvider> DXAnnotationProvider::makeWithUbiquityEnabled(bool ubiquityEnabled) {
    Ref<DXAnnotationProvider> provider = adopt(new DXAnnotationProvider());
    provider->_coordinator = sharedInstance()->_coordinator;
    provider->_storePath = sharedInstance()->_storePath;
    provider->_ubiquityEnabled = ubiquityEnabled;
    return provider;
}

OBDispatchQueue* DXAnnotationProvider::ubiquityQueue() {
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.VXCommonCore.DXAnnotationProvider.ubiquity").leak();
    return queue;
}

// The type is the raw value of the concurrency enum. The contexts this class makes all pass
// through here, so they share the coordinator and the merge policy.
Ref<OBManagedObjectContext> DXAnnotationProvider::newManagedObjectContextWithConcurrencyType(uint64_t type) {
    Ref<OBManagedObjectContext> context =
        OBManagedObjectContext::makeWithConcurrencyType(OBManagedObjectContextConcurrencyType(type));
    context->setPersistentStoreCoordinator(_coordinator.get());
    context->setMergePolicy(OBMergeByPropertyObjectTrumpMergePolicyType);
    return context;
}

Ref<OBManagedObjectContext> DXAnnotationProvider::newManagedObjectContext() {
    return newManagedObjectContextWithConcurrencyType(OBConfinementConcurrencyType);
}

bool DXAnnotationProvider::saveManagedObjectContext(OBManagedObjectContext* context, Ref<OBError>* outError) {
    // A null context or one without changes counts as success, and outError is left untouched.
    if (!context || !context->hasChanges()) return true;
    Ref<OBError> error;
    if (context->save(&error)) return true;
    annotationLog()->error("Cannot save annotations: %@", error);
    return obSetError(outError, error);
}

void DXAnnotationProvider::deleteAnnotation(DXAnnotation* annotation) {
    // A record already marked is left alone, so a second call does not move its modification date.
    // The caller still has to save the context.
    if (!annotation || annotation->isAnnotationDeleted()) return;
    annotation->setAnnotationDeleted(true);
    annotation->touchModificationDate();
}

bool DXAnnotationProvider::loadGraphstore() {
    if (!_coordinator) return false;
    // Readiness follows the coordinator: one attached store or more gives true, none gives false,
    // even if the flag was true before.
    _ready = !_coordinator->persistentStores().empty();
    return _ready;
}

OBDictionary DXAnnotationProvider::serviceDates() const {
    auto stores = _coordinator->persistentStores();
    if (stores.empty()) return {};
    // The metadata comes as a copy: keep the value, not a reference into it.
    OBValue dates = _coordinator->metadataForPersistentStore(stores.front().get())[kServiceDatesKey];
    // A value that is missing or of another type reads as an empty dictionary, so callers need no
    // separate case for a store never written to.
    return dates.isDictionary() ? dates.dictionary() : OBDictionary();
}

// Metadata reaches the file with the next save of a context, even one with nothing else to write.
void DXAnnotationProvider::writeMetadataValue(const std::string& key, OBValue value) {
    auto stores = _coordinator->persistentStores();
    if (stores.empty()) return;
    // The whole metadata is read, one key replaced and the whole set back, so the other entries
    // survive.
    OBDictionary metadata = _coordinator->metadataForPersistentStore(stores.front().get());
    metadata.set(key, std::move(value));
    _coordinator->setMetadata_forPersistentStore(std::move(metadata), stores.front().get());
    Ref<OBError> error;
    // Saved directly, because saveManagedObjectContext returns early for a context without changes
    // and the metadata would not reach the file.
    if (!newManagedObjectContext()->save(&error)) annotationLog()->error("Cannot keep the store's metadata: %@", error);
}

std::optional<double> DXAnnotationProvider::cachedMaxModificationTimeIntervalSince1970ForService(
    const std::string& service) {
    std::lock_guard hold(metadataLock());
    OBValue seconds = serviceDates()[service];
    // No entry gives none, which differs from a stored 0: that comes back as the date 1970 began.
    if (!seconds.isNumber()) return std::nullopt;
    return seconds.doubleValue();
}

void DXAnnotationProvider::cacheMaxModificationDate_forService(std::optional<OBDate> date, const std::string& service) {
    // The lock spans both reading and writing. The dates of all services are written as one
    // dictionary, so two unguarded calls could each start from the old one and the later write
    // would drop the other's date.
    std::lock_guard hold(metadataLock());
    OBDictionary dates = serviceDates();
    if (date)
        dates.set(service, date->timeIntervalSince1970());
    else
        dates.erase(service);
    writeMetadataValue(kServiceDatesKey, std::move(dates));
}

std::optional<OBDate> DXAnnotationProvider::currentMaxModificationDate() {
    auto context = newManagedObjectContext();
    // A null predicate takes in all records. The result has one latest date per book, and the loop
    // keeps the greatest: books at 100 and 250 give 250.
    OBDictionary latest = DXAnnotation::maxModificationDateForAssetsWithPredicate_inManagedObjectContext(nullptr,
                                                                                                        context.get());
    std::optional<OBDate> result;
    for (const auto& entry : latest)
        if (!result || *result < entry.second.date()) result = entry.second.date();
    return result;
}

uint64_t DXAnnotationProvider::upgradeAnnotationsIfNeeded() {
    std::lock_guard hold(metadataLock());
    auto stores = _coordinator->persistentStores();
    if (stores.empty()) return 0;
    OBValue done = _coordinator->metadataForPersistentStore(stores.front().get())[kUpgradedVersionKey];
    // A stored "4" compares equal to the current "4" and ends here; "2", or no string at all, goes
    // on to the pass below.
    if (done.isString() && DXAnnotation::compareAnnotationVersion_toVersion(done.string(), kDXAnnotationVersion_Current) >= 0)
        return 0;
    auto context = newManagedObjectContext();
    uint64_t changed = 0;
    // Deleted records match too, since the predicate does not ask about the mark.
    auto predicate = OBPredicate::predicateWithFormat("annotationUuid == nil OR annotationCreationDate == nil");
    for (const Ref<DXAnnotation>& a : DXAnnotation::annotationsForPredicate_inManagedObjectContext(predicate.get(),
                                                                                                  context.get())) {
        // A record may match for its missing date alone, so an existing UUID is kept; a new one
        // would make it a different record to sync.
        if (a->annotationUuid().empty()) a->setAnnotationUuid(OBUUID::make()->UUIDString());
        if (a->valueForKey("annotationCreationDate").isNull())
            a->setValue_forKey(a->valueForKey("annotationModificationDate"), "annotationCreationDate");
        ++changed;
    }
    // The version is written after the records are saved. When the save fails, the marker stays as
    // it was and the next call tries again.
    if (!saveManagedObjectContext(context.get())) return 0;
    writeMetadataValue(kUpgradedVersionKey, std::string(kDXAnnotationVersion_Current));
    return changed;
}

bool DXAnnotationProvider::acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(const OBValue& mismatch,
                                                                                         const std::string& assetID) {
    // The delegate is held weakly; locking it keeps it alive during the call.
    auto delegate = _delegate.lock();
    if (!delegate) return true;
    return delegate->annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(this, mismatch,
                                                                                                     assetID);
}

void DXAnnotationProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationProvider, OBObject>("DXAnnotationProvider")
        .factory(nullptr)
        .classMethod("sharedInstance", &DXAnnotationProvider::sharedInstance)
        .exposed("deleteAnnotation:", &DXAnnotationProvider::deleteAnnotation)
        .exposed("newManagedObjectContextWithConcurrencyType:", &DXAnnotationProvider::newManagedObjectContextWithConcurrencyType)
        .function("saveManagedObjectContext:", +[](OBObject* self, OBSel, OBManagedObjectContext* context) {
            // The runtime form takes the context alone, so a failed save shows there as false and
            // in the log, without the error object.
            return static_cast<DXAnnotationProvider*>(self)->saveManagedObjectContext(context);
        })
        .classMethod("initWithUbiquityEnabled:", &DXAnnotationProvider::makeWithUbiquityEnabled)
        .exposed("loadGraphstore", &DXAnnotationProvider::loadGraphstore)
        .exposed("isUbiquityEnabled", &DXAnnotationProvider::isUbiquityEnabled)
        .exposed("isReady", &DXAnnotationProvider::isReady);
    r.protocol("DXAnnotationProviderDelegate")
        .required<bool(DXAnnotationProvider*, const OBValue&, const std::string&)>(
            "annotationProvider:acknowledgeMergingAnnotationsWithAssetVersionMismatch:assetID:");
}
