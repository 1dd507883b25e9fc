/*
 * Drives the shared controller on a manual clock and reads what it asked of the notification
 * centre from the calls that seams() records. Tests hand in failures, wait for the controller's
 * queue with settle(), move the clock past the display delay, and then look at the show, update
 * and cancel calls. Answers are given either through the seam or to the alert pending on the
 * device, and their effects are awaited with OBTestPump. The controller outlives each test, so the
 * fixture empties it before and after.
 */
#include "vendord/downloads/pipeline/DownloadErrorController.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceModel.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/pipeline/DownloadDiskSpaceError.h"
#include "vendord/downloads/pipeline/DownloadFatalError.h"
#include "vendord/downloads/pipeline/DownloadGenericError.h"
#include "vendord/frame/Daemon.h"
#include "platform/system/PSApplicationWorkspace.h"

#include <algorithm>

namespace {

// The recorder finds calls by these names, so they have to match its spelling exactly; a wrong one
// would just find no calls.
const char* const kShow = "-[UserNotificationCenter showUserNotification:withCompletionBlock:]";
const char* const kUpdate = "-[UserNotificationCenter updateUserNotification:withUserNotification:]";
const char* const kCancel = "-[UserNotificationCenter cancelUserNotifications:]";

class DownloadErrorControllerTest : public DownloadsTestFixture {
protected:
    // The controller is the program's: the pipeline's tests leave the alerts of their failed downloads in it.
    void SetUp() override {
        DownloadsTestFixture::SetUp();
        controller()->cancelAllErrorsForTesting();
    }
    void TearDown() override { controller()->cancelAllErrorsForTesting(); }
    static DownloadErrorController* controller() { return DownloadErrorController::sharedErrorController(); }
    // The error's code affects the alert: the default 100 gives the "could not be downloaded"
    // text, while 10 gives "could not be installed". A null title leaves the title unset, which is
    // not the same as an empty one.
    static Ref<DownloadGenericError> generic(int64_t id, const char* title, Ref<OBError> error = VSError(100),
                                             std::string_view kind = VSDownloadKindEBook) {
        auto e = DownloadGenericError::initWithError(std::move(error));
        e->addDownloadIdentifier(id);
        e->setDownloadKind(std::string(kind));
        if (title) e->setDownloadTitle(std::string(title));
        return e;
    }
    // Lets the controller's queue take what was handed to it.
    static void settle() { controller()->scheduledErrorCountForTesting(); }
    void passTheDisplayDelay() {
        // The timer has to be set before the clock moves. Without this wait the failure might be
        // scheduled after the advance, with its two seconds counted from the later time.
        settle();
        OBClock::shared().advance(DownloadErrorControllerDisplayDelay);
        // Waits for the timer's handler, which runs on the same queue, so the show calls are
        // recorded when this returns.
        settle();
    }
    std::vector<Ref<VIUserNotification>> shown() {
        std::vector<Ref<VIUserNotification>> alerts;
        // A show call records the alert as argument 0 and its completion block as argument 1; the
        // tests pass the latter back to answer the alert.
        for (const auto& call : seams()->callsNamed(kShow)) alerts.push_back(call.arguments[0].objectAs<VIUserNotification>());
        return alerts;
    }
    static int64_t keepAlives() { return Daemon::daemon()->keepAliveAssertionCountForTesting(DownloadErrorControllerKeepAliveAssertion); }

    OBManualClockScope clock;
};

TEST_F(DownloadErrorControllerTest, FailuresOfAKindFoldIntoOneAlertThatLaterOnesUpdate) {
    controller()->showDownloadError(generic(1, "Emma").get());
    controller()->showDownloadError(generic(2, "Persuasion").get());
    settle();
    // The second failure folds into the first and finds the timer running, so it takes no second
    // assertion.
    EXPECT_EQ(keepAlives(), 1) << "one assertion while the display timer runs";
    EXPECT_TRUE(shown().empty()) << "alerts wait two seconds";
    passTheDisplayDelay();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->header(), "Downloads Failed");
    EXPECT_EQ(shown()[0]->message(), "\u201c" "Emma\u201d and one other item could not be downloaded.");
    EXPECT_EQ(shown()[0]->dictionary()[kVIUserNotificationDefaultButtonTagKey].longLongValue(), 1);
    EXPECT_EQ(keepAlives(), 0);

