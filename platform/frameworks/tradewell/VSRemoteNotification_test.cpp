/*
 * Builds push messages by hand and checks what the typed getters make of them. One test reads a
 * well-formed message and then a row of odd ones, where a wrong kind has to read as none and not
 * fail. The other sends a message through its encoding and checks that empty or non-dictionary
 * input makes no message.
 */
#include "platform/frameworks/tradewell/VSRemoteNotification.h"

#include <gtest/gtest.h>

namespace {
// Gives the braced entries a type. The key constants are string views, which do not turn into
// std::string by themselves, so callers convert each one.
OBDictionary message(std::initializer_list<std::pair<const std::string, OBValue>> entries) { return OBDictionary(entries); }
}  // namespace

TEST(VSRemoteNotification, ReadsTypedValuesAndValuesOfTheWrongKindAsNone) {
    Ref<VSRemoteNotification> note = VSRemoteNotification::initWithNotificationUserInfo(message({
        {std::string(VSRemoteNotificationKeyClientIdentifier), OBValue("com.orivane.Folians")},
        {std::string(VSRemoteNotificationKeyAccountIdentifier), OBValue(int64_t(900001))},
        {std::string(VSRemoteNotificationKeyActionType), OBValue(int64_t(7))},
        {std::string(VSRemoteNotificationKeyDownloadKinds), OBValue::array({OBValue("ebook"), OBValue(int64_t(3)), OBValue("song")})},
        {std::string(VSRemoteNotificationKeyBadgeValue), OBValue(int64_t(4))},
        {std::string(VSRemoteNotificationKeyAlertBody), OBValue("A new chapter")},
    }));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->clientIdentifier(), "com.orivane.Folians");
    EXPECT_EQ(note->accountIdentifier(), 900001u);
    EXPECT_EQ(note->actionType(), 7);
    // The integer 3 between the two strings is dropped, and the order of the others is kept.
    EXPECT_EQ(note->downloadKinds(), (OBArray{OBValue("ebook"), OBValue("song")}));
    EXPECT_EQ(note->badgeValue(), OBValue(int64_t(4)));
    EXPECT_EQ(note->alertBodyString(), "A new chapter");
    // The message has no alert type, and a missing integer reads as 0.
    EXPECT_EQ(note->alertType(), 0);
    // The description names no texts or account.
    EXPECT_EQ(note->description().find("900001"), std::string::npos);
    EXPECT_EQ(note->description().find("chapter"), std::string::npos);

    // "900002" is read as a number. Text with a trailing letter, empty text, a boolean and an
    // array are not, and have to give none instead of 0.
    struct Case {
        OBValue account;
        std::optional<uint64_t> read;
    } cases[] = {
        {OBValue("900002"), 900002u}, {OBValue("9x"), std::nullopt}, {OBValue(""), std::nullopt},
        {OBValue(true), std::nullopt}, {OBValue::array({}), std::nullopt},
    };
    // Every odd message also has an integer as client identifier and an array as badge, so each
    // case has a non-empty dictionary and tests those two getters too.
    for (const Case& c : cases) {
        auto odd = VSRemoteNotification::initWithNotificationUserInfo(message({
            {std::string(VSRemoteNotificationKeyAccountIdentifier), c.account},
            {std::string(VSRemoteNotificationKeyClientIdentifier), OBValue(int64_t(5))},
            {std::string(VSRemoteNotificationKeyBadgeValue), OBValue::array({})},
        }));
        ASSERT_TRUE(odd);
        // Prints the account value on failure, since the cases carry no names.
        EXPECT_EQ(odd->accountIdentifier(), c.read) << c.account.description();
        EXPECT_EQ(odd->clientIdentifier(), "");
        EXPECT_TRUE(odd->badgeValue().isNull());
    }
}

TEST(VSRemoteNotification, TravelsAsItsUserInfoAndAnEmptyOneIsNoMessage) {
    OBDictionary info = message({{std::string(VSRemoteNotificationKeyURLString), OBValue("https://store.example/item")}});
    Ref<VSRemoteNotification> read = VSRemoteNotification::initWithWyreEncoding(
        VSRemoteNotification::initWithNotificationUserInfo(info)->copyWyreEncoding());
    ASSERT_TRUE(read);
    // Wrapped in OBValue to compare the dictionaries whole, so an entry lost or added on the way
    // would show.
    EXPECT_EQ(OBValue(read->notificationUserInfo()), OBValue(info));
    EXPECT_EQ(read->URLString(), "https://store.example/item");
    EXPECT_FALSE(VSRemoteNotification::initWithNotificationUserInfo({}));
    EXPECT_FALSE(VSRemoteNotification::initWithWyreEncoding(OBValue("no")));
}
