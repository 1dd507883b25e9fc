#pragma once
// A system alert the store shows the user: the alert's dictionary (header,
// message, button titles, the default button's tag) and its option flags. The
// user notification centre shows it and answers with the response flags
// (0 default, 1 alternate, 2 other, 3 cancelled or timed out).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/system/PSUserAlert.h"

#include <cstdint>
#include <string_view>

class OBRegistry;

// The platform's alert keys; the default button's tag 1 marks it the preferred one.
inline constexpr std::string_view kVIUserNotificationHeaderKey = PSUserAlertHeaderKey;
inline constexpr std::string_view kVIUserNotificationMessageKey = PSUserAlertMessageKey;
inline constexpr std::string_view kVIUserNotificationDefaultButtonTitleKey = PSUserAlertDefaultButtonTitleKey;
inline constexpr std::string_view kVIUserNotificationAlternateButtonTitleKey = PSUserAlertAlternateButtonTitleKey;
inline constexpr std::string_view kVIUserNotificationOtherButtonTitleKey = PSUserAlertOtherButtonTitleKey;
inline constexpr std::string_view kVIUserNotificationDefaultButtonTagKey = PSUserAlertDefaultButtonTagKey;
// The options of a plain alert.
inline constexpr int64_t kVIUserNotificationPlainAlertOptions = 3;

enum VIUserNotificationResponse : int64_t {
    VIUserNotificationResponseDefault = 0,
    VIUserNotificationResponseAlternate = 1,
    VIUserNotificationResponseOther = 2,
    VIUserNotificationResponseCancel = 3,
};

class VIUserNotification : public OBObject {
public:
    static Ref<VIUserNotification> initWithDictionary_options(OBDictionary dictionary, int64_t options);

    const OBDictionary& dictionary() const noexcept { return _dictionary; }
    int64_t options() const noexcept { return _options; }
    std::string header() const { return _dictionary[kVIUserNotificationHeaderKey].stringValue(); }
    std::string message() const { return _dictionary[kVIUserNotificationMessageKey].stringValue(); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VIUserNotification() = default;
    OBDictionary _dictionary;
    int64_t _options = 0;
};
