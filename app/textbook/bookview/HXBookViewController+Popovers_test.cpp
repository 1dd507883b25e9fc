#include "HXBookViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/HXSendByName.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/navigation/HXNavigationOverlayView.h"
#include "platform/core/OBAssertion.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTraitCollection.h"

#include <gtest/gtest.h>

// The search screen's folder is added after the book view, which makes it by name.
void obRegisterLibrary_app_textbook_search(OBRegistry&);

using namespace hxbookviewtest;

namespace {

// The display settings screen comes with the appearance screens; until then a plain screen stands in by its name.
class TDisplaySettings : public UXViewController {};

// A transport controller's HUD.
class TVendor : public OBObject {
public:
    // The height of 30 comes back in the last test, which expects the book view to keep it when it
    // places the HUD.
    Ref<UXView> hud = UXView::make({{0, 0}, {200, 30}});
    // Hands out a borrowed pointer: the vendor holds the reference, so it has to outlive the time
    // its HUD is on show.
    UXView* viewForHUD() { return hud.get(); }
};

// The two data members are initialised with the fixture object, before SetUp runs. So the saved
// model is the one from before the tablet was set, and the capture already listens while the book
// is being prepared.
class HXBookViewControllerPopoversTest : public BookViewTest {
protected:
    void SetUp() override {
        // A tablet in portrait: regular in both directions.
        PSDeviceModel tablet = saved;
        // Starts from a copy of the current model and changes nothing but the idiom, so the other
        // properties stay as the machine reports them.
        tablet.idiom = PSDeviceIdiomPad;
        // Set before the base SetUp, so that whatever the base fixture builds already finds a
        // tablet.
        PSDevice::currentDevice()->setModel(tablet);
        BookViewTest::SetUp();
        // SetUp runs before each test but the registry is shared by the whole process. The
        // static's initialiser runs a single time, which keeps a second test from defining the
        // same classes again.
        static const bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            obRegisterLibrary_app_textbook_search(r);
            // Defined just when no class has the name yet, so a real display settings screen that
            // is linked in wins over the plain one.
            if (!obClassNamed("HXDisplaySettingsViewController"))
                r.def<TDisplaySettings, UXViewController>("HXDisplaySettingsViewController").factory([] {
                    // Creation by name has to go through makeController like other controllers
                    // here, hence a factory of its own.
                    return Ref<OBObject>(UXViewController::makeController<TDisplaySettings>());
                });
            // The book view is handed a plain object as vendor, so the method is also registered
            // under its selector to be reachable by name.
            r.def<TVendor, OBObject>("THXHUDVendor").exposed("viewForHUD", &TVendor::viewForHUD);
            return true;
        }();
        (void)once;
    }
    // The order matters: the reports are read while the capture still exists, the capture ends
    // before the base fixture takes its things down, and the device model is put back last. The
    // loop also passes when nothing was reported.
    void TearDown() override {
        // The fixture's package has no search documents: the search screen's index load says so, nothing else is reported.
        for (const OBAssertionReport& report : reports->reports()) EXPECT_EQ(report.message, "invalid nil value for 'searchState.streamAPI'");
        // Held by pointer so that the capture can end here rather than with the fixture object.
        reports.reset();
        BookViewTest::TearDown();
        PSDevice::currentDevice()->setModel(saved);
    }
    // Restored in TearDown, because the device is shared and a tablet left behind would leak into
    // tests that run later.
    const PSDeviceModel saved = PSDevice::currentDevice()->model();
    std::unique_ptr<OBAssertionCapture> reports = std::make_unique<OBAssertionCapture>();
    // Brings the book to a state in which the toolbar can be tapped. The page override goes in
    // before the book is opened, since it is the opening that reads it. Then the toolbar is shown
    // without animation, its buttons are brought up to date, and layout and pending work are run
    // so that the buttons have their final frames.
    Ref<HXBookViewController> openOnPage() {
        Ref<HXBookViewController> controller = controllerFor(package());
        controller->setOpeningAbsolutePageIndexOverride(1);
        openAndRead(controller.get());
        controller->showToolbarAnimated(false);
        controller->p_updateToolbarButtonStates();
        window->layoutIfNeeded();
        OBTestPump::drain();
        return controller;
    }
    // The touch driver works in window coordinates, so the bounds are converted first. A view at
    // {10, 20} in the window with size {40, 30} gives {30, 35}.
    GFPoint centreInWindow(UXView* v) const {
        const GFRect r = v->convertRect_toView(v->bounds(), window.get());
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // The open popover by its button's name, "" for none.
    static std::string openPopover(HXBookViewController* c) {
        // Collects every popover that is up instead of stopping at the first. Two at once read as
        // "search+bookmark", which matches no expected name, so a popover that failed to close
        // shows up as a failure.
        std::vector<std::string> open;
        if (c->displaySettingsViewController()) open.push_back("display-settings");
        if (c->p_isSearchVisible()) open.push_back("search");
        if (c->bookmarkViewController()) open.push_back("bookmark");
        if (c->TOCGlossaryViewController()) open.push_back("toc-glossary");
        std::string joined;
        for (const std::string& name : open) joined += (joined.empty() ? "" : "+") + name;
        return joined;
    }
    // Any name other than the first two gives the bookmark button, so a misspelt name in a table
    // would tap that one.
    UXButton* button(HXBookViewController* c, const std::string& name) {
        if (name == "display-settings") return c->displaySettingsToolbarButton();
        if (name == "search") return c->searchToolbarButton();
        return c->bookmarkToolbarButton();
    }
    // Leaves the window and the plugin ready for another openOnPage in the same test. The popover
    // goes first and gets a second to finish closing, then the view leaves the window, and last
    // the plugin is told that the book has closed.
    void finish(HXBookViewController* controller) {
        controller->dismissActivePopover();
        OBTestPump::runFor(1);
        controller->view()->removeFromSuperview();
        plugin->didCloseBook(plugin->currentBook().get());
    }
};

// Taps on the toolbar's buttons one after the other, and what is open after each.
TEST_F(HXBookViewControllerPopoversTest, EachButtonTogglesItsPopoverAndOpeningOneClosesTheOthers) {
    // The two lists run in step: open[i] is what should be up after taps[i], with "" for nothing.
    // They must have equal lengths, since both are indexed by the same i. In the second row, the
    // tap on search has to close the display settings and open search in one go.
    struct Case {
        std::vector<std::string> taps;
        std::vector<std::string> open;
    };
    const std::vector<Case> cases{
        {{"display-settings", "display-settings"}, {"display-settings", ""}},
        {{"display-settings", "search"}, {"display-settings", "search"}},
        {{"search", "search"}, {"search", ""}},
        {{"search", "bookmark", "display-settings"}, {"search", "bookmark", "display-settings"}},
        {{"bookmark", "bookmark"}, {"bookmark", ""}},
    };
    for (const Case& c : cases) {
        // A fresh controller per row, so that no row depends on what the one before it left open.
        Ref<HXBookViewController> controller = openOnPage();
        Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
        for (size_t i = 0; i < c.taps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "tap " << i << " on " << c.taps[i]);
            UXButton* b = button(controller.get(), c.taps[i]);
            // A button without a window has no place to tap. The assertion leaves the test at
            // once, so finish is not reached in that case.
            ASSERT_TRUE(b && b->window());
            driver->tap(centreInWindow(b));
            // Gives the closing and opening transitions time to end before the state is read.
            driver->wait(1);
            EXPECT_EQ(openPopover(controller.get()), c.open[i]);
            // An open popover is the book view's one presentation, anchored up at its button.
            auto* presented = controller->presentedViewController();
            // Compares presence in both directions: something must be presented when a name is
            // expected, and nothing when the expected name is empty.
            EXPECT_EQ(presented != nullptr, !c.open[i].empty());
            if (UXPopoverPresentationController* popover = presented ? presented->popoverPresentationController() : nullptr) {
                EXPECT_EQ(popover->permittedArrowDirections(), uint64_t(UXPopoverArrowDirectionUp));
                // The anchor is given in the space of the button's superview, not of the button
                // itself.
                EXPECT_EQ(popover->sourceView(), b->superview());
                // The later taps depend on this: they land on a toolbar button while a popover is
                // still open.
                EXPECT_EQ(popover->passthroughViews().size(), 7u) << "the toolbar's seven buttons stay touchable";
            }
        }
        finish(controller.get());
    }
}

