#pragma once
// The engine's number formatter: the platform's formatter with the currency
// display names the store and glossary screens show.

#include "platform/core/OBNumberFormatter.h"

#include <string>
#include <string_view>

class OBRegistry;

class RVUNumberFormatter : public OBObject {
public:
    static Ref<RVUNumberFormatter> make() { return adopt(new RVUNumberFormatter()); }

    // "displayNameForCurrencyCode:": the current locale's name of an ISO 4217 code
    // ("US Dollar"); the code itself when it is not three letters or no name is known.
    static std::string displayNameForCurrencyCode(const std::string& code);

    const Ref<OBNumberFormatter>& formatter() const noexcept { return _formatter; }
    std::string stringFromNumber(const OBValue& number) const { return _formatter->stringFromNumber(number); }

    static void obRegister(OBRegistry&);

private:
    RVUNumberFormatter() : _formatter(OBNumberFormatter::make()) {}
    Ref<OBNumberFormatter> _formatter;
};