    // "Emma" now has a handle, so this failure goes the update way at once, without the delay.
    // Three ids make "2 other items", and the number of show calls stays at one.
    controller()->showDownloadError(generic(3, "Sanditon").get());
    settle();
    auto updates = seams()->callsNamed(kUpdate);
    ASSERT_EQ(updates.size(), 1u) << "a shown alert is updated in place";
    EXPECT_EQ(updates[0].arguments[1].objectAs<VIUserNotification>()->message(),
              "\u201c" "Emma\u201d and 2 other items could not be downloaded.");
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(DownloadErrorControllerTest, InstallErrorsAndSpaceErrorsGetAlertsOfTheirOwn) {
    controller()->showDownloadError(generic(1, "Emma").get());
    // Same class and kind as the first, but its code makes it an install failure, which does not
    // fold with a download failure.
    controller()->showDownloadError(generic(2, "Atlas", VSError(10)).get());
    // No title is set, so the alert uses the general text for one download, "this item".
    auto space = DownloadDiskSpaceError::make();
    space->addDownloadIdentifier(3);
    space->setDownloadKind(std::string(VSDownloadKindEBook));
    controller()->showDownloadError(space.get());
    passTheDisplayDelay();
    auto alerts = shown();
    ASSERT_EQ(alerts.size(), 3u);
    // The alerts come in the order in which the failures were handed in.
    EXPECT_EQ(alerts[0]->message(), "\u201c" "Emma\u201d could not be downloaded.");
    EXPECT_EQ(alerts[1]->message(), "\u201c" "Atlas\u201d could not be installed.");
    EXPECT_EQ(alerts[2]->header(), "Not Enough Storage");
    EXPECT_EQ(alerts[2]->message(), "There is not enough storage to download this item.");
    EXPECT_EQ(alerts[2]->dictionary()[kVIUserNotificationDefaultButtonTitleKey].stringValue(), "Settings");
}

TEST_F(DownloadErrorControllerTest, AWithdrawnErrorIsNeverShownAndAShownOneIsCancelled) {
    controller()->showDownloadError(generic(7, "Emma").get());
    // Queued behind the failure on the serial queue, so the error is already held when the
    // cancellation looks for it, and is gone before the delay ends.
    controller()->cancelDialogsWithDownloadIdentifier(7);
    passTheDisplayDelay();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(keepAlives(), 0) << "the assertion goes when the timer fires";

    controller()->showDownloadError(generic(8, "Persuasion").get());
    passTheDisplayDelay();
    ASSERT_EQ(shown().size(), 1u);
    controller()->cancelDialogsWithDownloadIdentifier(8);
    settle();
    // One call in all: the first error was withdrawn before it had a handle, so the centre was not
    // asked to cancel anything for it.
    ASSERT_EQ(seams()->callsNamed(kCancel).size(), 1u);
    EXPECT_TRUE(controller()->errorsForTesting().empty());
}

TEST_F(DownloadErrorControllerTest, RetryResetsTheAlertsDownloadsAndAnAnsweredAlertIsGone) {
    // Real rows are needed here, because the retry writes to the database and the test reads the
    // phase back.
    auto ids = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
        for (int64_t id : ids)
            DownloadEntity::initWithPersistentID_inDatabase(id, t->database())
                ->setValue_forProperty(std::string(VSDownloadPhaseFailed), DownloadEntityPropertyPhase);
        return true;
    });
    // Both failures fold into one alert, so a single answer has to reset both downloads.
    for (int64_t id : ids) controller()->showDownloadError(generic(id, "Book").get());
    passTheDisplayDelay();
    auto calls = seams()->callsNamed(kShow);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(seams()->answerUserNotificationForTesting(calls[0].arguments[1], VIUserNotificationResponseDefault));
    // The answer's action runs before the error's removal is queued, so an empty list also means
    // that the action has returned and the phases can be read.
    EXPECT_TRUE(OBTestPump::runUntil([] { return controller()->errorsForTesting().empty(); }));
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        for (int64_t id : ids)
            EXPECT_EQ(DownloadEntity::initWithPersistentID_inDatabase(id, s->database())->valueForProperty(DownloadEntityPropertyPhase).stringValue(),
                      VSDownloadPhaseWaiting);
    });
    // The id is the same as before, but the answered error has left the list, so there is nothing
    // to fold into and a second show call follows.
    controller()->showDownloadError(generic(ids[0], "Book").get());
    passTheDisplayDelay();
    EXPECT_EQ(seams()->callsNamed(kShow).size(), 2u) << "after the answer a new failure starts a new alert";
}

