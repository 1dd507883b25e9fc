#pragma once
// The socket between this phone's Peerlink and the paired device: Tradewell's
// messaging to "<run folder>/com.orivane.peerlink.sock", where the paired device
// (here `wrist-sim`) listens. One connection per process, made on the first send
// and again after the other end went. Every request waits for its answer, for
// at most PeerlinkLinkReplyTimeout on the dispatch clock: a device that takes a
// request and never answers would otherwise hold its sender for as long as it
// stays connected. An answer with an error under "2" fails the request with
// that error.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;
class VSWyreConnection;
class VSWyreMessage;

inline constexpr std::string_view PeerlinkLinkServiceName = "com.orivane.peerlink";

// The messages of the link and their keys; "0" is the number, "2" an answer's error.
enum PeerlinkLinkMessage : int64_t {
    PeerlinkLinkMessageDevices = 1,         // answer: "1" [{"Name", "Identifier", "Active"}]
    PeerlinkLinkMessageSendProtobuf = 2,    // answer: "1" the message identifier
    PeerlinkLinkMessageSendResource = 3,    // answer: "1" the message identifier
    PeerlinkLinkMessageSyncDidComplete = 4, // "3" the sync service, "4" the session
    PeerlinkLinkMessageSyncPreferences = 5, // "3" the domain, "4" the keys, "5" the values, "6" the kind
};
inline constexpr std::string_view PeerlinkLinkServiceKey = "1";
inline constexpr std::string_view PeerlinkLinkAnswerKey = "1";
inline constexpr std::string_view PeerlinkLinkErrorKey = "2";
inline constexpr std::string_view PeerlinkLinkDestinationsKey = "3";
inline constexpr std::string_view PeerlinkLinkPriorityKey = "4";
inline constexpr std::string_view PeerlinkLinkOptionsKey = "5";
inline constexpr std::string_view PeerlinkLinkTypeKey = "6";
inline constexpr std::string_view PeerlinkLinkIsResponseKey = "7";
inline constexpr std::string_view PeerlinkLinkPayloadKey = "8";
inline constexpr std::string_view PeerlinkLinkFileNameKey = "9";
inline constexpr std::string_view PeerlinkLinkMetadataKey = "10";
inline constexpr std::string_view PeerlinkLinkSubjectKey = "11";
inline constexpr std::string_view PeerlinkLinkDetailKey = "12";
inline constexpr std::string_view PeerlinkLinkValuesKey = "13";

// A file sent as a resource travels whole inside one message, well under the
// messaging's own frame limit; larger files are refused on both sides.
inline constexpr size_t PeerlinkMaximumResourceLength = 8u << 20;
// Seconds a request waits for the device's answer (a file of the largest size included); past it the
// request fails and the connection is let go, so the next request connects afresh.
inline constexpr double PeerlinkLinkReplyTimeout = 60;

class PeerlinkLink : public OBObject {
public:
    static PeerlinkLink* shared();

    // Sends the request and waits for its answer; null with an error when the paired
    // device cannot be reached, the link broke, no answer came in time or the answer holds an error.
    Ref<VSWyreMessage> request(const OBValue& dictionary, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    PeerlinkLink() = default;
    Ref<VSWyreConnection> connection(Ref<OBError>* outError);
    void letGo(VSWyreConnection* connection);

    std::mutex _lock;
    Ref<VSWyreConnection> _connection;
    std::string _path;
};
