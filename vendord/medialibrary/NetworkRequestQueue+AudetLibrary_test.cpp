// Message 67 over the daemon's real messaging; the track is read back by another process.
#include "vendord/medialibrary/NetworkRequestQueue+AudetLibrary.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/medialibrary/AudetLibraryServerTest.h"
#include "vendord/medialibrary/AudetLibraryTestSupport.h"

namespace {

// Sends message 67 and waits up to 30 seconds for either outcome. A refused client gets a message
// of its own instead of a reply, so waiting for the reply alone would run into the timeout.
struct NetworkRequestQueueAudetLibraryTest : AudetLibraryServerTest {
    std::shared_ptr<RequestQueueExchange> import(VSWyreChannel* client, const OBDictionary& request) {
        auto exchange = send(client, 67, {{"1", request}});
        EXPECT_TRUE(OBTestPump::runUntil([&] { return exchange->replied() || !exchange->received().empty(); }, 30));
        return exchange;
    }
};

TEST_F(NetworkRequestQueueAudetLibraryTest, StoreMetadataBecomesATrackAnotherProcessSees) {
    auto client = connectWith(entitled());
    Ref<StoreDownload> song = AudetTestSong("Imported Song", 4711);
    auto imported = import(client.get(), {{"downloadMetadata", OBValue(song->dictionary())}});
    ASSERT_TRUE(imported->replied());
    EXPECT_EQ(value(*imported->reply, "0").longLongValue(), RequestQueueResponseNumber);
    EXPECT_TRUE(value(*imported->reply, "1").boolValue());

    // The tool runs as a separate process, so it can list the track only if the import has reached
    // the shared library and not just this process's memory.
    auto listed = OBTestProcess::run({VYN_MEDIA_TOOL, "library", "list", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("Imported Song"), std::string::npos) << listed.output;

    // The purchase's own item out of a purchase response; a request naming none is answered false.
    Ref<StoreDownload> other = AudetTestSong("Other", 1);
    Ref<StoreDownload> bought = AudetTestSong("Bought Song", 99);
    // The wanted item comes second, so code that simply took the first one would pick "Other".
    OBDictionary response{{"items", OBArray{OBValue(other->dictionary()), OBValue(bought->dictionary())}}};
    EXPECT_TRUE(value(*import(client.get(), {{"purchaseResponse", response},
                                             {"purchase", OBDictionary{{std::string(VSDownloadPropertyStoreItemIdentifier), int64_t(99)}}}})
                           ->reply,
                      "1")
                    .boolValue());
    // The reply tells success but not which item was imported, so the choice is checked directly:
    // 99 skips item 1 and gives "Bought Song".
    EXPECT_EQ(NetworkRequestQueueAudetLibrary::metadataOfRequest(OBValue::dictionary(
                  {{"purchaseResponse", response}, {"purchase", OBDictionary{{std::string(VSDownloadPropertyStoreItemIdentifier), int64_t(99)}}}}))
                  [VSDownloadMetadataKeyTitle].string(),
              "Bought Song");
    // The response holds items, but without a purchase there is no identifier to choose by, and no
    // item may be guessed.
    auto nothing = import(client.get(), {{"purchaseResponse", response}});
    EXPECT_FALSE(value(*nothing->reply, "1").boolValue());

    auto stranger = connectWith(OBDictionary{});
    auto refused = import(stranger.get(), {{"downloadMetadata", OBValue(song->dictionary())}});
    // The refusal is found among the received messages, with its error under "2", and not in the
    // exchange's reply.
    ASSERT_FALSE(refused->received().empty());
    EXPECT_EQ(errorCode(refused->received()[0], "2"), VSErrorNotEntitled);
}

}  // namespace
