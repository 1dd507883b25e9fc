/*
 * Runs the storage additions on a small styled book text and on a plain string, then reads the
 * styles back from the result. StyledText builds the source text; the tests take a temporary copy
 * of it, restyle the copy and compare both sides, so they show what changed as well as what the
 * book keeps. Properties are given by number here, the same numbers that the Property list in the
 * additions uses. The last test counts words over ranges that fit the text, run past it or start
 * nowhere.
 */
#include "RVWPStorage+HXAdditions.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/RVWPStorage+wordcount.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

namespace {

// A book's text: a numbered list of two levels over the first paragraph, a yellow-filled character run.
struct StyledText {
    // Members are initialized in the order they are declared, so the context has to stay ahead of
    // the root, the stylesheet and the body style that are made from it.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
    Ref<RVWPStorage> storage;
    Ref<RVUColor> red = RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1);

    StyledText() {
        // A size of 12 and a left indent of 20, values that the restyled copy must lose and the
        // book must keep.
        body->setValue_forProperty(OBValue(12.0), 17);
        body->setValue_forProperty(OBValue(20.0), 81);
        storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), "First item\nSecond words here\nThird", RVWPStorageKindBody, sheet.get(), body.get());
        Ref<RVSStyle> list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Numbers", nullptr, false);
        // Levels 0 and 2 are numbered and level 1 is already a bullet, so both branches of the
        // conversion are met.
        list->setValue_forProperty(OBValue(OBArray{OBValue(int64_t(3)), OBValue(int64_t(2)), OBValue(int64_t(3))}), 180);
        // This range counts paragraphs, so {0, 1} is the first paragraph and not the first
        // character.
        storage->applyObject_toParagraphIndexRange_forKind(list.get(), {0, 1}, 2);
        Ref<RVSStyle> marked = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Mark", nullptr, false);
        marked->setValue_forProperty(OBValue(Ref<OBObject>(RVUColor::colorWithRed_green_blue_alpha(1, 1, 0, 1))), 37);
        // This one counts characters: 11 to 16 is the word "Second", just after the line break at
        // 10.
        storage->setCharacterStyle_range(marked.get(), {11, 6});
    }
    Ref<RVSStyle> characterStyleAt(RVWPStorage* s, uint64_t index) { return s->characterStyleAtCharIndex_effectiveRange(index, nullptr); }
};

}  // namespace

TEST(RVWPStorageHXAdditions, ATemporaryCopyOfANumberedListShowsBullets) {
    StyledText text;
    // The first 17 characters take in the whole list paragraph and the marked word.
    Ref<RVWPStorage> copy = initTemporaryWithContext_storage_range(text.context.get(), text.storage.get(), {0, 17});
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->context()->isTemporary());
    EXPECT_EQ(copy->context()->documentContext(), text.context.get());
    replaceListLabelTypeNumberWithBullet(copy.get());
    Ref<RVSStyle> list = copy->listStyleAtCharIndex_effectiveRange(0, nullptr);
    ASSERT_TRUE(list);
    const OBArray types = list->valueForProperty(180).array();
    ASSERT_EQ(types.size(), 3u);
    for (const OBValue& t : types) EXPECT_EQ(t.longLongValue(), 2);
    const OBArray strings = list->valueForProperty(183).array();
    // The list style was given no strings, so all three were filled in by the conversion.
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].stringValue(), dynamic_cast<RVWPListStyle*>(list.get())->defaultLabelString());
    EXPECT_FALSE(list->valueForProperty(177).array().empty()) << "the default indents";
    // The book's own text keeps its numbers.
    EXPECT_EQ(text.storage->listStyleAtCharIndex_effectiveRange(0, nullptr)->valueForProperty(180).array()[0].longLongValue(), 3);
}

