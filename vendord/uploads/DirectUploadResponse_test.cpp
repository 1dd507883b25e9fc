/*
 * Runs a table of bodies and HTTP statuses through DirectUploadResponse and checks that a row
 * gives either a token with its type or an error with the expected domain, code, status and
 * message.
 */
#include "vendord/uploads/DirectUploadResponse.h"

#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "platform/net/OBHTTPURLResponse.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectUploadResponse, TheAnswerGivesATokenOrTheErrorItStandsFor) {
    struct Case {
        const char* body;
        int64_t status;
        const char* token;
        int64_t code;        // 0: no error
        int64_t httpStatus;  // under the status key, 0 for none
        const char* message;
    } cases[] = {
        {R"({"responses": [{"token": "t", "tokenType": "k"}]})", 200, "t", 0, 0, ""},
        {R"({"token": 5})", 200, "", VSErrorUploadFailed, 0, ""},
        {R"({"statusCode": 403, "localizedMessage": "m"})", 200, "", VSErrorAuthenticationNeeded, 403, "m"},
        {"not json", 500, "", VSErrorUploadFailed, 500, ""},
        {R"([1, 2])", 200, "", VSErrorUploadFailed, 0, ""},
    };
    for (const Case& c : cases) {
        auto http = OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(OBURL::URLWithString("http://h/"), c.status, "HTTP/1.1", OBHTTPHeaderFields());
        // The parser gets the HTTP response beside the body, and the rows show how the two
        // combine: "not json" under HTTP 500 expects 500 under the status key, while a body with
        // its own statusCode 403 expects 403 although HTTP said 200.
        auto response = DirectUploadResponse::initWithURLResponse_data(http.get(), OBData::fromString(c.body));
        SCOPED_TRACE(c.body);
        EXPECT_EQ(response->assetToken(), c.token);
        if (!c.code) {
            EXPECT_FALSE(response->error());
            EXPECT_EQ(response->assetTokenType(), "k");
            continue;
        }
        // ASSERT rather than EXPECT, since the checks below dereference the error; a null one ends
        // the test here.
        ASSERT_TRUE(response->error());
        EXPECT_EQ(response->error()->domain(), VSErrorDomain);
        EXPECT_EQ(response->error()->code(), c.code);
        EXPECT_EQ(response->error()->userInfo()[VSVMediaSocialHTTPStatusCodeKey].longLongValue(), c.httpStatus);
        EXPECT_EQ(response->error()->localizedDescription().find(c.message) != std::string::npos, true);
    }
}

}  // namespace