TEST_F(DownloadErrorControllerTest, TheSpaceAlertsDefaultButtonOpensTheStorageSettings) {
    auto space = DownloadDiskSpaceError::make();
    space->addDownloadIdentifier(3);
    space->setDownloadKind(std::string(VSDownloadKindEBook));
    // With a title the alert names the item, unlike the untitled space error in the test above.
    space->setDownloadTitle(std::string("Atlas"));
    controller()->showDownloadError(space.get());
    passTheDisplayDelay();
    auto calls = seams()->callsNamed(kShow);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0].objectAs<VIUserNotification>()->message(),
              "There is not enough storage to download \u201c" "Atlas\u201d.");
    ASSERT_TRUE(seams()->answerUserNotificationForTesting(calls[0].arguments[1], VIUserNotificationResponseDefault));
    // The URL is opened by an operation on the main queue, so the answer returns before it is
    // certain to have run; the condition is polled while the pump turns.
    auto opened = [] {
        auto urls = PSApplicationWorkspace::openedURLs();
        return std::find(urls.begin(), urls.end(), std::string(DownloadDiskSpaceErrorSettingsURL)) != urls.end();
    };
    EXPECT_TRUE(OBTestPump::runUntil(opened));
}

}  // namespace

namespace {

// An error that stops being worth an alert once the device is on a network again.
class TNetworkOnlyError : public DownloadFatalError {
public:
    static Ref<TNetworkOnlyError> make() {
        // The static's initializer runs once, on the first call, so the class is registered before
        // its first instance exists and not registered again by the copies that _newInstance
        // makes.
        static bool registered = [] {
            OBRegistry::shared().def<TNetworkOnlyError, DownloadFatalError>("TNetworkOnlyError");
            return true;
        }();
        (void)registered;
        return adopt(new TNetworkOnlyError());
    }
    // False from the start, yet the alert still shows: the controller asks this when the network
    // type changes, not when it schedules or displays.
    bool isValidError() const override { return false; }

protected:
    // The controller keeps a copy. Without this override the copy would not be of this class, and
    // its answer to isValidError would be lost.
    Ref<DownloadError> _newInstance() const override { return make(); }
};

}  // namespace

// The alert is the device's: the user's answer there reaches the controller, which lets the error go, and the
// daemon's dialog count holds it only while it is on screen.
TEST_F(DownloadErrorControllerTest, TheAlertShowsOnTheDeviceAndItsAnswerThereLetsTheErrorGo) {
    controller()->showDownloadError(generic(11, "Emma").get());
    passTheDisplayDelay();
    ASSERT_EQ(shown().size(), 1u);
    // Having the show call recorded does not mean that the alert is on the device yet, so this
    // waits for it to appear there.
    ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
    auto pending = PSUserAlert::pendingAlerts()[0];
    EXPECT_EQ(pending.dictionary[PSUserAlertMessageKey].string(), "\u201c" "Emma\u201d could not be downloaded.");
    EXPECT_EQ(Daemon::daemon()->dialogCountForTesting(), 1);
    ASSERT_TRUE(PSUserAlert::respondToAlert(pending.identifier, PSUserAlertResponseDefault, {}));
    // Both conditions are awaited together: the error leaves by way of the controller's queue,
    // while the dialog count belongs to the daemon, and neither is bound to change first.
    EXPECT_TRUE(OBTestPump::runUntil([] { return controller()->errorsForTesting().empty() && Daemon::daemon()->dialogCountForTesting() == 0; }));
    // A later failure of the same sort is an alert of its own, not an update of the answered one.
    controller()->showDownloadError(generic(12, "Persuasion").get());
    passTheDisplayDelay();
    EXPECT_EQ(shown().size(), 2u);
    // The answered error is out of the list, so the second failure found nothing to fold into,
    // though the two are of the same class, kind and code.
    EXPECT_TRUE(seams()->callsNamed(kUpdate).empty());
}

