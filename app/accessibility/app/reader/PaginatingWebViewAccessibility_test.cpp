/*
 * Sends the web view the selectors a screen reader would use and watches a small content object
 * set as its delegate. That object answers canPerformAction from a set the test fills, and records
 * the actions it is sent. One test covers offering and performing menu titles, the other covers
 * finding the continuous scroll view among the ancestors. The reader categories are installed
 * before each test, since the selectors are answered by them.
 */
#include "app/accessibility/app/reader/PaginatingWebViewAccessibility.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/reader/FLReaderAccessibilityTesting.h"
#include "app/reader/bookweb/FLWebViewDelegate.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The content controller's part: the actions it can take now, and those it was sent.
class TMenuContent : public OBObject, public FLWebViewDelegate {
public:
    static Ref<TMenuContent> make() {
        // A static, so the class is defined once however many objects are made.
        static bool registered = [] {
            auto b = OBRegistry::shared().def<TMenuContent, OBObject>("TFLAXMenuContent");
            b.exposed("canPerformAction:withSender:", &TMenuContent::canPerform);
            // Gives the class a real method for each action in the table, as editOperation sends
            // an action just when the delegate responds to it. The closure owns a copy of the
            // name, which it needs long after this loop.
            for (const FLAXSelectionMenuEntry& entry : FLAXSelectionMenuEntries)
                b.cls()->addMethodWithClosure(obSel(entry.action), std::function<void(OBObject*, OBObject*)>([action = std::string(entry.action)](OBObject* self, OBObject*) {
                                                  static_cast<TMenuContent*>(self)->sent.push_back(action);
                                              }));
            return true;
        }();
        (void)registered;
        return adopt(new TMenuContent());
    }
    bool canPerform(OBSel action, OBObject*) {
        // Sticky: one question asked while the flag is down makes it false for good, so a single
        // check at the end covers the questions of all rounds.
        calloutHeld = calloutHeld && FLAXDontHideCalloutBar;
        return able.count(action.name()) > 0;
    }
    std::set<std::string> able;
    std::vector<std::string> sent;
    bool calloutHeld = true;
};

class PaginatingWebViewAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallReaderCategories();
    }
};

}  // namespace

TEST_F(PaginatingWebViewAccessibility, TheMenuOffersWhatTheContentCanDoNowAndPerformsATitleItKnows) {
    Ref<PaginatingWebView> view = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly({{0, 0}, {320, 480}}, true);
    Ref<TMenuContent> content = TMenuContent::make();
    view->setFlWebViewDelegate(content.get());
    struct Case {
        std::set<std::string> able;
        std::set<std::string> offered;
    };
    // Compared as sets, because the order of the offered titles is not fixed.
    const Case cases[] = {
        {{}, {}},
        {{"copyContent:", "lookupSelection:"}, {"Copy", "Look Up"}},
        {{"deleteNote:"}, {"Selection_Menu_Delete_Note"}},  // a title without a text is its key
    };
    for (const Case& c : cases) {
        content->able = c.able;
        OBArray titles = obSend<OBArray>(view.get(), obSel("accessibilityMenuActions"));
        std::set<std::string> offered;
        for (const OBValue& title : titles) offered.insert(title.stringValue());
        EXPECT_EQ(offered, c.offered);
        EXPECT_FALSE(FLAXDontHideCalloutBar) << "held only while asking";
    }
    EXPECT_TRUE(content->calloutHeld);
    // By now the content can do deleteNote: alone, yet Copy is still sent: performing depends on
    // the title being known and the method existing, not on canPerformAction.
    EXPECT_TRUE(obSend<bool>(view.get(), obSel("accessibilityEditOperationAction:"), OBValue("Copy")));
    EXPECT_EQ(content->sent, std::vector<std::string>{"copyContent:"});
    // An unknown title gives false and sends nothing, so the count below stays at one.
    EXPECT_FALSE(obSend<bool>(view.get(), obSel("accessibilityEditOperationAction:"), OBValue("Selection_Menu_Nonsense")));
    EXPECT_EQ(content->sent.size(), 1u);
}

TEST_F(PaginatingWebViewAccessibility, ItKnowsWhenItShowsInTheContinuousMode) {
    Ref<PaginatingWebView> view = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly({{0, 0}, {320, 480}}, true);
    EXPECT_FALSE(obSend<bool>(view.get(), obSel("_accessibilityInContinuousScrollMode")));
    Ref<FLContinuousWebScrollView> continuous = UXView::makeWithFrame<FLContinuousWebScrollView>({{0, 0}, {320, 480}});
    // A plain view between the two shows that the whole chain of ancestors is searched, not just
    // the direct parent.
    Ref<UXView> page = UXView::makeWithFrame<UXView>({{0, 0}, {320, 480}});
    continuous->addSubview(page.get());
    page->addSubview(view.get());
    EXPECT_TRUE(obSend<bool>(view.get(), obSel("_accessibilityInContinuousScrollMode")));
}
