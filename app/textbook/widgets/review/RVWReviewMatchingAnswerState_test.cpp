/*
 * Exercises the matching state's placements, lookups, limits and archiving, mostly by direct calls
 * and once by a runtime message. Starting states come from stateWithMap(), and expected maps are
 * compared whole, so a stray change to another placard shows up. Damaged maps are put into forged
 * archives, because the setters would refuse such values or could not express them.
 */
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"

#include "app/textbook/widgets/review/RVWReviewStateTesting.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

using namespace hxwreviewtest;

namespace {

constexpr uint64_t NF = OBNotFound;

// No map given means a state whose map is absent, not empty. A given map passes the setter's
// checks, so one that breaks the limit also leaves the state without a map.
Ref<RVWReviewMatchingAnswerState> stateWithMap(std::optional<std::vector<uint64_t>> map, uint64_t choices = HXWReviewMaximumChoiceCount) {
    Ref<RVWReviewMatchingAnswerState> state = RVWReviewMatchingAnswerState::makeWithChoiceCount(choices);
    if (map) state->setPlacardToTargetMap(*map);
    return state;
}

}  // namespace

TEST(RVWReviewMatchingAnswerState, SettingATargetMovesOffThePlacardThatLayThere) {
    struct Case {
        std::optional<std::vector<uint64_t>> before;
        uint64_t target, placard;
        std::optional<std::vector<uint64_t>> after;
    };
    // In the first row placard 1 holds target 2, so giving it to placard 0 must leave placard 1
    // unplaced. In the second, placard 4 forces the absent map to five slots, the first four
    // unplaced.
    const Case cases[] = {
        {std::vector<uint64_t>{NF, 2}, 2, 0, std::vector<uint64_t>{2, NF}},
        {std::nullopt, 1, 4, std::vector<uint64_t>{NF, NF, NF, NF, 1}},
        {std::vector<uint64_t>{0, 1}, 1, 1, std::vector<uint64_t>{0, 1}},    // already there
        {std::vector<uint64_t>{0, 1}, NF, 0, std::vector<uint64_t>{NF, 1}},  // taken off
        {std::vector<uint64_t>{0, 1}, 0, 1, std::vector<uint64_t>{NF, 0}},   // swaps the target's holder off
        {std::vector<uint64_t>{0}, 3, NF, std::vector<uint64_t>{0}},         // no placard: ignored
        {std::nullopt, 2, NF, std::nullopt},
    };
    for (const Case& c : cases) {
        Ref<RVWReviewMatchingAnswerState> state = stateWithMap(c.before);
        state->setTarget_forPlacard(c.target, c.placard);
        // Presence is checked separately because placardToTargetMap() returns an empty vector for
        // an absent map as well as for an empty one.
        EXPECT_EQ(state->hasMap(), c.after.has_value()) << state->description();
        if (c.after) {
            EXPECT_EQ(state->placardToTargetMap(), *c.after) << state->description();
        }
    }
}

TEST(RVWReviewMatchingAnswerState, LookupsCountsAndDescriptions) {
    Ref<RVWReviewMatchingAnswerState> none = stateWithMap(std::nullopt);
    EXPECT_EQ(none->targetForPlacard(0), NF);
    EXPECT_EQ(none->placardForTarget(0), NF);
    EXPECT_EQ(none->numSelectedTargets(), 0u);
    EXPECT_FALSE(none->hasUserSelected());
    EXPECT_EQ(none->description(), "<matchAnswer<>>");

    // Three entries cover a placed placard, an unplaced one, a placard past the end (3) and a
    // target that nobody holds (1).
    Ref<RVWReviewMatchingAnswerState> state = stateWithMap(std::vector<uint64_t>{2, NF, 0});
    EXPECT_EQ(state->targetForPlacard(0), 2u);
    EXPECT_EQ(state->targetForPlacard(3), NF);
    EXPECT_EQ(state->placardForTarget(0), 2u);
    EXPECT_EQ(state->placardForTarget(NF), 1u) << "the first unplaced placard";
    EXPECT_EQ(state->placardForTarget(1), NF);
    EXPECT_EQ(state->numSelectedTargets(), 2u);
    EXPECT_TRUE(state->hasUserSelected());
    EXPECT_EQ(state->description(), "matchAnswer<<2,9223372036854775807,0>>");
    // A map may exist and still hold no selection: only placed placards count.
    EXPECT_EQ(stateWithMap(std::vector<uint64_t>{NF, NF})->hasUserSelected(), false);
    // Goes by selector name, so the registration is exercised along with the method. The argument
    // is spelled as uint64_t to match the method's parameter.
    EXPECT_EQ(obSend<uint64_t>(state.get(), obSel("targetForPlacard:"), uint64_t(0)), 2u);
}

