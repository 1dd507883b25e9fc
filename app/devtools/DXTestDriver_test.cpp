/*
 * Exercises the driver with real readers and with a receiver that writes each message down as
 * text. The tests compare those notes to see which receiver was told, in what order and with what
 * values. The driver is shared by the whole process, so tests that set receivers on it also clear
 * them again. The remaining tests check the static queries against a shown book, hand-built views
 * and a controller of another kind.
 */
#include "app/devtools/DXTestDriver.h"

#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLEpubReaderTesting.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXImage.h"

namespace {

// The receivers a test tool registers: every report noted as "selector" plus what it carried.
class TReceiver : public OBObject {
public:
    // Null is written as "none", so a test can tell a cleared controller from a given one without
    // comparing pointers.
    void appeared(OBObject* c) { heard.push_back(std::string("appeared ") + (c ? "controller" : "none")); }
    void disappearing(OBObject* c) { heard.push_back(std::string("disappearing ") + (c ? "controller" : "none")); }
    void notify(OBObject* c) { heard.push_back(std::string("notify ") + (c ? "controller" : "none")); }
    void rendered(OBValue, std::string tree, uint64_t pages) { heard.push_back("rendered " + tree + " " + std::to_string(pages)); }
    void paginated(OBValue, std::string tree, uint64_t pages) { heard.push_back("paginated " + tree + " " + std::to_string(pages)); }
    void bookPaginated(OBValue key) { heard.push_back(std::string("book ") + (key.isNull() ? "none" : "key")); }
    // Notes are appended as messages arrive, so comparing the whole vector checks order and count
    // as well as content.
    std::vector<std::string> heard;
};

class DXTestDriverTest : public epubreadertest::ReaderFixture {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the class is to be registered once. The static's
        // initialiser runs the lambda on the first pass and is skipped afterwards.
        static const bool registered = [] {
            using R = TReceiver;
            // The driver reaches the receiver by selector, so these names have to equal the
            // strings it sends. One class exposes the selectors of all three roles, which lets a
            // test use separate instances as view delegate, layout delegate and dispatcher.
            OBRegistry::shared()
                .def<R, OBObject>("TDXTestDriverReceiver")
                .exposed("bookViewDidAppear:", &R::appeared)
                .exposed("bookViewWillDisappear:", &R::disappearing)
                .exposed("notifyBookController:", &R::notify)
                .exposed("presentationControllerFinishedWebRendering:renderTree:pageCount:", &R::rendered)
                .exposed("paginationControllerFinishedWebRendering:renderTree:pageCount:", &R::paginated)
                .exposed("paginationControllerFinishedBookPagination:", &R::bookPaginated);
            return true;
        }();
        (void)registered;
    }
    // Unwraps one part of a book key, such as "info", from its boxed value.
    static OBDictionary entry(const OBDictionary& key, const char* name) { return key[name].dictionary(); }
};

}  // namespace

// First in this program: nothing is shared before prewarm.
TEST_F(DXTestDriverTest, NothingIsSharedBeforePrewarmAndOneDriverAfter) {
    EXPECT_EQ(DXTestDriver::shared(), nullptr);
    // The same question through the class method: it wraps a null pointer and gives a null
    // reference.
    EXPECT_EQ(obSend<Ref<OBObject>>(obClassNamed("DXTestDriver"), obSel("shared")), nullptr);
    DXTestDriver::prewarm();
    DXTestDriver* driver = DXTestDriver::shared();
    ASSERT_NE(driver, nullptr);
    // A second prewarm has to keep the instance, since receivers set on it would otherwise be
    // lost.
    DXTestDriver::prewarm();
    EXPECT_EQ(DXTestDriver::shared(), driver);
    EXPECT_FALSE(driver->reading());
    EXPECT_FALSE(driver->testingLayout());
}

