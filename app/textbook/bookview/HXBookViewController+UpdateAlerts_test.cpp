/*
 * Runs the update alerts on a real book view controller, with doubles standing in for the store
 * and for read-only annotations. The fixture freezes the clock, installs the store double, opens a
 * packaged book with or without a store ID, and presses alert buttons by title. Tests then compare
 * the button titles, the schedule in the user defaults and the ordered list of calls the store
 * received. Clock, store manager and user defaults are shared by the whole process, so teardown
 * puts them back; a leftover schedule would otherwise decide whether the next test's alert is due.
 */
#include "HXBookViewController.h"

#include "HXBookViewTesting.h"
#include "app/reader/registry/DXStoreMgr.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXAlertAction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hxbookviewtest;

namespace {

// The store as the alerts reach it: what it was asked to hide and open.
class TStoreClient : public OBObject {
public:
    // One entry per request, in order, such as "hide 77" then "open 77", so a test can check the
    // sequence as well as the content.
    std::vector<std::string> calls;
    // Kept apart from the call list so that a test can mark a book hidden beforehand without
    // leaving a recorded call.
    std::set<std::string> hidden;
    void setHidden(std::string id, bool on) {
        calls.push_back(std::string(on ? "hide " : "show ") + id);
        if (on) hidden.insert(id);
        else hidden.erase(id);
    }
    // Not recorded: the controller asks this before showing a book again, and the expected lists
    // hold just the requests that change or open something.
    bool isHidden(std::string id) { return hidden.count(id) > 0; }
    void open(std::string id) { calls.push_back("open " + id); }
};

// Offers its client through the DXStoreMgr interface only. Nothing is exposed by name for it, so
// the tests exercise the typed branch of the controller's client lookup.
class TStoreMgr : public OBObject, public DXStoreMgr {
public:
    Ref<TStoreClient> client = adopt(new TStoreClient());
    Ref<OBObject> clientApplicationController() override { return client; }
    Ref<OBObject> newStorePageViewController() override { return nullptr; }
    Ref<OBObject> newNetworkLockoutViewController() override { return nullptr; }
};

// The book's annotations, read-only until it is updated.
class TAnnotations : public OBObject {
public:
    bool canModifyAnnotations() { return false; }
};

// The static initializer runs once per process, although SetUp calls this before each test, so the
// classes are not registered twice.
void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // These names have to match the controller's strings exactly, colons included; otherwise
        // its by-name calls would not reach the double.
        r.def<TStoreClient, OBObject>("THXUpdateAlertsStoreClient")
            .exposed("setStoreID:hiddenFromJavascript:", &TStoreClient::setHidden)
            .exposed("isStoreIDHiddenFromJavascript:", &TStoreClient::isHidden)
            .exposed("openBookUrlForStoreId:", &TStoreClient::open);
        r.def<TStoreMgr, OBObject>("THXUpdateAlertsStoreMgr").adopts("DXStoreMgr");
        r.def<TAnnotations, OBObject>("THXUpdateAlertsAnnotations").exposed("canModifyAnnotations", &TAnnotations::canModifyAnnotations);
        return true;
    }();
    (void)once;
}

OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

constexpr double kHour = 3600, kDay = 86400;
// An arbitrary fixed moment. With the clock frozen here, the tests can probe one second either
// side of a limit without depending on how fast they run.
const OBDate kStart = OBDate::withTimeIntervalSinceReferenceDate(8e8);

