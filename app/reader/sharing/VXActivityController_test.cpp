// The share sheet controller: expansion, exclusions, the sheet built once with its
// completion relayed, and the application's own activities.
#include "app/reader/sharing/VXActivityController.h"

#include "platform/core/OBIndexPath.h"
#include "app/mediacore/tables/VXMenuViewController.h"
#include "app/reader/sharing/VXActivityCopy.h"
#include "app/reader/sharing/VXActivityItemSourceExpanding.h"
#include "app/reader/sharing/VXActivityMail.h"
#include "app/reader/sharing/VXActivityMessage.h"
#include "app/reader/sharing/VXActivityTwitter.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/VXActivityItemSource.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/frameworks/vxcommoncore/VXUniformTypeIdentifiers.h"
#include "platform/ui/UXMailComposeViewController.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXSocialComposeViewController.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// An item source serving the given types; it may stand for more sources. What the runtime knows it
// adopts depends on the class it is made as.
class TSource : public OBObject, public VXActivityItemSource, public VXActivityItemSourceExpanding {
public:
    // Read by the controller when it works out the excluded types.
    std::vector<std::string> supportedActivityTypes() override { return types; }
    const std::string& activityType() const override { return type; }
    void setActivityType(std::string t) override { type = std::move(t); }
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override { return OBValue(std::string()); }
    // Answers the source's name for a type it serves and an empty value for others, so a test can
    // tell from the shared items which source was asked.
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& t) override {
        return std::find(types.begin(), types.end(), t) != types.end() ? OBValue(name) : OBValue();
    }
    OBArray expandedItemProviders() override { return children; }

    // The name identifies the source in expectations and is also the item it shares.
    std::string name, type;
    std::vector<std::string> types;
    OBArray children;
};
class TLeaf : public TSource {};      // an item source
class TExpander : public TSource {};  // stands for others
class TBoth : public TSource {};      // both
class TPlain : public TSource {};     // neither

// Tells the runtime which protocols each class adopts. All four classes inherit both C++
// interfaces, so a dynamic_cast succeeds on each of them, and only these registrations make them
// differ for the controller. The static initializer runs the block once, however many sources are
// made.
void registerSources() {
    static bool once = [] {
        auto& r = OBRegistry::shared();
        r.def<TLeaf, OBObject>("TLeaf").adopts("VXActivityItemSource");
        r.def<TExpander, OBObject>("TExpander").adopts("VXActivityItemSourceExpanding");
        r.def<TBoth, OBObject>("TBoth").adopts("VXActivityItemSource").adopts("VXActivityItemSourceExpanding");
        r.def<TPlain, OBObject>("TPlain");
        return true;
    }();
    (void)once;
}

// Makes a source of class T behind the common TSource type. T decides only what the runtime
// believes the object adopts; the name, types and children are filled in the same way for each
// class.
template <class T>
Ref<TSource> source(std::string name, std::vector<std::string> types = {}, OBArray children = {}) {
    // Comes before the object is made, so its class is already known when the controller asks for
    // conformance.
    registerSources();
    Ref<TSource> s = adopt(static_cast<TSource*>(new T()));
    s->name = std::move(name);
    s->types = std::move(types);
    s->children = std::move(children);
    return s;
}

// Treats nullopt as an empty list, so a test that must tell the two apart checks the optional
// itself. Each item has to be a TSource, because the cast result is used without a check.
std::vector<std::string> namesOf(const std::optional<OBArray>& items) {
    std::vector<std::string> names;
    for (const OBValue& v : items.value_or(OBArray{})) names.push_back(v.objectAs<TSource>()->name);
    return names;
}

// Six of the fifteen built-in types. The exclusion test picks them by index, 0 to 2 for one source
// and 3 to 5 for another, so the order here matters.
const std::vector<std::string> kBookTypes = {std::string(VXActivityTypePostToFacebook), std::string(VXActivityTypePostToTwitter),
                                             std::string(VXActivityTypePostToWeibo), std::string(VXActivityTypeMail),
                                             std::string(VXActivityTypeMessage), std::string(VXActivityTypeCopyToPasteboard)};

class VXActivityControllerTest : public UXToolkitTest {};

}  // namespace

