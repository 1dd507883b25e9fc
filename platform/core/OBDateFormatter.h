#pragma once
// Dates as text and back (ICU). A formatter either has a fixed format
// ("yyyy-MM-dd'T'HH:mm:ssZ", ICU pattern syntax) or date and time styles that
// the locale turns into one; with relative formatting, the styles name today
// and yesterday with the locale's words. Parsing takes the whole string.
//
// Formatters are costly to make: keep one per thread with
// formatterForCurrentThread (callers may rely on a thread's formatter never
// being used by another thread). A formatter takes a lock per call, so sharing
// one is safe, but changing a shared one changes it for everybody.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBLocale;
class OBRegistry;
class OBTimeZone;

enum OBDateFormatterStyle : uint64_t {
    OBDateFormatterNoStyle = 0,
    OBDateFormatterShortStyle = 1,
    OBDateFormatterMediumStyle = 2,
    OBDateFormatterLongStyle = 3,
    OBDateFormatterFullStyle = 4,
};

class OBDateFormatter : public OBObject {
public:
    static Ref<OBDateFormatter> make();

    // The formatter this thread keeps under the key, made and configured on its first use.
    static Ref<OBDateFormatter> formatterForCurrentThread(std::string_view key,
                                                         const std::function<void(OBDateFormatter&)>& configure);
    // This thread's formatter for a fixed, machine-readable format: locale
    // "en_US_POSIX", the Gregorian calendar and GMT unless another zone is named.
    static Ref<OBDateFormatter> posixFormatterForCurrentThread(std::string_view format, const OBTimeZone* zone = nullptr);

    static std::string localizedStringFromDate_dateStyle_timeStyle(OBDate date, OBDateFormatterStyle dateStyle,
                                                                   OBDateFormatterStyle timeStyle);
    // The locale's best format for a template of fields ("yMMMd" → "MMM d, y" in en_US); none for a bad template.
    static std::optional<std::string> dateFormatFromTemplate_options_locale(std::string_view tmpl, uint64_t options,
                                                                           const OBLocale* locale);

    // The fixed format, or the one the styles make.
    std::string dateFormat() const;
    void setDateFormat(std::string_view format);
    void setLocalizedDateFormatFromTemplate(std::string_view tmpl);
    OBDateFormatterStyle dateStyle() const;
    void setDateStyle(OBDateFormatterStyle style);
    OBDateFormatterStyle timeStyle() const;
    void setTimeStyle(OBDateFormatterStyle style);
    bool doesRelativeDateFormatting() const;
    void setDoesRelativeDateFormatting(bool relative);
    // Null means the current locale (and the default time zone), followed as they change.
    Ref<OBLocale> locale() const;
    void setLocale(Ref<OBLocale> locale);
    Ref<OBTimeZone> timeZone() const;
    void setTimeZone(Ref<OBTimeZone> zone);
    // Lenient parsing guesses (February 30 becomes March 2); off by default.
    bool isLenient() const;
    void setLenient(bool lenient);

    // "" when the formatter has neither a format nor a style.
    std::string stringFromDate(OBDate date) const;
    std::optional<OBDate> dateFromString(std::string_view text) const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

    ~OBDateFormatter() override;
    struct Impl;

private:
    OBDateFormatter();
    void invalidate();  // holds the lock
    // A setting read, or changed (which drops the ICU formatter), under the lock.
    template <class T>
    T read(const T& field) const;
    template <class T>
    void change(T& field, T value, std::optional<bool> usesStyles = std::nullopt);
    bool prepare() const;  // builds the ICU formatter when needed; holds the lock

    std::string _format;
    bool _usesStyles = false;
    OBDateFormatterStyle _dateStyle = OBDateFormatterNoStyle;
    OBDateFormatterStyle _timeStyle = OBDateFormatterNoStyle;
    bool _relative = false;
    bool _lenient = false;
    Ref<OBLocale> _locale;
    Ref<OBTimeZone> _zone;
    std::unique_ptr<Impl> _impl;
    mutable std::mutex _lock;
};
