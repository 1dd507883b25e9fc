/*
 * Turns numbers into text in a locale's way and back through one ICU formatter, built on demand
 * and cached behind the object's lock. The setters record a value and drop the built formatter;
 * the next call that needs ICU goes through prepare(), which builds one from the style and lays
 * the recorded settings over it. prepare() takes no lock itself, so its caller must hold _lock and
 * must not touch the format when it returns false. Choosing a style wipes the digit, grouping and
 * rounding settings, so set those after it.
 */
#include "platform/core/OBNumberFormatter.h"

#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRuntime.h"

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>
#include <unicode/rbnf.h>

#include <cmath>

struct OBNumberFormatter::Impl {
    // Null means a setting changed or nothing has been built yet; prepare() then builds anew.
    std::unique_ptr<icu::NumberFormat> format;
    // Identifier the format was built for, compared on each prepare() so that a change of the
    // current locale is noticed.
    std::string builtLocale;
};

namespace {

std::unique_ptr<icu::NumberFormat> create(OBNumberFormatterStyle style, const icu::Locale& locale, UErrorCode& status) {
    switch (style) {
        // Spelled-out and ordinal text come from ICU's rule-based class, which is not a
        // DecimalFormat; symbol() therefore yields "" for these two styles.
        case OBNumberFormatterSpellOutStyle: return std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, locale, status);
        case OBNumberFormatterOrdinalStyle: return std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_ORDINAL, locale, status);
        default: break;
    }
    // Also the base for the plain style, for the decimal style and for a value outside the enum.
    UNumberFormatStyle icu = UNUM_DECIMAL;
    switch (style) {
        case OBNumberFormatterCurrencyStyle: icu = UNUM_CURRENCY; break;
        case OBNumberFormatterPercentStyle: icu = UNUM_PERCENT; break;
        case OBNumberFormatterScientificStyle: icu = UNUM_SCIENTIFIC; break;
        case OBNumberFormatterCurrencyISOCodeStyle: icu = UNUM_CURRENCY_ISO; break;
        case OBNumberFormatterCurrencyPluralStyle: icu = UNUM_CURRENCY_PLURAL; break;
        case OBNumberFormatterCurrencyAccountingStyle: icu = UNUM_CURRENCY_ACCOUNTING; break;
        default: break;
    }
    std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(locale, icu, status));
    // The plain style is the decimal one with grouping and fraction digits taken away, so 1234567
    // gives "1234567" and 2.5 gives "2".
    if (f && style == OBNumberFormatterNoStyle) {
        f->setGroupingUsed(false);
        f->setMaximumFractionDigits(0);
    }
    return f;
}

// An unlisted value falls back to half-even, the same mode roundingMode() reports when no
// formatter can be built.
icu::NumberFormat::ERoundingMode icuRounding(OBNumberFormatterRoundingMode m) {
    switch (m) {
        case OBNumberFormatterRoundCeiling: return icu::NumberFormat::kRoundCeiling;
        case OBNumberFormatterRoundFloor: return icu::NumberFormat::kRoundFloor;
        case OBNumberFormatterRoundDown: return icu::NumberFormat::kRoundDown;
        case OBNumberFormatterRoundUp: return icu::NumberFormat::kRoundUp;
        case OBNumberFormatterRoundHalfDown: return icu::NumberFormat::kRoundHalfDown;
        case OBNumberFormatterRoundHalfUp: return icu::NumberFormat::kRoundHalfUp;
        default: return icu::NumberFormat::kRoundHalfEven;
    }
}

// Inverse of icuRounding() for the modes listed; another ICU mode reads as half-even.
OBNumberFormatterRoundingMode fromICU(icu::NumberFormat::ERoundingMode m) {
    switch (m) {
        case icu::NumberFormat::kRoundCeiling: return OBNumberFormatterRoundCeiling;
        case icu::NumberFormat::kRoundFloor: return OBNumberFormatterRoundFloor;
        case icu::NumberFormat::kRoundDown: return OBNumberFormatterRoundDown;
        case icu::NumberFormat::kRoundUp: return OBNumberFormatterRoundUp;
        case icu::NumberFormat::kRoundHalfDown: return OBNumberFormatterRoundHalfDown;
        case icu::NumberFormat::kRoundHalfUp: return OBNumberFormatterRoundHalfUp;
        default: return OBNumberFormatterRoundHalfEven;
    }
}

std::string symbol(const icu::NumberFormat* f, icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
    // The cast gives null for a rule-based format, which has no decimal symbols to read through
    // this interface.
    auto* d = dynamic_cast<const icu::DecimalFormat*>(f);
    return d ? obFromICU(d->getDecimalFormatSymbols()->getSymbol(which)) : "";
}

}  // namespace

