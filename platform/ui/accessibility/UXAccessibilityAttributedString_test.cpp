/*
 * Checks that attributes set over character ranges can be read back by index, that joining two
 * strings shifts those ranges, and that values reduce to plain text. The first test mixes sends by
 * selector with direct calls on one object, so it also shows that both routes reach the same
 * state. The second posts an attributed string as an announcement and reads it back from what the
 * fixture recorded.
 */
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

TEST_F(UXAccessibilityTest, AttributedStringKeysOverRangesThroughTheRuntime) {
    Ref<UXAccessibilityAttributedString> s = UXAccessibilityAttributedString::make("Bonjour, said Ann");
    // Sent by name, as the app's categories do.
    obSend<void>(s.get(), obSel("setAttribute:forKey:withRange:"), OBValue(std::string("fr")),
                 std::string(UXAccessibilityTokenLanguage), OBMakeRange(0, 7));
    // The text has 17 characters and "said Ann" starts at 9, so 9 + 8 = 17 ends exactly at the
    // length: the longest range allowed from there.
    s->setAttribute(OBValue(true), std::string(UXAccessibilityTokenLowPitch), OBMakeRange(9, 8));
    EXPECT_EQ(s->attributeAtIndex(std::string(UXAccessibilityTokenLanguage), 3).string(), "fr");
    // The range (0, 7) covers indexes 0 to 6; index 7 is the comma, the first one outside it.
    EXPECT_TRUE(s->attributeAtIndex(std::string(UXAccessibilityTokenLanguage), 7).isNull());
    EXPECT_TRUE(s->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 16).boolValue());
    EXPECT_EQ(obSend<int64_t>(s.get(), obSel("length")), 17);
    EXPECT_EQ(obSend<std::string>(s.get(), obSel("string")), "Bonjour, said Ann");
    auto underlying = obSend<Ref<GFAttributedString>>(s.get(), obSel("attributedString"));
    ASSERT_TRUE(underlying);
    // The same pointer is expected, not an equal copy: the selector and the accessor hand out one
    // underlying string.
    EXPECT_EQ(underlying.get(), s->attributedString());

    // A null value clears the key; a range past the end raises and changes nothing.
    s->setAttribute(OBValue(), std::string(UXAccessibilityTokenLowPitch), OBMakeRange(9, 8));
    EXPECT_TRUE(s->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 10).isNull());
    // 10 + 8 = 18, one more than the length, although the start itself is inside the text.
    EXPECT_THROW(s->setAttribute(OBValue(true), std::string(UXAccessibilityTokenSpelling), OBMakeRange(10, 8)),
                 OBException);
    EXPECT_THROW(s->setAttribute(OBValue(true), std::string(UXAccessibilityTokenSpelling),
                                 OBMakeRange(OBNotFound, 2)),
                 OBException);
    // Index 12 lies inside the refused range (10, 8), so a write that was cut short by the
    // exception would show here.
    EXPECT_TRUE(s->attributeAtIndex(std::string(UXAccessibilityTokenSpelling), 12).isNull());
}

TEST_F(UXAccessibilityTest, AttributedStringsJoinAndSpeakAsPlainText) {
    Ref<UXAccessibilityAttributedString> status = UXAccessibilityAttributedString::make("Page 3 of 9");
    Ref<UXAccessibilityAttributedString> summary = UXAccessibilityAttributedString::make("Chapter 2");
    summary->setAttribute(OBValue(true), std::string(UXAccessibilityTokenLowPitch), OBMakeRange(0, 9));

    Ref<UXAccessibilityAttributedString> both = UXAccessibilityAttributedString::joined(*status, *summary);
    EXPECT_EQ(both->string(), "Page 3 of 9, Chapter 2");
    // "Page 3 of 9" fills indexes 0 to 10 and the separator 11 and 12, so the summary starts at
    // 13. Index 10 is the last character of the left side, which had no low pitch.
    EXPECT_TRUE(both->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 10).isNull());
    EXPECT_TRUE(both->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 13).boolValue());
    // The summary's range (0, 9) has become 13 to 21, and 21 is the last index of the joined text.
    EXPECT_TRUE(both->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 21).boolValue());
    // An empty left side adds no separator; the inputs stay as they were.
    EXPECT_EQ(UXAccessibilityAttributedString::joined(*UXAccessibilityAttributedString::make(), *summary)->string(),
              "Chapter 2");
    EXPECT_EQ(status->string(), "Page 3 of 9");

    // A polite announcement reaches observers as posted; its words read plain.
    record();
    Ref<UXAccessibilityAttributedString> word = UXAccessibilityAttributedString::make("tiger");
    word->setAttribute(OBValue(true), std::string(UXAccessibilityTokenPoliteAnnouncement), OBMakeRange(0, 5));
    UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(word));
    ASSERT_EQ(heard.size(), 1u);
    // The observer gets the very object that was posted, so its attributes are still there to be
    // read.
    EXPECT_EQ(heard[0].argument.objectAs<UXAccessibilityAttributedString>().get(), word.get());
    EXPECT_EQ(UXAccessibilityAttributedString::plainText(heard[0].argument), "tiger");
    // Plain strings and both kinds of attributed string give their text; a number gives an empty
    // string, not its digits.
    EXPECT_EQ(UXAccessibilityAttributedString::plainText(OBValue(std::string("plain"))), "plain");
    EXPECT_EQ(UXAccessibilityAttributedString::plainText(OBValue(GFAttributedString::make("gf"))), "gf");
    EXPECT_EQ(UXAccessibilityAttributedString::plainText(OBValue(int64_t(4))), "");
}
