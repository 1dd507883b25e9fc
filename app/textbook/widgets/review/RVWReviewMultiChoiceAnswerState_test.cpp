/*
 * Checks how answer states keep their selection and survive archiving, both through a real round
 * trip and through forged archives that carry bad values under the selection key. The last test
 * does the same round trip for the associative state, which keeps a value per target.
 */
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"

#include "app/textbook/widgets/review/RVWReviewAssociativeAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewStateTesting.h"

#include "platform/core/OBRange.h"

#include <gtest/gtest.h>

using namespace hxwreviewtest;

TEST(RVWReviewMultiChoiceAnswerState, TheSelectionTravelsThroughTheArchive) {
    Ref<RVWReviewMultiChoiceAnswerState> state = RVWReviewMultiChoiceAnswerState::make();
    EXPECT_FALSE(state->hasUserSelected());
    // The raw pointer is kept to compare identity: a second read has to give the same object, not
    // another empty set.
    OBIndexSet* made = state->selectedChoices();
    EXPECT_EQ(state->selectedChoices(), made) << "the empty set is made once and kept";
    Ref<OBIndexSet> chosen = OBIndexSet::make();
    chosen->addIndex(0);
    chosen->addIndex(2);
    state->setSelectedChoices(chosen);
    EXPECT_EQ(state->selectedChoices(), chosen.get()) << "kept, not copied";
    EXPECT_TRUE(state->hasUserSelected());
    Ref<RVWReviewMultiChoiceAnswerState> back = unarchived<RVWReviewMultiChoiceAnswerState>(archiveOf(state.get()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->selectedChoices()->isEqualToIndexSet(chosen.get()));
    // Of another kind, a state does not read as this one.
    EXPECT_FALSE(unarchived<RVWReviewMultiChoiceAnswerState>(archiveOf(RVWReviewAssociativeAnswerState::make().get())));
}

TEST(RVWReviewMultiChoiceAnswerState, StoredSelectionsThatAreNoIndexesReadAsNone) {
    // Each value breaks a different rule. In [0, -3] the good first entry must not survive the bad
    // second one; the entry equal to the maximum is one past the last index; the overlong array
    // holds nothing but valid zeros, so its length alone is at fault.
    const OBValue damaged[] = {
        OBValue(OBArray{OBValue(int64_t(0)), OBValue(int64_t(-3))}),
        OBValue(OBArray{OBValue("1")}),
        OBValue(OBArray{OBValue(true), OBValue(2.0)}),
        OBValue(OBArray{OBValue(int64_t(HXWReviewMaximumChoiceCount))}),
        OBValue(OBArray(size_t(HXWReviewMaximumChoiceCount + 1), OBValue(int64_t(0)))),
        OBValue(OBDictionary{{"0", OBValue(true)}}),
    };
    for (const OBValue& stored : damaged) {
        Ref<RVWReviewMultiChoiceAnswerState> read = unarchived<RVWReviewMultiChoiceAnswerState>(
            forgedStateArchive("RVWReviewMultiChoiceAnswerState", std::string(RVWReviewAnswerStateSelectedChoicesKey), stored));
        // Failing to read at all is accepted too; what must not happen is a state that reports a
        // selection.
        if (read) {
            EXPECT_FALSE(read->hasUserSelected()) << stored.description();
        }
    }
    // Guards the loop above against passing for the wrong reason: the same forging with a valid
    // index 3 has to give a state that contains it.
    Ref<RVWReviewMultiChoiceAnswerState> fine = unarchived<RVWReviewMultiChoiceAnswerState>(forgedStateArchive(
        "RVWReviewMultiChoiceAnswerState", std::string(RVWReviewAnswerStateSelectedChoicesKey), OBValue(OBArray{OBValue(int64_t(3))})));
    ASSERT_TRUE(fine) << "the forged archive reads as a state";
    EXPECT_TRUE(fine->selectedChoices()->containsIndex(3));
}

TEST(RVWReviewAssociativeAnswerState, ChoicesAreKeptPerTargetAndTravelThroughTheArchive) {
    Ref<RVWReviewAssociativeAnswerState> state = RVWReviewAssociativeAnswerState::make();
    EXPECT_TRUE(state->choicesForTargetIndex(4).isNull());
    state->setChoices_forTargetIndex(OBValue(OBArray{OBValue(int64_t(1))}), 4);
    // The maximum is one past the last target index, so this call must store nothing and the count
    // stays at 1.
    state->setChoices_forTargetIndex(OBValue(true), HXWReviewMaximumChoiceCount);
    EXPECT_EQ(state->targetCount(), 1u);
    Ref<RVWReviewAssociativeAnswerState> back = unarchived<RVWReviewAssociativeAnswerState>(archiveOf(state.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->choicesForTargetIndex(4).array().size(), 1u);
    EXPECT_FALSE(back->hasUserSelected());
}
