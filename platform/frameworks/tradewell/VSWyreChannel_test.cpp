/*
 * Drives VSWyreChannel over real Unix socket pairs in two set-ups. In one, both ends are channels
 * and the far one echoes or answers in parts; in the other, RawPeer keeps the far end as a bare
 * descriptor, so a test can write and read exact frame bytes through VSWyreCoding. Handlers run
 * away from the test's thread, so a test waits through OBTestPump, a semaphore or a join before it
 * judges what they recorded. The tests of stall time-outs install OBManualClockScope before they
 * make a channel, then step time with runFor. A few tests use no socket and check the value coding
 * alone.
 */
#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEncodedValue.h"
#include "platform/frameworks/tradewell/VSWyreValueWriter.h"
#include "platform/system/PSUnixSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <linux/sockios.h>
#include <deque>
#include <functional>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers every request with its own dictionary.
Ref<VSWyreChannel> echoingEnd(Ref<VSWyreEndpoint>* endpoint) {
    Ref<VSWyreChannel> kept;
    *endpoint = VSWyreChannel::makeEndpointPair(&kept);
    // The handler uses the channel it is handed. Capturing `kept` here would store a reference to
    // the channel inside the channel's own handler and make it keep itself alive.
    kept->setMessageHandler([](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
        auto reply = message->createReply();
        // Held in a local so that the dictionary the loop walks stays alive through the whole
        // loop, whatever dictionary() hands back.
        OBValue received = message->dictionary();
        for (const auto& [key, value] : received.dictionary()) reply->setValue(key, value);
        channel->sendMessage(reply.get());
    });
    // Comes last because the handler must be in place before reading starts.
    kept->resume();
    return kept;
}

// Sends one dictionary holding an integer, a bool, a double, a string, data, nested containers and
// an endpoint. The far side decodes it and encodes it again, so a value that compares equal here
// has been through both directions of the coding twice.
TEST(VSWyreChannel, TypedValuesEndpointsAndRepliesTravel) {
    Ref<VSWyreEndpoint> endpoint;
    auto server = echoingEnd(&endpoint);
    auto client = VSWyreChannel::makeWithEndpoint(endpoint.get());
    client->resume();

    // An endpoint inside the message opens a connection of its own on the far side.
    Ref<VSWyreEndpoint> inner;
    // Kept in a local to the end of the test: the endpoint under "6" is useful only while this end
    // of its own pair is there to answer.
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
    // Asks for the type, since a bool that came back as the integer 1 would be a loss that a
    // looser look at the value could miss.
    EXPECT_TRUE(back["1"].isBool());
    EXPECT_EQ(back["2"].doubleValue(), 2.5);
    EXPECT_EQ(back["4"].data(), OBData::fromString("bytes"));
    EXPECT_EQ(back["5"], sent["5"]);
    // This endpoint went to the server and came back in the reply, so its descriptor has crossed a
    // socket twice. Making a channel from it uses it up.
    auto through = VSWyreChannel::makeWithEndpoint(back["6"].objectAs<VSWyreEndpoint>().get());
    ASSERT_TRUE(through);
    through->resume();
    auto innerReply = through->sendMessageWithReplySync(VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(9)}})).get(), nullptr);
    ASSERT_TRUE(innerReply);
    EXPECT_EQ(innerReply->number(), 9);
}

// Replies read together reach their queue together, and replies made while a read is taken
// leave together: every request in flight is still answered once, in the order sent.
TEST(VSWyreChannel, RequestsInFlightAreAnsweredOnceEachInOrder) {
    Ref<VSWyreEndpoint> endpoint;
    auto server = echoingEnd(&endpoint);
    auto client = VSWyreChannel::makeWithEndpoint(endpoint.get());
    client->resume();
    // A serial queue runs the reply handlers one after another, so the order of `answered` is the
    // order in which the replies were queued. On a concurrent queue the order would prove nothing.
    auto answers = obDispatchQueueCreate("answers", OBDispatchQueueSerial);
    const int64_t sent = 3000;
    std::mutex lock;
    std::vector<int64_t> answered;
    for (int64_t n = 1; n <= sent; ++n)
        client->sendMessageWithReply(VSWyreMessage::make(OBValue::dictionary({{"0", n}})).get(), answers.get(),
                                     [&](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
                                         EXPECT_FALSE(error);
                                         // The queue keeps handlers apart from each other; the
                                         // lock is for the test's thread, which looks at the
                                         // vector's size while they still add to it.
                                         std::lock_guard guard(lock);
                                         // Numbers start at 1, so the 0 noted for a missing reply
                                         // can match no slot in the check below.
                                         answered.push_back(reply ? reply->number() : 0);
                                     });
    // A synchronous request behind them all is answered after them.
    auto last = client->sendMessageWithReplySync(VSWyreMessage::make(OBValue::dictionary({{"0", sent + 1}})).get(), nullptr);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->number(), sent + 1);
    // The synchronous reply shows that the earlier ones were read, not that their handlers have
    // run: those were handed to `answers`. They also refer to this test's locals, so it must not
    // return before they are done.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard guard(lock);
        return answered.size() == size_t(sent);
    }));
    // With 3000 entries and entry n - 1 equal to n, nothing is lost, doubled or out of place among
    // them.
    for (int64_t n = 1; n <= sent; ++n) EXPECT_EQ(answered[size_t(n - 1)], n);
    client->cancel();
    server->cancel();
}

