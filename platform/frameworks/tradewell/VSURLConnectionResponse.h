#pragma once
// The answer of a store request the daemon made for a client: its address, its
// status, its header fields, its body and its page's metrics event. Travels as
// {"URL", "statusCode", "allHeaderFields", "body", "metricsPageEvent"}.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSMetricsPageEvent.h"

#include <string>

class OBRegistry;

class VSURLConnectionResponse : public OBObject {
public:
    // Null for an encoding without an integer status.
    static Ref<VSURLConnectionResponse> initWithWyreEncoding(const OBValue& encoding);
    static Ref<VSURLConnectionResponse> make(std::string URL, int64_t statusCode, OBDictionary allHeaderFields, OBData bodyData,
                                             Ref<VSMetricsPageEvent> metricsPageEvent = nullptr);
    OBValue copyWyreEncoding() const;

    const std::string& URL() const noexcept { return _URL; }
    VSMetricsPageEvent* metricsPageEvent() const noexcept { return _metricsPageEvent.get(); }

    int64_t statusCode() const noexcept { return _statusCode; }
    const OBDictionary& allHeaderFields() const noexcept { return _allHeaderFields; }
    const OBData& bodyData() const noexcept { return _bodyData; }

    static void obRegister(OBRegistry&);

private:
    VSURLConnectionResponse() = default;
    std::string _URL;
    int64_t _statusCode = 0;
    OBDictionary _allHeaderFields;
    OBData _bodyData;
    Ref<VSMetricsPageEvent> _metricsPageEvent;
};
