#include "platform/frameworks/tradewell/VSAuthenticationResponse.h"

#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

Ref<OBHTTPURLResponse> responseWithFields(std::vector<std::pair<std::string, std::string>> fields) {
    OBHTTPHeaderFields headers;
    for (auto& [name, value] : fields) headers.append(name, value);
    return OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(OBURL::URLWithString("https://store.example/auth"), 200,
                                                                              "HTTP/1.1", headers);
}

TEST(VSAuthenticationResponse, TheTypeComesFromTheFailureTypeOrTheAccountAndToken) {
    const struct {
        const char* what;
        OBDictionary reply;
        int64_t type;
    } cases[] = {
        {"signed in", {{"dsPersonId", OBValue("42")}, {"token", OBValue("dG9r")}}, VSAuthenticationResponseTypeSuccess},
        {"wrong credentials", {{"failureType", OBValue("-5000")}, {"customerMessage", OBValue("No.")}}, VSAuthenticationResponseTypeInvalidCredentials},
        {"another failure", {{"failureType", OBValue(int64_t(5002))}}, VSAuthenticationResponseTypeFailed},
        {"no token", {{"dsPersonId", OBValue(int64_t(42))}}, VSAuthenticationResponseTypeFailed},
        {"stated", {{"responseType", OBValue(int64_t(4))}, {"dsPersonId", OBValue(int64_t(42))}}, 4},
    };
    for (const auto& c : cases) {
        auto reply = VSAuthenticationResponse::initWithURLResponse_dictionary(nullptr, OBValue(c.reply));
        EXPECT_EQ(reply->responseType(), c.type) << c.what;
    }
    auto reply = VSAuthenticationResponse::initWithURLResponse_dictionary(
        responseWithFields({{"X-Set-Melodex-Store-Front", "143455-1,29"}}).get(),
        OBValue(OBDictionary{{"token", OBValue("dG9r")}, {"accountInfo", OBValue(OBDictionary{{"dsPersonId", OBValue(int64_t(7))},
                                                                                              {"orivaneId", OBValue("a@b.c")}})}}));
    Ref<VSAccount> account = reply->newAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->uniqueIdentifier(), 7);
    EXPECT_EQ(account->accountName(), "a@b.c");
    EXPECT_EQ(account->storeFrontIdentifier(), "143455-1,29");
    EXPECT_TRUE(account->isAuthenticated());
    EXPECT_EQ(reply->description().find("dG9r"), std::string::npos);
}

TEST(VSAuthenticationResponse, AResponsesCookiesAreKeptForTheAccountButSessionCookiesAreNot) {
    OBTemporaryDeviceRoot root;
    auto response = responseWithFields({{"Set-Cookie", "xp_ci=abc; Max-Age=600; Path=/; Secure"},
                                        {"Set-Cookie", "session=only"},
                                        {"Set-Cookie", "=nameless; Max-Age=600"}});
    auto cookies = VSVCookieStorage::cookiesOfHTTPResponse(response.get());
    ASSERT_EQ(cookies.size(), 2u);
    EXPECT_EQ(cookies[0]->domain(), "store.example");
    EXPECT_TRUE(cookies[0]->isSecure());
    EXPECT_TRUE(VSVCookieStorage::sharedStorage()->setCookiesForHTTPResponse_userIdentifier(response.get(), 42));
    EXPECT_EQ(VSVCookieStorage::sharedStorage()->valueOfCookieNamed_forUserIdentifier("xp_ci", 42), "abc");
    EXPECT_EQ(VSVCookieStorage::sharedStorage()->valueOfCookieNamed_forUserIdentifier("session", 42), "");
}

}  // namespace
