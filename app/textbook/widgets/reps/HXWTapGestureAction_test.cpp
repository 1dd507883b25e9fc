/*
 * Feeds made-up gestures to the tap target, with no canvas or touches, and counts how often its
 * block runs. One test uses the C++ interface, the other goes through the runtime by class and
 * selector name.
 */
#include "HXWTapGestureAction.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(HXWTapGestureAction, TakesShortTapsAndRunsItsBlockOnceWhenOneEnds) {
    int runs = 0;
    Ref<HXWTapGestureAction> action = HXWTapGestureAction::makeWithAction([&runs] { ++runs; });
    for (std::string_view kind : {RVWPImmediatePress, RVWPImmediateSingleTap, RVDDelayedShortTap})
        EXPECT_FALSE(action->canHandleGesture(RVDGesture::makeWithKind(std::string(kind)).get())) << kind;
    Ref<RVDGesture> tap = RVDGesture::makeWithKind(std::string(RVDShortTap));
    EXPECT_TRUE(action->canHandleGesture(tap.get()));
    // The ended state comes twice, to show that the second one finds no block: the count goes from
    // 0 to 1 at the first and stays at 1.
    const int64_t states[] = {RVDGestureStateBegan, RVDGestureStateChanged, RVDGestureStateEnded, RVDGestureStateEnded,
                              RVDGestureStateCancelled};
    const int after[] = {0, 0, 1, 1, 1};
    for (size_t i = 0; i < std::size(states); ++i) {
        tap->setGestureState(states[i]);
        EXPECT_TRUE(action->handleGesture(tap.get())) << "every state is answered";
        EXPECT_EQ(runs, after[i]) << "state " << states[i];
    }
    EXPECT_FALSE(action->action()) << "forgotten once run";
}

TEST(HXWTapGestureAction, IsMadeByNameWithABlockAsTheImageRepAsksForIt) {
    int runs = 0;
    Ref<OBObject> made = obClassNamed("HXWTapGestureAction")->makeInstance();
    ASSERT_TRUE(made);
    // The lambda is wrapped explicitly, so that the argument has the very type the method takes.
    obSend<void>(made.get(), obSel("initWithAction:"), std::function<void()>([&runs] { ++runs; }));
    Ref<RVDGesture> tap = RVDGesture::makeWithKind(std::string(RVDShortTap));
    tap->setGestureState(RVDGestureStateEnded);
    EXPECT_TRUE(obSend<bool>(made.get(), obSel("handleGesture:"), tap.get()));
    EXPECT_EQ(runs, 1);
}
