/*
 * Exercises the shared cookie storage through its public methods and through a second program that
 * saves into the same file. The storage is one object for the whole process, so each test that
 * stores cookies opens a temporary device root first, and the storage drops the previous test's
 * cookies when it sees the other path. The accept policy does not belong to a root and has to be
 * put back by hand.
 */
#include "platform/net/OBHTTPCookieStorage.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Cookies last an hour unless told otherwise. A null age leaves the key out, which makes a session
// cookie; a negative one makes a cookie that has already expired.
Ref<OBHTTPCookie> cookie(const std::string& name, const std::string& value, const std::string& domain,
                         const std::string& path = "/", OBValue maxAge = int64_t(3600), bool secure = false) {
    OBDictionary p;
    p.set(std::string(OBHTTPCookieName), name);
    p.set(std::string(OBHTTPCookieValue), value);
    p.set(std::string(OBHTTPCookieDomain), domain);
    p.set(std::string(OBHTTPCookiePath), path);
    if (!maxAge.isNull()) p.set(std::string(OBHTTPCookieMaximumAge), maxAge);
    if (secure) p.set(std::string(OBHTTPCookieSecure), true);
    return OBHTTPCookie::cookieWithProperties(p);
}

// Sorted, because replacing a cookie moves it to the end of the storage's list and the
// expectations should not depend on that order.
std::vector<std::string> names(const std::vector<Ref<OBHTTPCookie>>& cookies) {
    std::vector<std::string> out;
    for (const auto& c : cookies) out.push_back(c->name() + "=" + c->value());
    std::sort(out.begin(), out.end());
    return out;
}

// Another program of the device setting a cookie and saving.
int runSetter(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{std::string(VYN_HELPERS_DIR) + "/ob-cookie-setter"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return OBTestProcess::run(args).status;
}

}  // namespace

TEST(OBHTTPCookieStorage, SetDeleteAndCookiesForURL) {
    OBTemporaryDeviceRoot root;
    auto* storage = OBHTTPCookieStorage::sharedHTTPCookieStorage();
    storage->setCookie(cookie("a", "1", "store.example").get());
    storage->setCookie(cookie("b", "2", "other.example").get());
    storage->setCookie(cookie("a", "3", "store.example").get());  // replaces the first
    // Expired from the start, so it must be missing from both lists below although its domain
    // matches.
    storage->setCookie(cookie("gone", "x", "store.example", "/", int64_t(-1)).get());
    EXPECT_EQ(names(storage->cookiesForURL(*OBURL::URLWithString("http://store.example/x"))),
              std::vector<std::string>{"a=3"});
    // The value is empty here while the stored one is "3": a delete goes by name, domain and path
    // alone. What remains is "b", which the URL query above left out for its domain.
    storage->deleteCookie(cookie("a", "", "store.example").get());
    EXPECT_EQ(names(storage->cookies()), std::vector<std::string>{"b=2"});
}

TEST(OBHTTPCookieStorage, SavedCookiesCrossProcessesInAPrivateFile) {
    OBTemporaryDeviceRoot root;
    auto* storage = OBHTTPCookieStorage::sharedHTTPCookieStorage();
    storage->setCookie(cookie("mine", "1", "store.example").get());
    // A null age gives this cookie no expiry, so the save has to leave it out of the file and
    // still keep it in this process.
    storage->setCookie(cookie("session", "s", "store.example", "/", OBValue()).get());
    ASSERT_TRUE(storage->saveCookies());

    ASSERT_EQ(runSetter({"theirs", "2", "store.example"}), 0);
    // Nothing asks for a reload: the other program's save changed the file's stamp, and cookies()
    // reads it again. "session" comes from this process's own list of changes, the other two from
    // the file.
    EXPECT_EQ(names(storage->cookies()), (std::vector<std::string>{"mine=1", "session=s", "theirs=2"}));

    struct stat st;
    std::string file = OBDeviceRoot::hostPath("/var/mobile/Library/Cookies/Cookies.plist");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the permission bits are compared; the owner may read and write, group and others get
    // nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The other program saved after this one: both its cookie and this one's survive its save,
    // and the session cookie never reached the file.
    ASSERT_EQ(runSetter({"again", "3", "store.example"}), 0);
    EXPECT_EQ(names(storage->cookies()), (std::vector<std::string>{"again=3", "mine=1", "session=s", "theirs=2"}));
}

// What an answer's cookies leave in the store under each policy: never nothing, always those the answering host
// may set, and the default those of the main document's own domain (or of a page on its own).
TEST(OBHTTPCookieStorage, AnAnswersCookiesAreKeptAsTheAcceptPolicySays) {
    // No device root is needed yet, since reading the policy touches no file.
    auto* storage = OBHTTPCookieStorage::sharedHTTPCookieStorage();
    EXPECT_EQ(storage->cookieAcceptPolicy(), OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain) << "until set";
    Ref<OBURL> page = OBURL::URLWithString("http://www.store.example/page");
    Ref<OBURL> thirdParty = OBURL::URLWithString("http://ads.example/pixel");
    Ref<OBURL> below = OBURL::URLWithString("http://img.www.store.example/pic");
    const struct {
        const char* name;
        int64_t policy;
        const OBURL* answering;
        const OBURL* mainDocument;
        std::vector<std::string> kept;
    } cases[] = {
        {"never", OBHTTPCookieAcceptPolicyNever, page.get(), page.get(), {}},
        {"main domain, the page itself", OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain, page.get(), page.get(), {"own=1"}},
        {"main domain, a host below it", OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain, below.get(), page.get(), {"own=1"}},
        {"main domain, a third party", OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain, thirdParty.get(), page.get(), {}},
        {"main domain, no main document", OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain, thirdParty.get(), nullptr, {"ads=1"}},
        {"always, a third party", OBHTTPCookieAcceptPolicyAlways, thirdParty.get(), page.get(), {"ads=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each row, so cookies kept by one case cannot show up in the next.
        OBTemporaryDeviceRoot root;
        storage->setCookieAcceptPolicy(c.policy);
        // Each answer also tries a cookie for a host it is not under, which no policy keeps.
        storage->setCookies_forURL_mainDocumentURL(
            {cookie("own", "1", ".store.example"), cookie("ads", "1", "ads.example"), cookie("bank", "1", "bank.example")}, *c.answering,
            c.mainDocument);
        EXPECT_EQ(names(storage->cookies()), c.kept);
    }
    // The last row left the policy at "always", so that is the value which must survive the
    // refused 7.
    storage->setCookieAcceptPolicy(7);
    EXPECT_EQ(storage->cookieAcceptPolicy(), OBHTTPCookieAcceptPolicyAlways) << "a value outside the three is refused";
    // Puts back the starting policy, as the storage outlives this test and others in the process
    // may count on the default.
    storage->setCookieAcceptPolicy(OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain);
}
