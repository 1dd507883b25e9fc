/*
 * Follows a share from its items to its completion handler. TItemSource and TMailActivity play the
 * parts an application supplies, and both keep a list of the calls they get, so the tests can
 * check their order as well as the outcome. A sheet is made, its offered types are read, one is
 * chosen or the sheet is cancelled, and the handler then reports the type and whether it
 * completed. Where something is presented, OBTestPump runs before the tests read what the handler
 * heard.
 */
#include "platform/ui/UXActivityViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/ui/UXActivity.h"
#include "platform/ui/UXActivityItemSource.h"
#include "platform/ui/UXMailComposeViewController.h"
#include "platform/ui/UXMarkupTextPrintFormatter.h"
#include "platform/ui/UXTesting.h"

namespace {

const std::string mail = "com.orivane.Panekit.activity.Mail";
const std::string message = "com.orivane.Panekit.activity.Message";

// Answers with a fixed placeholder when the sheet is made and with a string naming the type once
// one is chosen, so a test can see which answer ended up being shared. Each question is added to
// the asked list in the order it came.
class TItemSource : public OBObject, public UXActivityItemSource {
public:
    TItemSource() = default;
    std::vector<std::string> asked;
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override {
        asked.push_back("placeholder");
        return OBValue(std::string("a book"));
    }
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override {
        asked.push_back("item " + type);
        return OBValue(std::string("the book for ") + type);
    }
    std::string activityViewController_subjectForActivityType(UXActivityViewController*, const std::string& type) override {
        asked.push_back("subject " + type);
        return "Read this";
    }
};

class UXActivityViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The static's initialiser runs once per process, so the class is registered a single time
        // however many tests use the fixture.
        static bool once = [] {
            OBRegistry::shared()
                .def<TItemSource, OBObject>("TItemSource")
                .adopts("UXActivityItemSource")
                .exposed("activityViewController:subjectForActivityType:", &TItemSource::activityViewController_subjectForActivityType);
            return true;
        }();
        (void)once;
        // Set again for each test, because the device is reached through a global accessor and
        // another test may have left a tablet there.
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        source = adopt(new TItemSource());
    }
    Ref<TItemSource> source;
};