OBNumberFormatter::OBNumberFormatter() : _impl(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
OBNumberFormatter::~OBNumberFormatter() = default;

// The constructor is private, so the make<T>() template cannot call it; adopt() takes over the new
// object's first reference without retaining again.
Ref<OBNumberFormatter> OBNumberFormatter::make() { return adopt(new OBNumberFormatter()); }

std::string OBNumberFormatter::localizedStringFromNumber_numberStyle(const OBValue& number, OBNumberFormatterStyle style) {
    // A fresh formatter has no locale of its own, so each call uses the locale current at that
    // moment.
    Ref<OBNumberFormatter> f = make();
    f->setNumberStyle(style);
    return f->stringFromNumber(number);
}

std::string OBNumberFormatter::localizedStringFromNumber_numberStyle_auxiliarySymbolSuffix(const OBValue& number,
                                                                                         OBNumberFormatterStyle style,
                                                                                         std::string_view suffix) {
    std::string text = localizedStringFromNumber_numberStyle(number, style);
    // Empty text covers both a value that is no number and a failed format.
    if (!text.empty()) text += suffix;
    return text;
}

bool OBNumberFormatter::prepare() const {
    // Read on every call when no locale is set, which is how the formatter follows the current
    // one.
    std::string localeId = _locale ? _locale->localeIdentifier() : OBLocale::currentLocaleIdentifier();
    if (_impl->format && _impl->builtLocale == localeId) return true;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> f = create(_style, icu::Locale::createCanonical(localeId.c_str()), status);
    // Nothing is stored on failure, so the next call tries again.
    if (U_FAILURE(status) || !f) return false;
    if (!_currencyCode.empty()) f->setCurrency(obICUString(_currencyCode).getTerminatedBuffer(), status);
    // Only settings given explicitly are applied; the others keep what the style and locale chose.
    if (_grouping) f->setGroupingUsed(*_grouping);
    if (_minInteger) f->setMinimumIntegerDigits(int32_t(*_minInteger));
    if (_minFraction) f->setMinimumFractionDigits(int32_t(*_minFraction));
    // Applied after the minimum, since ICU moves one limit when the other crosses it. A minimum of
    // 5 alone lifts the decimal style's maximum of 3 to 5, while an explicit maximum set here has
    // the last word.
    if (_maxFraction) f->setMaximumFractionDigits(int32_t(*_maxFraction));
    if (_rounding) f->setRoundingMode(icuRounding(*_rounding));
    _impl->format = std::move(f);
    _impl->builtLocale = localeId;
    return true;
}

// Makes a locked getter and setter for an optional field. The getter returns an explicit value
// without building anything, else asks the built format through the ICU method named by read, or
// gives zero or false if there is none. The setter drops the format, without which the old digits
// would stay in use.
#define OB_NUMBER_SETTING(Type, getter, setter, field, read)  \
    Type OBNumberFormatter::getter() const {                  \
        std::lock_guard lock(_lock);                          \
        if (field) return *field;                             \
        return prepare() ? Type(_impl->format->read()) : Type{}; \
    }                                                         \
    void OBNumberFormatter::setter(Type value) {              \
        std::lock_guard lock(_lock);                          \
        field = value;                                        \
        _impl->format.reset();                                \
    }

OB_NUMBER_SETTING(bool, usesGroupingSeparator, setUsesGroupingSeparator, _grouping, isGroupingUsed)
OB_NUMBER_SETTING(uint64_t, minimumIntegerDigits, setMinimumIntegerDigits, _minInteger, getMinimumIntegerDigits)
OB_NUMBER_SETTING(uint64_t, minimumFractionDigits, setMinimumFractionDigits, _minFraction, getMinimumFractionDigits)
OB_NUMBER_SETTING(uint64_t, maximumFractionDigits, setMaximumFractionDigits, _maxFraction, getMaximumFractionDigits)

#undef OB_NUMBER_SETTING

OBNumberFormatterRoundingMode OBNumberFormatter::roundingMode() const {
    std::lock_guard lock(_lock);
    if (_rounding) return *_rounding;
    return prepare() ? fromICU(_impl->format->getRoundingMode()) : OBNumberFormatterRoundHalfEven;
}

void OBNumberFormatter::setRoundingMode(OBNumberFormatterRoundingMode mode) {
    std::lock_guard lock(_lock);
    _rounding = mode;
    _impl->format.reset();
}

OBNumberFormatterStyle OBNumberFormatter::numberStyle() const {
    std::lock_guard lock(_lock);
    return _style;
}

// The locale and currency code survive a change of style. Setting the same style again still
// clears the other settings, which makes it a way back to the style's defaults.
void OBNumberFormatter::setNumberStyle(OBNumberFormatterStyle style) {
    std::lock_guard lock(_lock);
    _style = style;
    _grouping.reset();
    _minInteger.reset();
    _minFraction.reset();
    _maxFraction.reset();
    _rounding.reset();
    _impl->format.reset();
}

Ref<OBLocale> OBNumberFormatter::locale() const {
    std::lock_guard lock(_lock);
    return _locale ? _locale : OBLocale::currentLocale();
}

void OBNumberFormatter::setLocale(Ref<OBLocale> locale) {
    std::lock_guard lock(_lock);
    _locale = std::move(locale);
    _impl->format.reset();
}

std::string OBNumberFormatter::currencyCode() const {
    std::lock_guard lock(_lock);
    // An explicit code is returned without building a formatter; if building fails, the same
    // return hands back the empty code.
    if (!_currencyCode.empty() || !prepare()) return _currencyCode;
    return obFromICU(icu::UnicodeString(_impl->format->getCurrency()));
}

void OBNumberFormatter::setCurrencyCode(std::string_view code) {
    std::lock_guard lock(_lock);
    _currencyCode = std::string(code);
    _impl->format.reset();
}

std::string OBNumberFormatter::groupingSeparator() const {
    std::lock_guard lock(_lock);
    return prepare() ? symbol(_impl->format.get(), icu::DecimalFormatSymbols::kGroupingSeparatorSymbol) : "";
}

std::string OBNumberFormatter::decimalSeparator() const {
    std::lock_guard lock(_lock);
    return prepare() ? symbol(_impl->format.get(), icu::DecimalFormatSymbols::kDecimalSeparatorSymbol) : "";
}

std::string OBNumberFormatter::stringFromNumber(const OBValue& number) const {
    if (!number.isNumber()) return "";
    std::lock_guard lock(_lock);
    if (!prepare()) return "";
    UErrorCode status = U_ZERO_ERROR;
    icu::Formattable value;
    // Formattable has no unsigned 64-bit form, so a value above INT64_MAX is passed as decimal
    // text. Cast to int64_t, 18446744073709551615 would turn into -1; as a double it would lose
    // its last digits.
    if (number.isReal()) value = icu::Formattable(number.doubleValue());
    else if (number.isUnsigned() && number.unsignedLongLongValue() > uint64_t(INT64_MAX))
        value = icu::Formattable(icu::StringPiece(std::to_string(number.unsignedLongLongValue())), status);
    else value = icu::Formattable(int64_t(number.longLongValue()));
    icu::UnicodeString out;
    // ICU does nothing when status already holds a failure, so the single check below covers the
    // conversion above as well.
    _impl->format->format(value, out, status);
    return U_SUCCESS(status) ? obFromICU(out) : "";
}

OBValue OBNumberFormatter::numberFromString(std::string_view text) const {
    std::lock_guard lock(_lock);
    if (!prepare()) return OBValue();
    icu::UnicodeString s = obICUString(text);
    icu::Formattable value;
    icu::ParsePosition pos(0);
    _impl->format->parse(s, value, pos);
    // The whole text must be consumed: "12abc" stops at index 2 of 5 and gives null. Empty text
    // needs its own test because index 0 equals its length.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != s.length() || s.isEmpty()) return OBValue();
    UErrorCode status = U_ZERO_ERROR;
    if (value.getType() == icu::Formattable::kLong || value.getType() == icu::Formattable::kInt64)
        return OBValue(int64_t(value.getInt64(status)));
    double d = value.getDouble(status);
    if (U_FAILURE(status)) return OBValue();
    // A whole double becomes an integer value, so 3.0 gives 3. The bound lies just below 2^53, up
    // to which doubles hold whole numbers exactly; larger ones, infinities and NaN stay real.
    if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return OBValue(int64_t(d));
    return OBValue(d);
}

std::string OBNumberFormatter::description() const {
    // Both getters take the lock themselves, and std::mutex is not recursive, so this method must
    // not hold it.
    return "<OBNumberFormatter: style " + std::to_string(numberStyle()) + " " + locale()->localeIdentifier() + ">";
}

OB_REGISTERS(OBNumberFormatter);

void OBNumberFormatter::obRegister(OBRegistry& r) {
    // The properties use the same locked accessors as C++ callers, so a change made through them
    // drops the built format too.
    r.def<OBNumberFormatter, OBObject>("OBNumberFormatter")
        .property("numberStyle", &OBNumberFormatter::numberStyle, &OBNumberFormatter::setNumberStyle)
        .property("locale", &OBNumberFormatter::locale, &OBNumberFormatter::setLocale)
        .property("usesGroupingSeparator", &OBNumberFormatter::usesGroupingSeparator, &OBNumberFormatter::setUsesGroupingSeparator)
        .property("minimumFractionDigits", &OBNumberFormatter::minimumFractionDigits, &OBNumberFormatter::setMinimumFractionDigits)
        .property("maximumFractionDigits", &OBNumberFormatter::maximumFractionDigits, &OBNumberFormatter::setMaximumFractionDigits)
        .exposed("stringFromNumber:", &OBNumberFormatter::stringFromNumber)
        .exposed("numberFromString:", &OBNumberFormatter::numberFromString)
        .classMethod("localizedStringFromNumber:numberStyle:", &OBNumberFormatter::localizedStringFromNumber_numberStyle)
        .classMethod("localizedStringFromNumber:numberStyle:auxiliarySymbolSuffix:",
                     &OBNumberFormatter::localizedStringFromNumber_numberStyle_auxiliarySymbolSuffix);
}