// Requests behind others still unanswered leave together a moment later: interleaved with one-way
// messages they still arrive in the order sent, and a sender that then only waits has them all answered.
TEST(VSWyreChannel, RequestsJoinedBehindOthersArriveInOrderAndLeaveWithoutAnotherSend) {
    Ref<VSWyreChannel> kept;
    Ref<VSWyreEndpoint> endpoint = VSWyreChannel::makeEndpointPair(&kept);
    std::mutex lock;
    std::vector<int64_t> arrived;
    kept->setMessageHandler([&](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
        {
            // The inner block ends the lock before the reply is sent, so the mutex is not held
            // across a call into the channel.
            std::lock_guard guard(lock);
            arrived.push_back(message->number());
        }
        if (message->wantsReply()) channel->sendMessage(message->createReply().get());
    });
    kept->resume();
    auto client = VSWyreChannel::makeWithEndpoint(endpoint.get());
    client->resume();
    const int64_t sent = 2000;
    std::atomic<int64_t> answered{0};
    auto done = OBDispatchSemaphore::make(0);
    // 2000 / 7 is 285 in whole numbers, the count of multiples of 7 up to 2000, which leaves 1715
    // requests that expect an answer.
    const int64_t requests = sent - sent / 7;
    for (int64_t n = 1; n <= sent; ++n) {
        auto message = VSWyreMessage::make(OBValue::dictionary({{"0", n}}));
        // A one-way message goes out between requests that may still be joined and unsent: 7 must
        // not overtake 6, nor 8 overtake 7.
        if (n % 7 == 0) {
            client->sendMessage(message.get());
            continue;
        }
        client->sendMessageWithReply(message.get(), nullptr, [&, n](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
            EXPECT_FALSE(error) << n;
            EXPECT_TRUE(reply) << n;
            // With no queue given, handlers may run at the same time on a global queue. The atomic
            // increment yields 1715 to exactly one of them, and that one signals.
            if (++answered == requests) done->signal();
        });
    }
    // Nothing is sent after the loop, so requests still joined at its end have to leave by
    // themselves. If they needed another send to push them out, this wait would run into its 20
    // seconds.
    EXPECT_EQ(done->wait(obDispatchTimeAfterSeconds(20)), 0) << answered.load() << " of " << requests;
    std::lock_guard guard(lock);
    // The last message is a request, as 2000 is 285 * 7 + 5. Its answer is made after the handler
    // has noted the messages before it, so the one-way ones are in the list by now too.
    ASSERT_EQ(arrived.size(), size_t(sent));
    for (int64_t n = 1; n <= sent; ++n) EXPECT_EQ(arrived[size_t(n - 1)], n);
    client->cancel();
    kept->cancel();
}

// Sends the numbers 0 to 9 under "0" in parts of `partLength` (the reply itself holding the
// rest), and under "1" a value only the reply holds.
Ref<VSWyreChannel> partingEnd(Ref<VSWyreEndpoint>* endpoint, size_t partLength) {
    Ref<VSWyreChannel> kept;
    *endpoint = VSWyreChannel::makeEndpointPair(&kept);
    kept->setMessageHandler([partLength](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
        OBArray numbers;
        for (int64_t i = 0; i < 10; ++i) {
            numbers.push_back(i);
            // With a partLength of 3, the numbers leave as 0 1 2, then 3 4 5, then 6 7 8, and the
            // loop ends with 9 still in `numbers` for the reply itself.
            if (numbers.size() < partLength) continue;
            auto part = message->createReply();
            // The exchange moves the gathered numbers into the part and leaves an empty array
            // behind, so the next part starts afresh and no number is sent twice.
            part->setValue("0", OBValue(std::exchange(numbers, {})));
            // A decoy: only arrays are joined across parts, so the caller must see the reply's
            // "whole" under this key and never this text.
            part->setValue("1", "only in the reply");
            channel->sendReplyPart(part.get());
        }
        auto reply = message->createReply();
        reply->setValue("0", OBValue(numbers));
        reply->setValue("1", "whole");
        channel->sendMessage(reply.get());
    });
    kept->resume();
    return kept;
}

// A long reply may come in parts: the caller, sync or not, gets one reply whose arrays hold the
// parts' in order; a part's other values are not the reply's.
TEST(VSWyreChannel, AReplyInPartsArrivesAsOneReplyWithItsArraysInOrder) {
    OBValue expected = OBValue::array({int64_t(0), int64_t(1), int64_t(2), int64_t(3), int64_t(4), int64_t(5), int64_t(6), int64_t(7),
                                       int64_t(8), int64_t(9)});
    // Length 1 gives ten parts and 10 gives one, both with an empty array left for the reply; 3
    // leaves a remainder of one number; 11 is never reached, so the reply travels with no part
    // before it.
    for (size_t partLength : {size_t(1), size_t(3), size_t(10), size_t(11)}) {
        SCOPED_TRACE(partLength);
        Ref<VSWyreEndpoint> endpoint;
        auto server = partingEnd(&endpoint, partLength);
        auto client = VSWyreChannel::makeWithEndpoint(endpoint.get());
        client->resume();
        auto reply = client->sendMessageWithReplySync(VSWyreMessage::make().get(), nullptr);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->valueForKey("0"), expected);
        EXPECT_EQ(reply->valueForKey("1").string(), "whole");

        // The second request takes the asynchronous path on the same channel, after a reply in
        // parts has already been joined there once.
        auto done = OBDispatchSemaphore::make(0);
        OBValue second;
        client->sendMessageWithReply(VSWyreMessage::make().get(), nullptr, [&](const Ref<VSWyreMessage>& message, const Ref<OBError>&) {
            // When the request fails, `second` stays null and the comparison below reports it. The
            // signal follows the assignment, so the test's thread reads the value after the wait
            // without a lock.
            if (message) second = message->valueForKey("0");
            done->signal();
        });
        ASSERT_EQ(done->wait(obDispatchTimeAfterSeconds(10.0)), 0);
        EXPECT_EQ(second, expected);
    }
}

// No connection is involved: values are set in a message and read back from that same message,
// which covers the two dictionary helpers by themselves.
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