TEST_F(DXTestDriverTest, EachReportGoesToItsReceiverAndNoneIsNeededForTheOthers) {
    DXTestDriver::prewarm();
    DXTestDriver* driver = DXTestDriver::shared();
    Ref<TReceiver> views = adopt(new TReceiver()), layouts = adopt(new TReceiver()), events = adopt(new TReceiver());
    Ref<OBObject> controller = adopt(new OBObject());
    // Only the dispatcher is set for this first round, which shows that a missing view delegate
    // does not stop the report to it. The closing book reaches it as "notify none".
    driver->setEventDispatcher(events.get());
    driver->bookViewDidAppear(controller.get());
    driver->bookViewWillDisappear(controller.get());
    EXPECT_EQ(events->heard, (std::vector<std::string>{"notify controller", "notify none"})) << "no view delegate needed";
    EXPECT_FALSE(driver->reading());

    driver->setDelegate(views.get());
    driver->setLayoutDelegate(layouts.get());
    EXPECT_TRUE(driver->reading());
    EXPECT_TRUE(driver->testingLayout());
    driver->bookViewDidAppear(controller.get());
    driver->presentationControllerFinishedWebRendering_renderTree_pageCount(OBValue(OBDictionary()), "tree", 3);
    driver->paginationControllerFinishedWebRendering_renderTree_pageCount(OBValue(OBDictionary()), "", 0);
    driver->paginationControllerFinishedBookPagination(OBValue(OBDictionary()));
    // The delegate was set after the disappearance above, so it holds just the one later
    // appearance.
    EXPECT_EQ(views->heard, std::vector<std::string>{"appeared controller"});
    // The second note has two spaces because the tree between them is empty: "paginated " + "" + "
    // " + "0".
    EXPECT_EQ(layouts->heard, (std::vector<std::string>{"rendered tree 3", "paginated  0", "book key"}));
    // The driver holds strong references and outlives the test, so receivers left here would stay
    // alive and hear the reports of later tests.
    driver->setDelegate(nullptr);
    driver->setLayoutDelegate(nullptr);
    driver->setEventDispatcher(nullptr);
}

TEST_F(DXTestDriverTest, ABookKeyHoldsItsThreePartsEmptyWhereNoSourceIsGiven) {
    const OBDictionary none = DXTestDriver::getBookKeyWithBook_style_geometry(nullptr, nullptr, nullptr);
    // The three parts are present and empty, which is different from an empty dictionary.
    EXPECT_EQ(none, (OBDictionary{{"style", OBValue(OBDictionary())}, {"geometry", OBValue(OBDictionary())}, {"info", OBValue(OBDictionary())}}));

    Ref<DXBookInfo> book = writeBook("Keyed", "");
    ASSERT_TRUE(book);
    // An author set to the empty string must still appear as an entry, so the count of nine below
    // holds.
    book->setBookAuthor("");
    show(book.get());
    ASSERT_TRUE(reader->style());
    const std::optional<OBDictionary> key = DXTestDriver::getBookKeyWithBookController(reader.get());
    ASSERT_TRUE(key);
    // Building the key twice, through the controller and from its parts, shows that it depends on
    // the sources alone and can serve for comparison.
    EXPECT_EQ(*key, DXTestDriver::getBookKeyWithBook_style_geometry(book.get(), reader->style(), reader->configuration()))
        << "the same every time, and the controller's book, style and configuration";
    const OBDictionary info = entry(*key, "info");
    EXPECT_EQ(info.size(), 9u);
    EXPECT_EQ(info["bookAuthor"].stringValue(), "") << "a missing value is the empty string";
    EXPECT_EQ(info["bookTitle"].stringValue(), "Keyed");
    EXPECT_EQ(info["url"].stringValue(), book->bookBundlePath());
    const OBDictionary styled = entry(*key, "style");
    EXPECT_EQ(styled.size(), 6u);
    EXPECT_EQ(styled["fontSize"].doubleValue(), double(reader->style()->fontSize()));
    const OBDictionary placed = entry(*key, "geometry");
    const GFSize layout = reader->configuration()->layoutSize();
    EXPECT_EQ(placed["webViewSize"].dictionary()["width"].doubleValue(), double(layout.width));
    EXPECT_EQ(placed["webViewSize"].dictionary()["height"].doubleValue(), double(layout.height));
    EXPECT_EQ(placed["isLandscape"].longLongValue(), 0) << "a portrait layout of " << layout.width << " x " << layout.height;
    // The window size is checked against the screen, unlike webViewSize, which is checked against
    // the layout.
    EXPECT_EQ(placed["windowSize"].dictionary()["height"].doubleValue(), double(UXScreen::mainScreen()->bounds().size.height));
}

