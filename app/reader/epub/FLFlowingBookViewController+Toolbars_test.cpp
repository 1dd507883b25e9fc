/*
 * Checks the reader's toolbar rows: their order in both interface directions, the insets in both
 * device orientations, the resume title's colour and the way into the contents. Items are compared
 * by their custom views, which stay the same objects while the rows are laid out again. The
 * interface direction comes from the global defaults domain, so tearing down has to clear it.
 */
#include "FLFlowingBookViewController.h"

#include "FLEpubReaderTesting.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/ui/UXBarButtonItem.h"

#include <gtest/gtest.h>

namespace {

class ToolbarsReaderTest : public epubreadertest::ReaderFixture {
protected:
    // The direction override is written to the global domain and not to the reader's own defaults,
    // because that is where the interface setting is read from.
    Ref<OBUserDefaults> global = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain));
    void TearDown() override {
        // Left in place, the override would mirror the rows in the tests that run afterwards.
        global->removeObjectForKey("UXUserInterfaceLayoutDirection");
        epubreadertest::ReaderFixture::TearDown();
    }
    static std::vector<UXView*> itemViews(VXToolbar* bar) {
        std::vector<UXView*> views;
        // Fixed spaces have no custom view and the title view is not a button; leaving both out
        // gives just the buttons in the order the bar holds them.
        for (const Ref<UXBarButtonItem>& item : bar->items())
            if (item->customView() && item->customView() != bar->titleView()) views.push_back(item->customView());
        return views;
    }
    std::vector<UXView*> bookItems() {
        // The order of an unmirrored row: the left group from the edge inwards, then the right
        // group ending at the edge.
        return {reader->libraryBarButtonItem()->customView(), reader->tocBarButtonItem()->customView(),
                reader->fontBarButtonItem()->customView(), reader->searchBarButtonItem()->customView(),
                reader->bookmarkBarButtonItem()->customView()};
    }
};

TEST_F(ToolbarsReaderTest, ARightToLeftInterfaceMirrorsTheRowsEachGroupReversed) {
    show(writeBook("toolbars-rtl", "").get());
    reader->setControlsVisible(true);
    reader->updateToolbars(false);
    // The toolbars come as top left, top right, bottom left, bottom right, so index 1 is the top
    // right bar and index 3 the bottom right one.
    VXToolbar* topRight = reader->toolbars()[1].get();
    EXPECT_EQ(itemViews(topRight), bookItems());

    global->setObject(OBValue("rightToLeft"), "UXUserInterfaceLayoutDirection");
    ASSERT_TRUE(FLFlowingBookViewController::interfaceRunsRightToLeft());
    reader->updateToolbars(false);
    std::vector<UXView*> mirrored = bookItems();
    std::reverse(mirrored.begin(), mirrored.end());
    EXPECT_EQ(itemViews(topRight), mirrored) << "the font, search and bookmark group on the left, back at the right end";
    // Below, the single jump buttons change sides: jump ahead now leads the row and jump back ends
    // it.
    EXPECT_EQ(itemViews(reader->toolbars()[3].get()), (std::vector<UXView*>{reader->jumpAheadBarButtonItem()->customView(),
                                                                            reader->jumpBackBarButtonItem()->customView()}));
}

TEST_F(ToolbarsReaderTest, TheBackAndContentsButtonsSitCloserToTheEdgeUpright) {
    show(writeBook("toolbars-orientation", "").get());
    reader->setControlsVisible(true);
    // The resume item is made on first request, and reading pages do not ask for it. Without this
    // call the inset update would find no resume button to change.
    reader->resumeBarButtonItem();
    reader->updateToolbars(false);
    auto* library = dynamic_cast<FLToolbarButton*>(reader->libraryBarButtonItem()->customView());
    auto* toc = dynamic_cast<FLToolbarButton*>(reader->tocBarButtonItem()->customView());
    auto* resume = dynamic_cast<FLToolbarButton*>(reader->resumeBarButtonItem()->customView());
    EXPECT_EQ(library->titleEdgeInsets().left, -18);
    EXPECT_EQ(toc->imageEdgeInsets().left, -18);
    EXPECT_EQ(resume->titleEdgeInsets().left, 0);
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    reader->updateToolbars(false);
    EXPECT_EQ(library->titleEdgeInsets().left, 0);
    EXPECT_EQ(toc->imageEdgeInsets().left, 0);
    EXPECT_EQ(resume->titleEdgeInsets().left, 7);
    // Equal and opposite insets, 7 on the left and -7 on the right, shift the title without
    // changing the width it has.
    EXPECT_EQ(resume->titleEdgeInsets().right, -7);
}

// The resume button's title reads in every theme's button title colour, made before or after the theme comes.
TEST_F(ToolbarsReaderTest, TheResumeTitleTakesTheThemesButtonColour) {
    show(writeBook("toolbars-resume", "").get());
    auto* resume = dynamic_cast<FLToolbarButton*>(reader->resumeBarButtonItem()->customView());
    ASSERT_NE(resume, nullptr);
    // The button exists before either theme is set, so both passes test recolouring an existing
    // button and not the colour it was made with.
    for (std::string_view identifier : {kVXThemeIdentifierNightPageTheme, kVXThemeIdentifierWhitePageTheme}) {
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(identifier);
        reader->setTheme(theme.get());
        ASSERT_TRUE(resume->titleColorForState(UXControlStateNormal)) << identifier;
        EXPECT_TRUE(resume->titleColorForState(UXControlStateNormal)->isEqual(theme->buttonTitleColor().get())) << identifier;
    }
}

// The contents button, once the book's contents are known, shows them in the reader's contents section.
TEST_F(ToolbarsReaderTest, TheContentsButtonShowsTheContents) {
    Ref<DXBookInfo> book = writeBook("toolbars-contents", "");
    show(book.get());
    reader->setControlsVisible(true);
    auto* contents = dynamic_cast<FLToolbarButton*>(reader->tocBarButtonItem()->customView());
    ASSERT_NE(contents, nullptr);
    // A value of false is still a value: the button waits for the key to be non-null, and this
    // change reaches it through the reader's observation of the book.
    book->setTocIsVertical(OBValue(false));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return contents->isEnabled(); }));
    contents->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return reader->section() == 1; })) << "the contents did not come";
}

}  // namespace
