#pragma once
// The cookies every program of the device shares: a file under
// "/var/mobile/Library/Cookies" (mode 0600), read again whenever another
// program has saved it. Changes stay in this process until `saveCookies`,
// which merges them into the file as it is then, under a lock, so two
// programs saving keep each other's cookies.

#include "platform/core/OBObject.h"
#include "platform/net/OBHTTPCookie.h"

#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class OBURL;

inline constexpr std::string_view OBHTTPCookieStorageFolder = "/var/mobile/Library/Cookies";
inline constexpr std::string_view OBHTTPCookieStorageFileName = "Cookies.plist";

class OBHTTPCookieStorage : public OBObject {
public:
    // "sharedHTTPCookieStorage": one per process, on the device root of the moment.
    static OBHTTPCookieStorage* sharedHTTPCookieStorage();

    // "cookies": every cookie not yet expired.
    std::vector<Ref<OBHTTPCookie>> cookies();
    // "cookiesForURL:": those a request to the URL carries.
    std::vector<Ref<OBHTTPCookie>> cookiesForURL(const OBURL& url);
    // "setCookie:": replaces the cookie of the same name, domain and path.
    void setCookie(OBHTTPCookie* cookie);
    // "deleteCookie:"
    void deleteCookie(OBHTTPCookie* cookie);
    // "_saveCookies": writes this process's changes into the shared file;
    // false when it cannot be written.
    bool saveCookies();

    static void obRegister(OBRegistry&);

private:
    OBHTTPCookieStorage() = default;
    struct Change {
        bool set;
        Ref<OBHTTPCookie> cookie;
    };
    struct Stamp {
        ino_t inode = 0;
        int64_t size = -1, modified = 0;
        bool operator==(const Stamp&) const = default;
    };

    void syncLocked();
    std::vector<Ref<OBHTTPCookie>> readFile(const std::string& file, Stamp* stamp) const;
    static void apply(std::vector<Ref<OBHTTPCookie>>& cookies, const Change& change);

    std::mutex _lock;
    std::string _file;                        // the file of the device root last read
    Stamp _stamp;
    std::vector<Ref<OBHTTPCookie>> _saved;    // as last read from the file
    std::vector<Change> _changes;             // since the last save
};
