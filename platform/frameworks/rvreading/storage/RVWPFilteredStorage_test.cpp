/*
 * Checks stepping and clamping on a nine-unit text that mixes a combining accent, a surrogate pair
 * and both kinds of attachment. SetUp builds the text anew for each test, and each row of the
 * table gives a sub-range, an index and the two expected answers.
 */
#include "platform/frameworks/rvreading/storage/RVWPFilteredStorage.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <gtest/gtest.h>

namespace {

// "a", "e" + U+0301, U+1F600 (a pair), an anchored attachment, "b", an inline attachment, "c": 9 units.
class RVWPFilteredStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = RVPObjectContext::make();
        sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        // The literal is split before "bc" because b and c are hex digits and would otherwise
        // extend the last escape.
        text = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), "ae\xCC\x81\xF0\x9F\x98\x80" "bc", RVWPStorageKindBody, sheet.get());
        // The later position is filled first, while 6 still means "before c"; the second
        // insertion, at 5, then pushes this attachment to 7.
        text->insertAttachment_atCharIndex(
            RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), false).get(), 6);
        text->insertAttachment_atCharIndex(
            RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), true).get(), 5);
    }
    Ref<RVPObjectContext> context;
    Ref<RVSStylesheet> sheet;
    Ref<RVWPStorage> text;
};

TEST_F(RVWPFilteredStorageTest, StepsByPerceivedCharactersPastAnchoredAttachments) {
    ASSERT_EQ(text->length(), 9u);
    struct Case { OBRange sub; uint64_t index, previous, next; };
    // From 3, next passes the pair to 5, then the anchored unit, giving 6. In {2, 5} the accent
    // stands alone, its letter being outside, so next from 0 is 3.
    const Case cases[] = {{{0, 9}, 0, 0, 1},  {{0, 9}, 1, 0, 3}, {{0, 9}, 2, 1, 3},  // inside "e" + accent
                          {{0, 9}, 3, 1, 6},  // past the pair and the anchored attachment
                          {{0, 9}, 5, 3, 6},  {{0, 9}, 6, 3, 7}, {{0, 9}, 7, 6, 8},  // the inline one counts
                          {{0, 9}, 9, 8, 9},  {{0, 9}, 50, 8, 9},
                          {{2, 5}, 0, 2, 3},  {{2, 5}, 2, 2, 3}, {{2, 5}, 7, 6, 7}};
    for (const Case& c : cases) {
        Ref<RVWPFilteredStorage> view = RVWPFilteredStorage::makeWithStorage_subRange(text.get(), c.sub);
        EXPECT_EQ(view->previousCharacterIndex(c.index), c.previous) << c.sub.location << " " << c.index;
        EXPECT_EQ(view->nextCharacterIndex(c.index), c.next) << c.sub.location << " " << c.index;
    }
}

TEST_F(RVWPFilteredStorageTest, ASubRangeOutsideTheTextIsReportedAndCut) {
    OBAssertionCapture capture;
    // The location stays and the length is cut to 9 - 5 = 4, although 5 + UINT64_MAX overflows.
    EXPECT_EQ(RVWPFilteredStorage::makeWithStorage_subRange(text.get(), {5, UINT64_MAX})->subRange(), (OBRange{5, 4}));
    // A location past the text moves to its end, and is reported even with a zero length.
    EXPECT_EQ(RVWPFilteredStorage::makeWithStorage_subRange(text.get(), {OBNotFound, 0})->subRange(), (OBRange{9, 0}));
    EXPECT_EQ(capture.reports().size(), 2u);
    EXPECT_FALSE(RVWPFilteredStorage::makeWithStorage_subRange(nullptr, {0, 0}));
}

}  // namespace
