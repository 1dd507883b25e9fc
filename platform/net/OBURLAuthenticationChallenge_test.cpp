#include "platform/net/OBURLAuthenticationChallenge.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLCredential.h"
#include "platform/net/OBURLProtectionSpace.h"

#include <gtest/gtest.h>

namespace {

Ref<OBURLAuthenticationChallenge> digestChallenge() {
    auto response = OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
        OBURL::URLWithString("https://store.example:8443/books/emma.epub"), 401, "HTTP/1.1",
        {{"WWW-Authenticate", "Digest realm=\"Books\", nonce=\"n0nce\", opaque=\"op\""}});
    return OBURLAuthenticationChallenge::challengeFromResponse_previousFailureCount(response.get(), 2);
}

OBValue decode(const OBData& data) {
    return OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"OBURLAuthenticationChallenge"}, data, nullptr);
}

}  // namespace

// A download handler hears a challenge as a secure keyed archive: what it needs to answer it comes back.
TEST(OBURLAuthenticationChallenge, RoundTripsUnderSecureCodingWithoutItsResponse) {
    Ref<OBURLAuthenticationChallenge> challenge = digestChallenge();
    ASSERT_TRUE(challenge);
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(challenge), true, nullptr);
    ASSERT_TRUE(data);
    auto back = decode(*data).objectAs<OBURLAuthenticationChallenge>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->protectionSpace()->host(), "store.example");
    EXPECT_EQ(back->protectionSpace()->port(), 8443);
    EXPECT_EQ(back->protectionSpace()->realm(), "Books");
    EXPECT_EQ(back->protectionSpace()->authenticationMethod(), OBURLAuthenticationMethodHTTPDigest);
    EXPECT_EQ(back->previousFailureCount(), 2);
    EXPECT_EQ(back->failureResponse(), nullptr);
    // The Digest parameters came along: the answer is the one the original gives.
    auto credential = OBURLCredential::credentialWithUser_password_persistence("reader", "s3cret", OBURLCredentialPersistenceNone);
    EXPECT_EQ(back->authorizationForCredential_method_path(credential.get(), "GET", "/books/emma.epub"),
              challenge->authorizationForCredential_method_path(credential.get(), "GET", "/books/emma.epub"));
}

TEST(OBURLAuthenticationChallenge, AnArchiveOfAnotherMethodOrClassIsNoChallenge) {
    auto space = OBURLProtectionSpace::initWithHost_port_protocol_realm_authenticationMethod("h", 80, "http", "r", "NTLM");
    auto odd = OBURLAuthenticationChallenge::initWithProtectionSpace_previousFailureCount(space, 0);
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(odd), true, nullptr);
    ASSERT_TRUE(data);
    EXPECT_TRUE(decode(*data).isNull());
    EXPECT_TRUE(decode(OBKeyedArchiver::archivedDataWithRootObject(OBValue(OBDictionary{{"host", std::string("h")}}))).isNull());
}

// The account token: its own method, answered with the token, and the refused URL's user and password proposed.
TEST(OBURLAuthenticationChallenge, TheAccountTokenProposesTheURLsCredential) {
    auto response = OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
        OBURL::URLWithString("http://me:t0ken@127.0.0.1:8080/backups/00"), 401, "HTTP/1.1",
        {{"WWW-Authenticate", "X-OrbitvaultAuthToken realm=\"cloud\""}});
    auto challenge = OBURLAuthenticationChallenge::challengeFromResponse_previousFailureCount(response.get(), 0);
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->protectionSpace()->authenticationMethod(), OBURLAuthenticationMethodXOrbitvaultAuthToken);
    ASSERT_TRUE(challenge->proposedCredential());
    EXPECT_EQ(challenge->proposedCredential()->user(), "me");
    EXPECT_EQ(challenge->authorizationForCredential_method_path(challenge->proposedCredential(), "GET", "/backups/00"),
              "X-OrbitvaultAuthToken t0ken");
    EXPECT_FALSE(digestChallenge()->proposedCredential());
}
