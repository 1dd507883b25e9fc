#include "vendord/accounts/AccountCacheDBClient.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"

#include <sqlite3.h>

OB_REGISTERS(AccountCacheDBClient);

std::string AccountCacheDBClient::defaultDatabasePath() {
    return OBMediaLibraryStore::defaultFolder() + "/AccountCache.sqlitedb";
}

Ref<AccountCacheDBClient> AccountCacheDBClient::make() { return initWithDatabasePath(defaultDatabasePath()); }

Ref<AccountCacheDBClient> AccountCacheDBClient::initWithDatabasePath(const std::string& path) {
    Ref<AccountCacheDBClient> client = adopt(new AccountCacheDBClient());
    if (sqlite3_open_v2(path.c_str(), &client->_database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(client->_database);
        client->_database = nullptr;
    }
    return client;
}

AccountCacheDBClient::~AccountCacheDBClient() { sqlite3_close(_database); }

OBValue AccountCacheDBClient::dSIDForOrivaneID(const std::string& orivaneID) const {
    if (!_database) return OBValue();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_database, "SELECT dsid FROM account WHERE orivane_id = ?", -1, &statement, nullptr) != SQLITE_OK)
        return OBValue();
    sqlite3_bind_text(statement, 1, orivaneID.data(), int(orivaneID.size()), SQLITE_TRANSIENT);
    OBValue found;
    // The first row answers; the rest are stepped through so the statement ends cleanly.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (!found.isNull()) continue;
        if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER)
            found = OBValue(int64_t(sqlite3_column_int64(statement, 0)));
        else if (sqlite3_column_type(statement, 0) == SQLITE_TEXT)
            found = OBValue(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    return found;
}

void AccountCacheDBClient::obRegister(OBRegistry& r) {
    r.def<AccountCacheDBClient, OBObject>("AccountCacheDBClient")
        .exposed("dSIDForOrivaneID:", &AccountCacheDBClient::dSIDForOrivaneID);
}