TEST_F(VXActivityControllerTest, ExpandsDepthFirstWithAnItemBeforeItsOwnExpansion) {
    // Expanding x yields c and drops the plain source, which the runtime knows under neither
    // protocol.
    OBArray inner{OBValue(source<TLeaf>("c")), OBValue(source<TPlain>("dropped"))};
    // The walk takes a, then its children b and x; x itself is not a source, so only its c is
    // added; then comes d. The plain source and the bare string leave nothing, which gives a, b,
    // c, d.
    OBArray top{OBValue(source<TBoth>("a", {}, {OBValue(source<TLeaf>("b")), OBValue(source<TExpander>("x", {}, inner))})),
                OBValue(source<TLeaf>("d")), OBValue(source<TPlain>("also dropped")), OBValue(std::string("text"))};
    EXPECT_EQ(namesOf(VXActivityController::expandedActivityItemsFromActivityItems_conformingToProtocol(top, "VXActivityItemSource")),
              (std::vector<std::string>{"a", "b", "c", "d"}));
    // No items at all gives nullopt, unlike items that expand to nothing, which give a list that
    // is present but empty.
    EXPECT_FALSE(VXActivityController::expandedActivityItemsFromActivityItems_conformingToProtocol({}, "VXActivityItemSource"));
    // An expanding item that stands for nothing adds nothing.
    EXPECT_TRUE(namesOf(VXActivityController::expandedActivityItemsFromActivityItems_conformingToProtocol(
                            {OBValue(source<TExpander>("empty"))}, "VXActivityItemSource"))
                    .empty());
}

TEST_F(VXActivityControllerTest, ExcludesExactlyTheBuiltInTypesNoSourceServes) {
    // The two leaves are reachable only through the expanding source, so this also shows that
    // exclusions are worked out from the expanded list. The type "com.other.app" is not built in
    // and must leave the result unchanged.
    auto c = VXActivityController::makeWithActivityItems_applicationActivities(
        {OBValue(source<TExpander>("book", {}, {OBValue(source<TLeaf>("social", {kBookTypes[0], kBookTypes[1], kBookTypes[2]})),
                                                 OBValue(source<TLeaf>("rest", {kBookTypes[3], kBookTypes[4], kBookTypes[5], "com.other.app"}))}))});
    std::vector<std::string> expected;
    for (const std::string& t : VXActivity::activityTypes())
        if (std::find(kBookTypes.begin(), kBookTypes.end(), t) == kBookTypes.end()) expected.push_back(t);
    EXPECT_EQ(c->excludedActivityTypes(), expected);
    // Fifteen built-in types less the six served leave nine.
    EXPECT_EQ(expected.size(), 9u);
    // Print, contact, camera roll, reading list, Flickr and Vimeo take places 0 to 5 among those
    // left, so the Tencent type stands at 6. Its literal value is checked here, apart from the
    // constant.
    EXPECT_EQ(expected[6], "com.orivane.Panekit.activity.TencentWeibo");

    auto none = VXActivityController::makeWithActivityItems_applicationActivities({});
    // With no items no type is served, so the whole list is excluded and the sheet has nothing to
    // offer.
    EXPECT_EQ(none->excludedActivityTypes(), VXActivity::activityTypes());
    EXPECT_EQ(none->viewController()->offeredActivityTypes().size(), 0u);
}

TEST_F(VXActivityControllerTest, BuildsTheSheetOnceAndRelaysTheHandlerSetBeforeIt) {
    Ref<TSource> mail = source<TLeaf>("body", {std::string(VXActivityTypeMail)});
    auto c = VXActivityController::makeWithActivityItems_applicationActivities({OBValue(source<TExpander>("top", {}, {OBValue(mail)}))});
    std::vector<std::pair<std::string, bool>> heard;
    // Set before the first viewController call, because the sheet takes a copy of the handler
    // while it is built.
    c->setCompletionHandler([&](const std::string& type, bool completed) { heard.emplace_back(type, completed); });
    c->setManagedBook(true);
    Ref<VXActivityViewController> sheet = c->viewController();
    // Replaces the handler after the sheet exists. If the sheet read the controller's current
    // handler, "late" would show up in the list heard below.
    c->setCompletionHandler([&](const std::string&, bool) { heard.emplace_back("late", false); });
    EXPECT_EQ(c->viewController().get(), sheet.get());
    EXPECT_TRUE(sheet->isManagedBook());
    EXPECT_EQ(sheet->offeredActivityTypes(), (std::vector<std::string>{std::string(VXActivityTypeMail)}));
    ASSERT_TRUE(sheet->chooseActivityType(std::string(VXActivityTypeMail)));
    // The shared item is the leaf's name, which the source answers for the mail type it serves.
    // The expanding source on top is not a source itself and contributes no item.
    EXPECT_EQ(sheet->sharedItems(), (OBArray{OBValue(std::string("body"))}));
    // One entry proves both that the first handler was called once and that the later one was not
    // called.
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{std::string(VXActivityTypeMail), true}}));
}