// Dates and errors deep inside are coded both ways; a container with nothing to code inside is
// passed on as it is, not copied.
TEST(VSWyreChannel, WireCodingChangesOnlyWhatNeedsIt) {
    // The null under "n" is deliberate: it is an ordinary value that travels as it is, and must
    // not count as something to convert.
    OBValue plain = OBValue::array({int64_t(1), OBValue::dictionary({{"k", "v"}, {"n", OBValue()}})});
    OBValue nested = OBValue::array({plain, OBValue::dictionary({{"when", OBDate::withTimeIntervalSinceReferenceDate(3)}})});
    OBValue wire = VSWyreCreateWyreObject(nested);
    // Compares addresses and not contents: the same address means that the converted tree points
    // at the original array, while an equal copy would pass a plain comparison.
    EXPECT_EQ(&wire.array()[0].array(), &plain.array()) << "the plain part is shared";
    // A date becomes a small dictionary that names its class under "$wyre", which is what the way
    // back recognises it by.
    EXPECT_EQ(wire.array()[1]["when"]["$wyre"].string(), "OBDate");
    OBValue back = VSWyreCreateCFObjectFromWyreObject(wire);
    EXPECT_EQ(back, nested);
    // The plain array is still the original one after both conversions; the next line shows the
    // same for a value that needs no conversion at its top level either.
    EXPECT_EQ(&back.array()[0].array(), &plain.array());
    EXPECT_EQ(&VSWyreCreateCFObjectFromWyreObject(plain).array(), &plain.array());
    // The place in the array is kept and holds null, so an element that cannot be sent does not
    // shift those after it.
    EXPECT_TRUE(VSWyreCreateWyreObject(OBValue::array({OBValue(VSWyreMessage::make())}))[0].isNull()) << "what cannot travel is null";
}

// A value written ahead in wire form travels inside a message as the value it encodes.
TEST(VSWyreChannel, AValueWrittenAheadArrivesAsTheValueItEncodes) {
    Ref<VSWyreEndpoint> endpoint;
    auto server = echoingEnd(&endpoint);
    auto client = VSWyreChannel::makeWithEndpoint(endpoint.get());
    client->resume();
    // The records mix a nested dictionary, text beyond ASCII, a null, a fraction, data and a
    // false, so that the writer meets values of different kinds and lengths.
    OBValue records = OBValue::array({OBValue::dictionary({{"0", int64_t(1)}, {"1", OBValue::dictionary({{"t", "é"}, {"g", OBValue()}})}}),
                                      OBValue::dictionary({{"0", int64_t(2)}, {"2", 0.5}, {"3", OBData::fromString("b")}, {"4", false}})});
    VSWyreValueWriter writer;
    // The count is given only at the end, with the mark that says which array it belongs to, so
    // records can be written before their number is known.
    size_t mark = writer.beginCountedArray();
    for (const auto& record : records.array()) ASSERT_TRUE(writer.writeValue(record));
    writer.endCounted(mark, uint32_t(records.count()));
    auto encoded = VSWyreEncodedValue::makeWithBytes(writer.takeBytes());
    EXPECT_EQ(encoded->decodedValue(), records);
    // Without its first byte the value no longer reads as one, and the decoder has to answer
    // nothing instead of a value made from what is left.
    EXPECT_FALSE(VSWyreCoding::decodeValue(encoded->bytes().substr(1)).has_value()) << "a cut value is no value";

    auto message = VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(14)}, {"1", OBValue(encoded)}}));
    std::vector<int> descriptors;
    // Both frames have the same serial and flags, so any difference in bytes could only come from
    // how the value under "1" was written.
    auto ahead = VSWyreCoding::encode(VSWyreFrame{1, 0, true, message->dictionary()}, descriptors);
    auto built = VSWyreCoding::encode(VSWyreFrame{1, 0, true, OBValue::dictionary({{"0", int64_t(14)}, {"1", records}})}, descriptors);
    ASSERT_TRUE(ahead && built);
    EXPECT_EQ(*ahead, *built) << "the same bytes as the value itself";
    auto reply = client->sendMessageWithReplySync(message.get(), nullptr);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->valueForKey("1"), records);
    client->cancel();
    server->cancel();
}

// Checks the coding without a channel. Strings that repeat may be shared by the decoder, and a
// mistake there would show as one record holding another's text. Record 2999, for one, must keep
// the title "Book 2999", the genre "Fiction" (odd index) and a hundred times the letter c (2999 %
// 3 is 2).
TEST(VSWyreChannel, ARecordListsRepeatedAndDistinctStringsDecodeToTheirOwnValues) {
    OBArray records;
    for (int i = 0; i < 3000; ++i)  // more distinct titles than the decoder shares
        records.push_back(OBDictionary{{"kind", "VSDownloadKindEBook"},
                                       {"title", "Book " + std::to_string(i)},
                                       {"genre", std::string(i % 2 ? "Fiction" : "History")},
                                       {"long", std::string(100, char('a' + i % 3))},
                                       {"empty", ""}});
    // Repeats a genre outside the records too, so that the same text turns up at another depth of
    // the frame.
    OBValue dictionary = OBValue::dictionary({{"0", OBValue(records)}, {"1", "Fiction"}});
    std::vector<int> none;
    auto bytes = VSWyreCoding::encode(VSWyreFrame{1, 0, false, dictionary}, none);
    ASSERT_TRUE(bytes);
    std::deque<int> descriptors;
    VSWyreFrame frame;
    size_t used = 0;
    ASSERT_EQ(VSWyreCoding::decode(*bytes, &used, descriptors, frame), VSWyreCoding::Result::Complete);
    EXPECT_EQ(frame.dictionary, dictionary);
    EXPECT_EQ(frame.dictionary["0"].array()[2999]["title"].string(), "Book 2999");
}

// For each kind of bad input, a new connection gets one request that is never answered and then
// the bytes. The channel must end by itself and give the waiting reply its error.
TEST(VSWyreChannel, NonsenseEndsTheConnectionAndFailsTheWaitingReplies) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The strings are built with explicit lengths because they contain zero bytes, at which a
    // plain C string would stop. One literal is split before the letter a, which is a hex digit
    // too and would otherwise be read as part of the escape before it.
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
        // Sent before the bytes are written, so that a reply is already awaited when the
        // connection ends.
        channel->sendMessageWithReply(VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(1)}})).get(), nullptr,
                                      [&](const Ref<VSWyreMessage>&, const Ref<OBError>& error) { replyError = error; });
        ::write(fds[1], c.bytes.data(), c.bytes.size());
        // Waits for both signs of the end, since the disconnect handler and the reply handler run
        // on different queues and either may come first.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return disconnected && replyError; })) << c.what;
        EXPECT_EQ(replyError ? replyError->code() : 0, VSErrorConnectionInvalid) << c.what;
        ::close(fds[1]);
    }
}

