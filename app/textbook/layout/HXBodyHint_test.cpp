/*
 * Checks the hint that records which characters a page's body holds, built from one target hint
 * per box. A local helper makes the target hints; the tests read them back through the body hint
 * empty, after copying, after shifting and after trimming. Trimming at a bad index is expected to
 * report an assertion, which a capture object collects so that the test can go on.
 */
#include "HXBodyHint.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {
Ref<RVWPTargetHint> targetHint(OBRange range, uint64_t widow, OBRange anchored, GFRect frame = {{0, 0}, {100, 200}},
                               uint64_t columns = 1) {
    Ref<RVWPTargetHint> hint = RVWPTargetHint::make();
    hint->setFrameBounds(frame);
    hint->setRange(range);
    hint->setNextWidowPullsDownFromCharIndex(widow);
    hint->setAnchoredRange(anchored);
    hint->setColumnCount(columns);
    return hint;
}
}  // namespace

TEST(HXBodyHint, EmptyHintAnswersNotFoundEverywhere) {
    Ref<HXBodyHint> body = HXBodyHint::make();
    EXPECT_EQ(body->startCharIndex(), OBNotFound);
    EXPECT_EQ(body->range(), OBInvalidRange);
    EXPECT_EQ(body->startAnchoredCharIndex(), OBNotFound);
    EXPECT_EQ(body->anchoredRange(), OBInvalidRange);
    EXPECT_EQ(body->nextWidowPullsDownFromCharIndex(), OBNotFound);
    EXPECT_EQ(body->firstHint(), nullptr);
    // With no hints there is no column hint to hand out, so the body hint returns itself rather
    // than null.
    EXPECT_EQ(body->firstColumn(), body.get());
}

TEST(HXBodyHint, RangesUniteFirstAndLastAndHintsAreCopies) {
    Ref<HXBodyHint> body = HXBodyHint::make();
    HXBodyHint::TargetHints given = {targetHint({100, 50}, 140, {100, 50}), targetHint({150, 30}, 170, {150, 40})};
    body->setHints(given);
    given[0]->setRange({0, 1});  // the caller's list is not the hint's
    // The first hint starts at 100 and the last ends at 150 + 30 = 180, giving length 80; the
    // anchored end is 150 + 40 = 190, giving 90.
    EXPECT_EQ(body->range(), OBMakeRange(100, 80));
    EXPECT_EQ(body->anchoredRange(), OBMakeRange(100, 90));
    EXPECT_EQ(body->startCharIndex(), 100u);
    // The widow index comes from the last hint, so 170 and not 140.
    EXPECT_EQ(body->nextWidowPullsDownFromCharIndex(), 170u);
    // Changing a hint obtained from hints() must not reach the stored one either.
    body->hints()[0]->setRange({0, 1});
    EXPECT_EQ(body->range(), OBMakeRange(100, 80));
}

TEST(HXBodyHint, OffsetMovesStartsAndWidowOnly) {
    Ref<HXBodyHint> body = HXBodyHint::make();
    body->setHints({targetHint({100, 50}, 140, {100, 50}, {{1, 2}, {3, 4}}, 2)});
    body->offsetStartCharIndexBy(-10);
    const RVWPTargetHint& h = *body->firstHint();
    EXPECT_EQ(h.range(), OBMakeRange(90, 50));
    EXPECT_EQ(h.nextWidowPullsDownFromCharIndex(), 130u);
    EXPECT_EQ(h.anchoredRange(), OBMakeRange(90, 50));
    EXPECT_TRUE(GFRectEqualToRect(h.frameBounds(), {{1, 2}, {3, 4}}));
    EXPECT_EQ(h.columnCount(), 2u);
}

TEST(HXBodyHint, TrimShortensTheLastHintAndReportsBadIndexes) {
    Ref<HXBodyHint> body = HXBodyHint::make();
    body->setHints({targetHint({0, 100}, 100, {0, 100}), targetHint({100, 50}, 150, {100, 50})});
    // 130 lies inside the last hint, which starts at 100, so 30 characters remain and the widow
    // index drops from 150 to 130.
    body->trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(130, nullptr, 0);
    EXPECT_EQ(body->lastHint()->range(), OBMakeRange(100, 30));
    EXPECT_EQ(body->lastHint()->nextWidowPullsDownFromCharIndex(), 130u);
    EXPECT_EQ(body->lastHint()->anchoredRange(), OBMakeRange(100, 30));  // no claim on the next page's characters

    struct Case { uint64_t index; const char* report; };
    const Case cases[] = {{0, "trimming will remove all characters from this page hint"},
                          {140, "Bad charIndex"},   // past the widow index
                          {90, "Bad charIndex"}};  // before the last hint
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case starts from fresh hints. The widow index is 130 while the range ends at 150,
        // so 140 is refused although it lies inside the range.
        body->setHints({targetHint({0, 100}, 100, {0, 100}), targetHint({100, 50}, 130, {100, 50})});
        OBAssertionCapture capture;
        body->trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(c.index, nullptr, 0);
        EXPECT_TRUE(capture.contains(c.report));
        // Lengths are unsigned: 90 - 100 would become a huge number, which this bound would catch.
        EXPECT_LE(body->lastHint()->range().length, 50u);  // never wrapped
    }
}