TEST_F(HXBookViewControllerPopoversTest, ATouchOutsideClosesThePopoverAndDismissingWhatIsNotOpenRunsNothing) {
    Ref<HXBookViewController> controller = openOnPage();
    bool ran = false;
    // Neither popover has been opened, so neither completion may run. The pump runs for a second
    // before the check, to catch a completion that is merely put off.
    controller->dismissBookmarkMenu_completion(false, [&] { ran = true; });
    controller->dismissSearchPopover_completion(false, [&] { ran = true; });
    OBTestPump::runFor(1);
    EXPECT_FALSE(ran);
    controller->showBookmarkMenu(false);
    OBTestPump::runFor(1);
    ASSERT_EQ(openPopover(controller.get()), "bookmark");
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // A point near the bottom left corner, for example {20, 1004} in a window 1024 high, away from
    // the popover that hangs below its toolbar button.
    driver->tap({20, window->bounds().size.height - 20});
    driver->wait(1);
    EXPECT_EQ(openPopover(controller.get()), "");
    EXPECT_FALSE(controller->presentedViewController());
    finish(controller.get());
}

// Which style each popover takes in each size class.
TEST_F(HXBookViewControllerPopoversTest, SearchAndTheBookmarkMenuAdaptToCompactSizesTheOthersStayPopovers) {
    struct Traits {
        const char* name;
        UXUserInterfaceSizeClass width, height;
    };
    // Named combinations to ask about, in the same order as the three style columns of Case below.
    const Traits compactWidth{"compact width", UXUserInterfaceSizeClassCompact, UXUserInterfaceSizeClassRegular},
        regular{"regular", UXUserInterfaceSizeClassRegular, UXUserInterfaceSizeClassRegular},
        compactHeight{"regular width, compact height", UXUserInterfaceSizeClassRegular, UXUserInterfaceSizeClassCompact};
    // One row per popover, holding the style expected for each combination. For the display
    // settings the expected answer is None throughout, which means no adaptation: it stays a
    // popover even at compact sizes.
    struct Case {
        std::string popover;
        int64_t compactWidth, regular, compactHeight;
    };
    const std::vector<Case> cases{
        {"search", UXModalPresentationStyleFullScreen, UXModalPresentationStylePopover, UXModalPresentationStyleFormSheet},
        {"bookmark", UXModalPresentationStyleFullScreen, UXModalPresentationStylePopover, UXModalPresentationStyleFormSheet},
        {"display-settings", UXModalPresentationStyleNone, UXModalPresentationStyleNone, UXModalPresentationStyleNone},
    };
    // One controller serves all rows, which is why each round has to end with its popover closed.
    Ref<HXBookViewController> controller = openOnPage();
    for (const Case& c : cases) {
        if (c.popover == "search") controller->showSearchPopover();
        else if (c.popover == "bookmark") controller->showBookmarkMenu(false);
        else controller->showDisplaySettingsPopover();
        OBTestPump::runFor(1);
        ASSERT_EQ(openPopover(controller.get()), c.popover);
        // Belongs to the controller on screen now, so it is fetched anew for each popover and used
        // before that popover is dismissed.
        UXPresentationController* presentation = controller->presentedViewController()->presentationController();
        // The delegate method is asked directly with made-up traits. The window keeps its size, so
        // the popover on screen does not change while the three answers are compared.
        for (const auto& [traits, expected] : {std::pair{compactWidth, c.compactWidth}, std::pair{regular, c.regular},
                                                std::pair{compactHeight, c.compactHeight}}) {
            SCOPED_TRACE(testing::Message() << c.popover << " in " << traits.name);
            // Each source collection carries a single trait, and merging them gives one that has
            // both width and height.
            Ref<UXTraitCollection> collection = UXTraitCollection::traitCollectionWithTraitsFromCollections(
                {UXTraitCollection::traitCollectionWithHorizontalSizeClass(traits.width),
                 UXTraitCollection::traitCollectionWithVerticalSizeClass(traits.height)});
            EXPECT_EQ(controller->adaptivePresentationStyleForPresentationController_traitCollection(presentation, collection.get()),
                      expected);
        }
        if (c.popover == "bookmark") {
            // Adapted, the menu gets its way out; as a popover it has none.
            controller->presentationController_viewControllerForAdaptivePresentationStyle(presentation, UXModalPresentationStyleFullScreen);
            // The menu keeps its navigation item across both calls, so the same item can be looked
            // at before and after.
            auto* menu = dynamic_cast<UXViewController*>(controller->bookmarkViewController());
            UXBarButtonItem* done = menu->navigationItem()->rightBarButtonItem();
            ASSERT_TRUE(done);
            EXPECT_EQ(done->systemItem(), int64_t(UXBarButtonSystemItemDone));
            // Going back to a popover has to take the Done button away again, as a touch outside
            // closes it there.
            controller->prepareForPopoverPresentation(controller->presentedViewController()->popoverPresentationController());
            EXPECT_FALSE(menu->navigationItem()->rightBarButtonItem());
        }
        controller->dismissActivePopover();
        OBTestPump::runFor(1);
        // Stops the test if the popover is still up, since the next round would then read a mixed
        // state.
        ASSERT_EQ(openPopover(controller.get()), "");
    }
    {
        // A nil collection and none of its own: reported, and taken as compact in both directions.
        OBAssertionCapture nilTraits;
        // Never opened or put in a window, so it may have no traits of its own to fall back on.
        // TearDown accepts a single message, so the report made here is gathered by a capture
        // local to this block.
        Ref<HXBookViewController> unshown = controllerFor(package());
        EXPECT_EQ(unshown->adaptivePresentationStyleForPresentationController_traitCollection(nullptr, nullptr),
                  UXModalPresentationStylePopover);
        // The report is expected just when the controller really has no collection. Where it has
        // one, the nil argument has a fallback and nothing is claimed about a report.
        if (!unshown->traitCollection()) {
            EXPECT_TRUE(nilTraits.contains("invalid nil value for 'traitCollection'"));
        }
    }
    finish(controller.get());
}