// One end of a socket pair as a resumed channel, and the other end raw.
struct RawPeer {
    int fd = -1;
    Ref<VSWyreChannel> channel;
    // Shared with the disconnect handler. The destructor cancels the channel and the handler may
    // run after that, when this struct is gone; its own reference keeps the flag alive for it.
    std::shared_ptr<std::atomic<bool>> endedFlag = std::make_shared<std::atomic<bool>>(false);
    // Leaves the channel unresumed, so a test can still set a message handler, or use the channel
    // without resuming it at all.
    RawPeer() {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        // Ownership is divided here: fds[1] stays with this struct and is closed by its
        // destructor, while fds[0] belongs to the channel from the next line on.
        fd = fds[1];
        channel = VSWyreChannel::makeWithDescriptor(fds[0]);
        channel->setDisconnectHandler([flag = endedFlag](VSWyreChannel*) { *flag = true; });
    }
    bool ended() const { return *endedFlag; }
    ~RawPeer() {
        if (channel) channel->cancel();
        ::close(fd);
    }
    // Waits until the channel has read all that was written to it.
    bool taken() const {
        // SIOCOUTQ gives the bytes written at this end that the other has not read yet. Zero says
        // they have left the socket, not that the channel has acted on them, so tests that depend
        // on the action drain or wait as well.
        return OBTestPump::runUntil([&] {
            int unread = 0;
            ::ioctl(fd, SIOCOUTQ, &unread);
            return unread == 0;
        });
    }
};

// The front of a frame: its length prefix and header, announcing `descriptors`.
std::string frameHead(uint32_t length, uint16_t descriptors) { return VSWyreCoding::header(length, 1, 0, false, descriptors); }

// Serial 1 is used for whatever is built here, which will do where a test sends one request per
// connection, or one-way messages that no reply has to find.
std::string frameBytes(OBValue dictionary, bool wantsReply = false) {
    std::vector<int> none;
    return *VSWyreCoding::encode(VSWyreFrame{1, 0, wantsReply, std::move(dictionary)}, none);
}

// Writes the bytes with `count` copies of the descriptor riding on them.
bool sendWithCopies(int fd, const std::string& bytes, int descriptor, size_t count) {
    // One descriptor may be listed many times: the kernel gives the receiver a new descriptor for
    // each entry, so `count` entries cost the channel `count` descriptors to close again.
    std::vector<int> copies(count, descriptor);
    return PSUnixSocket::sendWithDescriptors(fd, bytes.data(), bytes.size(), copies.data(), count) == ssize_t(bytes.size());
}

// The directory walk has a descriptor of its own open, which is counted too. The number therefore
// serves for comparing two calls, not as an exact total.
size_t openDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

Ref<VSWyreMessage> withData(int64_t number, size_t length) {
    return VSWyreMessage::make(OBValue::dictionary({{"0", number}, {"1", OBData(std::string(length, 'x').data(), length)}}));
}

TEST(VSWyreChannel, AWriteNeverWaitsAndAPeerThatDoesNotReadIsEndedPastTheBound) {
    RawPeer peer;
    peer.channel->resume();
    auto message = withData(1, 64 << 10);
    // A thousand messages of 64 KiB would come to 62.5 MiB against a bound of 1 MiB, so the limit
    // on the loop matters only if the channel never refuses.
    size_t sent = 0;
    while (sent < 1000 && peer.channel->sendMessage(message.get())) ++sent;
    // The socket's own buffer, the frame being sent and the bound behind it, then no more.
    EXPECT_LT(sent, 1000u);
    // The other side of the check: the channel must take at least the bound, 16 such messages,
    // before it gives up on the peer.
    EXPECT_GE(sent * (64 << 10), VSWyreMaximumOutputBytes);
    // The refused send comes back at once, but the disconnect handler runs on the channel's queue,
    // so its flag may follow a little later.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return peer.ended(); }));
    // Output still waiting is dropped with the connection, and a later send is refused instead of
    // being queued for nobody.
    EXPECT_EQ(peer.channel->queuedOutputBytes(), 0u);
    EXPECT_FALSE(peer.channel->sendMessage(message.get()));
}