TEST_F(DXTestDriverTest, TheContentsWebViewsGoLeftToRightEachOneSnapshot) {
    Ref<UXView> container = UXView::makeWithFrame<UXView>({{0, 0}, {1024, 768}});
    Ref<UXView> holder = UXView::makeWithFrame<UXView>({{0, 0}, {1024, 768}});  // searched below, not taken
    // The holder goes in first and contains the right-hand view, so the tree walk finds right
    // before left. The expected order can then come only from the sort by position: 0 before 512.
    container->addSubview(holder.get());
    Ref<PaginatingWebView> right = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly({{512, 0}, {512, 768}}, true);
    Ref<PaginatingWebView> left = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly({{0, 0}, {512, 768}}, true);
    holder->addSubview(right.get());
    container->addSubview(left.get());
    const std::vector<Ref<UXView>> pages = DXTestDriver::getContentViewChildren(container.get());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].get(), left.get());
    EXPECT_EQ(pages[1].get(), right.get());
    Ref<UXImage> shot = DXTestDriver::getViewSnapshot_parent(right.get(), container.get());
    ASSERT_TRUE(shot);
    // The image's size is in points and equals the view's bounds, whatever the screen's scale.
    EXPECT_EQ(shot->size(), (GFSize{512, 768}));

    Ref<DXBookInfo> book = writeBook("Shots", "");
    ASSERT_TRUE(book);
    show(book.get());
    const std::optional<std::vector<Ref<UXImage>>> shots = DXTestDriver::getSnapshotsWithBookController(reader.get());
    ASSERT_TRUE(shots);
    // For this shown book each web view found is expected to give a picture, so the two counts
    // have to agree.
    EXPECT_EQ(shots->size(), DXTestDriver::getContentViewChildren(reader->contentContainerViewController()->view()).size());
    EXPECT_FALSE(shots->empty()) << "the page on screen";
}

TEST_F(DXTestDriverTest, LayoutsByNameOnAFlowingBookOnlyAndAnUnknownNameIsReported) {
    Ref<DXBookInfo> book = writeBook("Layouts", "");
    ASSERT_TRUE(book);
    show(book.get());
    EXPECT_EQ(DXTestDriver::getBookControllerLayout(reader.get()), std::optional<std::string>("paged"));
    DXTestDriver::setBookController_layout(reader.get(), "verticalScroll");
    // "verticalScroll" is the second name, so the reader holds 2; reading it back must give the
    // same name.
    EXPECT_EQ(reader->layout(), 2u);
    EXPECT_EQ(DXTestDriver::getBookControllerLayout(reader.get()), std::optional<std::string>("verticalScroll"));
    {
        // The capture is limited to this block, so it gathers the report for "sideways" alone.
        OBAssertionCapture reports;
        DXTestDriver::setBookController_layout(reader.get(), "sideways");
        ASSERT_EQ(reports.reports().size(), 1u);
        EXPECT_NE(reports.reports()[0].message.find("invalid layout type: sideways"), std::string::npos);
    }
    // The refused name must leave the earlier layout in place.
    EXPECT_EQ(reader->layout(), 2u);

    // Any other controller: no key, no layout, no snapshots; setting one does nothing.
    Ref<UXViewController> other = UXViewController::make();
    EXPECT_FALSE(DXTestDriver::getBookKeyWithBookController(other.get()));
    EXPECT_FALSE(DXTestDriver::getBookControllerLayout(other.get()));
    EXPECT_FALSE(DXTestDriver::getSnapshotsWithBookController(other.get()));
    DXTestDriver::setBookController_layout(other.get(), "paged");
    EXPECT_FALSE(DXTestDriver::getBookKeyWithBookController(nullptr));
}

TEST_F(DXTestDriverTest, PrewarmHearsTheBookViewsAppearAndGo) {
    DXTestDriver::prewarm();
    Ref<TReceiver> views = adopt(new TReceiver());
    DXTestDriver::shared()->setDelegate(views.get());
    Ref<DXBookInfo> book = writeBook("Appearing", "");
    ASSERT_TRUE(book);
    show(book.get());
    // Removing the root controller takes the book off screen and so causes the disappearance
    // report.
    window->setRootViewController(nullptr);
    // Cleared before the assertions, because a failing ASSERT returns from the test and would
    // leave the receiver set.
    DXTestDriver::shared()->setDelegate(nullptr);
    ASSERT_FALSE(views->heard.empty());
    // Only the first and last notes are fixed; the test allows further reports between them.
    EXPECT_EQ(views->heard.front(), "appeared controller");
    EXPECT_EQ(views->heard.back(), "disappearing controller");
}

TEST_F(DXTestDriverTest, WhileTestingLayoutTheReaderReportsEachDocumentsLayoutWithItsBookKey) {
    DXTestDriver::prewarm();
    Ref<TReceiver> layouts = adopt(new TReceiver());
    // Set before the book is shown, since testingLayout is true only while a layout delegate is
    // present.
    DXTestDriver::shared()->setLayoutDelegate(layouts.get());
    Ref<DXBookInfo> book = writeBook("Reported", "");
    ASSERT_TRUE(book);
    show(book.get());
    DXTestDriver::shared()->setLayoutDelegate(nullptr);
    ASSERT_FALSE(layouts->heard.empty());
    EXPECT_EQ(layouts->heard.front().rfind("rendered ", 0), 0u) << layouts->heard.front();
    // An empty tree with a one-digit count makes 11 characters, so a longer note has to carry more
    // than that.
    EXPECT_GT(layouts->heard.front().size(), std::string("rendered  0").size()) << "a render tree and a page count";
}
