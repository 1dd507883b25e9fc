#pragma once
// The shared annotation store: every book's annotations, in one object-graph
// store, reached through contexts the provider makes.

#include "platform/core/OBObject.h"

#include <cstdint>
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

    static void obRegister(OBRegistry&);

private:
    DXAnnotationProvider() = default;

    Ref<OBPersistentStoreCoordinator> _coordinator;
    std::string _storePath;
};
