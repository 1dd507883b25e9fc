/*
 * Takes one monitor through an opt-in, a change of account and a sign-out on a temporary device.
 * Two listeners, one coordinating and one plain, write to a shared list, which shows who was told
 * first, and each keeps the pairs of identities it was given.
 */
#include "VXUbiquityStatusMonitor.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

class Listener : public OBObject, public VXUbiquityStatusChangeObserving {
public:
    // Each pair is the new identity first, then the old one.
    std::vector<std::pair<std::optional<OBData>, std::optional<OBData>>> changes;
    std::vector<std::string>* order = nullptr;
    std::string name;
    void ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(const std::optional<OBData>& n,
                                                                     const std::optional<OBData>& o) override {
        changes.emplace_back(n, o);
        if (order) order->push_back(name);
    }
};

TEST(VXUbiquityStatusMonitor, IdentityChangeReachesObserversWithBothIdentities) {
    OBManualClockScope clock;
    OBTemporaryDeviceRoot root;
    auto engine = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make(root.path() + "/a", root.path() + "/cloud"));
    engine->device()->setApplicationIdentifier("com.orivane.folians");
    engine->device()->setAccount(std::string("first"));
    auto monitor = VXUbiquityStatusMonitor::make(engine.get());
    // A copy taken before the account changes, since the monitor replaces its own token and the
    // old one is needed for the comparisons below.
    const auto firstToken = monitor->ubiquityIdentityToken();
    ASSERT_TRUE(firstToken);
    EXPECT_FALSE(monitor->isUbiquityEnabled());  // not opted in yet
    monitor->updateWithOptedIn(true);
    EXPECT_TRUE(monitor->isUbiquityEnabled());
    EXPECT_TRUE(monitor->userIdentityPreviouslyRecordedOnThisDevice());

    std::vector<std::string> order;
    auto coordinating = make<Listener>(), plain = make<Listener>();
    coordinating->name = "coordinating", plain->name = "plain";
    coordinating->order = plain->order = &order;
    // The plain listener is registered first, so the order checked below comes from the
    // coordinating role and not from the order of registration.
    monitor->addObserver(plain.get());
    monitor->registerCoordinatingObserver(coordinating.get());

    engine->device()->setAccount(std::string("second"));
    // Changing the account is followed by a post from the engine, which makes the monitor read the
    // identity again.
    engine->postAccountTokenChanged();
    OBTestPump::runUntil([&] { return !plain->changes.empty(); });
    // Exactly one change is expected: the monitor's opening post and the opt-in came before the
    // listener was added, and neither is a new identity.
    ASSERT_EQ(plain->changes.size(), 1u);
    EXPECT_EQ(plain->changes[0].second, firstToken);
    EXPECT_EQ(plain->changes[0].first, monitor->ubiquityIdentityToken());
    EXPECT_NE(plain->changes[0].first, firstToken);
    EXPECT_EQ(order, (std::vector<std::string>{"coordinating", "plain"}));
    // The new account was never opted in on this device.
    EXPECT_FALSE(monitor->userIdentityPreviouslyRecordedOnThisDevice());

    // Signing out is no new identity: nobody hears, and the cloud is off.
    engine->device()->setAccount(std::nullopt);
    // This reads the identity within the call, so the checks can follow without pumping.
    monitor->restartObserving();
    EXPECT_FALSE(monitor->isUbiquityEnabled());
    EXPECT_EQ(plain->changes.size(), 1u);
}

}  // namespace
