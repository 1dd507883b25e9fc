#pragma once
// A telephone number in its international (E.164) form, made from the digits
// a user or a server gives and the country they are dialled in.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry;

class PSPhoneNumber : public OBObject {
public:
    // Null when the digits do not make a valid number of that country (an ISO country code,
    // "US", "GB"; ignored when the digits start with "+"). Input past 64 bytes is refused.
    static Ref<PSPhoneNumber> phoneNumberWithDigits_countryCode(std::string_view digits, std::string_view countryCode);

    const std::string& unformattedInternationalStringValue() const { return _e164; }

    static void obRegister(OBRegistry&);

private:
    explicit PSPhoneNumber(std::string e164) : _e164(std::move(e164)) {}
    std::string _e164;
};
