#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Answers every request with its own dictionary.
Ref<VSWyreChannel> echoingEnd(Ref<VSWyreEndpoint>* endpoint) {
    Ref<VSWyreChannel> kept;
    *endpoint = VSWyreChannel::makeEndpointPair(&kept);
    kept->setMessageHandler([](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
        auto reply = message->createReply();
        for (const auto& [key, value] : message->dictionary().dictionary()) reply->setValue(key, value);
        channel->sendMessage(reply.get());
    });
    kept->resume();
    return kept;
}

TEST(VSWyreChannel, TypedValuesEndpointsAndRepliesTravel) {
    Ref<VSWyreEndpoint> endpoint;
    auto server = echoingEnd(&endpoint);
    auto client = VSWyreChannel::makeWithEndpoint(endpoint.get());
    client->resume();

    // An endpoint inside the message opens a connection of its own on the far side.
    Ref<VSWyreEndpoint> inner;
    auto innerServer = echoingEnd(&inner);
    OBValue sent = OBValue::dictionary({{"0", int64_t(-7)},
                                        {"1", true},
                                        {"2", 2.5},
                                        {"3", "text"},
                                        {"4", OBData::fromString("bytes")},
                                        {"5", OBValue::array({int64_t(1), OBValue::dictionary({{"k", "v"}})})},
                                        {"6", inner}});
    auto reply = client->sendMessageWithReplySync(VSWyreMessage::make(sent).get(), nullptr);
    ASSERT_TRUE(reply);
    OBValue back = reply->dictionary();
    EXPECT_EQ(back["0"], OBValue(int64_t(-7)));
    EXPECT_TRUE(back["1"].isBool());
    EXPECT_EQ(back["2"].doubleValue(), 2.5);
    EXPECT_EQ(back["4"].data(), OBData::fromString("bytes"));
    EXPECT_EQ(back["5"], sent["5"]);
    auto through = VSWyreChannel::makeWithEndpoint(back["6"].objectAs<VSWyreEndpoint>().get());
    ASSERT_TRUE(through);
    through->resume();
    auto innerReply = through->sendMessageWithReplySync(VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(9)}})).get(), nullptr);
    ASSERT_TRUE(innerReply);
    EXPECT_EQ(innerReply->number(), 9);
}

TEST(VSWyreChannel, ErrorsAndDatesComeBackAsThemselves) {
    auto message = VSWyreMessage::make();
    VSWyreDictionarySetObject(message.get(), "2", OBValue(VSError(107, "refused")));
    VSWyreDictionarySetObject(message.get(), "3", OBValue(OBDate::withTimeIntervalSinceReferenceDate(12.5)));
    auto error = VSWyreDictionaryCopyObjectWithClass(message.get(), "2", "OBError").objectAs<OBError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "VSErrorDomain");
    EXPECT_EQ(error->code(), 107);
    EXPECT_EQ(VSWyreDictionaryCopyObjectWithClass(message.get(), "3", "OBDate").date().timeIntervalSinceReferenceDate(), 12.5);
    EXPECT_TRUE(VSWyreDictionaryCopyObjectWithClass(message.get(), "2", "OBString").isNull()) << "a wrong class reads as nothing";
}

TEST(VSWyreChannel, NonsenseEndsTheConnectionAndFailsTheWaitingReplies) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"oversized length", std::string("\x00\x00\x00\x7f", 4)},
        {"top level not a dictionary", std::string("\x14\x00\x00\x00", 4) + std::string(19, '\0') + "\x05"},
        {"endpoint without a descriptor", std::string("\x1d\x00\x00\x00", 4) + std::string(19, '\0') +
                                              std::string("\x08\x01\x00\x00\x00\x01\x00\x00\x00" "a\x09\x00\x00\x00\x00", 15)},
    };
    for (const auto& c : cases) {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        auto channel = VSWyreChannel::makeWithDescriptor(fds[0]);
        bool disconnected = false;
        Ref<OBError> replyError;
        channel->setDisconnectHandler([&](VSWyreChannel*) { disconnected = true; });
        channel->resume();
        channel->sendMessageWithReply(VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(1)}})).get(), nullptr,
                                      [&](const Ref<VSWyreMessage>&, const Ref<OBError>& error) { replyError = error; });
        ::write(fds[1], c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return disconnected && replyError; })) << c.what;
        EXPECT_EQ(replyError ? replyError->code() : 0, VSErrorConnectionInvalid) << c.what;
        ::close(fds[1]);
    }
}

}  // namespace
