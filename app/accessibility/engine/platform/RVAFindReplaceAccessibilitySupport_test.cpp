/*
 * Checks the excerpt arithmetic against a table of text lengths and matches, then the pitch
 * marking on a short sentence, with the two kinds of range that must be reported. The reports are
 * read back from a capture object created before the failing calls.
 */
#include "app/accessibility/engine/platform/RVAFindReplaceAccessibilitySupport.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

#include <gtest/gtest.h>

namespace {

TEST(RVAFindReplaceAccessibilitySupport, TheExcerptIsTheMatchWithSixtyEachSideShiftedIntoTheText) {
    struct Case {
        uint64_t length;
        OBRange match, excerpt;
    };
    // An early match keeps its full window by reaching further right, a late one by reaching
    // further left. A match running past the end gives no excerpt, while an empty text still holds
    // the empty range at 0.
    for (const Case& c : {Case{500, {200, 10}, {140, 130}}, Case{500, {10, 5}, {0, 125}}, Case{500, {495, 5}, {375, 125}},
                          Case{50, {20, 3}, {0, 50}}, Case{500, {0, 0}, {0, 120}}, Case{500, {60, 4}, {0, 124}},
                          Case{10, {8, 5}, {OBNotFound, 0}}, Case{10, {OBNotFound, 0}, {OBNotFound, 0}}, Case{0, {0, 0}, {0, 0}}}) {
        const OBRange got = rvaxFindExcerptRange(c.length, c.match);
        EXPECT_EQ(got.location, c.excerpt.location) << c.length << " " << c.match.location << "+" << c.match.length;
        EXPECT_EQ(got.length, c.excerpt.length) << c.length << " " << c.match.location << "+" << c.match.length;
    }
}

TEST(RVAFindReplaceAccessibilitySupport, TheMatchIsSpokenLowInsideItsExcerpt) {
    // The excerpt starts at 4, so the match at 10 lands on 6 to 10 of the spoken string; 12 is
    // already the "f" of "fox".
    Ref<UXAccessibilityAttributedString> spoken = rvaxDecoratedFindExcerpt("The quick brown fox jumps.", {10, 5}, {4, 15});
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->string(), "quick brown fox");
    EXPECT_TRUE(spoken->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 6).boolValue()) << "brown";
    EXPECT_FALSE(spoken->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 0).boolValue());
    EXPECT_FALSE(spoken->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 12).boolValue()) << "fox";

    RVAccessibilityValidationCapture capture;
    // Only 2 units remain after location 3, so a length of 10 cannot fit.
    EXPECT_EQ(rvaxDecoratedFindExcerpt("short", {0, 2}, {3, 10}), nullptr);
    EXPECT_TRUE(capture.logged("The excerpt range is invalid!"));
    Ref<UXAccessibilityAttributedString> plain = rvaxDecoratedFindExcerpt("The quick brown fox", {0, 3}, {4, 5});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->string(), "quick") << "the excerpt, undecorated";
    EXPECT_TRUE(capture.logged("Something is wrong with selectionRange or excerptRange."));
}

}  // namespace
