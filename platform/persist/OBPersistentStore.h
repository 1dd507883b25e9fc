#pragma once
// One store of a coordinator: a SQLite file (or a database in memory), its
// type, location, options, identifier and metadata. Made by the coordinator's
// addPersistentStoreWithType:configuration:URL:options:error:.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <memory>
#include <mutex>
#include <string>

class OBPersistentStoreCoordinator;
class OBRegistry;
class OBSQLiteStoreEngine;

class OBPersistentStore : public OBObject {
public:
    ~OBPersistentStore() override;

    const std::string& type() const noexcept { return _type; }
    const std::string& configurationName() const noexcept { return _configuration; }
    // The file's path (empty for a store in memory).
    const std::string& URL() const noexcept { return _url; }
    const OBDictionary& options() const noexcept { return _options; }
    // The store's UUID, kept in its metadata: the part of object identifiers that names the store.
    const std::string& identifier() const noexcept { return *_identifier; }
    // The same, shared by the identifiers of the store's objects.
    const std::shared_ptr<const std::string>& sharedIdentifier() const noexcept { return _identifier; }
    bool isReadOnly() const noexcept { return _readOnly; }
    Ref<OBPersistentStoreCoordinator> persistentStoreCoordinator() const;

    // The metadata as last set (set values reach the file with the next save).
    OBDictionary metadata() const;
    void setMetadata(OBDictionary metadata);

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    friend class OBManagedObjectContext;
    friend class OBPersistentStoreCoordinator;
    OBPersistentStore();
    // The metadata when it has changes not yet written; markMetadataWritten once they are.
    bool takeDirtyMetadata(OBDictionary& out);
    void markMetadataWritten();

    std::string _type;
    std::string _configuration;
    std::string _url;
    OBDictionary _options;
    std::shared_ptr<const std::string> _identifier = std::make_shared<const std::string>();
    uint64_t _serial = 0;  // unique in the process, for contexts' tables of objects
    bool _readOnly = false;
    Weak<OBPersistentStoreCoordinator> _coordinator;
    std::unique_ptr<OBSQLiteStoreEngine> _engine;
    mutable std::mutex _metadataLock;
    OBDictionary _metadata;
    bool _metadataDirty = false;
};
