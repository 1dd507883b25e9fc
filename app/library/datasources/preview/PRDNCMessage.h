#pragma once
// One message of the author-preview link: a system-wide notification name,
// optionally carrying a parameter after ".__param__."; a reply is the same
// base name with the reply value as its parameter.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class PRDNCSession;

inline constexpr std::string_view kPRDNCParamSeparator = ".__param__.";
inline constexpr std::string_view kPRDNCReplyYes = "YES";
inline constexpr std::string_view kPRDNCReplyNo = "NO";
inline constexpr std::string_view kPRDNCReplyAck = "ACK";
inline constexpr std::string_view kPRDNCReplyStillAlive = "STILLALIVE";

class PRDNCMessage : public OBObject {
public:
    static Ref<PRDNCMessage> initWithName(std::string name);
    static Ref<PRDNCMessage> initWithReceivingConnection_name_param(PRDNCSession* connection, std::string name,
                                                                   std::optional<std::string> param);

    PRDNCSession* receivingConnection() const { return _receivingConnection.get(); }
    const std::string& name() const noexcept { return _name; }
    const std::optional<std::string>& param() const noexcept { return _param; }
    void setParam(std::optional<std::string> param) { _param = std::move(param); }
    bool paramAsBool() const { return _param && *_param == kPRDNCReplyYes; }
    void setParamAsBool(bool value) { _param = std::string(value ? kPRDNCReplyYes : kPRDNCReplyNo); }
    std::string dncNotificationName() const;

    // Replies on the session that received this message (which came without a parameter).
    void sendReply(const std::string& reply);
    void sendStillAlive() { sendReply(std::string(kPRDNCReplyStillAlive)); }
    void sendBoolReply(bool value) { sendReply(std::string(value ? kPRDNCReplyYes : kPRDNCReplyNo)); }
    void sendACK() { sendReply(std::string(kPRDNCReplyAck)); }

    static std::string fullNotificationNameForBaseName_param(std::string_view baseName, std::string_view param);
    static std::vector<std::string> componentsForFullNotificationName(std::string_view name);

    static void obRegister(OBRegistry&);

private:
    PRDNCMessage() = default;
    Ref<PRDNCSession> _receivingConnection;
    std::string _name;
    std::optional<std::string> _param;
};
