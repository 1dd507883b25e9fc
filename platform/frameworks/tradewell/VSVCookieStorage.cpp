#include "platform/frameworks/tradewell/VSVCookieStorage.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <filesystem>
#include <mutex>

OB_REGISTERS(VSVCookieStorage);

namespace {
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS cookie (user_id INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, "
    "domain TEXT NOT NULL, path TEXT NOT NULL, expires REAL NOT NULL, secure INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY (user_id, name, domain, path))";

Ref<OBHTTPCookie> cookieOfRow(VSSQLiteStatement* row) {
    return OBHTTPCookie::cookieWithProperties(OBDictionary{
        {std::string(OBHTTPCookieName), row->stringAtColumn(0)},
        {std::string(OBHTTPCookieValue), row->stringAtColumn(1)},
        {std::string(OBHTTPCookieDomain), row->stringAtColumn(2)},
        {std::string(OBHTTPCookiePath), row->stringAtColumn(3)},
        {std::string(OBHTTPCookieExpires), OBValue(OBDate::withTimeIntervalSinceReferenceDate(row->valueAtColumn(4).doubleValue()))},
        {std::string(OBHTTPCookieSecure), row->int64AtColumn(5) != 0}});
}
}  // namespace

Ref<VSVCookieStorage> VSVCookieStorage::sharedStorage() {
    static std::mutex lock;
    static Ref<VSVCookieStorage> shared;
    static std::string sharedPath;
    std::string path = OBDeviceRoot::hostPath(VSVCookieStoragePath);
    std::lock_guard guard(lock);
    if (!shared || sharedPath != path) {
        shared = initWithDatabasePath(path);
        sharedPath = shared ? path : std::string();
    }
    return shared;
}

Ref<VSVCookieStorage> VSVCookieStorage::initWithDatabasePath(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    Ref<VSSQLiteDatabase> database = VSSQLiteDatabase::initWithDatabasePath(path);
    if (!database) return nullptr;
    // Cookies sign the device in: only its owner reads them.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
    Ref<VSVCookieStorage> storage = adopt(new VSVCookieStorage());
    storage->_database = database;
    database->setSetupBlock([](VSSQLiteDatabase* db) { db->executeSQL(kSchema); });
    database->executeSQL(kSchema);
    return storage;
}

std::vector<Ref<OBHTTPCookie>> VSVCookieStorage::allCookiesForUserIdentifier(int64_t userIdentifier) {
    std::vector<Ref<OBHTTPCookie>> cookies;
    double now = OBDate::now().timeIntervalSinceReferenceDate();
    _database->prepareStatementForSQL_cache_usingBlock(
        "SELECT name, value, domain, path, expires, secure FROM cookie WHERE user_id = ? AND expires > ? ORDER BY rowid", true,
        [&](VSSQLiteStatement* statement) {
            statement->bindValues(OBArray{userIdentifier, now});
            while (statement->statementHasRowAfterStepping())
                if (Ref<OBHTTPCookie> cookie = cookieOfRow(statement)) cookies.push_back(cookie);
        });
    return cookies;
}

bool VSVCookieStorage::setCookies_forUserIdentifier(const std::vector<Ref<OBHTTPCookie>>& cookies, int64_t userIdentifier) {
    return _database->performTransactionWithBlock([&] {
        for (const auto& cookie : cookies) {
            if (!cookie || cookie->isSessionOnly()) continue;
            bool written = _database->executeSQL_bindings(
                "INSERT OR REPLACE INTO cookie (user_id, name, value, domain, path, expires, secure) VALUES (?, ?, ?, ?, ?, ?, ?)",
                OBArray{userIdentifier, cookie->name(), cookie->value(), cookie->domain(), cookie->path(),
                        cookie->expiresDate()->timeIntervalSinceReferenceDate(), cookie->isSecure()});
            if (!written) return false;
        }
        return true;
    });
}

std::string VSVCookieStorage::valueOfCookieNamed_forUserIdentifier(std::string_view name, int64_t userIdentifier) {
    for (const auto& cookie : allCookiesForUserIdentifier(userIdentifier))
        if (cookie->name() == name) return cookie->value();
    return {};
}

void VSVCookieStorage::obRegister(OBRegistry& r) {
    r.def<VSVCookieStorage, OBObject>("VSVCookieStorage");
}
