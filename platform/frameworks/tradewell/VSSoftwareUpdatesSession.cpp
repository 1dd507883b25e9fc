/*
 * Finds, lists and changes the rows of the software updates table, addressing single rows by store
 * item identifier. The session only reads. The transaction class builds on its lookup: each change
 * first finds the row and then acts on that entity. The methods here issue no BEGIN or COMMIT of
 * their own.
 */
#include "platform/frameworks/tradewell/VSSoftwareUpdatesSession.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSMemoryEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdateEntity.h"

OB_REGISTERS(VSSoftwareUpdatesSession);
OB_REGISTERS(VSSoftwareUpdatesTransaction);

namespace {

Ref<VSSQLitePredicate> storeItemPredicate(uint64_t storeItemIdentifier) {
    // SQLite integers are signed, so an identifier above the signed 64-bit maximum is compared as
    // a negative number.
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_item_id", int64_t(storeItemIdentifier));
}

}  // namespace

Ref<VSSoftwareUpdatesSession> VSSoftwareUpdatesSession::initWithDatabase(VSSQLiteDatabase* database) {
    Ref<VSSoftwareUpdatesSession> session = adopt(new VSSoftwareUpdatesSession());
    session->_database = Ref<VSSQLiteDatabase>(database);
    return session;
}

Ref<VSSoftwareUpdateEntity> VSSoftwareUpdatesSession::softwareUpdateForStoreItemIdentifier(uint64_t storeItemIdentifier) const {
    // 0 stands for no identifier and finds nothing, without a query. For others the table's UNIQUE
    // store_item_id allows one row at most.
    if (!storeItemIdentifier) return nullptr;
    return VSSoftwareUpdateEntity::anyInDatabase_predicate(_database.get(), storeItemPredicate(storeItemIdentifier));
}

std::vector<Ref<VSMemoryEntity>> VSSoftwareUpdatesSession::copySoftwareUpdatesWithProperties(
    const std::vector<std::string>& properties) const {
    std::vector<Ref<VSMemoryEntity>> updates;
    // The null predicate takes in every row, and the rows come sorted by bundle_id.
    auto query = VSSoftwareUpdateEntity::queryWithDatabase_predicate(_database.get(), nullptr, {"bundle_id"});
    query->enumerateMemoryEntitiesWithProperties_usingBlock(properties, [&](VSMemoryEntity* entity, bool*) {
        // The enumerator drops its own reference after each row, so the list must hold one to keep
        // the entity alive.
        updates.push_back(Ref<VSMemoryEntity>(entity));
    });
    return updates;
}

void VSSoftwareUpdatesSession::obRegister(OBRegistry& r) {
    r.def<VSSoftwareUpdatesSession, OBObject>("VSSoftwareUpdatesSession");
}

Ref<VSSoftwareUpdatesTransaction> VSSoftwareUpdatesTransaction::initWithDatabase(VSSQLiteDatabase* database) {
    Ref<VSSoftwareUpdatesTransaction> transaction = adopt(new VSSoftwareUpdatesTransaction());
    transaction->_database = Ref<VSSQLiteDatabase>(database);
    return transaction;
}

Ref<VSSoftwareUpdateEntity> VSSoftwareUpdatesTransaction::addSoftwareUpdateWithValues(const OBDictionary& values) {
    uint64_t item = values["store_item_id"].unsignedLongLongValue();
    // store_item_id is unique in the table, so the old row has to go before the new one is
    // inserted. Nothing is copied from it: whatever should survive must be in the values. An
    // identifier of 0 finds no row to delete.
    if (auto existing = softwareUpdateForStoreItemIdentifier(item)) existing->deleteFromDatabase();
    return VSSoftwareUpdateEntity::initWithPropertyValues_inDatabase(values, _database.get());
}

// False means either that there is no such row or that the write failed. The state is stored as
// given, without a check against the known ones.
bool VSSoftwareUpdatesTransaction::setUpdateState_forStoreItemIdentifier(int64_t state, uint64_t storeItemIdentifier) {
    auto update = softwareUpdateForStoreItemIdentifier(storeItemIdentifier);
    return update && update->setValue_forProperty(state, "update_state");
}

bool VSSoftwareUpdatesTransaction::removeSoftwareUpdateForStoreItemIdentifier(uint64_t storeItemIdentifier) {
    auto update = softwareUpdateForStoreItemIdentifier(storeItemIdentifier);
    // Removing an update that isn't there gives false, so a second removal of the same item
    // answers differently from the first.
    return update && update->deleteFromDatabase();
}

void VSSoftwareUpdatesTransaction::obRegister(OBRegistry& r) {
    r.def<VSSoftwareUpdatesTransaction, VSSoftwareUpdatesSession>("VSSoftwareUpdatesTransaction");
}
