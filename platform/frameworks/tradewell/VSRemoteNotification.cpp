/*
 * Reads typed values out of the user info of a store push message. Both makers end in
 * initWithNotificationUserInfo, so no object exists with an empty dictionary. The getters check a
 * value's kind at the time of reading and leave the dictionary as it came, so encoding passes on
 * even the entries that read as none.
 */
#include "platform/frameworks/tradewell/VSRemoteNotification.h"

#include "platform/core/OBRuntime.h"

#include <charconv>

OB_REGISTERS(VSRemoteNotification);

Ref<VSRemoteNotification> VSRemoteNotification::initWithNotificationUserInfo(OBDictionary userInfo) {
    if (userInfo.empty()) return nullptr;
    return adopt(new VSRemoteNotification(std::move(userInfo)));
}

Ref<VSRemoteNotification> VSRemoteNotification::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    // Goes through the other maker so that an empty dictionary is turned away here as well.
    return initWithNotificationUserInfo(encoding.dictionary());
}

std::string VSRemoteNotification::stringForKey(std::string_view key) const {
    const OBValue& value = _userInfo[key];
    return value.isString() ? value.string() : std::string();
}

// A missing key, a wrong kind and a true zero all read as 0; use valueForUserInfoKey to tell them
// apart.
int64_t VSRemoteNotification::integerForKey(std::string_view key) const {
    const OBValue& value = _userInfo[key];
    return value.isInteger() || value.isReal() ? value.longLongValue() : 0;
}

std::optional<uint64_t> VSRemoteNotification::accountIdentifier() const {
    const OBValue& value = _userInfo[VSRemoteNotificationKeyAccountIdentifier];
    if (value.isInteger()) return value.unsignedLongLongValue();
    if (!value.isString() || value.string().empty()) return std::nullopt;
    const std::string& text = value.string();
    uint64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be used up. "900002" gives 900002, while "9x" parses as 9 but stops at
    // the x and gives none. A number too large for 64 bits sets the error, and a sign is not
    // accepted.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

OBArray VSRemoteNotification::downloadKinds() const {
    OBArray kinds;
    for (const OBValue& kind : _userInfo[VSRemoteNotificationKeyDownloadKinds].array())
        if (kind.isString()) kinds.push_back(kind);
    return kinds;
}

// Keeps the sender's kind, so a caller has to handle a string as well as an integer. Null means
// there is no badge to read.
OBValue VSRemoteNotification::badgeValue() const {
    const OBValue& value = _userInfo[VSRemoteNotificationKeyBadgeValue];
    return value.isString() || value.isInteger() ? value : OBValue();
}

std::string VSRemoteNotification::description() const {
    // Names and counts only: a message may carry an account's identifier and texts meant for one user.
    return "<VSRemoteNotification client=\"" + clientIdentifier() + "\" action=" + std::to_string(actionType()) +
           " keys=" + std::to_string(_userInfo.size()) + ">";
}

void VSRemoteNotification::obRegister(OBRegistry& r) {
    r.def<VSRemoteNotification, OBObject>("VSRemoteNotification")
        .exposed("copyWyreEncoding", &VSRemoteNotification::copyWyreEncoding)
        .exposed("clientIdentifier", &VSRemoteNotification::clientIdentifier)
        .exposed("actionType", &VSRemoteNotification::actionType);
}