TEST_F(VXActivityControllerTest, AManagedBookGoesOnlyToManagedDestinations) {
    // The source serves every built-in type, so the controller excludes none, and whatever is
    // missing from the offer was held back by the sheet because of the managed flag.
    auto c = VXActivityController::makeWithActivityItems_applicationActivities({OBValue(source<TLeaf>("all", VXActivity::activityTypes()))});
    c->setManagedBook(true);
    EXPECT_EQ(c->viewController()->offeredActivityTypes(),
              (std::vector<std::string>{std::string(VXActivityTypeMail), std::string(VXActivityTypePrint)}));
}

TEST_F(VXActivityControllerTest, AFallbackClassMustBeAMenuViewController) {
    auto c = VXActivityController::makeWithActivityItems_applicationActivities({});
    // The menu class is the default from the start, so a controller has a valid class before
    // anyone sets one.
    EXPECT_EQ(c->fallbackViewControllerClass(), obClassOf<VXMenuViewController>());
    // Has to exist before the bad call, so that the report is caught here and can be counted.
    OBAssertionCapture capture;
    c->setFallbackViewControllerClass(obClassOf<VXActivityController>());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("[fallbackViewControllerClass isSubclassOfClass:[VXMenuViewController class]]"),
              std::string::npos);
    // The refused class must leave the earlier value untouched.
    EXPECT_EQ(c->fallbackViewControllerClass(), obClassOf<VXMenuViewController>());
}

TEST_F(VXActivityControllerTest, ActivitiesFinishOnceWithWhatTheirComposerReports) {
    int calls = 0;
    auto copy = VXActivityCopy::make();
    // A completed finish adds 1 and any other adds 100, so a single total shows both how often the
    // completion ran and with which flag.
    copy->setCompletion([&](bool completed) { calls += completed ? 1 : 100; });
    // The URL in the middle shows how each activity treats non-text: copy and message leave it out
    // of their text, while the tweet takes it as a separate URL.
    OBArray items{OBValue(std::string("one ")), OBValue(OBURL::URLWithString("https://store.example/1")), OBValue(std::string("two"))};
    ASSERT_TRUE(copy->canPerformActivityItems(items));
    copy->prepareWithActivityItems(items);
    copy->performActivity();
    // The copy has already finished by itself, which cleared its completion. This second finish
    // must be silent, otherwise the total would be 101.
    copy->activityDidFinish(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "one two");

    auto mail = VXActivityMail::make();
    // Set before the preparation, since the composer receives its account management while it is
    // being prepared.
    mail->setManagedBook(true);
    bool mailed = false;
    mail->setCompletion([&](bool completed) { mailed = completed; });
    mail->prepareWithActivityItems({OBValue(std::string("<p>a</p>")), OBValue(std::string("<p>b</p>"))});
    // Holds its own reference, because the activity lets go of its composer when it finishes and
    // the test still uses it.
    Ref<UXMailComposeViewController> composer(mail->mailViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->sourceAccountManagement(), 2);
    EXPECT_EQ(composer->body(), "<p>a</p><p>b</p>");
    EXPECT_TRUE(composer->isBodyHTML());
    composer->finishWithResult(UXMailComposeResultSent);
    EXPECT_TRUE(mailed);
    // Finishing drops the composer, so the activity no longer hands one out.
    EXPECT_FALSE(mail->mailViewController());
    EXPECT_EQ(VXActivityMail::make()->activityType(), VXActivityTypeMail);

    // Starts only now, so it counts just the report caused by the URL item below.
    OBAssertionCapture capture;
    auto plain = VXActivityMail::make();
    plain->prepareWithActivityItems({OBValue(OBURL::URLWithString("https://store.example/1"))});
    // Without the managed flag the composer's own value stays, seen here as 0.
    EXPECT_EQ(plain->mailViewController()->sourceAccountManagement(), 0);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("Attachments not supported yet"), std::string::npos);

    auto tweet = VXActivityTwitter::make();
    bool tweeted = false;
    tweet->setCompletion([&](bool completed) { tweeted = completed; });
    // Uses the same mixed items: the strings become the initial text, joined without a separator,
    // and the URL goes into the list of URLs.
    tweet->prepareWithActivityItems(items);
    Ref<UXSocialComposeViewController> sheet(tweet->tweetViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->initialText(), "one two");
    EXPECT_EQ(sheet->urls(), (std::vector<std::string>{"https://store.example/1"}));
    sheet->finishWithResult(UXSocialComposeResultDone);
    EXPECT_TRUE(tweeted);

    auto message = VXActivityMessage::make();
    // Starts as true so that a cancelled message, which must report false, visibly changes it.
    bool sent = true;
    message->setCompletion([&](bool completed) { sent = completed; });
    message->prepareWithActivityItems(items);
    EXPECT_EQ(message->messageViewController()->body(), "one two");
    message->messageViewController()->finishWithResult(UXMessageComposeResultCancelled);
    EXPECT_FALSE(sent);
}