TEST_F(DownloadErrorControllerTest, TheAlternateButtonCancelsOnlyOnTheDeviceClassThatOffersIt) {
    for (bool offers : {false, true}) {
        SCOPED_TRACE(offers ? "device class 4" : "a phone");
        PSDeviceModel model = PSDeviceModel::phone();
        if (offers) model.deviceClassNumber = 4;
        PSDevice::currentDevice()->setModel(model);
        auto ids = add({download(VSDownloadKindEBook)});
        // The recorded calls would add up over the two rounds; cleared, each round expects exactly
        // one show call.
        seams()->clearCalls();
        controller()->showDownloadError(generic(ids[0], "Book").get());
        passTheDisplayDelay();
        auto calls = seams()->callsNamed(kShow);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_TRUE(seams()->answerUserNotificationForTesting(calls[0].arguments[1], VIUserNotificationResponseAlternate));
        // Holds in both rounds: an answer removes the error whether or not its action did
        // anything.
        EXPECT_TRUE(OBTestPump::runUntil([] { return controller()->errorsForTesting().empty(); }));
        bool cancelled = false;
        database->readUsingTransactionBlock([&](DownloadsSession* s) {
            Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(ids[0], s->database());
            // A row that is gone counts as cancelled, as does one in the cancelled phase.
            // Existence is tested first, so the phase is read from a row that is there.
            cancelled = !row->existsInDatabase() || row->valueForProperty(DownloadEntityPropertyPhase).stringValue() == VSDownloadPhaseCanceled;
        });
        EXPECT_EQ(cancelled, offers);
    }
    // The current device is shared by the whole program, so the phone model is put back for the
    // tests that follow.
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
}

TEST_F(DownloadErrorControllerTest, ANetworkComingBackWithdrawsTheErrorsNoLongerWorthAnAlert) {
    OBReachability* reachability = OBReachability::reachabilityForInternetConnection();
    // Taken off the network first, so that the later switch to Wi-Fi is a change and is announced
    // as one.
    reachability->setTestingStatus(OBNotReachable);
    // The observer learns of the status with a delay. Going on before it reads 0 could let the
    // first change arrive while the alerts are being set up.
    ASSERT_TRUE(OBTestPump::runUntil([] { return VINetworkObserver::sharedObserver()->networkType() == 0; }));
    auto networkOnly = TNetworkOnlyError::make();
    networkOnly->addDownloadIdentifier(21);
    controller()->showDownloadError(networkOnly.get());
    controller()->showDownloadError(generic(22, "Kept").get());
    passTheDisplayDelay();
    // Two alerts: the two failures do not fold together, and the invalid one is displayed like the
    // other.
    ASSERT_EQ(shown().size(), 2u);
    reachability->setTestingStatus(OBReachableViaWiFi);
    // Reading the list waits on the controller's queue, so once one error is left, the block that
    // withdrew the other has finished and its cancel call is recorded.
    ASSERT_TRUE(OBTestPump::runUntil([] { return controller()->errorsForTesting().size() == 1; }));
    EXPECT_TRUE(controller()->errorsForTesting()[0]->representsDownloadWithIdentifier(22));
    EXPECT_EQ(seams()->callsNamed(kCancel).size(), 1u);
    // Ends the forced status on the shared reachability object, so that later tests do not inherit
    // it.
    reachability->setTestingStatus(std::nullopt);
}