TEST_F(UXActivityViewControllerTest, SourcesAreAskedForTheChosenTypeAndExcludedTypesAreNotOffered) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    Ref<UXActivityViewController> sheet = UXActivityViewController::makeWithActivityItems_applicationActivities(
        {OBValue(std::string("plain text")), OBValue(Ref<OBObject>(source))});
    // Making the sheet asks for the placeholder and nothing more; the real item waits until a type
    // is known.
    EXPECT_EQ(source->asked, std::vector<std::string>{"placeholder"});
    ASSERT_EQ(sheet->placeholderItems().size(), 2u);
    sheet->setExcludedActivityTypes({mail});
    std::vector<std::string> offered = sheet->offeredActivityTypes();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), mail), 0);
    // No application activities were given, so excluding mail must take exactly one entry from the
    // built-in list.
    EXPECT_EQ(offered.size(), UXActivityViewController::builtInActivityTypes().size() - 1);
    std::vector<std::string> heard;
    sheet->setCompletionWithItemsHandler([&](const std::string& type, bool completed, const OBArray&, OBError*) {
        heard.push_back(type + (completed ? " YES" : " NO"));
    });
    root->presentViewController_animated_completion(sheet.get(), false);
    // An excluded type is refused even when it is chosen directly. The refusal asks the source
    // nothing, as the list checked below shows, and it does not use up the sheet: the next choice
    // still succeeds.
    EXPECT_FALSE(sheet->chooseActivityType(mail));
    EXPECT_TRUE(sheet->chooseActivityType(message));
    // The item is asked for before the subject, both for the chosen type, and the placeholder is
    // not asked for again.
    EXPECT_EQ(source->asked, (std::vector<std::string>{"placeholder", "item " + message, "subject " + message}));
    // The plain string is shared next to the source's answer, while the subject can only have come
    // from the source.
    ASSERT_EQ(sheet->sharedItems().size(), 2u);
    EXPECT_EQ(sheet->sharedSubject(), "Read this");
    // The handler and the dismissal are checked after the pump, so the test does not depend on
    // either happening inside chooseActivityType.
    OBTestPump::runFor(1);
    EXPECT_EQ(heard, std::vector<std::string>{message + " YES"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // A finished sheet takes no further choice, not even the type that has just succeeded.
    EXPECT_FALSE(sheet->chooseActivityType(message));
}

TEST_F(UXActivityViewControllerTest, CancellingCompletesWithNoType) {
    // This sheet is never presented, so cancelling has to complete it without a presenter.
    Ref<UXActivityViewController> sheet =
        UXActivityViewController::makeWithActivityItems_applicationActivities({OBValue(Ref<OBObject>(source))});
    std::vector<std::string> heard;
    sheet->setCompletionWithItemsHandler([&](const std::string& type, bool completed, const OBArray&, OBError*) {
        // The brackets make an empty type visible: a cancel is heard as "[] NO".
        heard.push_back("[" + type + (completed ? "] YES" : "] NO"));
    });
    sheet->cancel();
    // The second cancel must not reach the handler, which is why one entry is expected below.
    sheet->cancel();
    EXPECT_EQ(heard, std::vector<std::string>{"[] NO"});
    EXPECT_TRUE(sheet->sharedItems().empty());
}


// An activity of the application: a mail screen for its text, or a copy done at once.
class TMailActivity : public UXActivity, public UXMailComposeViewControllerDelegate {
public:
    TMailActivity() = default;
    // Lets one class play two activities. It decides the type, whether a composer is made and
    // therefore whether there is a screen, so it is set before the activity is given to a sheet.
    bool withScreen = true;
    std::vector<std::string> log;
    // Kept here because impl_screen hands out a bare pointer to it. For the copy it stays null,
    // and having no screen is what leads to impl_perform.
    Ref<UXMailComposeViewController> composer;
    std::string impl_type() { return withScreen ? "com.example.mail" : "com.example.copy"; }
    bool impl_canPerform(const OBArray& items) {
        // One string among the items is enough. A lone 7 gives false, and so does an empty list,
        // since any_of finds nothing in it.
        return std::any_of(items.begin(), items.end(), [](const OBValue& v) { return v.isString(); });
    }
    void impl_prepare(const OBArray& items) {
        // Logged before the early return, so both kinds of activity show that they were prepared
        // and with how many items.
        log.push_back("prepare " + std::to_string(items.size()));
        if (!withScreen) return;
        composer = UXMailComposeViewController::make();
        composer->setMailComposeDelegate(this);
        composer->setMessageBody_isHTML(items.front().string(), false);
    }
    UXViewController* impl_screen() { return composer.get(); }
    void impl_perform() {
        log.push_back("perform");
        // Finishing inside the call ends the share at once; the mail variant finishes only when
        // its composer reports a result.
        activityDidFinish(true);
    }
    void mailComposeController_didFinishWithResult_error(UXMailComposeViewController*, int64_t result, OBError*) override {
        // Sent and saved both count as completed; another result, such as cancelled, reports
        // false.
        activityDidFinish(result == UXMailComposeResultSent || result == UXMailComposeResultSaved);
    }
};

TEST_F(UXActivityViewControllerTest, ApplicationActivitiesAreOfferedWhenTheyCanPerformAndEndTheShare) {
    // The impl_ methods are not C++ overrides, so the selectors named here are what ties them to
    // the activity's calls. The static keeps the registration to one run.
    static bool once = [] {
        OBRegistry::shared()
            .def<TMailActivity, UXActivity>("TMailActivity")
            .adopts("UXMailComposeViewControllerDelegate")
            .dispatched("activityType", &TMailActivity::impl_type)
            .dispatched("canPerformWithActivityItems:", &TMailActivity::impl_canPerform)
            .dispatched("prepareWithActivityItems:", &TMailActivity::impl_prepare)
            .dispatched("activityViewController", &TMailActivity::impl_screen)
            .dispatched("performActivity", &TMailActivity::impl_perform)
            .exposed("mailComposeController:didFinishWithResult:error:",
                     &TMailActivity::mailComposeController_didFinishWithResult_error);
        return true;
    }();
    (void)once;
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    Ref<TMailActivity> mailing = adopt(new TMailActivity());
    Ref<TMailActivity> copying = adopt(new TMailActivity());
    copying->withScreen = false;
    std::vector<std::string> heard;
    auto record = [&](const std::string& type, bool completed, const OBArray&, OBError*) {
        heard.push_back(type + (completed ? " YES" : " NO"));
    };
    OBArray activities{OBValue(Ref<OBObject>(mailing)), OBValue(Ref<OBObject>(copying))};

    // Only items a source can serve: a sheet of no strings offers neither.
    auto none = UXActivityViewController::makeWithActivityItems_applicationActivities({OBValue(int64_t(7))}, activities);
    // The number 7 is no string, so both activities decline and only the built-in types are left.
    EXPECT_EQ(none->offeredActivityTypes().size(), UXActivityViewController::builtInActivityTypes().size());

    // The screen replaces the sheet; the composer's result ends the share.
    auto sheet = UXActivityViewController::makeWithActivityItems_applicationActivities({OBValue(Ref<OBObject>(source))}, activities);
    // The activities were given as mail, then copy, and the copy comes out last, behind the
    // built-in types.
    EXPECT_EQ(sheet->offeredActivityTypes().back(), "com.example.copy");
    sheet->setCompletionWithItemsHandler(record);
    root->presentViewController_animated_completion(sheet.get(), false);
    ASSERT_TRUE(sheet->chooseActivityType("com.example.mail"));
    // With a screen to show, the activity is prepared but not told to perform.
    EXPECT_EQ(mailing->log, std::vector<std::string>{"prepare 1"});
    // The body holds the source's answer for this type rather than "a book", so the item was
    // fetched before the activity was prepared.
    EXPECT_EQ(mailing->composer->body(), "the book for com.example.mail");
    OBTestPump::runFor(1);
    EXPECT_EQ(root->presentedViewController(), mailing->composer.get());
    // Showing the composer does not complete anything; the share stays open until the composer has
    // a result.
    EXPECT_TRUE(heard.empty());
    mailing->composer->finishWithResult(UXMailComposeResultSent);
    mailing->composer->finishWithResult(UXMailComposeResultCancelled);  // once only
    OBTestPump::runFor(1);
    EXPECT_EQ(heard, std::vector<std::string>{"com.example.mail YES"});
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Without a screen it performs, and the sheet goes.
    heard.clear();
    auto second = UXActivityViewController::makeWithActivityItems_applicationActivities({OBValue(std::string("text"))}, activities);
    second->setCompletionWithItemsHandler(record);
    root->presentViewController_animated_completion(second.get(), false);
    ASSERT_TRUE(second->chooseActivityType("com.example.copy"));
    OBTestPump::runFor(1);
    // A single "prepare 1" shows that being offered by the two earlier sheets did not prepare this
    // activity; only being chosen does.
    EXPECT_EQ(copying->log, (std::vector<std::string>{"prepare 1", "perform"}));
    EXPECT_EQ(heard, std::vector<std::string>{"com.example.copy YES"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(UXActivityViewControllerTest, APrintItemIsTheMarkupFormatterItsSourceGave) {
    Ref<UXMarkupTextPrintFormatter> formatter = UXMarkupTextPrintFormatter::initWithMarkupText("<p>Chapter one</p>");
    formatter->setContentInsets({72, 72, 72, 72});
    auto sheet = UXActivityViewController::makeWithActivityItems_applicationActivities({OBValue(Ref<OBObject>(formatter))});
    ASSERT_TRUE(sheet->chooseActivityType("com.orivane.Panekit.activity.Print"));
    ASSERT_EQ(sheet->sharedItems().size(), 1u);
    // The typed reference is null if the item is of another class, so it is asserted before it is
    // used.
    Ref<UXMarkupTextPrintFormatter> shared = sheet->sharedItems()[0].objectAs<UXMarkupTextPrintFormatter>();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->markupText(), "<p>Chapter one</p>");
    // Reads the text again by key, which checks the registered property as well as the C++ getter.
    EXPECT_EQ(obValueForKey(shared.get(), "markupText").string(), "<p>Chapter one</p>");
    // The insets were set on the formatter after it was made, so finding 72 here shows that more
    // than the markup text came through.
    EXPECT_EQ(shared->contentInsets().left, 72);
}

}  // namespace
