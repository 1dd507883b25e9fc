/*
 * Holds the file names and legacy model versions by which a PersistentStore finds its database,
 * its model and its integrity cookie. The store type given at creation selects them; after that it
 * is a plain value with setters, and a store works from its own copy.
 */
#include "vendord/frame/PersistentStoreConfiguration.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PersistentStoreConfiguration);

// An unlisted type still gives an object, with empty names and no legacy versions, so a caller has
// to check the type before building a store from it.
Ref<PersistentStoreConfiguration> PersistentStoreConfiguration::initWithStoreType(int storeType) {
    Ref<PersistentStoreConfiguration> c = adopt(new PersistentStoreConfiguration());
    c->_storeType = storeType;
    if (storeType == 0) {
        c->_databaseFileName = "vendord2.sqlitedb";
        c->_modelFileName = "vendord.momd";
        // Each identifier is a file name without ".mom" inside the model folder. An old store can
        // be migrated only while its version is listed here and its model is still shipped.
        c->_legacyModelVersionIdentifiers = {"vendord",   "vendord.2.0", "vendord.3.0", "vendord.4.0", "vendord.5",
                                             "vendord.6", "vendord.7",   "vendord.7.1", "vendord.8",   "vendord.8.1"};
    } else if (storeType == 1) {
        c->_databaseFileName = "vendord_private.sqlitedb";
        c->_modelFileName = "vendord_private.momd";
        c->_legacyModelVersionIdentifiers = {"vendord_private", "vendord_private.2.0"};
    }
    return c;
}

// Copies field by field, so a new field must be added here too or stores will work without it.
Ref<PersistentStoreConfiguration> PersistentStoreConfiguration::copy() const {
    Ref<PersistentStoreConfiguration> c = adopt(new PersistentStoreConfiguration());
    c->_storeType = _storeType;
    c->_databaseFileName = _databaseFileName;
    c->_modelFileName = _modelFileName;
    c->_legacyModelVersionIdentifiers = _legacyModelVersionIdentifiers;
    return c;
}

// Type 0 gives "vendord2.sqlitedb.cookie". An empty database name gives an empty result, not a
// bare ".cookie".
std::string PersistentStoreConfiguration::integrityCookieFileName() const {
    return _databaseFileName.empty() ? std::string() : _databaseFileName + ".cookie";
}

void PersistentStoreConfiguration::obRegister(OBRegistry& r) {
    r.def<PersistentStoreConfiguration, OBObject>("PersistentStoreConfiguration")
        .exposed("storeType", &PersistentStoreConfiguration::storeType)
        .exposed("databaseFileName", &PersistentStoreConfiguration::databaseFileName)
        .exposed("modelFileName", &PersistentStoreConfiguration::modelFileName)
        .exposed("integrityCookieFileName", &PersistentStoreConfiguration::integrityCookieFileName);
}
