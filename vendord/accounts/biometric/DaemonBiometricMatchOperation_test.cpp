#include "vendord/accounts/biometric/DaemonBiometricMatchOperation.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/TilehomeUtility.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <chrono>
#include <thread>

namespace {

TilehomeUtility* utility() { return TilehomeUtility::sharedInstance(); }

// The home screen's side of the fingerprint alert: takes it as 144 does, hears the daemon, presses buttons.
class AlertSide {
public:
    struct Inbox {
        std::mutex lock;
        std::vector<OBValue> received;
    };
    bool take(size_t pendingBefore) {
        if (!OBTestPump::runUntil([&] { return utility()->pendingAlertCountForTesting() == pendingBefore + 1; })) return false;
        _endpoint = VSWyreChannel::makeEndpointPair(&_reading);
        _reading->setMessageHandler([inbox = _inbox](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(inbox->lock);
            inbox->received.push_back(message->dictionary());
        });
        _reading->resume();
        OBDictionary reply = utility()->_dequeueAlertWithMessage(OBValue(OBDictionary{
            {"0", int64_t(144)}, {"1", std::string(DaemonBiometricMatchAlertViewController)}, {"2", OBValue(Ref<OBObject>(_endpoint))}}));
        options = OBValue(reply["1"]);
        Ref<VSWyreEndpoint> proxy = OBValue(reply["2"]).objectAs<VSWyreEndpoint>();
        if (!proxy) return false;
        _toProxy = VSWyreChannel::makeWithEndpoint(proxy.get());
        _toProxy->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
        _toProxy->resume();
        return heard(-1);
    }
    // Waits for a message of the number from the daemon.
    bool heard(int64_t number) {
        return OBTestPump::runUntil([&] { return !find(number).isNull(); });
    }
    OBValue find(int64_t number) {
        std::lock_guard guard(_inbox->lock);
        for (const OBValue& m : _inbox->received)
            if (m["0"].longLongValue() == number) return m;
        return {};
    }
    void press(OBValue index) { _toProxy->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", 1}, {"1", index}})).get()); }
    ~AlertSide() {
        if (_toProxy) _toProxy->cancel();
        if (_reading) _reading->cancel();
    }
    OBValue options;

private:
    Ref<VSWyreChannel> _reading, _toProxy;
    Ref<VSWyreEndpoint> _endpoint;
    std::shared_ptr<Inbox> _inbox = std::make_shared<Inbox>();
};

class DaemonBiometricMatchOperationTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        PSBiometricSensor::enroll();
        PSBiometricManager* manager = PSBiometricManager::manager();
        manager->registerDSID_withOptions(
            9, OBDictionary{{std::string(PSBiometricOptionAuthenticationToken), OBValue(OBData::fromString("passcode"))}});
        OBData token = OBData::fromString("countersigned");
        manager->registerStoreToken(&token);
    }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }

    // Runs the match on its own thread; `during` plays the alert while it waits.
    struct Outcome {
        Ref<DaemonBiometricMatch> match;
        Ref<OBError> error;
    };
    // `lateBy`: how long the home screen takes to take the alert.
    Outcome run(int64_t reason, const std::function<void(AlertSide&)>& during = {},
                std::chrono::milliseconds lateBy = std::chrono::milliseconds(0)) {
        Ref<DaemonBiometricMatchOperation> op = DaemonBiometricMatchOperation::initWithReason_accountName(reason, "reader@example.invalid");
        auto outcome = std::make_shared<Outcome>();
        int fired = 0;
        op->setMatchBlock([outcome, &fired](DaemonBiometricMatch* match, const Ref<OBError>& error) {
            outcome->match = match ? match->copy() : nullptr;
            outcome->error = error;
            ++fired;
        });
        size_t pending = utility()->pendingAlertCountForTesting();
        std::thread runner([op] { op->start(); });
        if (during) {
            AlertSide alert;
            std::this_thread::sleep_for(lateBy);
            EXPECT_TRUE(alert.take(pending));
            during(alert);
            runner.join();
        } else {
            runner.join();
        }
        EXPECT_EQ(fired, 1);
        return *outcome;
    }
    OBTemporaryDeviceRoot root;
};

TEST_F(DaemonBiometricMatchOperationTest, ButtonsAndAClosedAlertEndTheMatch) {
    struct Case {
        const char* what;
        OBValue index;
        int64_t type;
    } cases[] = {
        {"use the password", OBValue(0), DaemonBiometricMatchTypeUsePassword},
        {"cancel", OBValue(1), DaemonBiometricMatchTypeCancelled},
        {"no index", OBValue("0"), DaemonBiometricMatchTypeCancelled},
    };
    for (const Case& c : cases) {
        Outcome o = run(0, [&](AlertSide& alert) {
            EXPECT_EQ(alert.options["title"].string(), "Confirm with Your Fingerprint");
            EXPECT_EQ(alert.options["message"].string(), "reader@example.invalid");
            ASSERT_EQ(alert.options["buttons"].count(), 2u);
            EXPECT_EQ(alert.options["buttons"][0]["title"].string(), "Enter Password");
            EXPECT_EQ(alert.options["defaultButton"].longLongValue(), 1);
            alert.press(c.index);
        });
        ASSERT_TRUE(o.match) << c.what;
        EXPECT_EQ(o.match->matchType(), c.type) << c.what;
    }
}

