/*
 * Pins down how the hint list grows, shrinks, copies out and refuses indexes. Each test makes its
 * own controller, so no slot carries over, and reads the outcome back through pageCount and the
 * per-slot queries. Oversized input runs under an OBAssertionCapture, whose collected reports can
 * then be counted or searched.
 */
#include "HXPageHintController.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(HXPageHintController, SettingPastTheEndFillsEmptySlots) {
    Ref<HXPageHintController> hints = HXPageHintController::make();
    Ref<HXPageHint> hint = HXPageHint::make();
    // Index 5 on an empty list makes six slots: 0 to 4 are filled in empty and the hint takes the
    // last.
    hints->setHint_forRelativePageIndex(hint, 5);
    EXPECT_EQ(hints->pageCount(), 6u);
    for (uint64_t i = 0; i < 5; ++i) EXPECT_FALSE(hints->hasFullHintForRelativePageIndex(i)) << i;
    EXPECT_TRUE(hints->hasFullHintForRelativePageIndex(5));
    EXPECT_EQ(hints->hintForRelativePageIndex(5), hint);  // shared, not copied
    EXPECT_FALSE(hints->hintForRelativePageIndex(6));
    EXPECT_FALSE(hints->hasFullHintForRelativePageIndex(6));
}

TEST(HXPageHintController, ClearingKeepsOrShortensTheList) {
    Ref<HXPageHintController> hints = HXPageHintController::make();
    for (uint64_t i = 0; i < 4; ++i) hints->setHint_forRelativePageIndex(HXPageHint::make(), i);
    hints->clearHintsOnRelativePageIndex(1);
    // Slot 9 lies past the four slots, so this clear changes nothing. Clearing slot 1 empties it
    // but keeps its place, which is why the count stays 4.
    hints->clearHintsOnRelativePageIndex(9);
    EXPECT_EQ(hints->pageCount(), 4u);
    EXPECT_FALSE(hints->hasFullHintForRelativePageIndex(1));
    hints->clearHintsStartingAtRelativePageIndex(9);
    EXPECT_EQ(hints->pageCount(), 4u);
    // Cutting from 2 drops slots 2 and 3, so unlike a single clear it shortens the list.
    hints->clearHintsStartingAtRelativePageIndex(2);
    EXPECT_EQ(hints->pageCount(), 2u);
    hints->removeAllHints();
    EXPECT_EQ(hints->pageCount(), 0u);
}

TEST(HXPageHintController, PageHintsIsASnapshot) {
    Ref<HXPageHintController> hints = HXPageHintController::make();
    hints->setHint_forRelativePageIndex(HXPageHint::make(), 0);
    const HXPageHintController::PageHints snapshot = hints->pageHints();
    // Both changes come after the copy was taken: one grows the controller's list to four slots,
    // the other empties slot 0. The copy must show neither.
    hints->setHint_forRelativePageIndex(HXPageHint::make(), 3);
    hints->clearHintsOnRelativePageIndex(0);
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_TRUE(snapshot[0]);
    // Setting replaces the list whole: four slots shrink to the snapshot's one, and slot 0 has its
    // hint again.
    hints->setPageHints(snapshot);
    EXPECT_EQ(hints->pageCount(), 1u);
    EXPECT_TRUE(hints->hasFullHintForRelativePageIndex(0));
}

TEST(HXPageHintController, IndexesPastTheNodePageLimitStoreNothing) {
    Ref<HXPageHintController> hints = HXPageHintController::make();
    {
        // The inner scope ends this capture before the one further down begins, so each sees the
        // reports of its own calls.
        OBAssertionCapture capture;
        hints->setHint_forRelativePageIndex(HXPageHint::make(), HXPageHintController::kMaxPageCount);
        hints->setHint_forRelativePageIndex(HXPageHint::make(), uint64_t(1) << 40);
        EXPECT_EQ(capture.reports().size(), 2u);
    }
    EXPECT_EQ(hints->pageCount(), 0u);
    // The highest index allowed, 99999, gives exactly 100000 slots.
    hints->setHint_forRelativePageIndex(HXPageHint::make(), HXPageHintController::kMaxPageCount - 1);
    EXPECT_EQ(hints->pageCount(), HXPageHintController::kMaxPageCount);

    HXPageHintController::PageHints many(HXPageHintController::kMaxPageCount + 1);
    OBAssertionCapture capture;
    hints->setPageHints(many);
    EXPECT_TRUE(capture.contains("page limit"));
    EXPECT_EQ(hints->pageCount(), HXPageHintController::kMaxPageCount);
}
