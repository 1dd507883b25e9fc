#pragma once
// The shared annotation store: every book's annotations, in one object-graph
// store, reached through contexts the provider makes.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProviderDelegate.h"

#include <cstdint>
#include <optional>
#include <string>

class DXAnnotation;
class OBDispatchQueue;
class OBError;
class OBManagedObjectContext;
class OBManagedObjectModel;
class OBPersistentStoreCoordinator;

class DXAnnotationProvider : public OBObject {
public:
    // The process's provider, its store in the program's Library folder, made on first use.
    static DXAnnotationProvider* sharedInstance();
    // A provider on the store file at the path (made with its folder when missing); null with an error.
    static Ref<DXAnnotationProvider> makeWithStorePath(const std::string& path, Ref<OBError>* outError);
    // "initWithUbiquityEnabled:": another provider of the process's store (the shared provider's, so both
    // see the same records and metadata), ready once loadGraphstore has run. The flag is kept for the
    // annotation cloud sync, which asks it before carrying a provider's records.
    static Ref<DXAnnotationProvider> makeWithUbiquityEnabled(bool ubiquityEnabled);
    // The model of the store: the entity "DXAnnotation".
    static Ref<OBManagedObjectModel> managedObjectModel();
    // The serial queue annotation sync and merges run on.
    static OBDispatchQueue* ubiquityQueue();

    OBPersistentStoreCoordinator* persistentStoreCoordinator() const noexcept { return _coordinator.get(); }
    const std::string& storePath() const noexcept { return _storePath; }

    // "newManagedObjectContextWithConcurrencyType:": a new context on the store, owned by the caller.
    Ref<OBManagedObjectContext> newManagedObjectContextWithConcurrencyType(uint64_t type);
    Ref<OBManagedObjectContext> newManagedObjectContext();
    // "saveManagedObjectContext:": saves when it has changes; false with the error when the save fails.
    bool saveManagedObjectContext(OBManagedObjectContext* context, Ref<OBError>* outError = nullptr);
    // "deleteAnnotation:": marks the annotation deleted in its context; the record stays so sync can pass it on.
    void deleteAnnotation(DXAnnotation* annotation);

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    Ref<OBObject> delegate() const { return _delegate.object(); }

    // Opens the store when it is not open yet (a provider made on a path opens it at once); true once open.
    bool loadGraphstore();
    // The store is loaded and may be read and merged into.
    bool isReady() const noexcept { return _ready; }
    bool isUbiquityEnabled() const noexcept { return _ubiquityEnabled; }
    // Brings records written by older versions up to the current one, once per store: a record without
    // a UUID gets one (sync finds records by it), one without a creation date takes its modification date.
    // Answers how many records changed.
    uint64_t upgradeAnnotationsIfNeeded();
    // The latest modification date of any record, deleted ones included; none for an empty store.
    std::optional<OBDate> currentMaxModificationDate();
    // The latest date a service (the cloud, the backup file, a sidecar) is known to hold, kept with the store
    // so it survives relaunches; none when never cached.
    std::optional<double> cachedMaxModificationTimeIntervalSince1970ForService(const std::string& service);
    // "cacheMaxModificationDate:forService:": none forgets the service's date.
    void cacheMaxModificationDate_forService(std::optional<OBDate> date, const std::string& service);
    // Whether records made in another version of a book may merge into it: the delegate's answer, yes
    // without a delegate.
    bool acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(const OBValue& mismatch,
                                                                       const std::string& assetID);

    static void obRegister(OBRegistry&);

private:
    DXAnnotationProvider() = default;
    OBDictionary serviceDates() const;
    void writeMetadataValue(const std::string& key, OBValue value);

    Ref<OBPersistentStoreCoordinator> _coordinator;
    std::string _storePath;
    OBWeakDelegate<DXAnnotationProviderDelegate> _delegate;
    bool _ready = false;
    bool _ubiquityEnabled = false;
};
