/*
 * Checks the spoken text builder and the range helpers with literal inputs, without a canvas or a
 * laid out storage. The builder tests go through its three steps: choosing characters, replacing
 * U+FFFC, and condensing runs. The last test covers how ranges asked for in storage positions are
 * cut to a rep and converted to and from the rep's own positions.
 */
#include "app/accessibility/engine/text/RVWPSpokenTextBuilder.h"

#include "app/accessibility/engine/text/RVWPAccessibilityTextRanges.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFAttributedString.h"

#include <gtest/gtest.h>

TEST(RVWPSpokenTextBuilder, TheEquivalentIsTakenOnlyAtTheSameLengthWithItsLastReturnALineFeed) {
    struct Case {
        std::u16string plain, equivalent;
        bool has;
        std::u16string spoken;
    };
    const Case cases[] = {
        {u"ab\n", u"ab\r", true, u"ab\n"},   // the carriage return at the end is read as a line feed
        {u"a\u2028b", u"a\nb", true, u"a\nb"},  // equal lengths: the equivalent's characters
        {u"a\uFFFCb", u"ab", true, u"a\uFFFCb"},  // the lengths differ: the plain text
        {u"ab", u"", false, u"ab"},          // no equivalent
        {u"", u"", true, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RVWPSpokenTextBuilder::chooseCharacters(c.plain, c.equivalent, c.has), c.spoken) << obUTF8String(c.plain);
}

TEST(RVWPSpokenTextBuilder, ObjectsAreSpokenBetweenBlanksOrOfferedAsTokensAtTheNextCharacter) {
    Ref<OBObject> chart = adopt(new OBObject());
    // Gives the same object for whatever index is asked, so these cases depend only on where the
    // U+FFFC stands in the text.
    auto resolveAs = [&](RVWPSpokenObject object) { return [object](uint64_t) { return object; }; };
    RVWPSpokenText spoken = RVWPSpokenTextBuilder::replaceObjects(u"a\uFFFCb", resolveAs({"Chart", nullptr}));
    EXPECT_EQ(spoken.text, u"a Chart b");
    EXPECT_TRUE(spoken.tokens.empty());

    spoken = RVWPSpokenTextBuilder::replaceObjects(u"a\uFFFCb", resolveAs({{}, chart}));
    EXPECT_EQ(spoken.text, u"ab");
    ASSERT_EQ(spoken.tokens.size(), 1u);
    EXPECT_EQ(spoken.tokens[0].first, 1u) << "on b";

    // Dropping the only character would leave empty text with no index for the token, so here the
    // U+FFFC itself is kept and the token sits at 0.
    spoken = RVWPSpokenTextBuilder::replaceObjects(u"\uFFFC", resolveAs({{}, chart}));
    EXPECT_EQ(spoken.text, u"\uFFFC") << "a lone token keeps one character to carry it";
    ASSERT_EQ(spoken.tokens.size(), 1u);
    EXPECT_EQ(spoken.tokens[0].first, 0u);

    spoken = RVWPSpokenTextBuilder::replaceObjects(u"ab\uFFFC", resolveAs({{}, chart}));
    EXPECT_EQ(spoken.tokens[0].first, 1u) << "a token at the end goes on the last character";
    // A default object has neither words nor token, so the mark goes without leaving blanks and x
    // and y become neighbours.
    EXPECT_EQ(RVWPSpokenTextBuilder::replaceObjects(u"x\uFFFCy", resolveAs({})).text, u"xy") << "a footnote mark is silent";
}

TEST(RVWPSpokenTextBuilder, ABooksWordsAreBoundedAndSpokenAsWritten) {
    // The words are joined on as they are. If they were used as a format, "%@" or "%s" would ask
    // for arguments that don't exist.
    RVWPSpokenText spoken = RVWPSpokenTextBuilder::replaceObjects(u"\uFFFC", [](uint64_t) {
        return RVWPSpokenObject{"100%@ %s %n", nullptr};
    });
    EXPECT_EQ(spoken.text, u" 100%@ %s %n ");
    std::string huge;
    // This makes 6000 bytes but 3000 UTF-16 units, so a cut made in bytes would give a different
    // size from one made in characters.
    for (int i = 0; i < 3000; ++i) huge += "\xC3\xA9";  // é, two bytes each
    spoken = RVWPSpokenTextBuilder::replaceObjects(u"\uFFFC", [&](uint64_t) { return RVWPSpokenObject{huge, nullptr}; });
    // The 2 is for the blank on each side of the words.
    EXPECT_EQ(spoken.text.size(), RVWPSpokenTextLimit + 2) << "the words cut to the limit, never inside a character";
    EXPECT_EQ(rvaxTextBounded("short"), "short");
}

TEST(RVWPSpokenTextBuilder, CondensingJoinsAdjacentEqualRuns) {
    Ref<GFAttributedString> text = GFAttributedString::make("abcd");
    // Attributes are set one character at a time: true on 0, 1 and 2, false on 3. Condensing has
    // to give one run of three and leave the last character alone.
    for (int64_t i = 0; i < 4; ++i) text->addAttribute("bold", OBValue(i < 3), {i, 1});
    RVWPSpokenTextBuilder::condense(*text);
    GFRange run;
    text->attributesAtIndex(0, &run);
    EXPECT_EQ(run, (GFRange{0, 3}));
    text->attributesAtIndex(3, &run);
    EXPECT_EQ(run, (GFRange{3, 1}));
}

TEST(RVWPAccessibilityTextRanges, SelectionsAskedOfARepLandInsideItOrNowhere) {
    using R = RVWPAccessibilityTextRanges;
    // Covers the characters 10 to 14, with 15 as its end.
    const OBRange rep{10, 5};
    struct Case {
        OBRange asked;
        std::optional<OBRange> chosen;
    };
    const Case cases[] = {
        {{15, 0}, OBRange{15, 0}},  // a caret just after the last character belongs to the rep
        {{40, 0}, OBRange{15, 0}},  // a caret past the end: at the end
        {{3, 0}, OBRange{10, 0}},   // a caret before the rep: at its start
        {{12, 2}, OBRange{12, 2}},
        {{12, 9}, OBRange{12, 3}},  // cut to the rep
        {{20, 2}, std::nullopt},    // after the rep with a length: nothing
        {{10, 0}, OBRange{10, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(R::selectionRangeInRep(c.asked, rep), c.chosen) << c.asked.location << "," << c.asked.length;
    EXPECT_TRUE(R::rangeContainsLocation(rep, 10));
    // Position 15 holds no character of the rep, although a caret there is accepted above.
    EXPECT_FALSE(R::rangeContainsLocation(rep, 15));
    EXPECT_EQ(R::clampRangeToStorageRange({8, 4}, {0, 12}), (OBRange{8, 4})) << "ending at the storage's end";
    // 8 + 9 = 17 passes the end at 12, so the length is cut to 12 - 8 = 4 and the start stays.
    EXPECT_EQ(R::clampRangeToStorageRange({8, 9}, {0, 12}), (OBRange{8, 4}));
    // The two conversions undo each other by taking away or adding the rep's start: 12 - 10 = 2,
    // and 2 + 10 = 12.
    EXPECT_EQ(R::repRangeWithStorageRange({12, 2}, rep), (OBRange{2, 2}));
    EXPECT_EQ(R::storageRangeWithRepRange({2, 2}, rep), (OBRange{12, 2}));
}
