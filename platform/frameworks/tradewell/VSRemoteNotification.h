#pragma once
// One store push message as the daemon and its clients see it: the message's
// user-info dictionary and typed reads of its keys. A client collects the
// messages kept for it in this form; it travels as the user info itself.
// The user info is outside data: a value of the wrong kind reads as none.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

// Keys of a store push message's user info.
inline constexpr std::string_view VSRemoteNotificationKeyAccountIdentifier = "VSRemoteNotificationKeyAccountIdentifier";
inline constexpr std::string_view VSRemoteNotificationKeyClientIdentifier = "VSRemoteNotificationKeyClientIdentifier";
inline constexpr std::string_view VSRemoteNotificationKeyAlertType = "VSRemoteNotificationKeyAlertType";
inline constexpr std::string_view VSRemoteNotificationKeyNotificationClass = "VSRemoteNotificationKeyNotificationClass";
inline constexpr std::string_view VSRemoteNotificationKeyURLString = "VSRemoteNotificationKeyURLString";
inline constexpr std::string_view VSRemoteNotificationKeyDownloadKinds = "VSRemoteNotificationKeyDownloadKinds";
inline constexpr std::string_view VSRemoteNotificationKeyAccountCredit = "VSRemoteNotificationKeyAccountCredit";
inline constexpr std::string_view VSRemoteNotificationKeyDelayedGotoIdentifier = "VSRemoteNotificationKeyDelayedGotoIdentifier";
inline constexpr std::string_view VSRemoteNotificationKeyActionType = "VSRemoteNotificationKeyActionType";
inline constexpr std::string_view VSRemoteNotificationKeyAlertBody = "VSRemoteNotificationKeyAlertBody";
inline constexpr std::string_view VSRemoteNotificationKeyAlertTitle = "VSRemoteNotificationKeyAlertTitle";
inline constexpr std::string_view VSRemoteNotificationKeyAlertOK = "VSRemoteNotificationKeyAlertOK";
inline constexpr std::string_view VSRemoteNotificationKeyAlertCancel = "VSRemoteNotificationKeyAlertCancel";
inline constexpr std::string_view VSRemoteNotificationKeyBadgeValue = "VSRemoteNotificationKeyBadgeValue";
inline constexpr std::string_view VSRemoteNotificationKeySoundFileName = "VSRemoteNotificationKeySoundFileName";

// Posted system-wide when messages wait for a push client.
inline constexpr std::string_view kVSNotificationReceivedPushNotification = "kVSNotificationReceivedPushNotification";
// The launch option that tells a push client its messages wait.
inline constexpr std::string_view VSApplicationLaunchOptionsHasRemoteNotificationsKey = "VSApplicationLaunchOptionsHasRemoteNotificationsKey";

class VSRemoteNotification : public OBObject {
public:
    // Null for an empty user info: it carries no message.
    static Ref<VSRemoteNotification> initWithNotificationUserInfo(OBDictionary userInfo);
    // Null unless the encoding is a non-empty dictionary.
    static Ref<VSRemoteNotification> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const { return OBValue(_userInfo); }

    const OBDictionary& notificationUserInfo() const noexcept { return _userInfo; }
    OBValue valueForUserInfoKey(std::string_view key) const { return _userInfo[key]; }

    std::string clientIdentifier() const { return stringForKey(VSRemoteNotificationKeyClientIdentifier); }
    // A number (an integer, or a string of digits as some senders write it); none otherwise.
    std::optional<uint64_t> accountIdentifier() const;
    int64_t alertType() const { return integerForKey(VSRemoteNotificationKeyAlertType); }
    int64_t notificationClass() const { return integerForKey(VSRemoteNotificationKeyNotificationClass); }
    int64_t actionType() const { return integerForKey(VSRemoteNotificationKeyActionType); }
    std::string URLString() const { return stringForKey(VSRemoteNotificationKeyURLString); }
    // The download kinds named by strings; other entries are left out.
    OBArray downloadKinds() const;
    std::string accountCredit() const { return stringForKey(VSRemoteNotificationKeyAccountCredit); }
    std::string delayedGotoIdentifier() const { return stringForKey(VSRemoteNotificationKeyDelayedGotoIdentifier); }
    std::string alertBodyString() const { return stringForKey(VSRemoteNotificationKeyAlertBody); }
    std::string alertTitleString() const { return stringForKey(VSRemoteNotificationKeyAlertTitle); }
    std::string alertOKString() const { return stringForKey(VSRemoteNotificationKeyAlertOK); }
    std::string alertCancelString() const { return stringForKey(VSRemoteNotificationKeyAlertCancel); }
    // A string or a number, as the sender gave it; none otherwise.
    OBValue badgeValue() const;
    std::string soundFileName() const { return stringForKey(VSRemoteNotificationKeySoundFileName); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit VSRemoteNotification(OBDictionary userInfo) : _userInfo(std::move(userInfo)) {}
    std::string stringForKey(std::string_view key) const;
    int64_t integerForKey(std::string_view key) const;

    OBDictionary _userInfo;
};
