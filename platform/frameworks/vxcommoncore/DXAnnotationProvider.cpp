#include "platform/frameworks/vxcommoncore/DXAnnotationProvider.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/DXAnnotation.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"

OB_REGISTERS(DXAnnotationProvider);

namespace {
const Ref<OBLog>& annotationLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("VXCommonCore", "annotations");
    return log;
}
}  // namespace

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
    Ref<DXAnnotationProvider> provider = adopt(new DXAnnotationProvider());
    provider->_coordinator = std::move(coordinator);
    provider->_storePath = path;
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
        }
        return provider.leak();
    }();
    return shared;
}

OBDispatchQueue* DXAnnotationProvider::ubiquityQueue() {
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.VXCommonCore.DXAnnotationProvider.ubiquity").leak();
    return queue;
}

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
    if (!context || !context->hasChanges()) return true;
    Ref<OBError> error;
    if (context->save(&error)) return true;
    annotationLog()->error("Cannot save annotations: %@", error);
    return obSetError(outError, error);
}

void DXAnnotationProvider::deleteAnnotation(DXAnnotation* annotation) {
    if (!annotation || annotation->isAnnotationDeleted()) return;
    annotation->setAnnotationDeleted(true);
    annotation->touchModificationDate();
}

void DXAnnotationProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationProvider, OBObject>("DXAnnotationProvider")
        .factory(nullptr)
        .classMethod("sharedInstance", &DXAnnotationProvider::sharedInstance)
        .exposed("deleteAnnotation:", &DXAnnotationProvider::deleteAnnotation);
}