// Parts of one reply may wait in the output beyond its bound, as the whole reply would have as
// its front; a part is offered only while its parts waiting take at most half the bound.
TEST(VSWyreChannel, AReplyInPartsToAPeerThatReadsLateArrivesWhole) {
    RawPeer peer;
    // The -1 means that the handler has not finished; 0 means that some send was refused.
    std::atomic<int> sentAll{-1};  // 1 once every part and the reply went out
    std::atomic<bool> laterTaken{true};
    // A third of the bound is 349525 bytes, so the five parts come to about 1.67 MiB, well past
    // the 1 MiB that other output could use behind the front frame.
    const size_t partLength = VSWyreMaximumOutputBytes / 3;
    peer.channel->setMessageHandler([&](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
        bool sent = true;
        for (int i = 0; i < 5; ++i) {
            auto part = message->createReply();
            part->setValue("0", OBValue::array({OBData(std::string(partLength, char('a' + i)).data(), partLength)}));
            // The send stands before `sent` in the condition, so a part is still tried after an
            // earlier one was refused. The reply below is written the same way.
            sent = channel->sendReplyPart(part.get()) && sent;
            // After three parts nearly 1 MiB has been handed over and the peer has read nothing.
            // More than half the bound should still be waiting, so no further part is invited, yet
            // the two sent regardless must be accepted.
            if (i == 2) laterTaken = channel->takesReplyPartNow(message->serial());
        }
        auto reply = message->createReply();
        reply->setValue("0", OBValue::array({int64_t(5)}));
        sentAll = channel->sendMessage(reply.get()) && sent ? 1 : 0;
    });
    peer.channel->resume();
    // This request has serial 1, which is why the six frames read back are expected to answer 1.
    std::string request = frameBytes(OBValue::dictionary({{"0", int64_t(14)}}), true);
    ASSERT_EQ(::write(peer.fd, request.data(), request.size()), ssize_t(request.size()));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return sentAll.load() >= 0; }));
    ASSERT_EQ(sentAll.load(), 1);
    EXPECT_FALSE(laterTaken);

    std::string input;
    std::vector<VSWyreFrame> frames;
    std::deque<int> descriptors;
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        char buffer[1 << 16];
        // The read must not block, because it runs inside the pump's condition, which is called
        // again until six frames are there.
        ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) input.append(buffer, size_t(n));
        // One read can bring the end of one frame and the start of others, so decoding repeats
        // until no whole frame is left. Each round erases the bytes just used and leaves an
        // unfinished tail for the next read.
        for (size_t used = 0;; input.erase(0, used)) {
            VSWyreFrame frame;
            if (VSWyreCoding::decode(input, &used, descriptors, frame) != VSWyreCoding::Result::Complete) break;
            frames.push_back(std::move(frame));
        }
        return frames.size() == 6;
    }));
    ASSERT_EQ(frames.size(), 6u);
    // Read raw, the parts are frames of their own: joining them is the work of the receiving
    // channel. A part is told from the reply by wanting a reply while it answers one.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(frames[i].replyTo, 1u);
        EXPECT_EQ(frames[i].wantsReply, i < 5) << "only the reply's parts want more";
    }
    EXPECT_EQ(frames[4].dictionary["0"][0].data().size(), partLength);
    EXPECT_FALSE(peer.ended());
}

TEST(VSWyreChannel, QueuedOutputArrivesWholeAndInOrderWithItsEndpoints) {
    RawPeer peer;
    peer.channel->resume();
    // A frame longer than the socket takes, then small ones behind it, one carrying an endpoint
    // whose owner lets it go at once: the queued frame keeps a copy of its descriptor.
    const size_t length = 4 << 20;
    // At 4 MiB this frame is longer than the output bound, and it must be taken all the same: the
    // bound counts what waits behind the frame being sent.
    ASSERT_TRUE(peer.channel->sendMessage(withData(1, length).get()));
    Ref<VSWyreEndpoint> inner;
    auto innerServer = echoingEnd(&inner);
    for (int64_t n = 2; n <= 10; ++n) {
        auto message = VSWyreMessage::make(OBValue::dictionary({{"0", n}}));
        if (n == 5) message->setValue("2", OBValue(inner));
        ASSERT_TRUE(peer.channel->sendMessage(message.get()));
    }
    // The messages went out of scope with the loop, so after this the queued frame's own copy is
    // what keeps the endpoint's descriptor open.
    inner = nullptr;
    EXPECT_GT(peer.channel->queuedOutputBytes(), 0u);

    std::mutex lock;
    std::vector<Ref<VSWyreMessage>> received;
    // Reads through a duplicate, since the channel takes ownership of its descriptor and RawPeer
    // will close peer.fd itself.
    auto reader = VSWyreChannel::makeWithDescriptor(::fcntl(peer.fd, F_DUPFD_CLOEXEC, 0));
    reader->setMessageHandler([&](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
        std::lock_guard guard(lock);
        received.push_back(message);
    });
    reader->resume();
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard guard(lock);
        return received.size() == 10;
    }));
    for (int64_t n = 1; n <= 10; ++n) EXPECT_EQ(received[size_t(n - 1)]->number(), n);
    EXPECT_EQ(received[0]->valueForKey("1").data().length(), length);
    // Index 4 is message 5, the one that carried the endpoint. An echo through it shows that the
    // descriptor arrived with its own frame and still works.
    auto through = VSWyreChannel::makeWithEndpoint(received[4]->valueForKey("2").objectAs<VSWyreEndpoint>().get());
    ASSERT_TRUE(through);
    through->resume();
    auto echo = through->sendMessageWithReplySync(VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(55)}})).get(), nullptr);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->number(), 55);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return peer.channel->queuedOutputBytes() == 0; }));
    received.clear();
    reader->cancel();
}

TEST(VSWyreChannel, AFrameThatDoesNotFinishOrOutputThatDoesNotMoveEndsTheConnectionInTime) {
    // Set up before any channel exists, so that the deadlines are reckoned on the clock the test
    // moves.
    OBManualClockScope clock;
    struct Case {
        const char* what;
        bool output;
    };
    const Case cases[] = {{"a frame that does not finish", false}, {"output the peer does not take", true}};
    for (const auto& c : cases) {
        RawPeer peer;
        peer.channel->resume();
        if (c.output) {
            ASSERT_TRUE(peer.channel->sendMessage(withData(1, 4 << 20).get()));
            // Taking some of it is progress: the time starts again.
            OBTestPump::runFor(VSWyreStallTimeout - 10);
            size_t queued = peer.channel->queuedOutputBytes();
            // Reads until the channel reports less queued, since bytes taken from the socket are
            // progress only once the channel has refilled it.
            ASSERT_TRUE(OBTestPump::runUntil([&] {
                char sink[1 << 16];
                ::recv(peer.fd, sink, sizeof sink, MSG_DONTWAIT);
                return peer.channel->queuedOutputBytes() < queued;
            })) << c.what;
        } else {
            ASSERT_TRUE(PSUnixSocket::writeAll(peer.fd, frameHead(100, 0)));
            ASSERT_TRUE(peer.taken());
        }
        // Lets the channel finish with what it has read and set its deadline before time moves; a
        // deadline set later would fall after the steps below.
        OBTestPump::drain();
        // One second short of the time-out the connection must still stand. The next step of one
        // second reaches it exactly.
        OBTestPump::runFor(VSWyreStallTimeout - 1);
        EXPECT_FALSE(peer.ended()) << c.what;
        OBTestPump::runFor(1);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return peer.ended(); })) << c.what;
    }
}

