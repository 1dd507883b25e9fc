#pragma once
// What tells the daemon's two object-graph stores apart: the main store (type 0,
// the in-app payments) and the private store (type 1, tone purchases and the push
// controller's environments and clients). Other types have no names.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;

class PersistentStoreConfiguration : public OBObject {
public:
    static Ref<PersistentStoreConfiguration> initWithStoreType(int storeType);
    Ref<PersistentStoreConfiguration> copy() const;

    int storeType() const { return _storeType; }
    void setStoreType(int storeType) { _storeType = storeType; }
    const std::string& databaseFileName() const { return _databaseFileName; }
    void setDatabaseFileName(std::string name) { _databaseFileName = std::move(name); }
    const std::string& modelFileName() const { return _modelFileName; }
    void setModelFileName(std::string name) { _modelFileName = std::move(name); }
    // Oldest first: the model versions a store file may have been made with.
    const std::vector<std::string>& legacyModelVersionIdentifiers() const { return _legacyModelVersionIdentifiers; }
    void setLegacyModelVersionIdentifiers(std::vector<std::string> identifiers) {
        _legacyModelVersionIdentifiers = std::move(identifiers);
    }
    // The database file name with the extension "cookie".
    std::string integrityCookieFileName() const;

    static void obRegister(OBRegistry&);

private:
    PersistentStoreConfiguration() = default;

    int _storeType = -1;
    std::string _databaseFileName;
    std::string _modelFileName;
    std::vector<std::string> _legacyModelVersionIdentifiers;
};
