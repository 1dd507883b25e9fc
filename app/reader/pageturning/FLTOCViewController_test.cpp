/*
 * Checks the base contents controller with no book and no store behind it: the font size chosen by
 * theme, device and orientation, the colours and titles, and the page titles a reader may supply.
 * The fixture makes a controller per test and puts the shared device and screen back afterwards. A
 * small registered reader stands in as the directory delegate, and its registered selectors decide
 * which optional questions count as answered.
 */
#include "FLTOCViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// A reader that answers some of the directory's questions and counts them.
class TDirectoryReader : public OBObject {
public:
    // Empty at first, which plays a reader that has no title for the page; a test sets it later to
    // see the reader's title win.
    std::string pageTitle;
    std::string directoryContent_pageTitleForPageNumber(OBObject*, int64_t) { return pageTitle; }
    // The returned text is not checked; what counts is that the selector is answered.
    std::string tocViewController_pageTitleForChapter(OBObject*, FLNavigationInfo*) { return "ch"; }
    static Ref<TDirectoryReader> make() {
        // The static's initialiser runs once per process, so the class is registered a single time
        // however many readers are made.
        static bool once = [] {
            // No selector for picking a chapter or titling an annotation is registered here, and
            // the test of the answers expects false for those.
            OBRegistry::shared()
                .def<TDirectoryReader, OBObject>("TDirectoryReader")
                .exposed("directoryContent:pageTitleForPageNumber:", &TDirectoryReader::directoryContent_pageTitleForPageNumber)
                .exposed("tocViewController:pageTitleForChapter:", &TDirectoryReader::tocViewController_pageTitleForChapter);
            return true;
        }();
        (void)once;
        return adopt(new TDirectoryReader());
    }
};

class TOCViewControllerTest : public UXToolkitTest {
protected:
    // Device and screen are shared by the whole process, so their state is read before a test
    // changes it.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    UXInterfaceOrientation savedOrientation = UXScreen::mainScreen()->interfaceOrientation();
    Ref<FLTOCViewController> toc = UXViewController::makeController<FLTOCViewController>();

    void TearDown() override {
        PSDevice::currentDevice()->setModel(saved);
        UXScreen::mainScreen()->setInterfaceOrientation(savedOrientation);
        UXToolkitTest::TearDown();
    }
    void on(PSDeviceIdiom idiom, UXInterfaceOrientation orientation) {
        // Starts from the saved model, so the idiom is the one thing about the device that
        // differs.
        PSDeviceModel m = saved;
        m.idiom = idiom;
        PSDevice::currentDevice()->setModel(m);
        UXScreen::mainScreen()->setInterfaceOrientation(orientation);
    }
};

