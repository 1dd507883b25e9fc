/*
 * Checks which URLs a cookie goes to and which properties are refused or filled in, without
 * touching the storage.
 */
#include "platform/net/OBHTTPCookie.h"

#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {

Ref<OBHTTPCookie> cookie(const std::string& name, const std::string& domain, const std::string& path, bool secure) {
    OBDictionary p;
    p.set(std::string(OBHTTPCookieName), name);
    p.set(std::string(OBHTTPCookieValue), std::string("v"));
    p.set(std::string(OBHTTPCookieDomain), domain);
    p.set(std::string(OBHTTPCookiePath), path);
    p.set(std::string(OBHTTPCookieMaximumAge), int64_t(60));
    if (secure) p.set(std::string(OBHTTPCookieSecure), true);
    return OBHTTPCookie::cookieWithProperties(p);
}

}  // namespace

TEST(OBHTTPCookie, MatchesDomainPathAndScheme) {
    struct Case {
        const char* url;
        bool matches;
    };
    // Secure, with a leading dot and a path, so each URL below that must not match fails for one
    // reason: scheme, host border, segment border or a path above "/files".
    auto c = cookie("k", ".store.example", "/files", true);
    const Case cases[] = {
        {"https://store.example/files/a", true}, {"https://dl.store.example/files", true},
        {"http://store.example/files/a", false}, {"https://evilstore.example/files", false},
        {"https://store.example/filesystem", false}, {"https://store.example/", false},
    };
    for (const auto& k : cases) EXPECT_EQ(c->matchesURL(*OBURL::URLWithString(k.url)), k.matches) << k.url;
    // An empty name or domain yields a null Ref, which reads as false; an empty path is replaced
    // instead.
    EXPECT_FALSE(cookie("", "a.example", "/", false));
    EXPECT_FALSE(cookie("k", "", "/", false));
    EXPECT_EQ(cookie("k", "A.Example", "", false)->path(), "/");
}

