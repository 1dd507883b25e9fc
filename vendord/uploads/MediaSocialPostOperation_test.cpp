/*
 * Checks posting at three levels: the request body built from fields, the parsing of an answer
 * into a response, and the whole operation run on a queue against the fixture's test server. The
 * first two call the methods directly and need no server. The last goes through send(), which
 * queues a minimal post, waits for it to finish and returns the response its block received. What
 * the server answers is replaced between sends, so the order of the steps in that test matters.
 */
#include "vendord/uploads/MediaSocialPostOperation.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/uploads/UploadsTestFixture.h"

namespace {

// The upload time carries a fraction on purpose, so that the body test can show it being dropped.
// Leaving out the token type exercises the default.
Ref<MediaSocialPostAttachment> attachment(const char* uti, const char* token, const char* tokenType = "") {
    Ref<MediaSocialPostAttachment> a = MediaSocialPostAttachment::init();
    a->typeIdentifier = uti;
    a->assetToken = token;
    a->assetTokenType = tokenType;
    a->uploadTime = 1700000000.75;
    return a;
}

// One operation covers most branches of the body: a video and a song, a cover image, and three
// kinds of destination.
TEST(MediaSocialPostOperation, TheRequestBodyNamesOwnerTargetsAttachmentsAndServices) {
    auto operation = MediaSocialPostOperation::init();
    operation->accountID = OBValue(int64_t(123));
    operation->postIdentifier = 77;
    operation->text = "hello";
    operation->createTime = 1.5;
    auto video = attachment("public.mpeg-4", "v-token");
    video->previewFrameTime = 12.4;
    auto song = attachment("public.mp3", "s-token", "SongToken");
    // The middle artist has no identifier, so three artists must give two identifiers in the body.
    song->artists = {{"a1", "One"}, {"", "Nameless"}, {"a2", "Two"}};
    // The cover's token is expected on the song's own entry, content[1].
    song->addChildAttachment(std::string(VSVMediaSocialPostAttachmentRelationshipCoverImage), attachment("public.jpeg", "c-token", "Cover"));
    operation->attachments = {video, song};
    operation->contentItems = {OBValue::dictionary({{"identifier", "9"}, {"type", "song"}})};
    // In order: a page, because a page identifier is present; a wall, because it is not; and
    // Twitter.
    operation->externalServiceDestinations = {OBValue::dictionary({{"serviceIdentifier", "facebook"}, {"pageIdentifier", "p1"}}),
                                              OBValue::dictionary({{"serviceIdentifier", "facebook"}}),
                                              OBValue::dictionary({{"serviceIdentifier", "twitter"}, {"accessToken", "t"}})};
    // Wrapped in a value so that nested entries can be reached by subscript and a missing key can
    // be checked as null.
    OBValue body(operation->_requestBodyDictionary());
    EXPECT_EQ(body["client_post_id"].string(), "77");
    EXPECT_EQ(body["owner"]["id"].longLongValue(), 123);
    EXPECT_EQ(body["owner"]["type"].string(), VSVMediaSocialPostAuthorTypeUser);
    EXPECT_EQ(body["createTime"].longLongValue(), 1500);
    EXPECT_TRUE(body["target"].isDictionary());
    EXPECT_EQ(body["content"][0]["previewFrameTimeCode"].string(), "12");
    EXPECT_EQ(body["content"][0]["contentTokenType"].string(), "AssetToken");
    EXPECT_EQ(body["content"][0]["videoType"].string(), "VideoClip");
    // No author is set, so the account number is used, in its text form.
    EXPECT_EQ(body["content"][0]["artistVeskId"].string(), "123");
    // 1700000000.75 is cut to whole seconds before it is scaled.
    EXPECT_EQ(body["content"][0]["uploadTimestamp"].longLongValue(), 1700000000000);
    EXPECT_EQ(body["content"][1]["audioType"].string(), "Song");
    EXPECT_EQ(body["content"][1]["coverArtToken"].string(), "c-token");
    EXPECT_EQ(body["content"][1]["allArtistVeskIds"].count(), 2u);
    EXPECT_EQ(body["shareTo"][0]["type"].string(), "facebook_page");
    EXPECT_EQ(body["shareTo"][0]["pageId"].string(), "p1");
    EXPECT_EQ(body["shareTo"][1]["type"].string(), "facebook_wall");
    EXPECT_EQ(body["shareTo"][2]["type"].string(), "twitter");

    // A second item turns "target" from a dictionary into an array, and an item without a type
    // still counts.
    operation->contentItems.push_back(OBValue::dictionary({{"identifier", "10"}}));
    EXPECT_EQ(OBValue(operation->_requestBodyDictionary())["target"].count(), 2u);
    operation->contentItems.clear();
    EXPECT_TRUE(OBValue(operation->_requestBodyDictionary())["target"].isNull());
}

// The expected numbers are MediaSocialPostResult values, from 0 for failed to 4 for done.
TEST(MediaSocialPostResponse, TheAnswerBecomesOneResultWithBoundedValues) {
    struct Case {
        OBDictionary answer;
        int64_t result;
    } cases[] = {
        {{{"status", OBValue("success")}, {"state", OBValue("processing")}, {"id", OBValue("a1")}, {"pollInterval", OBValue(30)}}, 3},
        {{{"status", OBValue("published")}}, 4},
        {{{"state", OBValue("published")}}, 4},
        {{{"status", OBValue("denied")}, {"serviceErrorLabel", OBValue("NotAuthorized")}}, 2},
        {{{"status", OBValue("denied")}, {"serviceErrorMessage", OBValue("try again")}}, 1},
        {{{"status", OBValue("denied")}}, 0},
    };
    for (const Case& c : cases) {
        // A fresh response for each case, since fields set by one answer stay in place when the
        // next one is parsed.
        auto response = MediaSocialPostResponse::init();
        response->setValuesWithResponseDictionary(c.answer);
        EXPECT_EQ(response->result, c.result) << OBValue(c.answer).description();
    }
    auto bounded = MediaSocialPostResponse::init();
    // An interval of 1 is raised to 15, a duration of 1e9 is lowered to 86400, and the file
    // address is refused for its scheme.
    bounded->setValuesWithResponseDictionary({{"pollInterval", OBValue(1)}, {"pollDuration", OBValue(1e9)}, {"url", OBValue("file:///etc/passwd")}});
    EXPECT_EQ(bounded->pollingInterval, 15);
    EXPECT_EQ(bounded->pollDuration, 86400);
    EXPECT_FALSE(bounded->activityURL);
    // The same response is parsed again, this time to reach the upper limit of the interval and to
    // accept a web address.
    bounded->setValuesWithResponseDictionary({{"pollInterval", OBValue(1e6)}, {"url", OBValue("https://social.example/a/1")}});
    EXPECT_EQ(bounded->pollingInterval, 3600);
    EXPECT_EQ(bounded->activityURL->absoluteString(), "https://social.example/a/1");
}

class MediaSocialPostOperationTest : public UploadsTest {
protected:
    // Sends a post that has only an account, an identifier and a text. The block writes to a local
    // by reference, which is why the method waits for the operation to finish before returning.
    Ref<MediaSocialPostResponse> send() {
        auto operation = MediaSocialPostOperation::init();
        operation->accountID = OBValue(int64_t(5));
        operation->postIdentifier = 3;
        operation->text = "shared";
        Ref<MediaSocialPostResponse> response;
        // The block receives a plain pointer; storing it in a Ref lets the response outlive the
        // operation's run.
        operation->setResultBlock([&](MediaSocialPostResponse* r) { response = r; });
        queue->addOperation(operation.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }, 20));
        return response;
    }
    Ref<VIOperationQueue> queue = VIOperationQueue::make("post");
};

