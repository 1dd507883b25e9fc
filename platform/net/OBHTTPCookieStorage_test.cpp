#include "platform/net/OBHTTPCookieStorage.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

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

std::vector<std::string> names(const std::vector<Ref<OBHTTPCookie>>& cookies) {
    std::vector<std::string> out;
    for (const auto& c : cookies) out.push_back(c->name() + "=" + c->value());
    std::sort(out.begin(), out.end());
    return out;
}

int runSetter(const std::string& root, const std::vector<std::string>& arguments) {
    std::string program = std::string(VYN_HELPERS_DIR) + "/ob-cookie-setter";
    std::vector<std::string> env{"VYN_ROOT=" + root};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VYN_ROOT=", 0) != 0) env.emplace_back(*e);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(OBHTTPCookieStorage, SetDeleteAndCookiesForURL) {
    OBTemporaryDeviceRoot root;
    auto* storage = OBHTTPCookieStorage::sharedHTTPCookieStorage();
    storage->setCookie(cookie("a", "1", "store.example").get());
    storage->setCookie(cookie("b", "2", "other.example").get());
    storage->setCookie(cookie("a", "3", "store.example").get());  // replaces the first
    storage->setCookie(cookie("gone", "x", "store.example", "/", int64_t(-1)).get());
    EXPECT_EQ(names(storage->cookiesForURL(*OBURL::URLWithString("http://store.example/x"))),
              std::vector<std::string>{"a=3"});
    storage->deleteCookie(cookie("a", "", "store.example").get());
    EXPECT_EQ(names(storage->cookies()), std::vector<std::string>{"b=2"});
}

TEST(OBHTTPCookieStorage, SavedCookiesCrossProcessesInAPrivateFile) {
    OBTemporaryDeviceRoot root;
    auto* storage = OBHTTPCookieStorage::sharedHTTPCookieStorage();
    storage->setCookie(cookie("mine", "1", "store.example").get());
    storage->setCookie(cookie("session", "s", "store.example", "/", OBValue()).get());
    ASSERT_TRUE(storage->saveCookies());

    ASSERT_EQ(runSetter(root.path(), {"theirs", "2", "store.example"}), 0);
    EXPECT_EQ(names(storage->cookies()), (std::vector<std::string>{"mine=1", "session=s", "theirs=2"}));

    struct stat st;
    std::string file = OBDeviceRoot::hostPath("/var/mobile/Library/Cookies/Cookies.plist");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The other program saved after this one: both its cookie and this one's survive its save,
    // and the session cookie never reached the file.
    ASSERT_EQ(runSetter(root.path(), {"again", "3", "store.example"}), 0);
    EXPECT_EQ(names(storage->cookies()), (std::vector<std::string>{"again=3", "mine=1", "session=s", "theirs=2"}));
}
