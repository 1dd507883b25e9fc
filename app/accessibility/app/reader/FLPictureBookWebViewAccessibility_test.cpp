/*
 * Sends accessibilityScroll: to a real picture-book web view and checks both the turn it asks for
 * and the notification it posts. The small classes here are registered with the runtime so that
 * the category's lookups by key and selector find them: one answers chapter ranges, another the
 * page offset and the turn. The current page comes from a reader shown in the key window, while
 * the turn goes to the parent of the web view's delegate, so a test has to set up both and keep
 * them in agreement. Screen orientation and device model outlive a test and are put back at
 * tear-down.
 */
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/reader/FLReaderAccessibilityTesting.h"
#include "app/reader/bookweb/FLWebViewDelegate.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

// The pagination controller's part: chapters as page ranges.
class TChapters : public OBObject {
public:
    // The static's initialiser registers the class on the first call and never again, and does so
    // before the first object is made.
    static Ref<TChapters> make(std::vector<OBRange> ranges) {
        static bool registered = [] {
            OBRegistry::shared()
                .def<TChapters, OBObject>("TFLAXChapters")
                .exposed("_chapterInfo", &TChapters::chapterInfo)
                .exposed("pageRangeForChapterAtIndex:", &TChapters::rangeAt);
            return true;
        }();
        (void)registered;
        Ref<TChapters> chapters = adopt(new TChapters());
        chapters->ranges = std::move(ranges);
        return chapters;
    }
    // One entry per range; pageStatus uses just the size of this array, so the contents don't
    // matter.
    OBArray chapterInfo() const { return OBArray(ranges.size(), OBValue("chapter")); }
    // at() throws for an index outside the list; pageStatus stays below the size of chapterInfo.
    OBRange rangeAt(int64_t index) const { return ranges.at(size_t(index)); }
    std::vector<OBRange> ranges;
};

// The page's content controller (the web view's delegate) and the page navigation controller above it.
class TPageContent : public UXViewController, public FLWebViewDelegate {
public:
    static Ref<TPageContent> make() {
        static bool registered = [] {
            OBRegistry::shared().def<TPageContent, UXViewController>("TFLAXPageContent");
            return true;
        }();
        (void)registered;
        return makeController<TPageContent>();
    }
};

// Sits above the content controller as its parent. It answers the offset by name and writes down
// the turns it is asked for without moving, so offset keeps the value the test gave it.
class TPages : public UXViewController {
public:
    static Ref<TPages> make() {
        static bool registered = [] {
            OBRegistry::shared()
                .def<TPages, UXViewController>("TFLAXPages")
                .exposed("pageOffset", &TPages::pageOffset)
                .exposed("turnToPageNumber:animated:", &TPages::turn);
            return true;
        }();
        (void)registered;
        return makeController<TPages>();
    }
    // 32 bits wide, which exercises the category's reading of the offset at a width other than 64.
    int32_t pageOffset() const { return offset; }
    void turn(int64_t page, bool animated) { turns.emplace_back(page, animated); }
    int32_t offset = 0;
    std::vector<std::pair<int64_t, bool>> turns;
};

class FLPictureBookWebViewAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallReaderCategories();
        // Kept so that TearDown can undo a test's change of device.
        savedModel = PSDevice::currentDevice()->model();
    }
    void TearDown() override {
        // Orientation and model belong to shared objects; left as they were set, they would change
        // the page step in later tests.
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        PSDevice::currentDevice()->setModel(savedModel);
        UXAccessibilityTest::TearDown();
    }
    PSDeviceModel savedModel;
};

}  // namespace

TEST_F(FLPictureBookWebViewAccessibility, AForwardTurnAtAChaptersEndSpeaksTheChapterChangeOrASpaceAtTheBooksEnd) {
    // A tablet in landscape makes the step 2, so from page 10 the target is 12.
    PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    // Chapters cover pages 1 to 3, 4 to 10 and 11 to 40, which makes page 10 the last of the
    // second chapter.
    Ref<TChapters> chapters = TChapters::make({OBMakeRange(1, 3), OBMakeRange(4, 7), OBMakeRange(11, 30)});
    struct Case {
        int64_t pageCount;
        const char* spoken;
        bool lowPitch;
    };
    // Both cases stand at the same chapter edge. With 40 pages the target 12 lies inside the book
    // and the chapter change is spoken; with 12 pages 12 >= 12 holds first and a plain space is
    // spoken.
    const Case cases[] = {{40, "Next chapter", true}, {12, " ", false}};
    for (const Case& c : cases) {
        FLAXTestReader shown(chapters);
        *shown.pages = OBMakeRange(10, 1);
        shown.reader->setPageCount(c.pageCount);
        Ref<UXWindow> window = UXWindow::make({{0, 0}, {1024, 768}});
        window->setRootViewController(shown.reader.get());
        window->makeKeyAndVisible();
        // Stops here if the window setup failed, since the expectations below all start from page
        // 10.
        ASSERT_EQ(_FLAccessibilityCurrentPageNumber(), 10) << "the key window's reader is the open book";

        Ref<TPages> pages = TPages::make();
        // Offset 9 is page 10, in step with the page the reader shows.
        pages->offset = 9;
        Ref<TPageContent> content = TPageContent::make();
        // Gives the delegate a parent controller; without one the scroll returns false before
        // turning.
        pages->addChildViewController(content.get());
        Ref<FLPictureBookWebView> view = FLPictureBookWebView::makeWithFrame_usingLegacyTextRendering({{0, 0}, {512, 768}}, false);
        view->setFlWebViewDelegate(content.get());
        window->addSubview(view.get());
        // Showing the window may already have posted something; clearing leaves what the scroll
        // causes.
        heard.clear();
        record();
        EXPECT_TRUE(obSend<bool>(view.get(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionLeft)));
        EXPECT_EQ(pages->turns, (std::vector<std::pair<int64_t, bool>>{{11, false}})) << "one page on from the offset";
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back().number, UXAccessibilityPageScrolledNotification);
        // Null when the argument is a plain string, in which case the next check reads the string
        // value instead. Whether it is null also tells the chapter text from the space.
        Ref<UXAccessibilityAttributedString> spoken = heard.back().argument.objectAs<UXAccessibilityAttributedString>();
        EXPECT_EQ(spoken ? spoken->string() : heard.back().argument.stringValue(), c.spoken) << c.pageCount;
        EXPECT_EQ(bool(spoken), c.lowPitch) << c.pageCount;
        // record() runs again in the next round, so this round's observer has to go first.
        UXAccessibility::removeObserver(token);
        window->setRootViewController(nullptr);
    }
}

TEST_F(FLPictureBookWebViewAccessibility, WithoutAParentControllerNothingTurns) {
    Ref<FLPictureBookWebView> view = FLPictureBookWebView::makeWithFrame_usingLegacyTextRendering({{0, 0}, {512, 768}}, false);
    Ref<TPageContent> content = TPageContent::make();
    // The delegate is set but has no parent, so the scroll gives up before it asks for a status or
    // a turn, and nothing is heard.
    view->setFlWebViewDelegate(content.get());
    record();
    EXPECT_FALSE(obSend<bool>(view.get(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionLeft)));
    EXPECT_TRUE(heard.empty());
}