TEST_F(HXBookViewControllerPopoversTest, SearchForATextWithTheToolbarHiddenShowsTheToolbarFirstThenSearchesIt) {
    Ref<HXBookViewController> controller = openOnPage();
    controller->hideToolbarAnimated(false);
    OBTestPump::runFor(1);
    ASSERT_TRUE(controller->isToolbarHidden());
    // Read right after the call and again a second later: at first nothing is open, because search
    // waits for the toolbar that holds its anchor button.
    controller->showSearchPopoverWithText("cell");
    EXPECT_EQ(openPopover(controller.get()), "") << "the toolbar comes first";
    OBTestPump::runFor(1);
    EXPECT_FALSE(controller->isToolbarHidden());
    ASSERT_EQ(openPopover(controller.get()), "search");
    // The search screen's class is not known to this folder, so its flag is read by selector. The
    // last argument is the answer when nobody responds, and false makes that case fail.
    EXPECT_TRUE(hxAskByName<bool>(controller->searchViewController(), "searchingForPredeterminedString", false));
    // A text given opens search even while it is open, rather than closing it.
    controller->showSearchPopoverWithText("gene");
    OBTestPump::runFor(1);
    EXPECT_EQ(openPopover(controller.get()), "search");
    // The search screen holds the book view as its delegate: its own close goes through the book view.
    hxTellByName(controller->searchViewController(), "p_dismissSearchView:", static_cast<OBObject*>(nullptr));
    OBTestPump::runFor(1);
    EXPECT_EQ(openPopover(controller.get()), "") << "the search screen's cancel closed it through the book view";
    finish(controller.get());
}