TEST(VSWyreChannel, AFrameCarriesFewDescriptorsAndGivesThemBackWhenRefusedOrUnfinished) {
    OBManualClockScope clock;
    struct Case {
        const char* what;
        uint16_t announced;
        size_t sent;
        bool refused;
    };
    const Case cases[] = {
        {"announces more than a frame may carry", uint16_t(VSWyreMaximumFrameDescriptors + 1), 1, true},
        {"sends more than it announces", 1, 2, true},
        {"sends more at once than a frame may carry", uint16_t(VSWyreMaximumFrameDescriptors), 40, true},
        {"never finishes", uint16_t(VSWyreMaximumFrameDescriptors), VSWyreMaximumFrameDescriptors, false},
    };
    int copied = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        // Without this first round, descriptors opened once for the whole process would be counted
        // as lost by the first case.
        RawPeer warmUp;  // the dispatch layer opens what it needs once
        warmUp.channel->resume();
    }
    OBTestPump::drain();
    for (const auto& c : cases) {
        size_t before = openDescriptors();
        {
            RawPeer peer;
            peer.channel->resume();
            // The head announces a length of 1000 and no body follows, so the frame stays
            // unfinished. In the refused cases it is the descriptors alone that end the
            // connection.
            ASSERT_TRUE(sendWithCopies(peer.fd, frameHead(1000, c.announced), copied, c.sent)) << c.what;
            ASSERT_TRUE(peer.taken()) << c.what;
            OBTestPump::drain();
            // The clock has not moved yet, so a connection that has ended here was refused and not
            // timed out.
            EXPECT_EQ(peer.ended(), c.refused) << c.what;
            if (!c.refused) OBTestPump::runFor(VSWyreStallTimeout);
            EXPECT_TRUE(OBTestPump::runUntil([&] { return peer.ended(); })) << c.what;
        }
        // The peer is gone by now, and both ends of its socket with it. The count is waited for
        // because the channel may close its descriptors on its own queue.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return openDescriptors() == before; })) << c.what;
    }
    ::close(copied);
}

TEST(VSWyreChannel, UnfinishedFramesHoldBoundedBytesInTheWholeProcess) {
    OBManualClockScope clock;
    const size_t fitting = VSWyreMaximumUnfinishedFrameBytes / VSWyreMaximumFrameLength;
    std::vector<std::unique_ptr<RawPeer>> peers;
    // The loop runs up to and including `fitting`, which makes one connection more than the
    // process-wide bound has room for.
    for (size_t i = 0; i <= fitting; ++i) {
        peers.push_back(std::make_unique<RawPeer>());
        peers.back()->channel->resume();
        // A frame of the longest length announced, and some of it sent.
        std::string start = frameHead(VSWyreMaximumFrameLength, 0) + std::string(1 << 20, '\x01');
        // The result is not checked: the connection that does not fit may end while this is still
        // writing to it.
        PSUnixSocket::writeAll(peers.back()->fd, start);
    }
    auto ended = [&] {
        size_t count = 0;
        for (const auto& peer : peers) count += peer->ended();
        return count;
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ended() == 1; })) << "the frame that does not fit ends its connection";
    // The charge is the announced length and not the bytes received: 1 MiB of each body was sent,
    // yet each remaining connection counts in full.
    EXPECT_EQ(VSWyreChannel::unfinishedFrameBytes(), fitting * VSWyreMaximumFrameLength);
    OBTestPump::runFor(VSWyreStallTimeout);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ended() == peers.size(); }));
    // Ended connections must give their share back, or later long frames in the process would be
    // refused for bytes that nobody holds.
    EXPECT_EQ(VSWyreChannel::unfinishedFrameBytes(), 0u);
}

TEST(VSWyreChannel, ReadingWaitsWhileTheMessagesInHandAreAtTheBound) {
    RawPeer peer;
    std::mutex lock;
    std::vector<Ref<VSWyreMessage>> held;
    size_t delivered = 0;
    size_t mostInHand = 0;
    peer.channel->setMessageHandler([&](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
        std::lock_guard guard(lock);
        // Holding the reference is what keeps the message in hand. These are one-way messages, so
        // letting it go is enough to lower the channel's count.
        held.push_back(message);
        ++delivered;
        // Read inside the handler, where the message being delivered is counted too, so the
        // highest value seen can be compared with the bound itself.
        mostInHand = std::max(mostInHand, peer.channel->unansweredMessageCount());
    });
    peer.channel->resume();
    const size_t sent = 4 * VSWyreMaximumUnansweredMessages;
    std::string stream;
    for (size_t i = 0; i < sent; ++i) stream += frameBytes(OBValue::dictionary({{"0", int64_t(4242)}}));
    ASSERT_TRUE(PSUnixSocket::writeAll(peer.fd, stream));
    auto count = [&] {
        std::lock_guard guard(lock);
        return delivered;
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return count() == VSWyreMaximumUnansweredMessages; }));
    OBTestPump::drain();
    EXPECT_EQ(count(), VSWyreMaximumUnansweredMessages) << "no more is read while the bound is reached";
    // Letting go of all but half of them is not yet enough; one more is.
    auto letGo = [&](size_t n) {
        std::lock_guard guard(lock);
        held.erase(held.begin(), held.begin() + ptrdiff_t(std::min(n, held.size())));
    };
    // Of 64 messages held, letting go of 31 leaves 33, above half the bound. The single one after
    // that leaves 32, and reading starts again.
    letGo(VSWyreMaximumUnansweredMessages / 2 - 1);
    OBTestPump::drain();
    EXPECT_EQ(count(), VSWyreMaximumUnansweredMessages);
    letGo(1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return count() > VSWyreMaximumUnansweredMessages; }));
    while (count() < sent) {
        letGo(VSWyreMaximumUnansweredMessages);
        // Waits until the channel has filled up to the bound again or has delivered the last
        // message, so the next round finds a settled state.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return count() == sent || peer.channel->unansweredMessageCount() == VSWyreMaximumUnansweredMessages; }));
    }
    // Equality proves two things: the bound was reached, and no batch of frames read together was
    // handed out past it.
    EXPECT_EQ(mostInHand, VSWyreMaximumUnansweredMessages);
    EXPECT_FALSE(peer.ended());
    letGo(sent);
    EXPECT_EQ(peer.channel->unansweredMessageCount(), 0u);
}

