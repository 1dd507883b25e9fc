#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

// A screen that owns a scroll view: it turns pages the scroll view cannot, and speaks its own status.
class TAXScrollingScreen : public OBObject {
public:
    // The first two are the pages the screen claims to support, and takes is its answer when asked
    // to turn one. With speaksItself it holds back the page-scrolled notice.
    bool leftSupported = false, downSupported = false, takes = true, speaksItself = false;
    std::string status, suffix;
    // The pages asked for, in order; empty means the scroll view managed alone.
    std::vector<std::string> asked;
    bool page(const char* what) {
        asked.push_back(what);
        return takes;
    }
    // Set-up runs before each test, but the class may be registered only once in the process,
    // which the static local ensures.
    static void registerOnce() {
        static const bool done = [] {
            using T = TAXScrollingScreen;
            // Nothing is defined for the right and up pages, so the screen supports no way back,
            // and direction 6 has nothing to choose.
            OBRegistry::shared()
                .def<T, OBObject>("TAXScrollingScreen")
                .adopts("HXUXScrollViewAccessibilityDelegate")
                .function("accessibilityScrollLeftPageSupported", +[](OBObject* s, OBSel) { return static_cast<T*>(s)->leftSupported; })
                .function("accessibilityScrollDownPageSupported", +[](OBObject* s, OBSel) { return static_cast<T*>(s)->downSupported; })
                .function("accessibilityScrollLeftPage", +[](OBObject* s, OBSel) { return static_cast<T*>(s)->page("left"); })
                .function("accessibilityScrollDownPage", +[](OBObject* s, OBSel) { return static_cast<T*>(s)->page("down"); })
                .function("hxaxSuffixOfScrollStatusStringForScrollView:",
                          +[](OBObject* s, OBSel, OBObject*) { return static_cast<T*>(s)->suffix; })
                .function("hxaxShouldPreventPageScrolledNotificationForScrollView:",
                          +[](OBObject* s, OBSel, OBObject*) { return static_cast<T*>(s)->speaksItself; });
            return true;
        }();
        (void)done;
    }
};

class HXUXScrollViewAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        // Loading comes first: it brings in the protocol that the screen class adopts and the
        // delegate setter used below.
        hxaxLoadTextbookSupportForTesting();
        TAXScrollingScreen::registerOnce();
        screen = adopt(new TAXScrollingScreen());
        scroll = UXScrollView::make({{0, 0}, {300, 400}});
        // Content as wide as the view leaves no room to page sideways. In height it leaves 1600 to
        // scroll.
        scroll->setContentSize({300, 2000});
        // The scroll view does not retain its delegate, so the fixture's own reference has to keep
        // the screen alive.
        obSend<void>(scroll.get(), obSel("hxaxSetScrollingDelegate:"), static_cast<OBObject*>(screen.get()));
    }
    Ref<TAXScrollingScreen> screen;
    Ref<UXScrollView> scroll;
};

// The open book as the plug-in knows it: its document view controller.
class TAXOpenBook : public OBObject {
public:
    // Weak, so the book does not prolong the controller's life; once the controller is gone, the
    // method below answers null.
    Weak<OBObject> controller;
    static Ref<TAXOpenBook> make(OBObject* controller) {
        // Registers the class on the first call only, however many books are made.
        static const bool registered = [] {
            OBRegistry::shared().def<TAXOpenBook, OBObject>("TAXOpenBook").function("documentViewController", +[](OBObject* self, OBSel) {
                return Ref<OBObject>(static_cast<TAXOpenBook*>(self)->controller.lock());
            });
            return true;
        }();
        (void)registered;
        Ref<TAXOpenBook> book = adopt(new TAXOpenBook());
        book->controller = controller;
        return book;
    }
};

class HXScrollViewAccessibility : public DocumentViewTest {
protected:
    void SetUp() override {
        // The document fixture is set up first and, below, torn down last.
        DocumentViewTest::SetUp();
        hxaxLoadTextbookSupportForTesting();
    }
    void TearDown() override {
        // The plug-in is shared by the whole process, so a book left open would still be there for
        // later tests. Tests that open no book leave the reference null and skip this.
        if (openBook) HXOrivanePubAssetPlugin::sharedPlugin()->didCloseBook(openBook.get());
        DocumentViewTest::TearDown();
    }
    Ref<TAXOpenBook> openBook;
};

}  // namespace

