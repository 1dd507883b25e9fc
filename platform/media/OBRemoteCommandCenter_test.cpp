/*
 * Checks the list of command names and how a command answers an event with and without targets.
 * The tests use the process-wide center, so each must leave its commands without targets.
 */
#include "OBRemoteCommandCenter.h"

#include <gtest/gtest.h>

namespace {

TEST(OBRemoteCommandCenter, HasTheFourteenCommandsAndTheQueueCommand) {
    auto* center = OBRemoteCommandCenter::sharedCommandCenter();
    EXPECT_EQ(OBRemoteCommandCenter::commandNames().size(), 15u);
    for (const auto& name : OBRemoteCommandCenter::commandNames()) EXPECT_TRUE(center->commandNamed(name)) << name;
    EXPECT_EQ(center->commandNamed("selfDestruct"), nullptr);
    EXPECT_EQ(center->setPlaybackQueueCommand()->name(), "setPlaybackQueue");
}

TEST(OBRemoteCommandCenter, EventsReachTheTargetsAndAnswerTheirStatus) {
    OBRemoteCommand* skip = OBRemoteCommandCenter::sharedCommandCenter()->skipForwardCommand();
    Ref<OBRemoteCommandEvent> event = OBRemoteCommandEvent::make("skipForward");
    event->interval = 30;
    struct Case {
        bool enabled, withTarget;
        OBRemoteCommandHandlerStatus expected;
    };
    // The first and third rows expect the same status, once because the command is disabled and
    // once because the handler returns it. Only the value in heard tells whether the handler ran.
    const Case cases[] = {{false, true, OBRemoteCommandHandlerStatusCommandFailed},
                          {true, false, OBRemoteCommandHandlerStatusNoActionableNowPlayingItem},
                          {true, true, OBRemoteCommandHandlerStatusCommandFailed}};
    for (const auto& c : cases) {
        double heard = 0;
        skip->setEnabled(c.enabled);
        // Stays null in the row without a target, so removeTarget must accept null.
        Ref<OBObject> target;
        if (c.withTarget)
            target = skip->addTargetWithHandler([&](OBRemoteCommandEvent* e) {
                heard = e->interval;
                return OBRemoteCommandHandlerStatusCommandFailed;
            });
        EXPECT_EQ(skip->sendEvent(event.get()), c.expected);
        EXPECT_EQ(heard, c.enabled && c.withTarget ? 30 : 0);
        // The handler refers to heard, which ends with this round, while the command lives on.
        skip->removeTarget(target);
        EXPECT_EQ(skip->targetCount(), 0u);
    }
}

}  // namespace