// What a peer that reads a request whole answers with: its serial (0 when the channel ended).
uint64_t readRequest(int fd) {
    std::string bytes;
    std::deque<int> none;
    for (char chunk[4096];;) {
        VSWyreFrame frame;
        size_t used = 0;
        // Whatever came after the first frame is dropped on return, so the tests send nothing more
        // before the request they are reading has been dealt with.
        if (VSWyreCoding::decode(bytes, &used, none, frame) == VSWyreCoding::Result::Complete) return frame.serial;
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A channel numbers its requests from 1, so 0 cannot be mistaken for a serial.
        if (n <= 0) return 0;
        bytes.append(chunk, size_t(n));
    }
}

std::string replyBytes(uint64_t serial, int64_t number) {
    std::vector<int> none;
    // The first number is the reply's own serial, kept apart from the request's; the second says
    // which request it answers.
    return *VSWyreCoding::encode(VSWyreFrame{1000 + serial, serial, false, OBValue::dictionary({{"0", number}})}, none);
}

Ref<VSWyreMessage> numbered(int64_t number) { return VSWyreMessage::make(OBValue::dictionary({{"0", number}})); }

// A synchronous caller reads its own socket: what came before its reply is handled there, on
// the channel's queue, before the call returns; what came after it is handed out on the queue
// as usual, not on the caller's thread (which may hold what those handlers need).
TEST(VSWyreChannel, ASynchronousSendHandsOutWhatCameBeforeItsReplyAndLeavesTheRestToTheQueue) {
    RawPeer peer;
    struct Heard {
        int64_t number;
        bool onQueue;
        std::thread::id thread;
    };
    std::mutex lock;
    std::vector<Heard> heard;
    peer.channel->setMessageHandler([&](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
        std::lock_guard guard(lock);
        heard.push_back({message->number(), OBDispatchQueue::current() == channel->queue(), std::this_thread::get_id()});
    });
    peer.channel->resume();
    std::thread answering([&] {
        uint64_t serial = readRequest(peer.fd);
        // The three frames go out in one write, so the caller may find message 2 already behind
        // its reply in a single read and has to leave it for the queue.
        PSUnixSocket::writeAll(peer.fd, frameBytes(OBValue::dictionary({{"0", int64_t(1)}})) + replyBytes(serial, 134) +
                                            frameBytes(OBValue::dictionary({{"0", int64_t(2)}})));
    });
    auto reply = peer.channel->sendMessageWithReplySync(numbered(134).get(), nullptr);
    std::vector<Heard> before;
    {
        // Copied as soon as the call returns: message 1 must be there already, without further
        // waiting. Message 2 may or may not be, so the copy's size is not checked beyond being
        // non-empty.
        std::lock_guard guard(lock);
        before = heard;
    }
    answering.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->number(), 134);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before[0].number, 1);
    EXPECT_EQ(before[0].thread, std::this_thread::get_id()) << "the caller read its own socket";
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard guard(lock);
        return heard.size() == 2;
    }));
    EXPECT_EQ(heard[1].number, 2);
    EXPECT_TRUE(heard[0].onQueue && heard[1].onQueue);
    EXPECT_NE(heard[1].thread, std::this_thread::get_id());
}

// While a synchronous caller reads its own socket, work queued for the channel is not held up:
// the caller lets the queue go and its reply still comes, or its wait ends with the connection.
TEST(VSWyreChannel, WorkForTheChannelWhileASynchronousSendWaitsIsNotHeldUp) {
    struct Case {
        const char* what;
        // Run by the peer once it has read the request; answers whether the peer then replies.
        std::function<bool(VSWyreChannel*)> meanwhile;
        bool answered;
    };
    const Case cases[] = {
        {"a block queued onto the channel's queue runs before the reply",
         [](VSWyreChannel* channel) {
             auto ran = OBDispatchSemaphore::make(0);
             // The block can run only once the caller has let the channel's queue go. The peer
             // sends its reply after that, so a caller that kept the queue would be holding up the
             // very thing it waits for.
             obDispatchAsync(channel->queue(), [ran] { ran->signal(); });
             EXPECT_EQ(ran->wait(obDispatchTimeAfterSeconds(10)), 0) << "the block waited for the reply";
             return true;
         },
         true},
        {"a cancel ends the wait",
         [](VSWyreChannel* channel) {
             channel->cancel();
             return false;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer;
        peer.channel->resume();
        std::atomic<bool> hungUp{false};
        auto returned = OBDispatchSemaphore::make(0);
        std::thread peerThread([&] {
            uint64_t serial = readRequest(peer.fd);
            if (c.meanwhile(peer.channel.get())) PSUnixSocket::writeAll(peer.fd, replyBytes(serial, 5));
            // Should the caller not hear, the peer's hang-up ends its wait after a while.
            if (returned->wait(obDispatchTimeAfterSeconds(10)) == 0) return;
            // Turns a wait that would never end into a failure: the shutdown releases the caller,
            // and the flag tells that release from the expected one.
            hungUp = true;
            ::shutdown(peer.fd, SHUT_RDWR);
        });
        Ref<OBError> error;
        auto reply = peer.channel->sendMessageWithReplySync(numbered(134).get(), &error);
        returned->signal();
        peerThread.join();
        EXPECT_FALSE(hungUp) << "the caller heard only when the peer hung up";
        if (c.answered) {
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->number(), 5);
        } else {
            EXPECT_FALSE(reply);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), VSErrorConnectionInvalid);
        }
    }
}

