#include "vendord/uploads/PrepareDirectUploadOperation.h"

#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "vendord/uploads/UploadsTestFixture.h"

namespace {

struct Output {
    Ref<OBURLSessionConfiguration> configuration;
    Ref<OBURLRequest> request;
    Ref<OBError> error;
};

class PrepareDirectUploadOperationTest : public UploadsTest {
protected:
    Ref<DirectUploadRequest> request(const char* uti, std::string asset = {}) {
        Ref<DirectUploadRequest> r = DirectUploadRequest::init();
        r->databaseIdentifier = 7;
        r->accountIdentifier = OBValue(int64_t(42));
        r->UTI = uti;
        r->localAssetURL = OBURL::fileURLWithPath(asset.empty() ? assetPath : asset);
        return r;
    }
    Output prepare(Ref<DirectUploadRequest> r) {
        Output out;
        auto operation = PrepareDirectUploadOperation::initWithRequest(std::move(r));
        operation->setOutputBlock([&](OBURLSessionConfiguration* c, OBURLRequest* q, OBError* e) {
            out.configuration = c;
            out.request = q;
            out.error = e;
        });
        queue->addOperation(operation.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }, 20));
        EXPECT_FALSE(operation->outputBlock());
        return out;
    }
    Ref<VIOperationQueue> queue = VIOperationQueue::make("prepare");
};

TEST_F(PrepareDirectUploadOperationTest, EachKindGoesToItsEndpointWithTheUploadsHeaderFields) {
    struct Case {
        const char* uti;
        const char* path;
        const char* contentType;
        const char* extension;
    } cases[] = {{"public.mp3", "/directUploaderRichPostAudio", "audio/mpeg", ".mp3"},
                 {"public.jpeg", "/directUploaderRichPostImage", "image/jpeg", ".jpeg"},
                 {"com.orivane.sonabel-format", "/directUploaderRichPostAudio", "audio/x-snb", ".snb"},
                 {"public.movie", "/directUploaderRichPostVideo", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uti);
        Output out = prepare(request(c.uti));
        ASSERT_TRUE(out.request);
        EXPECT_EQ(out.request->URL()->absoluteString(), server.URLString(c.path));
        EXPECT_EQ(out.request->HTTPMethod(), "POST");
        EXPECT_EQ(out.request->valueForHTTPHeaderField("Content-Type").value_or(""), c.contentType);
        std::string name = out.request->valueForHTTPHeaderField("X-Original-Filename").value_or("");
        EXPECT_EQ(name.size(), 36 + std::strlen(c.extension));
        EXPECT_TRUE(name.ends_with(c.extension));
        EXPECT_EQ(out.configuration->identifier(), "com.orivane.vendord.cell");
    }
}

TEST_F(PrepareDirectUploadOperationTest, TheEndpointComesFromTheBagsDictionaryOrThePreferenceBase) {
    serveBag({{"directUploaderRichPostVideo", OBValue::dictionary({{"directUploaderRichPostVideo", OBValue("http://127.0.0.1:1/video")}})},
              {"directUploaderRichPostImage", OBValue()}});
    EXPECT_EQ(prepare(request("public.mpeg-4")).request->URL()->absoluteString(), "http://127.0.0.1:1/video");
    serveBag({{"directUploaderRichPostImage", OBValue()}});
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue("http://127.0.0.1:2/base/"), "VIDirectUploadURL");
    EXPECT_EQ(prepare(request("public.png")).request->URL()->absoluteString(), "http://127.0.0.1:2/base/upload/rich-post-image");
}

TEST_F(PrepareDirectUploadOperationTest, ARequestThatCannotGoFailsInOrderWithTheStoreError) {
    auto noFile = request("public.jpeg", root.path() + "/none.jpg");
    auto noAccount = request("public.jpeg");
    noAccount->accountIdentifier = OBValue();
    auto noKind = request("public.data");
    auto noURL = request("public.jpeg");
    noURL->localAssetURL = nullptr;
    struct Case {
        Ref<DirectUploadRequest> request;
        int64_t code;
    } cases[] = {{noURL, 136}, {noFile, 136}, {noAccount, 119}, {noKind, 124}};
    for (const Case& c : cases) {
        Output out = prepare(c.request);
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->code(), c.code);
        EXPECT_FALSE(out.request);
        EXPECT_FALSE(out.configuration);
    }
}

TEST(PrepareDirectUploadOperationSession, IdentifiersNameThePlainSourceApplicationAndTheCellularChoice) {
    EXPECT_EQ(PrepareDirectUploadOperation::sessionIdentifierForSourceApplication_cellular("com.example.app", true),
              "com.orivane.vendord.com.example.app.cell");
    EXPECT_EQ(PrepareDirectUploadOperation::sessionIdentifierForSourceApplication_cellular("", false), "com.orivane.vendord");
    for (const char* hostile : {"../../etc", "a/b", "a b", "x..y"})
        EXPECT_EQ(PrepareDirectUploadOperation::sessionIdentifierForSourceApplication_cellular(hostile, false), "com.orivane.vendord");
}

}  // namespace
