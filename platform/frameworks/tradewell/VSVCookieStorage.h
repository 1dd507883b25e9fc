#pragma once
// The store's own cookies, kept per user identifier (an account's DSID, or -1
// for the device before any account) in one SQLite file of the device,
// "/var/mobile/Library/Cookies/com.orivane.vendord.2.sqlitedb" (mode 0600).
// A cookie of the same name, domain and path replaces the one there; cookies
// that last only for the session are not kept, and expired ones are not
// answered.

#include "platform/core/OBObject.h"
#include "platform/net/OBHTTPCookie.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"

#include <string_view>
#include <vector>

class OBHTTPURLResponse;
class OBRegistry;

inline constexpr std::string_view VSVCookieStoragePath = "/var/mobile/Library/Cookies/com.orivane.vendord.2.sqlitedb";

class VSVCookieStorage : public OBObject {
public:
    // The storage of the device root of the moment.
    static Ref<VSVCookieStorage> sharedStorage();
    static Ref<VSVCookieStorage> initWithDatabasePath(const std::string& path);

    std::vector<Ref<OBHTTPCookie>> allCookiesForUserIdentifier(int64_t userIdentifier);
    // False when the file cannot be written.
    bool setCookies_forUserIdentifier(const std::vector<Ref<OBHTTPCookie>>& cookies, int64_t userIdentifier);
    // The response's "Set-Cookie" fields (name=value with Domain, Path, Max-Age and Secure; the host
    // of the response's URL without a Domain), kept for the user. False when nothing could be kept.
    bool setCookiesForHTTPResponse_userIdentifier(const OBHTTPURLResponse* response, int64_t userIdentifier);
    static std::vector<Ref<OBHTTPCookie>> cookiesOfHTTPResponse(const OBHTTPURLResponse* response);
    // Every user's cookies of the other storage, each user's kept in this one as setCookies does.
    // False when one could not be written.
    bool setCookiesFromCookieStorage(VSVCookieStorage* other);
    // The users that have cookies here.
    std::vector<int64_t> userIdentifiers();
    // Removes every cookie of that name, of every user. False when the file cannot be written.
    bool removeCookiesNamed(std::string_view name);
    // The value of the cookie of that name, "" without one.
    std::string valueOfCookieNamed_forUserIdentifier(std::string_view name, int64_t userIdentifier);

    static void obRegister(OBRegistry&);

private:
    VSVCookieStorage() = default;
    Ref<VSSQLiteDatabase> _database;
};