TEST_F(DaemonBiometricMatchOperationTest, AMatchClosesTheDialogAndKeepsItsTypeAndToken) {
    // The finger on the alert, or already on the sensor before the home screen took the alert.
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "before the alert was taken" : "on the alert");
        if (early) {
            ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Match));
        }
        Outcome o = run(0, [early](AlertSide& alert) {
            if (!early) {
                ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Match));
            }
            ASSERT_TRUE(alert.heard(DaemonBiometricMatchCloseDialogMessage));
            alert.press(OBValue(1));
        }, std::chrono::milliseconds(early ? 300 : 0));
        ASSERT_TRUE(o.match);
        EXPECT_EQ(o.match->matchType(), DaemonBiometricMatchTypeMatched);
        EXPECT_EQ(o.match->biometricIdentities().size(), 1u);
        ASSERT_TRUE(o.match->tokenData());
        EXPECT_EQ(*o.match->tokenData(), OBData::fromString("countersigned"));
        EXPECT_FALSE(o.error);
    }
}

TEST_F(DaemonBiometricMatchOperationTest, AWrongFingerRetitlesAndTooManyEndIt) {
    Outcome o = run(0, [](AlertSide& alert) {
        ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::NoMatch));
        ASSERT_TRUE(alert.heard(DaemonBiometricMatchReloadDialogMessage));
        OBValue reload = alert.find(DaemonBiometricMatchReloadDialogMessage);
        EXPECT_EQ(reload["1"]["title"].string(), "Try Again");
        EXPECT_TRUE(reload["2"].boolValue());
        ASSERT_TRUE(PSBiometricManager::setScriptedTokenStatus(PSBiometricStatusTooManyAttempts));
        ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::NoMatch));
        ASSERT_TRUE(alert.heard(DaemonBiometricMatchCloseDialogMessage));
        alert.press(OBValue(1));
    });
    ASSERT_TRUE(o.match);
    EXPECT_EQ(o.match->matchType(), DaemonBiometricMatchTypeTooManyAttempts);
}

TEST_F(DaemonBiometricMatchOperationTest, NoTokenOrNoSensorEndsAtOnceWithoutAnAlert) {
    size_t pending = utility()->pendingAlertCountForTesting();
    ASSERT_TRUE(PSBiometricManager::setScriptedTokenStatus(901));
    Outcome noToken = run(0);
    ASSERT_TRUE(noToken.match);
    EXPECT_EQ(noToken.match->matchType(), DaemonBiometricMatchTypeNoToken);
    ASSERT_TRUE(noToken.error);
    EXPECT_EQ(noToken.error->code(), 100);

    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(4), "DeviceClassNumber"));
    ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Match));
    Outcome noManager = run(0);
    EXPECT_EQ(noManager.match->matchType(), DaemonBiometricMatchTypeNotPossible);
    EXPECT_EQ(noManager.error->code(), 100);
    EXPECT_EQ(PSBiometricSensor::touch(), PSBiometricSensor::Reading::Match) << "the sensor was not touched";
    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(), "DeviceClassNumber"));
    EXPECT_EQ(utility()->pendingAlertCountForTesting(), pending);

    // Another reason makes no token check, and its dialog has no buttons.
    Outcome other = run(7, [](AlertSide& alert) {
        EXPECT_EQ(alert.options["buttons"].count(), 0u);
        alert.press(OBValue(1));
    });
    EXPECT_EQ(other.match->matchType(), DaemonBiometricMatchTypeCancelled);
    ASSERT_TRUE(PSBiometricManager::setScriptedTokenStatus(902));
    Outcome started = run(0, [](AlertSide& alert) { alert.press(OBValue(0)); });
    EXPECT_EQ(started.match->matchType(), DaemonBiometricMatchTypeUsePassword);
}

// The home screen never asks for the alert: after its ten seconds on the dispatch clock the match ends.
TEST_F(DaemonBiometricMatchOperationTest, AnAlertNobodyTakesEndsWithTypeZero) {
    OBManualClockScope clock(0);
    Ref<DaemonBiometricMatchOperation> op = DaemonBiometricMatchOperation::initWithReason(0);
    Ref<DaemonBiometricMatch> result;
    op->setMatchBlock([&](DaemonBiometricMatch* match, const Ref<OBError>&) { result = match; });
    size_t pending = utility()->pendingAlertCountForTesting();
    std::thread runner([op] { op->start(); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return utility()->pendingAlertCountForTesting() == pending + 1; }));
    OBClock::shared().advance(TilehomeAlertTimeout);
    runner.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->matchType(), DaemonBiometricMatchTypeAlertFailed);
}

}  // namespace