class HXBookViewControllerUpdateAlerts : public BookViewTest {
protected:
    void SetUp() override {
        BookViewTest::SetUp();
        registerDoubles();
        // The store double is a member of the fixture, so each test begins with a new one and an
        // empty call list.
        DXAssetEngine::setStoreMgr(store);
        OBDate::setNowForTesting(kStart);
    }
    void TearDown() override {
        // The keys are derived from the open document, so they are removed while the controller
        // still has it. The controller is null when a test has already let it go.
        if (controller) {
            defaults()->removeObjectForKey(controller->p_crispelUpdateAlertDateKey());
            defaults()->removeObjectForKey(controller->p_crispelUpdateAlertAttemptsKey());
            controller->dismissViewControllerAnimated_completion(false, {});
        }
        // An empty value ends the override and gives the clock back to real time.
        OBDate::setNowForTesting(std::nullopt);
        DXAssetEngine::setStoreMgr(nullptr);
        BookViewTest::TearDown();
    }
    // A book read and shown; from the store when it has an item ID, in the metadata the store daemon writes.
    void openBook(const std::string& itemID) {
        const std::string path = package();
        // Without an ID no metadata is written, and the controller then treats the book as not
        // coming from the store.
        if (!itemID.empty()) {
            ASSERT_TRUE(OBFileManager::defaultManager()->createFileAtPath(
                path + "/MelodexMetadata.plist",
                OBData::fromString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>itemId</key><string>" +
                                   itemID + "</string></dict></plist>")));
        }
        controller = controllerFor(path);
        ASSERT_TRUE(controller);
        openAndRead(controller.get());
        ASSERT_TRUE(controller->documentViewController());
        window->setRootViewController(controller.get());
        commit();
    }
    // Null both when nothing is presented and when what is presented is not an alert.
    UXAlertController* shownAlert() { return dynamic_cast<UXAlertController*>(controller->presentedViewController()); }
    // Titles in the order the actions were added; empty when no alert is shown, so a missing alert
    // fails the comparison instead of crashing.
    std::vector<std::string> buttons() {
        std::vector<std::string> titles;
        if (UXAlertController* alert = shownAlert())
            for (const Ref<UXAlertAction>& action : alert->actions()) titles.push_back(action->title());
        return titles;
    }
    // Chooses the button of the alert shown and lets it go.
    void choose(const std::string& title) {
        UXAlertController* alert = shownAlert();
        ASSERT_TRUE(alert);
        // A strong reference, because the action has to outlive the alert, which is dismissed
        // before the action is performed.
        Ref<UXAlertAction> chosen;
        for (const Ref<UXAlertAction>& action : alert->actions())
            if (action->title() == title) chosen = action;
        ASSERT_TRUE(chosen) << title;
        controller->dismissViewControllerAnimated_completion(false, {});
        chosen->perform();
        // Runs the work queued by the dismissal and the handler before the test looks at the
        // results.
        OBTestPump::drain();
    }
    // Counts from kStart, not from the last time set, so at(0) goes back to the beginning.
    void at(double seconds) { OBDate::setNowForTesting(kStart.dateByAddingTimeInterval(seconds)); }

    Ref<TStoreMgr> store = adopt(new TStoreMgr());
    Ref<HXBookViewController> controller;
};

TEST_F(HXBookViewControllerUpdateAlerts, NotNowPutsTheAlertOffFourHoursThenADayTwiceThenAWeekThenForGood) {
    openBook("1234");
    ASSERT_TRUE(controller->p_shouldAlertAboutCrispelUpdate()) << "no date stored: due";
    EXPECT_EQ(controller->p_crispelUpdateAlertDateKey(), "kHXCrispelUpdateAlertNextDate1234");
    EXPECT_EQ(controller->p_crispelUpdateAlertAttemptsKey(), "kHXCrispelUpdateAlertNumberOfAttempts1234");
    double now = 0;
    // Each round taps "Not Now" and checks both sides of the limit. In the first, the alert is
    // quiet at 14399 seconds and due at 14401, which is also where the second round starts.
    for (double interval : {4 * kHour, kDay, kDay, 7 * kDay}) {
        SCOPED_TRACE(interval);
        at(now);
        controller->p_alertUserAboutCrispelUpdate();
        EXPECT_EQ(buttons(), (std::vector<std::string>{"Not Now", "Update"}));
        EXPECT_EQ(shownAlert()->title(), "Crispel Update Available");
        choose("Not Now");
        at(now + interval - 1);
        EXPECT_FALSE(controller->p_shouldAlertAboutCrispelUpdate());
        now += interval + 1;
        at(now);
        EXPECT_TRUE(controller->p_shouldAlertAboutCrispelUpdate());
    }
    // The fifth postponement finds the table used up: the count goes and a date in the distant
    // future remains.
    controller->p_alertUserAboutCrispelUpdate();
    choose("Not Now");
    EXPECT_TRUE(defaults()->objectForKey(controller->p_crispelUpdateAlertAttemptsKey()).isNull()) << "the count is removed";
    at(now + 20 * 365 * kDay);
    EXPECT_FALSE(controller->p_shouldAlertAboutCrispelUpdate()) << "never again";
    // Postponing concerns just the user defaults; the store hears nothing of it.
    EXPECT_TRUE(store->client->calls.empty());
}

