#pragma once
// The media library's account cache ("AccountCache.sqlitedb" in its folder),
// read only: which DSID an account name belongs to. The media library owns
// and writes the file; this client never changes it, nor empties it when
// damaged.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

struct sqlite3;
class OBRegistry;

class AccountCacheDBClient : public OBObject {
public:
    // The client of the device's media library; without the file it answers nothing.
    static Ref<AccountCacheDBClient> make();
    static Ref<AccountCacheDBClient> initWithDatabasePath(const std::string& path);
    ~AccountCacheDBClient() override;
    static std::string defaultDatabasePath();

    // The DSID (a number, or text as stored) of the first row for the name; null when none.
    OBValue dSIDForOrivaneID(const std::string& orivaneID) const;

    static void obRegister(OBRegistry&);

private:
    AccountCacheDBClient() = default;
    sqlite3* _database = nullptr;
};
