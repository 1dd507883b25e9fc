#pragma once
// Numbers as text for people and back, in a locale's way (ICU): integers with
// or without grouping separators, decimals, percentages, currency, spelled-out
// and ordinal numbers. Setting the style resets the digit settings to the
// style's own; a formatter takes a lock per call.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBLocale;
class OBRegistry;

enum OBNumberFormatterStyle : uint64_t {
    OBNumberFormatterNoStyle = 0,  // whole numbers, no grouping: 1234.5 → "1234" (rounded half to even)
    OBNumberFormatterDecimalStyle = 1,
    OBNumberFormatterCurrencyStyle = 2,
    OBNumberFormatterPercentStyle = 3,  // 0.42 → "42%"
    OBNumberFormatterScientificStyle = 4,
    OBNumberFormatterSpellOutStyle = 5,
    OBNumberFormatterOrdinalStyle = 6,
    OBNumberFormatterCurrencyISOCodeStyle = 8,
    OBNumberFormatterCurrencyPluralStyle = 9,
    OBNumberFormatterCurrencyAccountingStyle = 10,
};

enum OBNumberFormatterRoundingMode : uint64_t {
    OBNumberFormatterRoundCeiling = 0,
    OBNumberFormatterRoundFloor = 1,
    OBNumberFormatterRoundDown = 2,
    OBNumberFormatterRoundUp = 3,
    OBNumberFormatterRoundHalfEven = 4,
    OBNumberFormatterRoundHalfDown = 5,
    OBNumberFormatterRoundHalfUp = 6,
};

class OBNumberFormatter : public OBObject {
public:
    static Ref<OBNumberFormatter> make();
    static std::string localizedStringFromNumber_numberStyle(const OBValue& number, OBNumberFormatterStyle style);
    // The same followed by a symbol that belongs to the number (a unit such as "×"); "" for a value
    // that is not a number, so a symbol never stands alone.
    static std::string localizedStringFromNumber_numberStyle_auxiliarySymbolSuffix(const OBValue& number,
                                                                                   OBNumberFormatterStyle style,
                                                                                   std::string_view suffix);

    OBNumberFormatterStyle numberStyle() const;
    void setNumberStyle(OBNumberFormatterStyle style);
    // Null means the current locale, followed as it changes.
    Ref<OBLocale> locale() const;
    void setLocale(Ref<OBLocale> locale);
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);
    uint64_t minimumIntegerDigits() const;
    void setMinimumIntegerDigits(uint64_t digits);
    uint64_t minimumFractionDigits() const;
    void setMinimumFractionDigits(uint64_t digits);
    uint64_t maximumFractionDigits() const;
    void setMaximumFractionDigits(uint64_t digits);
    OBNumberFormatterRoundingMode roundingMode() const;
    void setRoundingMode(OBNumberFormatterRoundingMode mode);
    // ISO 4217 code for the currency styles ("EUR"); the locale's when empty.
    std::string currencyCode() const;
    void setCurrencyCode(std::string_view code);
    std::string groupingSeparator() const;
    std::string decimalSeparator() const;

    // "" for a value that is not a number.
    std::string stringFromNumber(const OBValue& number) const;
    // An integer value when the text is a whole number, else a real; null when it is no number.
    OBValue numberFromString(std::string_view text) const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

    ~OBNumberFormatter() override;
    struct Impl;

private:
    OBNumberFormatter();
    bool prepare() const;  // holds the lock

    OBNumberFormatterStyle _style = OBNumberFormatterNoStyle;
    Ref<OBLocale> _locale;
    std::optional<bool> _grouping;
    std::optional<uint64_t> _minInteger, _minFraction, _maxFraction;
    std::optional<OBNumberFormatterRoundingMode> _rounding;
    std::string _currencyCode;
    std::unique_ptr<Impl> _impl;
    mutable std::mutex _lock;
};