TEST(RVWReviewMatchingAnswerState, NoIndexPastTheChoicesGrowsTheMap) {
    // With 3 choices, placards and targets run from 0 to 2. The two calls that follow each break
    // one of these bounds and must not even create the map.
    Ref<RVWReviewMatchingAnswerState> state = stateWithMap(std::nullopt, 3);
    state->setTarget_forPlacard(1, 5);  // no such placard
    state->setTarget_forPlacard(7, 0);  // no such target
    EXPECT_FALSE(state->hasMap());
    state->setTarget_forPlacard(2, 2);
    EXPECT_EQ(state->placardToTargetMap(), (std::vector<uint64_t>{NF, NF, 2}));
    // The four-entry map fails on length alone, since each of its entries would be acceptable.
    // Both refusals must leave the earlier map as it was.
    state->setPlacardToTargetMap({0, 1, 2, NF});  // longer than the choices
    state->setPlacardToTargetMap({0, 9});         // a target past them
    EXPECT_EQ(state->placardToTargetMap(), (std::vector<uint64_t>{NF, NF, 2}));

    // Told nothing, a state still stops at the most choices a question can have.
    Ref<RVWReviewMatchingAnswerState> unbounded = RVWReviewMatchingAnswerState::make();
    // Were the limit not checked before the resize, this would ask for more than a trillion slots
    // of 8 bytes each.
    unbounded->setTarget_forPlacard(0, uint64_t(1) << 40);
    EXPECT_FALSE(unbounded->hasMap());
}

TEST(RVWReviewMatchingAnswerState, TheMapTravelsThroughTheArchiveAndDamagedMapsReadAsNone) {
    // The unplaced entry is there to show that OBNotFound survives being stored as a number and
    // read back through a signed integer.
    Ref<RVWReviewMatchingAnswerState> state = stateWithMap(std::vector<uint64_t>{1, NF, 0});
    Ref<RVWReviewMatchingAnswerState> back = unarchived<RVWReviewMatchingAnswerState>(archiveOf(state.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->placardToTargetMap(), state->placardToTargetMap());
    // Encoding writes no version, so the decoded state keeps the default.
    EXPECT_EQ(back->version(), 0u);
    Ref<RVWReviewMatchingAnswerState> empty = unarchived<RVWReviewMatchingAnswerState>(archiveOf(RVWReviewMatchingAnswerState::make().get()));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->hasMap()) << "a missing key is an absent map";

    // One value for each way to fail: a negative number, a fraction, a string entry, 1025 entries
    // that would each be acceptable alone, and something that is not an array.
    const OBValue damaged[] = {
        OBValue(OBArray{OBValue(int64_t(-1))}),
        OBValue(OBArray{OBValue(1.5)}),
        OBValue(OBArray{OBValue("0")}),
        OBValue(OBArray(size_t(HXWReviewMaximumChoiceCount + 1), OBValue(NF))),
        OBValue("0,1"),
    };
    for (const OBValue& stored : damaged) {
        Ref<RVWReviewMatchingAnswerState> read = unarchived<RVWReviewMatchingAnswerState>(
            forgedStateArchive("RVWReviewMatchingAnswerState", std::string(RVWReviewAnswerStateChoiceForSourceKey), stored));
        // Getting no object back is accepted as well; what must not come out is a state that holds
        // a map.
        if (read) {
            EXPECT_FALSE(read->hasMap()) << stored.description();
        }
    }
}
