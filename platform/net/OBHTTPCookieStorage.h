#pragma once
// The cookies every program of the device shares: a file under
// "/var/mobile/Library/Cookies" (mode 0600), read again whenever another
// program has saved it. Changes stay in this process until `saveCookies`,
// which merges them into the file as it is then, under a lock, so two
// programs saving keep each other's cookies. Cookies that answers bring are
// taken as the accept policy says (this process's setting).

#include "platform/core/OBObject.h"
#include "platform/net/OBHTTPCookie.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class OBURL;

// "NSHTTPCookieAcceptPolicy…" values, as stored settings and other programs give them.
enum OBHTTPCookieAcceptPolicy : int64_t {
    OBHTTPCookieAcceptPolicyAlways = 0,
    OBHTTPCookieAcceptPolicyNever = 1,
    OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain = 2,
};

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
    // "setCookies:forURL:mainDocumentURL:": the cookies an answer from the URL
    // brought, each kept when the policy takes it and its domain is one the
    // URL may set; with no main document every page is its own.
    void setCookies_forURL_mainDocumentURL(const std::vector<Ref<OBHTTPCookie>>& cookies, const OBURL& url,
                                           const OBURL* mainDocumentURL);
    // "cookieAcceptPolicy" / "setCookieAcceptPolicy:": only from the main
    // document's domain until set; a value outside the three is refused.
    int64_t cookieAcceptPolicy() const noexcept { return _acceptPolicy.load(); }
    void setCookieAcceptPolicy(int64_t policy);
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
    std::atomic<int64_t> _acceptPolicy{OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain};
    std::string _file;                        // the file of the device root last read
    Stamp _stamp;
    std::vector<Ref<OBHTTPCookie>> _saved;    // as last read from the file
    std::vector<Change> _changes;             // since the last save
};