TEST_F(TOCViewControllerTest, TheChapterSizeFollowsTheThemeTheDeviceAndTheOrientation) {
    struct Case {
        const char* theme;
        PSDeviceIdiom idiom;
        UXInterfaceOrientation orientation;
        double size;
    };
    // Landscape outranks the tablet for the page themes: the sepia row is a tablet and still gives
    // 14. The gray rows follow the device alone, 17 on the tablet and 16 on the phone.
    const Case cases[] = {
        {"VXThemePageNight", PSDeviceIdiomPhone, UXInterfaceOrientationPortrait, 14},
        {"VXThemePage", PSDeviceIdiomPad, UXInterfaceOrientationPortrait, 19},
        {"VXThemePageSepia", PSDeviceIdiomPad, UXInterfaceOrientationLandscapeLeft, 14},
        {"VXThemePage", PSDeviceIdiomPhone, UXInterfaceOrientationLandscapeRight, 14},
        {"VXThemeGray", PSDeviceIdiomPad, UXInterfaceOrientationPortrait, 17},
        {"VXThemeGray", PSDeviceIdiomPhone, UXInterfaceOrientationLandscapeLeft, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        on(c.idiom, c.orientation);
        toc->setTheme(VXTheme::themeWithIdentifier(c.theme).get());
        EXPECT_EQ(toc->calculateFontSize(), c.size);
        EXPECT_EQ(toc->pageLabelFont()->pointSize(), c.size);
    }
    // A new size makes both fonts again; the same size keeps them.
    on(PSDeviceIdiomPad, UXInterfaceOrientationPortrait);
    toc->setTheme(VXTheme::themeWithIdentifier("VXThemePage").get());
    toc->establishChapterFonts();
    // These references keep the old fonts alive, so a new font cannot land on an old address and
    // spoil the pointer comparisons below.
    Ref<UXFont> top(toc->chapterTopLevelFont()), sub(toc->chapterSubLevelFont());
    EXPECT_EQ(top->pointSize(), 19);
    toc->establishChapterFonts();
    EXPECT_EQ(toc->chapterTopLevelFont(), top.get());
    // Turning the tablet takes the page theme from 19 to 14, which makes the cached fonts stale.
    on(PSDeviceIdiomPad, UXInterfaceOrientationLandscapeLeft);
    toc->establishChapterFonts();
    EXPECT_NE(toc->chapterTopLevelFont(), top.get());
    EXPECT_NE(toc->chapterSubLevelFont(), sub.get());
    EXPECT_EQ(toc->sizeOfCachedFonts(), 14);
}

TEST_F(TOCViewControllerTest, ColoursFallBackAndTitlesNameTheList) {
    EXPECT_EQ(toc->selectedTextColor()->gfColor()->rgba().green, GFFloat(122.0 / 255)) << "no theme: the system blue";
    EXPECT_EQ(toc->textColor()->gfColor()->rgba().red, 0);
    EXPECT_EQ(toc->themeContentBackgroundColor()->gfColor()->rgba().alpha, 0);
    EXPECT_EQ(toc->title(), "Contents");
    // The numbers are TypeBookmarks (1) and, below, TypeNotes (2).
    toc->setTocContentType(1);
    EXPECT_EQ(toc->title(), "Bookmarks");
    toc->setTocContentType(2);
    EXPECT_EQ(toc->title(), "Notes");
}

TEST_F(TOCViewControllerTest, PageTitlesComeFromTheReaderElseTheNumberAndTheAnswersAreFoundOnce) {
    EXPECT_EQ(toc->pageTitleForPageNumber(7), "7") << "no reader";
    Ref<TDirectoryReader> reader = TDirectoryReader::make();
    // The answers are looked up when the delegate is set, so the flags can be read straight after.
    toc->setDirectoryDelegate(reader.get());
    EXPECT_TRUE(toc->answersPageTitleForChapter());
    EXPECT_FALSE(toc->answersDidSelectChapter());
    EXPECT_FALSE(toc->answersPageTitleForAnnotation());
    // Page 0 and NotFoundPage give an empty title even with a reader, whereas page 7 falls back to
    // its number.
    EXPECT_EQ(toc->pageTitleForPageNumber(0), "");
    EXPECT_EQ(toc->pageTitleForPageNumber(FLDirectoryContent::NotFoundPage), "");
    EXPECT_EQ(toc->pageTitleForPageNumber(7), "7") << "a reader without a title falls back to the number";
    reader->pageTitle = "vii";
    EXPECT_EQ(toc->pageTitleForPageNumber(7), "vii");
    EXPECT_EQ(toc->pageNumberForLocation(nullptr), FLDirectoryContent::NotFoundPage);
    // Clearing the delegate must clear the flags too, or the controller would go on to ask a
    // reader that is gone.
    toc->setDirectoryDelegate(nullptr);
    EXPECT_FALSE(toc->answersPageTitleForChapter());
    EXPECT_EQ(toc->tocFetchedResultsController(), nullptr) << "no book, no store: no fetch";
    EXPECT_TRUE(toc->entries().empty());
}

}  // namespace
