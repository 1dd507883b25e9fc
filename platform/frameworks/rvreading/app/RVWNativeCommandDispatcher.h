#pragma once
// Who takes the requests a widget page sends the app that no lifecycle handler answers: the whole query of the
// request, keys and values decoded.

#include "platform/core/OBValue.h"

class RVWNativeCommandDispatcher {
public:
    virtual ~RVWNativeCommandDispatcher() = default;
    // "shouldDispatchRequestToNativeCode:"
    virtual void shouldDispatchRequestToNativeCode(const OBDictionary& query) = 0;
};
