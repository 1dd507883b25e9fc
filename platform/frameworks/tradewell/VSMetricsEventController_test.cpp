/*
 * Runs the event store and its reporting session against a real SQLite file in a temporary folder,
 * new for each test. Summaries go in through the store, a session writes them to a gzip file, and
 * gunzip() unpacks that file so the JSON can be compared with what was inserted.
 */
#include "platform/frameworks/tradewell/VSMetricsEventController.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/tradewell/VSGzipOutputStream.h"
#include "platform/frameworks/tradewell/VSMetricsReportingSession.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace {

std::string gunzip(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string packed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    z_stream stream{};
    // 15 is the largest window, and the added 16 makes zlib accept only a gzip wrapper, so a bare
    // zlib stream would count as damaged.
    inflateInit2(&stream, 15 + 16);
    stream.next_in = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string text;
    char out[4096];
    int result = Z_OK;
    // Runs until inflate reports something other than Z_OK. A file that was cut short ends in
    // Z_BUF_ERROR instead of Z_STREAM_END and so gives "<damaged>" below.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = sizeof out;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the space left unused: with 1000 of the 4096 bytes free, 3096 are appended.
        text.append(out, sizeof out - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? text : "<damaged>";
}

OBValue summary(const std::string& url, int64_t n) {
    return OBValue(OBDictionary{{"reportingURL", url}, {"topic", "xp_its_main"}, {"body", OBDictionary{{"n", n}}}});
}

class VSMetricsEventControllerTest : public ::testing::Test {
protected:
    // Must stay before store, whose initializer uses its path; it is also destroyed after the
    // store.
    OBTemporaryDeviceRoot folder;
    Ref<VSMetricsEventController> store = VSMetricsEventController::initWithDatabasePath(folder.path() + "/metrics.sqlitedb");
};

}  // namespace

TEST_F(VSMetricsEventControllerTest, KeepsOnlyEventsWithAWebReportingURL) {
    // Only the first and fourth can be kept. The fifth has a web URL but no body.
    OBArray summaries{summary("https://metrics.test/a", 1), summary("file:///etc/passwd", 2), summary("folians://x", 3),
                      summary("http://metrics.test/b", 4), OBValue(OBDictionary{{"reportingURL", "https://metrics.test/a"}})};
    Ref<OBError> error;
    // Skipped summaries are not failures, so the insert as a whole succeeds.
    ASSERT_TRUE(store->insertEventSummaries_error(summaries, &error));
    EXPECT_EQ(store->eventCount(), 2);
    // In text order, where "http:" comes before "https" because ':' sorts before 's'.
    EXPECT_EQ(store->reportingURLsWithEventsInsertedBefore(INT64_MAX),
              (std::vector<std::string>{"http://metrics.test/b", "https://metrics.test/a"}));
    EXPECT_TRUE(store->reportingURLsWithEventsInsertedBefore(0).empty()) << "only events inserted before the time";
}

TEST_F(VSMetricsEventControllerTest, ASessionWritesABatchAsGzipJSONAndMarksItReported) {
    OBArray summaries;
    // Five more than a batch holds, 1005 in all, so one session cannot take everything.
    for (int64_t n = 0; n < VSMetricsReportingBatchSize + 5; ++n) summaries.push_back(summary("https://metrics.test/a", n));
    ASSERT_TRUE(store->insertEventSummaries_error(summaries, nullptr));
    // Set before the session is made, since the identifier is read at that moment.
    store->setGlobalConfiguration(OBDictionary{{"canaryId", "canary-1"}});

    auto session = store->newReportingSessionWithURL_insertTimestamp("https://metrics.test/a", INT64_MAX);
    ASSERT_TRUE(session->hasUnreportedEvents());
    EXPECT_EQ(session->canaryIdentifier(), "canary-1");
    auto stream = VSGzipOutputStream::initToFileAtPath(folder.path() + "/batch.gzip");
    ASSERT_TRUE(stream->open());
    ASSERT_TRUE(session->writeEventsToStream(stream.get()));
    // The file is read only after closing, when the gzip stream has its end.
    ASSERT_TRUE(stream->close());
    EXPECT_GT(stream->contentLength(), 0);
    OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(gunzip(stream->path())), 0, nullptr);
    ASSERT_EQ(json["events"].array().size(), size_t(VSMetricsReportingBatchSize));
    // The oldest event comes first, and its topic now stands inside the body.
    EXPECT_EQ(json["events"].array()[0], OBValue(OBDictionary{{"n", int64_t(0)}, {"topic", "xp_its_main"}}));

    // This alone removes the 1000 written rows; deleteReportedEvents then has none of them left to
    // delete, and 1005 - 1000 leaves 5.
    ASSERT_TRUE(session->markEventsAsReported());
    ASSERT_TRUE(store->deleteReportedEvents());
    EXPECT_EQ(store->eventCount(), 5);
    EXPECT_TRUE(store->deleteEventsInsertedBefore(INT64_MAX));
    EXPECT_EQ(store->eventCount(), 0);
    EXPECT_FALSE(store->newReportingSessionWithURL_insertTimestamp("https://metrics.test/a", INT64_MAX)->hasUnreportedEvents());
}

TEST_F(VSMetricsEventControllerTest, ADisabledStoreRefusesEvents) {
    store->setGlobalConfiguration(OBDictionary{{"disabled", true}});
    Ref<OBError> error;
    EXPECT_FALSE(store->insertEventSummaries_error(OBArray{summary("https://metrics.test/a", 1)}, &error));
    ASSERT_TRUE(error);
    // The count can still be read while the store is disabled, and shows that nothing was written.
    EXPECT_EQ(store->eventCount(), 0);
}
