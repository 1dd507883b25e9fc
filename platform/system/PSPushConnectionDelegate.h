#pragma once
// What a push connection tells its delegate, on the run loop it is scheduled
// on. Both messages are optional.

#include "platform/core/OBValue.h"

#include <string>

class PSPushConnection;

class PSPushConnectionDelegate {
public:
    virtual ~PSPushConnectionDelegate() = default;
    // "connection:didReceivePublicToken:"
    virtual void connection_didReceivePublicToken(PSPushConnection*, const OBData&) {}
    // "connection:didReceiveMessageForTopic:userInfo:"
    virtual void connection_didReceiveMessageForTopic_userInfo(PSPushConnection*, const std::string&, const OBDictionary&) {}
};
