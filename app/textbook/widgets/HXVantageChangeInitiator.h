#pragma once
// Who starts a change of vantage (a notification's object): it names the
// document navigator of its book. A navigator may also post as itself.

#include "platform/core/OBObject.h"

class OBRegistry;

inline constexpr const char* HXVantageChangeInitiatorProtocol = "HXVantageChangeInitiator";

class HXVantageChangeInitiator {
public:
    virtual ~HXVantageChangeInitiator() = default;
    virtual OBObject* documentNavigator() = 0;  // "documentNavigator": an HXDocumentNavigator
};

void hxRegisterVantageChangeInitiatorProtocol(OBRegistry& r);