TEST_F(HXUXScrollViewAccessibility, NextAndPreviousGoWhereTheScreenSupports) {
    constexpr int64_t next = 5, previous = 6;
    // Neither left nor down: NO, and nothing scrolls.
    EXPECT_FALSE(obSend<bool>(scroll.get(), obSel("accessibilityScroll:"), next));
    // Checks that a NO really left the scroll view where it was and did not fall back to scrolling
    // down.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(screen->asked.empty());
    // NO here as well, since the screen has no method for the right or up page.
    EXPECT_FALSE(obSend<bool>(scroll.get(), obSel("accessibilityScroll:"), previous));
    // Left: the scroll view cannot page left, so the screen turns the page.
    screen->leftSupported = true;
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("accessibilityScroll:"), next));
    // A single entry: the scroll view had answered NO to the left page, and the screen took it at
    // the first request.
    EXPECT_EQ(screen->asked, (std::vector<std::string>{"left"}));
    // Down, far from the end: the scroll view scrolls itself.
    screen->leftSupported = false;
    screen->downSupported = true;
    screen->asked.clear();
    // At offset 0 there is 1600 of content below, more than half of 400, so the scroll view goes
    // first and the screen is not asked.
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("accessibilityScroll:"), next));
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_TRUE(screen->asked.empty());
    // Within half a screen of the end the screen goes first (the next chapter).
    scroll->setContentOffset({0, 2000 - 400 - 100});
    // The visible part ends at 1900 of 2000, and the 100 left is under half a view, so the order
    // is reversed.
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("accessibilityScrollDownPage")));
    EXPECT_EQ(screen->asked, (std::vector<std::string>{"down"}));
    // The offset stays at 1500 because the screen took the page, although there was still content
    // to scroll to.
    EXPECT_EQ(scroll->contentOffset().y, 1500);
}

TEST_F(HXUXScrollViewAccessibility, VerticalPagesCanBeSwitchedOffAndTheStatusTakesTheScreensSuffix) {
    // Asked before the switch is touched, to show that the NO below comes from the switch.
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("accessibilityScrollDownPageSupported")));
    obSend<void>(scroll.get(), obSel("hxaxSetVerticalScrollingDisabled:"), true);
    EXPECT_FALSE(obSend<bool>(scroll.get(), obSel("accessibilityScrollDownPageSupported")));
    EXPECT_FALSE(obSend<bool>(scroll.get(), obSel("accessibilityScrollUpPageSupported")));
    // Taken while the suffix is still empty, so it holds the scroll view's own words to compare
    // with.
    const std::string own = obSend<std::string>(scroll.get(), obSel("_accessibilityScrollStatus"));
    screen->suffix = "chapter 2";
    // The comma belongs to the joining, so it must be missing when there is nothing before the
    // suffix.
    EXPECT_EQ(obSend<std::string>(scroll.get(), obSel("_accessibilityScrollStatus")), own.empty() ? "chapter 2" : own + ", chapter 2");
}

// A screen that speaks its own pages has a page scroll announced, not posted as the page-scrolled notice.
TEST_F(HXUXScrollViewAccessibility, AScreenThatSpeaksItsOwnPagesHasTheScrollAnnounced) {
    constexpr int64_t next = 5;
    screen->downSupported = true;
    screen->suffix = "chapter 2";
    record();
    // Both rounds use the same scroll view. A first page down from 0 still leaves far more than
    // half a view, so the second round scrolls by itself as well.
    for (const bool speaksItself : {false, true}) {
        SCOPED_TRACE(speaksItself);
        screen->speaksItself = speaksItself;
        // Notices of the earlier round are dropped, so that the first one heard belongs to this
        // scroll.
        heard.clear();
        ASSERT_TRUE(obSend<bool>(scroll.get(), obSel("accessibilityScroll:"), next));
        // Stops the test here when nothing was posted, as the next lines read the first entry.
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard[0].number, speaksItself ? UXAccessibilityAnnouncementNotification : UXAccessibilityPageScrolledNotification);
        // The suffix must be spoken either way: the choice of notice must not change the words.
        EXPECT_NE(UXAccessibilityAttributedString::plainText(heard[0].argument).find("chapter 2"), std::string::npos);
    }
}

