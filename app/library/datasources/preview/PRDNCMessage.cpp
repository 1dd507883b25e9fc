/*
 * Builds messages and converts between a base name with an optional parameter and the single
 * string that is posted. A session turns an outgoing message into that string through
 * dncNotificationName, and splits an incoming one with componentsForFullNotificationName. Replies
 * travel back through the session stored at creation, so only a message built with a connection
 * can be answered.
 */
#include "PRDNCMessage.h"

#include "PRDNCSession.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PRDNCMessage);

Ref<PRDNCMessage> PRDNCMessage::initWithName(std::string name) {
    return initWithReceivingConnection_name_param(nullptr, std::move(name), std::nullopt);
}

Ref<PRDNCMessage> PRDNCMessage::initWithReceivingConnection_name_param(PRDNCSession* connection, std::string name,
                                                                     std::optional<std::string> param) {
    Ref<PRDNCMessage> message = adopt(new PRDNCMessage());
    message->_receivingConnection = Ref<PRDNCSession>(connection);
    message->_name = std::move(name);
    message->_param = std::move(param);
    return message;
}

std::string PRDNCMessage::dncNotificationName() const {
    return _param ? fullNotificationNameForBaseName_param(_name, *_param) : _name;
}

// Reports and sends nothing when there is no connection or the message already has a parameter,
// since the reply value takes the parameter's place.
void PRDNCMessage::sendReply(const std::string& reply) {
    if (!_receivingConnection) {
        OB_REPORT("-[PRDNCMessage sendReply:]", "Invalid parameter not satisfying: %s", "self.receivingConnection");
        return;
    }
    if (_param) {
        OB_REPORT("-[PRDNCMessage sendReply:]", "Sending a reply to a message that came with a param is not supported");
        return;
    }
    // The answer gets no connection of its own; it is only posted, so "ping" answered with "PONG"
    // goes out as "ping.__param__.PONG".
    Ref<PRDNCMessage> answer = initWithReceivingConnection_name_param(nullptr, _name, reply);
    _receivingConnection->sendMessage(answer.get());
}

std::string PRDNCMessage::fullNotificationNameForBaseName_param(std::string_view baseName, std::string_view param) {
    std::string name(baseName);
    name += kPRDNCParamSeparator;
    name += param;
    return name;
}

// Returns at least one part, even for an empty name. For "x.__param__.y" the separator is found at
// 1, "x" is stored, the next search starts at 1 + 11 = 12, and the rest, "y", is added after the
// loop.
std::vector<std::string> PRDNCMessage::componentsForFullNotificationName(std::string_view name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = name.find(kPRDNCParamSeparator, start)) != std::string_view::npos; start = at + kPRDNCParamSeparator.size())
        parts.emplace_back(name.substr(start, at - start));
    parts.emplace_back(name.substr(start));
    return parts;
}

void PRDNCMessage::obRegister(OBRegistry& r) {
    r.def<PRDNCMessage, OBObject>("PRDNCMessage")
        .exposed("name", &PRDNCMessage::name)
        .exposed("paramAsBool", &PRDNCMessage::paramAsBool)
        .exposed("dncNotificationName", &PRDNCMessage::dncNotificationName);
}