TEST(RVWPStorageHXAdditions, FontsColoursFillsAndIndentsAreRewritten) {
    StyledText text;
    Ref<RVWPStorage> copy = initTemporaryWithContext_storage_range(text.context.get(), text.storage.get(), {0, text.storage->length()});
    const std::string family = "Serif";
    setFontFamily_fontSize_textColor_alignment_removeBackgroundFill_removeIndent(copy.get(), &family, 9, text.red.get(), 2, true, true);
    // Character 12 lies inside the marked word, which is the only text with a character style of
    // its own.
    Ref<RVSStyle> marked = text.characterStyleAt(copy.get(), 12);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->valueForProperty(16).stringValue(), "Serif");
    EXPECT_DOUBLE_EQ(marked->valueForProperty(17).doubleValue(), 9);
    EXPECT_TRUE(marked->valueForProperty(37).isNull()) << "the fill removed";
    // Paragraph 1 is outside the list and has the body style, so its indent of 20 must now read 0.
    Ref<RVSStyle> paragraph = copy->paragraphStyleAtParIndex_effectiveRange(1, nullptr);
    EXPECT_DOUBLE_EQ(paragraph->valueForProperty(81).doubleValue(), 0);
    EXPECT_EQ(paragraph->valueForProperty(86).longLongValue(), 2);
    EXPECT_DOUBLE_EQ(text.storage->paragraphStyleAtParIndex_effectiveRange(1, nullptr)->valueForProperty(81).doubleValue(), 20)
        << "the book's styles are untouched";

    OBAssertionCapture capture;
    // Both missing values are reported from one call, which shows that the first report does not
    // end it.
    setFontFamily_textColor(copy.get(), nullptr, nullptr);
    EXPECT_TRUE(capture.contains("fontFamily"));
    EXPECT_TRUE(capture.contains("textColor"));
}

TEST(RVWPStorageHXAdditions, StrippingLeavesOnePlainParagraphStyleAndTheDefaultSizeForZero) {
    StyledText text;
    Ref<RVWPStorage> copy = initTemporaryWithContext_string(text.context.get(), "A note about things");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->wpKind(), RVWPStorageKindTextBox);
    Ref<RVSStyle> plain = text.root->stylesheet()->defaultStyleOfKind(RVSStyleKindParagraph);
    const OBValue sizeBefore = plain->valueForProperty(17);
    const std::string family = "Sans";
    // Size 0 and spacing 0 mean not given, the underline colour also turns the underline on, and
    // the last argument asks for stripping.
    setFontFamily_fontSize_textColor_underlineColor_underlineWidth_lineSpacing_characterSpacing_alignment_stripOtherAttributes(
        copy.get(), &family, 0, text.red.get(), text.red.get(), 1.5, nullptr, 0, 1, true);
    Ref<RVSStyle> paragraph = copy->paragraphStyleAtParIndex_effectiveRange(0, nullptr);
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->valueForProperty(16).stringValue(), "Sans");
    EXPECT_EQ(paragraph->valueForProperty(17).doubleValue(), sizeBefore.doubleValue()) << "size 0 keeps the default's";
    EXPECT_EQ(paragraph->valueForProperty(22).longLongValue(), 1);
    EXPECT_FALSE(text.characterStyleAt(copy.get(), 0));
}

TEST(RVWPStorageWordcount, CountsTheWordsOfARangeCutToTheText) {
    StyledText text;
    // The text has 34 characters and 6 words. A range from 4 starts inside "First", and the rest,
    // "t", still counts as a word, so the total stays 6. With a length of UINT64_MAX, location
    // plus length would wrap round to 3, so the cut to the text must not rest on that sum. A start
    // of OBNotFound counts nothing.
    const struct {
        OBRange range;
        uint32_t words;
    } cases[] = {{{0, 10}, 2}, {{0, 1000}, 6}, {{11, 6}, 1}, {{0, 0}, 0}, {{OBNotFound, 4}, 0}, {{4, UINT64_MAX}, 6}};
    for (const auto& c : cases) EXPECT_EQ(wordCountOfRange(text.storage.get(), c.range), c.words) << c.range.location << "+" << c.range.length;
}
