#pragma once
// The answer of a store request the daemon made for a client: its status, its
// header fields and its body. Travels as {"statusCode", "allHeaderFields", "body"}.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBRegistry;

class VSURLConnectionResponse : public OBObject {
public:
    // Null for an encoding without an integer status.
    static Ref<VSURLConnectionResponse> initWithWyreEncoding(const OBValue& encoding);

    int64_t statusCode() const noexcept { return _statusCode; }
    const OBDictionary& allHeaderFields() const noexcept { return _allHeaderFields; }
    const OBData& bodyData() const noexcept { return _bodyData; }

    static void obRegister(OBRegistry&);

private:
    VSURLConnectionResponse() = default;
    int64_t _statusCode = 0;
    OBDictionary _allHeaderFields;
    OBData _bodyData;
};