// Requests sent from several threads while the peer goes away are each answered once: with the
// reply, or with the connection's end, whichever takes them first.
TEST(VSWyreChannel, RequestsRacingTheConnectionsEndAreAnsweredOnceEach) {
    constexpr int Threads = 6, Each = 500;
    Ref<VSWyreEndpoint> endpoint;
    auto server = echoingEnd(&endpoint);
    auto client = VSWyreChannel::makeWithEndpoint(endpoint.get());
    client->resume();
    // One counter for each request, numbered thread * 500 + index: request 10 of thread 2 is 1010.
    // The vector starts them at zero, and 0 at the end would mean a lost answer, 2 a repeated one.
    std::vector<std::atomic<int>> answers(Threads * Each);
    std::vector<std::thread> senders;
    for (int t = 0; t < Threads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < Each; ++i) {
                int n = t * Each + i;
                client->sendMessageWithReply(numbered(n).get(), nullptr,
                                             [&answers, n](const Ref<VSWyreMessage>&, const Ref<OBError>&) { ++answers[size_t(n)]; });
                // The server goes away from the first thread's 251st request on, while the others
                // are still sending, so requests can meet the end before, during or after their
                // write.
                if (t == 0 && i == Each / 2) server->cancel();
            }
        });
    for (auto& sender : senders) sender.join();
    auto answered = [&] {
        for (auto& count : answers)
            if (count.load() == 0) return false;
        return true;
    };
    EXPECT_TRUE(OBTestPump::runUntil(answered));
    // An answer given twice could come late, so whatever is still queued gets its chance to run
    // before the counters are looked at.
    OBTestPump::drain();
    size_t twice = 0;
    for (auto& count : answers) twice += count.load() > 1;
    EXPECT_EQ(twice, 0u);
}

// A worker waiting on its socket for a reply is in one of the dispatch layer's waits: a test
// pumping the main loop does not wait for it.
TEST(VSWyreChannel, AWorkerWaitingForItsReplyDoesNotHoldUpTheTestPump) {
    RawPeer peer;
    peer.channel->resume();
    std::atomic<bool> answered{false};
    Ref<VSWyreMessage> reply;
    obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
        // The reply is stored before the atomic flag is set, so the test's thread may read it once
        // it has seen the flag.
        reply = peer.channel->sendMessageWithReplySync(numbered(134).get(), nullptr);
        answered = true;
    });
    // Once the request has been read the worker has sent it, and with no answer coming it stays in
    // its wait. The drain must return all the same.
    uint64_t serial = readRequest(peer.fd);
    OBTestPump::drain();
    EXPECT_FALSE(answered);
    ASSERT_TRUE(PSUnixSocket::writeAll(peer.fd, replyBytes(serial, 7)));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answered.load(); }));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->number(), 7);
}

// A channel not resumed yet is read by its synchronous caller alone: what came before the reply
// is handed out there, what came after it waits for resume().
TEST(VSWyreChannel, ASynchronousSendBeforeResumeReadsItsOwnReplyAndLeavesTheRestForResume) {
    RawPeer peer;
    std::mutex lock;
    std::vector<int64_t> heard;
    peer.channel->setMessageHandler([&](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
        std::lock_guard guard(lock);
        heard.push_back(message->number());
    });
    std::thread answering([&] {
        uint64_t serial = readRequest(peer.fd);
        PSUnixSocket::writeAll(peer.fd, frameBytes(OBValue::dictionary({{"0", int64_t(1)}})) + replyBytes(serial, 134) +
                                            frameBytes(OBValue::dictionary({{"0", int64_t(2)}})));
    });
    auto reply = peer.channel->sendMessageWithReplySync(numbered(134).get(), nullptr);
    answering.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->number(), 134);
    // Gives message 2 every chance to be handed out too early; it has to stay with the channel
    // until resume().
    OBTestPump::drain();
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(heard, std::vector<int64_t>{1}) << "only what came before the reply";
    }
    peer.channel->resume();
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard guard(lock);
        return heard.size() == 2;
    }));
    EXPECT_EQ(heard[1], 2);
}

// A synchronous send with a deadline answers nothing, and no error, once the clock passes it; the
// late reply is nobody's, and the next request gets its own.
TEST(VSWyreChannel, ASynchronousSendPastItsDeadlineAnswersNothingAndIgnoresTheLateReply) {
    // Run both ways because the caller reads the socket alone on a channel not yet resumed, while
    // on a resumed one it has to take over from the read source.
    for (bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed" : "not resumed");
        RawPeer peer;
        if (resumed) peer.channel->resume();
        uint64_t lateSerial = 0;
        {
            // The peer reads the request and answers nothing before the deadline passes.
            std::thread silent([&] { lateSerial = readRequest(peer.fd); });
            // Starts as an error on purpose: the time-out has to clear it, and a call that left
            // the variable untouched would fail the check.
            Ref<OBError> error = VSError(VSErrorConnectionInvalid, "unset");
            auto reply = peer.channel->sendMessageWithReplySync(numbered(134).get(), obDispatchTimeAfterSeconds(0.05), &error);
            // Joined before lateSerial is used, so the serial written by that thread is complete
            // when the late reply is built.
            silent.join();
            EXPECT_FALSE(reply);
            EXPECT_FALSE(error) << "a time-out is no error";
        }
        std::thread answering([&] {
            uint64_t serial = readRequest(peer.fd);
            // The late reply goes first. Matched by order instead of by serial, the second request
            // would be answered with 5 and not with 6.
            PSUnixSocket::writeAll(peer.fd, replyBytes(lateSerial, 5) + replyBytes(serial, 6));
        });
        auto next = peer.channel->sendMessageWithReplySync(numbered(135).get(), obDispatchTimeAfterSeconds(30), nullptr);
        answering.join();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->number(), 6);
    }
}

}  // namespace