TEST_F(HXBookViewControllerUpdateAlerts, UpdateClearsTheScheduleHidesTheBookFromTheStorePagesAndOpensItsPage) {
    openBook("77");
    // Two postponements bring the count to 2, where the next interval would be a day. That makes
    // the final check meaningful: being due after four hours and a second proves that the count
    // was cleared.
    controller->p_postponeAlertForCrispelUpdate();
    controller->p_postponeAlertForCrispelUpdate();
    controller->p_alertUserAboutCrispelUpdate();
    choose("Update");
    EXPECT_EQ(store->client->calls, (std::vector<std::string>{"hide 77", "open 77"}));
    EXPECT_TRUE(controller->p_shouldAlertAboutCrispelUpdate());
    controller->p_postponeAlertForCrispelUpdate();
    at(4 * kHour + 1);
    EXPECT_TRUE(controller->p_shouldAlertAboutCrispelUpdate()) << "a later thinned version starts at the first interval";
}

TEST_F(HXBookViewControllerUpdateAlerts, AScheduleThatIsNotOneReadsAsNone) {
    openBook("5");
    const std::string dateKey = controller->p_crispelUpdateAlertDateKey(), attemptsKey = controller->p_crispelUpdateAlertAttemptsKey();
    // A day ahead, so if this date were believed the alert would not be due. An alert that is due
    // therefore shows that the bad count discarded the good date too.
    const OBValue later(kStart.dateByAddingTimeInterval(kDay));
    struct Case {
        OBValue date, attempts;
    };
    // The first four pair a good date with a bad count: above 4, negative, text, and a fraction.
    // The last two pair a good count with a bad date.
    const Case cases[] = {
        {later, OBValue(int64_t(5))},  {later, OBValue(int64_t(-1))}, {later, OBValue("2")},
        {later, OBValue(2.5)},         {OBValue("tomorrow"), OBValue(int64_t(1))},
        {OBValue(OBDate::withTimeIntervalSinceReferenceDate(NAN)), OBValue(int64_t(1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempts.description() + " " + c.date.description());
        defaults()->setObject(c.date, dateKey);
        defaults()->setObject(c.attempts, attemptsKey);
        EXPECT_TRUE(controller->p_shouldAlertAboutCrispelUpdate());
        controller->p_postponeAlertForCrispelUpdate();
        // Had the count of 1 in the last two cases survived its bad date, this would be 2.
        EXPECT_EQ(defaults()->objectForKey(attemptsKey), OBValue(int64_t(1)));
        at(4 * kHour - 1);
        EXPECT_FALSE(controller->p_shouldAlertAboutCrispelUpdate()) << "started again at four hours";
        // Back to the start, so the next case again has its date a full day ahead.
        at(0);
    }
    defaults()->setObject(later, dateKey);
    // Four is the highest count the controller writes, so this checks the inclusive end of the
    // accepted range.
    defaults()->setObject(OBValue(int64_t(4)), attemptsKey);
    EXPECT_FALSE(controller->p_shouldAlertAboutCrispelUpdate()) << "a sound schedule is kept";
}

TEST_F(HXBookViewControllerUpdateAlerts, ABookNotFromTheStoreOnlyExplainsItsAnnotationsWithOK) {
    openBook("");
    EXPECT_FALSE(controller->p_shouldAlertAboutCrispelUpdate());
    // Called directly, without the due test, to show that the method itself refuses a book that
    // has no store page.
    controller->p_alertUserAboutCrispelUpdate();
    EXPECT_FALSE(shownAlert());
    struct Case {
        void (HXBookViewController::*alert)();
        std::string message;
    };
    // The expected texts contain the real apostrophe, so the comparison also covers the escape
    // written in the controller's constants.
    const Case cases[] = {
        {&HXBookViewController::p_alertUserAboutAnnotationBehavior,
         "You won’t be able to add notes, highlights or bookmarks until you update this book."},
        {&HXBookViewController::p_alertUserAboutDenyingBookmarkEditing, "You won’t be able to delete bookmarks until you update this book."},
    };
    for (const Case& c : cases) {
        (controller.get()->*c.alert)();
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "New Version Available");
        EXPECT_EQ(shownAlert()->message(), c.message);
        EXPECT_EQ(buttons(), std::vector<std::string>{"OK"});
        choose("OK");
    }
    controller->p_postponeAlertForCrispelUpdate();
    // With no store ID the key is the bare prefix; a value here would be shared by all books
    // without an ID.
    EXPECT_TRUE(defaults()->objectForKey(controller->p_crispelUpdateAlertDateKey()).isNull()) << "nothing stored";
}

TEST_F(HXBookViewControllerUpdateAlerts, AStoreBooksAnnotationAlertOffersItsStorePage) {
    openBook("42");
    controller->p_alertUserAboutDenyingBookmarkEditing();
    EXPECT_EQ(buttons(), (std::vector<std::string>{"Not Now", "Update"}));
    choose("Not Now");
    // "Not Now" on an annotation alert has no effect on the store.
    EXPECT_TRUE(store->client->calls.empty());
    controller->p_alertUserAboutAnnotationBehavior();
    choose("Update");
    // Just the opening, with no "hide 42" before it: hiding belongs to the Crispel update.
    EXPECT_EQ(store->client->calls, std::vector<std::string>{"open 42"});
}

TEST_F(HXBookViewControllerUpdateAlerts, TheOpenOffersAtMostOneAlert) {
    struct Case {
        bool readOnlyAnnotations, thinned;
        double scale;
        std::string alert;
    };
    // The first case has both reasons for an alert, and the annotations win. The other three vary
    // the screen's scale and the thinning to show that the Crispel alert needs both a thinned book
    // and a scale above 1.
    const Case cases[] = {
        {true, true, 2, "New Version Available"},
        {false, true, 2, "Crispel Update Available"},
        {false, true, 1, ""},
        {false, false, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert + std::to_string(c.scale));
        PSDeviceModel model = PSDeviceModel::tablet();
        model.scale = c.scale;
        // Set up before the book is opened and in force for the rest of the loop body, so opening
        // and alert see the same screen scale.
        PSDeviceModelScope screen(model);
        openBook("9");
        // Marked hidden in advance so that a case without an alert has something to undo; with an
        // empty set the controller would send no request.
        store->client->hidden = {"9"};
        store->client->calls.clear();
        HXDocumentRoot* root = controller->documentViewController()->hxDocumentRoot();
        // The conditions are set on the loaded document, after reading it and before the opening
        // is reported below, because that report is what makes the controller choose an alert.
        root->properties()->setWasThinned(c.thinned);
        if (c.readOnlyAnnotations) root->setAnnotationController(adopt(new TAnnotations()));
        controller->assetViewControllerDidOpenAnimated(true);
        OBTestPump::drain();
        EXPECT_EQ(shownAlert() ? shownAlert()->title() : std::string(), c.alert);
        // Without an alert the store may list the book again.
        EXPECT_EQ(store->client->calls, c.alert.empty() ? std::vector<std::string>{"show 9"} : std::vector<std::string>{});
        // Takes the book down completely, since the next case opens another with the same ID under
        // a different screen. No button was pressed, so no schedule is left behind for teardown to
        // remove.
        controller->dismissViewControllerAnimated_completion(false, {});
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        window->setRootViewController(nullptr);
        OBTestPump::drain();
        controller = nullptr;
    }
}

}  // namespace