// Goes through an accepted post, a refused one and one without an address, in that order.
TEST_F(MediaSocialPostOperationTest, APostGoesAsJSONAndItsAnswerOrFailureIsTheResult) {
    server.handle("/createSocialPost", plist(OBValue::dictionary({{"status", "success"}, {"state", "processing"}, {"id", "act"}})));
    auto accepted = send();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->result, MediaSocialPostResultProcessing);
    EXPECT_EQ(accepted->activityIdentifier, "act");
    auto posted = server.requestsForPath("/createSocialPost");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].header("Content-Type"), "application/json");
    EXPECT_EQ(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(posted[0].body), 0, nullptr)["shareText"].string(), "shared");

    // 404 is not among the statuses whose body is read, so the result keeps its initial failed
    // value and the error is set.
    server.handle("/createSocialPost", OBTestHTTPResponse::text("no", 404));
    auto failed = send();
    EXPECT_EQ(failed->result, MediaSocialPostResultFailed);
    ASSERT_TRUE(failed->error);

    // With null in place of the endpoints there is no address to find, so the operation ends
    // before sending a post.
    serveBag({{std::string(VSVURLBagKeyVeltrune), OBValue()}});
    auto noURL = send();
    ASSERT_TRUE(noURL->error);
    EXPECT_EQ(noURL->error->code(), VSErrorNoURL);
}

}  // namespace