TEST_F(HXBookViewControllerPopoversTest, ABookWithoutGlossaryEntriesShowsTheContentsFromTheListButton) {
    Ref<HXBookViewController> controller = openOnPage();
    // With no glossary entries there is nothing to choose between, so no popover opens and the
    // contents come up as a screen in front of the pages.
    controller->showTOCGlossaryPopover();
    OBTestPump::runFor(1);
    EXPECT_EQ(openPopover(controller.get()), "");
    EXPECT_NE(controller->visibleViewController(), controller->documentViewController()) << "the contents are in front";
    finish(controller.get());
}

TEST_F(HXBookViewControllerPopoversTest, AHUDMovesTheOverlayUpAndOnlyItsVendorHidesIt) {
    Ref<HXBookViewController> controller = openOnPage();
    auto* overlay = dynamic_cast<UXView*>(controller->navigationOverlay());
    ASSERT_TRUE(overlay && overlay->superview());
    // Taken before a HUD is shown, as the reference for both the raised and the restored position.
    const GFFloat restingY = overlay->frame().origin.y;
    // Two vendors of the same class, so that the later refusal can rest on identity alone. Each
    // adopt takes over the reference that new created.
    Ref<TVendor> vendor = adopt(new TVendor()), other = adopt(new TVendor());
    controller->showHUDForVendor(vendor.get());
    EXPECT_EQ(controller->HUDOverlayView(), vendor->hud.get());
    EXPECT_EQ(vendor->hud->superview(), controller->view());
    OBTestPump::runFor(1);
    // The overlay rises by 50, for example from 900 to 850, the same distance that the HUD's top
    // edge keeps from the bottom of the view.
    EXPECT_EQ(overlay->frame().origin.y, restingY - 50);
    EXPECT_EQ(vendor->hud->alpha(), 1);
    // A hide from a vendor that does not own the shown HUD must change nothing, or one transport
    // could remove another's controls.
    controller->hideHUDForVendor(other.get());
    OBTestPump::runFor(1);
    EXPECT_EQ(controller->HUDOverlayView(), vendor->hud.get()) << "another vendor's hide leaves it";
    controller->temporarilySetHUDViewHidden(true);
    // Read without running the pump, so the hiding has to take effect at once. It works on alpha
    // alone and leaves the HUD with its vendor.
    EXPECT_EQ(vendor->hud->alpha(), 0);
    controller->temporarilySetHUDViewHidden(false);
    controller->hideHUDForVendor(vendor.get());
    OBTestPump::runFor(1);
    EXPECT_FALSE(controller->HUDOverlayView());
    EXPECT_FALSE(vendor->hud->superview());
    // The vendor gets its view back fully opaque, ready to be shown again.
    EXPECT_EQ(vendor->hud->alpha(), 1);
    EXPECT_EQ(overlay->frame().origin.y, restingY);
    // The frame can be asked for while the HUD is not on show. In a view 1024 high the top is at
    // 974 and the height 30, which leaves 20 free below it.
    const GFRect hud = controller->frameForHUDFromVendor(vendor.get()), bounds = controller->view()->bounds();
    EXPECT_EQ(hud.origin.y, bounds.size.height - 50);
    EXPECT_EQ(hud.size.height, 30);
    finish(controller.get());
}

}  // namespace