// In flow mode a frame already in the reading region, or in the bounds, does not move the scroll view; a tall
// frame below the bounds brings its top to the top.
TEST_F(HXScrollViewAccessibility, InFlowTheReadingPositionStaysInView) {
    open({false, true, true, {{80}}, kPageSize}, {768, 400});
    openBook = TAXOpenBook::make(vc.get());
    // Opening the book in the shared plug-in lets the scroll view find its document controller.
    // Without a controller, the category leaves the frame to the super call and the flow rules are
    // not tested.
    HXOrivanePubAssetPlugin::sharedPlugin()->willOpenBook(openBook.get());
    vc->toggleFlowPresentation();
    commit();
    auto* scroll = dynamic_cast<HXScrollView*>(vc->canvasScrollView());
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(obSend<Ref<OBObject>>(scroll, obSel("hxaxDocumentViewController"))) << "the open book's controller";
    const GFRect b = scroll->bounds();
    // Passing the scroll view itself as the view means that the frame is already in its
    // coordinates and is used as given.
    auto show = [&](GFRect frame) { return obSend<bool>(scroll, obSel("_accessibilityScrollToFrame:forView:"), frame, static_cast<OBObject*>(scroll)); };
    // The reading region starts 20 below the top of the bounds, so a frame from 40 to 60 lies
    // inside it.
    EXPECT_TRUE(show({{b.origin.x + 10, b.origin.y + 40}, {50, 20}}));
    EXPECT_EQ(scroll->bounds().origin, b.origin);
    // The frame runs from 5 to 15 and ends above the region's start at 20. It fails the first test
    // and is accepted by the second, which takes the whole bounds.
    EXPECT_TRUE(show({{b.origin.x + 10, b.origin.y + 5}, {50, 10}})) << "above the margin but inside the bounds";
    EXPECT_EQ(scroll->bounds().origin, b.origin);
    // Half as tall again as the view, so it cannot be shown whole. For such a frame the top is
    // aligned; a shorter one would have its bottom edge brought to the bottom of the view.
    const GFRect tall{{b.origin.x, GFRectGetMaxY(b) + 50}, {50, b.size.height * 1.5}};
    // The flow needs a full view of content from the frame's top on, or the scroll view could not
    // rest at that offset.
    ASSERT_GE(scroll->contentSize().height, tall.origin.y + b.size.height) << "a flow long enough to scroll there";
    EXPECT_TRUE(show(tall));
    EXPECT_EQ(scroll->bounds().origin.y, tall.origin.y);
}

TEST_F(HXScrollViewAccessibility, TheRecordedScrollingIsWhatTheAppAskedFor) {
    Ref<HXScrollView> scroll = HXScrollView::make();
    // Sent by hand to record the state the scroll view starts in; later changes are recorded by
    // the setter.
    obSend<void>(scroll.get(), obSel("rvaxLoadAccessibilityInformation"));
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("_accessibilityScrollingEnabled")));
    // An ordinary change made outside a hit test, so the record must follow it in both directions.
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(obSend<bool>(scroll.get(), obSel("_accessibilityScrollingEnabled")));
    scroll->setScrollEnabled(true);
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("_accessibilityScrollingEnabled")));
}

// With the screen reader on, a hit test goes through the category to the scroll view's own and finds the
// view under the point; the scrolling recorded stays what the app asked for.
TEST_F(HXScrollViewAccessibility, AHitTestWithTheScreenReaderOnFindsTheViewUnderThePoint) {
    // This state is shared by the process, so it is switched off again at the end. The checks in
    // between do not stop the test, so a failed one still lets that line run.
    UXAccessibilityStatus::setScreenReaderRunning(true);
    Ref<HXScrollView> scroll = HXScrollView::make();
    scroll->setFrame({{0, 0}, {300, 400}});
    scroll->setContentSize({300, 2000});
    Ref<UXView> child = UXView::make({{10, 10}, {100, 100}});
    scroll->addSubview(child.get());
    obSend<void>(scroll.get(), obSel("rvaxLoadAccessibilityInformation"));
    UXView* hit = nullptr;
    EXPECT_NO_THROW(hit = scroll->hitTest_withEvent({20, 20}, nullptr));
    // The point 20, 20 falls in the child, which covers 10 to 110 both ways.
    EXPECT_EQ(hit, child.get());
    // This point is outside the child, so the scroll view itself is found. The call goes by
    // selector with the point and event types spelled out, because a send compares them with the
    // method's own.
    EXPECT_EQ(obSend<UXView*>(scroll.get(), obSel("hitTest:withEvent:"), GFPoint{200, 300}, static_cast<UXEvent*>(nullptr)), scroll.get());
    // After two hit tests the record still says YES, so nothing that happened during them was
    // taken for a request of the app.
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("_accessibilityScrollingEnabled")));
    UXAccessibilityStatus::setScreenReaderRunning(false);
}
