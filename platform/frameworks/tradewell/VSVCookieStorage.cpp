/*
 * Keeps each user's cookies in an SQLite table and reads new ones from the "Set-Cookie" headers of
 * responses. A header is split into properties, the properties make a cookie, and cookies with an
 * expiry date are written in one transaction per call. Reads leave out expired rows, and the
 * lookup by name and the copy between storages are both built on that read. Expiry times are
 * stored and compared as seconds since the reference date.
 */
#include "platform/frameworks/tradewell/VSVCookieStorage.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/net/OBHTTPURLResponse.h"

#include <filesystem>
#include <mutex>

OB_REGISTERS(VSVCookieStorage);

namespace {
// The key is user, name, domain and path together, so one user can hold the same name for two
// domains, and two users never overwrite each other.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS cookie (user_id INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, "
    "domain TEXT NOT NULL, path TEXT NOT NULL, expires REAL NOT NULL, secure INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY (user_id, name, domain, path))";

// Columns are taken by position, so their order must match the SELECT in
// allCookiesForUserIdentifier.
Ref<OBHTTPCookie> cookieOfRow(VSSQLiteStatement* row) {
    return OBHTTPCookie::cookieWithProperties(OBDictionary{
        {std::string(OBHTTPCookieName), row->stringAtColumn(0)},
        {std::string(OBHTTPCookieValue), row->stringAtColumn(1)},
        {std::string(OBHTTPCookieDomain), row->stringAtColumn(2)},
        {std::string(OBHTTPCookiePath), row->stringAtColumn(3)},
        {std::string(OBHTTPCookieExpires), OBValue(OBDate::withTimeIntervalSinceReferenceDate(row->valueAtColumn(4).doubleValue()))},
        {std::string(OBHTTPCookieSecure), row->int64AtColumn(5) != 0}});
}
// Strips spaces and tabs at both ends and leaves those inside. Text made up only of them gives an
// empty string.
std::string trimmed(std::string_view text) {
    size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    size_t to = text.find_last_not_of(" \t");
    return std::string(text.substr(from, to - from + 1));
}

// One "Set-Cookie" value: "name=value" then "; attribute[=value]" pieces.
OBDictionary propertiesOfSetCookie(std::string_view field, const std::string& host) {
    // The responding host is the default domain, which a Domain attribute with a value replaces
    // below.
    OBDictionary properties{{std::string(OBHTTPCookieDomain), OBValue(host)}};
    bool first = true;
    // Each round cuts one piece off the front. For "a=b; Path=/" the first piece is "a=b" and "
    // Path=/" remains; without another semicolon the rest is taken whole and the loop ends.
    while (!field.empty()) {
        size_t semicolon = std::min(field.find(';'), field.size());
        std::string_view piece = field.substr(0, semicolon);
        field.remove_prefix(std::min(semicolon + 1, field.size()));
        // Only the first "=" splits, so "a=b=c" gives the value "b=c". A piece without one is all
        // name, with an empty value.
        size_t equals = piece.find('=');
        std::string name = trimmed(piece.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : trimmed(piece.substr(equals + 1));
        // The first piece is the cookie itself whatever its name, so a cookie called "Path" is not
        // mistaken for the attribute.
        if (first) {
            if (name.empty()) return {};
            properties.set(std::string(OBHTTPCookieName), OBValue(name));
            properties.set(std::string(OBHTTPCookieValue), OBValue(value));
            first = false;
        } else if (obHTTPHeaderNameEquals(name, "Domain") && !value.empty()) {
            properties.set(std::string(OBHTTPCookieDomain), OBValue(value));
        } else if (obHTTPHeaderNameEquals(name, "Path") && !value.empty()) {
            properties.set(std::string(OBHTTPCookiePath), OBValue(value));
        } else if (obHTTPHeaderNameEquals(name, "Max-Age")) {
            properties.set(std::string(OBHTTPCookieMaximumAge), OBValue(value));
        } else if (obHTTPHeaderNameEquals(name, "Secure")) {
            // The presence of the attribute is enough, and any value given with it is ignored.
            properties.set(std::string(OBHTTPCookieSecure), OBValue(true));
        }
    }
    return properties;
}
}  // namespace

// Header names are matched one field at a time, so a response with several "Set-Cookie" fields can
// give several cookies. Those that do not form a cookie are skipped without an error.
std::vector<Ref<OBHTTPCookie>> VSVCookieStorage::cookiesOfHTTPResponse(const OBHTTPURLResponse* response) {
    std::vector<Ref<OBHTTPCookie>> cookies;
    if (!response) return cookies;
    std::string host = response->URL() ? response->URL()->host().value_or("") : std::string();
    for (const auto& [name, value] : response->headerFields().fields())
        if (obHTTPHeaderNameEquals(name, "Set-Cookie"))
            if (Ref<OBHTTPCookie> cookie = OBHTTPCookie::cookieWithProperties(propertiesOfSetCookie(value, host))) cookies.push_back(cookie);
    return cookies;
}

// False can also mean that the response had no cookies, not just that writing failed.
bool VSVCookieStorage::setCookiesForHTTPResponse_userIdentifier(const OBHTTPURLResponse* response, int64_t userIdentifier) {
    std::vector<Ref<OBHTTPCookie>> cookies = cookiesOfHTTPResponse(response);
    return !cookies.empty() && setCookies_forUserIdentifier(cookies, userIdentifier);
}

Ref<VSVCookieStorage> VSVCookieStorage::sharedStorage() {
    static std::mutex lock;
    static Ref<VSVCookieStorage> shared;
    static std::string sharedPath;
    std::string path = OBDeviceRoot::hostPath(VSVCookieStoragePath);
    std::lock_guard guard(lock);
    // The path depends on the current device root, so the storage is opened again when that
    // changes. Callers still holding the old one keep it alive through their own reference. After
    // a failed open nothing is kept, and the next call tries again.
    if (!shared || sharedPath != path) {
        shared = initWithDatabasePath(path);
        sharedPath = shared ? path : std::string();
    }
    return shared;
}

Ref<VSVCookieStorage> VSVCookieStorage::initWithDatabasePath(const std::string& path) {
    std::error_code ignored;
    // A failure here is not reported by itself, only through what the database makes of the path.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    Ref<VSSQLiteDatabase> database = VSSQLiteDatabase::initWithDatabasePath(path);
    if (!database) return nullptr;
    // Cookies sign the device in: only its owner reads them.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
    Ref<VSVCookieStorage> storage = adopt(new VSVCookieStorage());
    storage->_database = database;
    // The same schema is given to the database as its setup and also run directly on the database
    // just opened. IF NOT EXISTS lets it run repeatedly without touching stored rows.
    database->setSetupBlock([](VSSQLiteDatabase* db) { db->executeSQL(kSchema); });
    database->executeSQL(kSchema);
    return storage;
}

// Expired rows are skipped, not deleted. The order is that of the rowid, and since a replaced
// cookie is deleted and inserted anew, it moves to the end.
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

// The first failed write stops the loop and hands false to the transaction.
bool VSVCookieStorage::setCookies_forUserIdentifier(const std::vector<Ref<OBHTTPCookie>>& cookies, int64_t userIdentifier) {
    return _database->performTransactionWithBlock([&] {
        for (const auto& cookie : cookies) {
            // Session cookies are not stored and do not count as failures. The check also protects
            // the write below, which uses the expiry date without testing it.
            if (!cookie || cookie->isSessionOnly()) continue;
            // Replaces the row with the same user, name, domain and path. A cookie whose date has
            // passed therefore overwrites the stored one and is then hidden by the read.
            bool written = _database->executeSQL_bindings(
                "INSERT OR REPLACE INTO cookie (user_id, name, value, domain, path, expires, secure) VALUES (?, ?, ?, ?, ?, ?, ?)",
                OBArray{userIdentifier, cookie->name(), cookie->value(), cookie->domain(), cookie->path(),
                        cookie->expiresDate()->timeIntervalSinceReferenceDate(), cookie->isSecure()});
            if (!written) return false;
        }
        return true;
    });
}

// Expiry is not looked at here, so a user whose cookies have all expired is still listed.
std::vector<int64_t> VSVCookieStorage::userIdentifiers() {
    std::vector<int64_t> users;
    _database->prepareStatementForSQL_cache_usingBlock("SELECT DISTINCT user_id FROM cookie ORDER BY user_id", true,
                                                        [&](VSSQLiteStatement* statement) {
                                                            while (statement->statementHasRowAfterStepping())
                                                                users.push_back(statement->int64AtColumn(0));
                                                        });
    return users;
}

bool VSVCookieStorage::setCookiesFromCookieStorage(VSVCookieStorage* other) {
    if (!other) return false;
    bool all = true;
    // The write stands before "&& all" so that it still runs after an earlier user has failed.
    // Each user is a separate transaction, so a false result can leave some users copied. Expired
    // cookies are not carried over, because the read leaves them out.
    for (int64_t user : other->userIdentifiers())
        all = setCookies_forUserIdentifier(other->allCookiesForUserIdentifier(user), user) && all;
    return all;
}

// Works across all users, domains and paths.
bool VSVCookieStorage::removeCookiesNamed(std::string_view name) {
    return _database->executeSQL_bindings("DELETE FROM cookie WHERE name = ?", OBArray{std::string(name)});
}

// If the name exists for several domains or paths, the first in storage order wins. An empty
// result stands for a missing cookie, an expired one or one with an empty value.
std::string VSVCookieStorage::valueOfCookieNamed_forUserIdentifier(std::string_view name, int64_t userIdentifier) {
    for (const auto& cookie : allCookiesForUserIdentifier(userIdentifier))
        if (cookie->name() == name) return cookie->value();
    return {};
}

void VSVCookieStorage::obRegister(OBRegistry& r) {
    r.def<VSVCookieStorage, OBObject>("VSVCookieStorage");
}
