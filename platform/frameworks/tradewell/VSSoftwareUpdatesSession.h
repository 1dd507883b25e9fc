#pragma once
// A read session over the software-updates database (within a transaction of
// the database it is attached to), and its write form.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;
class VSMemoryEntity;
class VSSQLiteDatabase;
class VSSoftwareUpdateEntity;

class VSSoftwareUpdatesSession : public OBObject {
public:
    static Ref<VSSoftwareUpdatesSession> initWithDatabase(VSSQLiteDatabase* database);

    VSSQLiteDatabase* database() const noexcept { return _database.get(); }
    Ref<VSSoftwareUpdateEntity> softwareUpdateForStoreItemIdentifier(uint64_t storeItemIdentifier) const;
    // Every update, in order of bundle identifier.
    std::vector<Ref<VSMemoryEntity>> copySoftwareUpdatesWithProperties(const std::vector<std::string>& properties) const;

    static void obRegister(OBRegistry&);

protected:
    VSSoftwareUpdatesSession() = default;
    Ref<VSSQLiteDatabase> _database;
};

class VSSoftwareUpdatesTransaction : public VSSoftwareUpdatesSession {
public:
    static Ref<VSSoftwareUpdatesTransaction> initWithDatabase(VSSQLiteDatabase* database);

    // Writes the update of the values' "store_item_id", replacing what was known of it.
    Ref<VSSoftwareUpdateEntity> addSoftwareUpdateWithValues(const OBDictionary& values);
    bool setUpdateState_forStoreItemIdentifier(int64_t state, uint64_t storeItemIdentifier);
    bool removeSoftwareUpdateForStoreItemIdentifier(uint64_t storeItemIdentifier);

    static void obRegister(OBRegistry&);

private:
    VSSoftwareUpdatesTransaction() = default;
};
