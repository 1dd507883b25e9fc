#pragma once
// The message layer of the author-preview link, over the system-wide
// notifications: handlers for incoming names (plain, or one per accepted
// parameter), fire-and-forget sends, replies, and sends that wait for one of
// the accepted replies, with a time-out the other end pushes back by replying
// "STILLALIVE". A lost reply reaches the reply handler as a call without a
// message. It belongs to the main thread.

#include "PRDNCMessage.h"

#include "platform/core/OBObject.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class OBRegistry;

class PRDNCSession : public OBObject {
public:
    // Called with the message, or with none when a wait for a reply timed out.
    using Handler = std::function<void(PRDNCMessage*)>;
    // Names longer than this are never observed nor taken: they come from outside.
    static constexpr size_t kMaximumNameBytes = 1024;

    static Ref<PRDNCSession> make();
    ~PRDNCSession() override;

    void sendMessage(PRDNCMessage* message);
    void sendMessage_param(PRDNCMessage* message, const std::string&) { sendMessage(message); }
    void sendMessage_acceptedReplies_withReply(PRDNCMessage* message, const std::vector<std::string>& replies, Handler handler);
    void sendMessage_withBoolReply(PRDNCMessage* message, Handler handler);
    void sendMessage_withAckReply(PRDNCMessage* message, Handler handler);

    void clearAllHandlers();
    void setHandlerForMessageName_handler(const std::string& name, Handler handler);
    void setHandlerForMessageName_acceptedParams_handler(const std::string& baseName, const std::vector<std::string>& params,
                                                         Handler handler);

    // What the centre delivers: a name, on the main thread.
    void _handleNotification(const std::string& name);
    // The names handled now (tests).
    std::vector<std::string> handledNames() const;
    bool isWaitingForReply(const std::string& baseName) const { return _baseMessageNamesWaitingForReply.count(baseName) > 0; }

    static void enableHackForUnitTests();
    static void setLoggingEnabled(bool enabled);
    static void setReplyTimeout(double seconds);
    static double replyTimeout();

    static void obRegister(OBRegistry&);

private:
    PRDNCSession() = default;
    void _setHandlerForFullNotificationName_baseMessageName_handler(const std::string& fullName, const std::string& baseName,
                                                                    Handler handler);
    void observe(const std::string& fullName);
    void stopObserving(const std::string& fullName);
    void _restartTimeoutHandlerForMessage(const std::string& baseName);
    void _handleReplyTimeout(const std::string& baseName);
    void _cleanupReplyHandlersForBaseName(const std::string& baseName);

    std::map<std::string, Handler> _fullNotName2MessageHandler;
    std::map<std::string, std::vector<std::string>> _baseMessageName2fullNotNames;
    std::set<std::string> _baseMessageNamesWaitingForReply;
    std::map<std::string, int> _observations;        // full name → the centre's token
    std::map<std::string, uint64_t> _timeoutGenerations;  // a restart or cancel makes the pending time-out stale
};
