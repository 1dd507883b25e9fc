#include "FLSwitcherContent.h"

#include "FLSwitcherContentConfiguration.h"
#include "FLTOCContentViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A list page that notes its appearance calls and reloads.
class TListPage : public FLContentViewController {
public:
    std::vector<std::string> calls;
    std::string name;
    std::string title() const { return name; }
    void reloadList() { calls.push_back("reload"); }
    void appear(bool appearing, bool) { calls.push_back(appearing ? "appear" : "disappear"); }
    uint64_t orientations = UXInterfaceOrientationMaskAll;
    int appearances = 0;
    uint64_t supported() { return orientations; }
    void willAppear(bool animated) {
        ++appearances;
        // The counting handler takes the place of the inherited one, so the parent class's version
        // has to be sent explicitly, starting from FLContentViewController.
        obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillAppear:"), animated);
    }
    static Ref<TListPage> make(std::string name) {
        // The function-local static registers the class on the first call only, however many pages
        // the tests make, and does so before makeController builds an instance.
        static bool once = [] {
            OBRegistry::shared()
                .def<TListPage, FLContentViewController>("TSwitcherListPage")
                .exposed("title", &TListPage::title)
                .exposed("reload", &TListPage::reloadList)
                .dispatched("supportedInterfaceOrientations", &TListPage::supported)
                .dispatched("viewWillAppear:", &TListPage::willAppear);
            return true;
        }();
        (void)once;
        Ref<TListPage> page = makeController<TListPage>();
        page->name = std::move(name);
        return page;
    }
};

class SwitcherContentTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window;
    void TearDown() override {
        // The root controller is let go while the toolkit is still up. Tests that made no window
        // skip this.
        if (window) window->setRootViewController(nullptr);
        UXToolkitTest::TearDown();
    }
};

// Takes one switcher through its whole life: no pages, the first page chosen by itself, a change
// to the second, the same list set again, and the list emptied.
TEST_F(SwitcherContentTest, ItShowsTheSelectedListBelowItsBarAndReloadsOnlyThatOne) {
    Ref<FLSwitcherContent> switcher = FLSwitcherContent::make();
    EXPECT_EQ(switcher->ordinal(), FLSwitcherContent::Ordinal);
    EXPECT_EQ(switcher->currentLocation()->ordinal(), -101);
    EXPECT_EQ(switcher->selectedIndex(), FLSwitcherContent::NoSelection);
    EXPECT_EQ(switcher->selectedViewController(), nullptr);
    window = makeVisibleWindow({768, 1024});
    // Kept in a local for the whole test, because the switcher holds its configuration only weakly
    // and the insets checked below come from it.
    Ref<FLSwitcherContentConfiguration> configuration = FLSwitcherContentConfiguration::makeWithContext(switcher.get());
    switcher->setContentConfiguration(configuration.get());
    Ref<TListPage> contents = TListPage::make("Contents"), marks = TListPage::make("Bookmarks");
    OBArray pages{OBValue(Ref<OBObject>(contents)), OBValue(Ref<OBObject>(marks))};
    switcher->setViewControllers(pages);
    // The selection is made by setting the pages, before the switcher has a window or a layout
    // pass.
    EXPECT_EQ(switcher->selectedIndex(), 0);
    window->setRootViewController(switcher.get());
    window->layoutIfNeeded();
    EXPECT_EQ(switcher->tableSwitch()->numberOfSegments(), 2);
    EXPECT_EQ(contents->view()->superview(), switcher->contentView());
    EXPECT_EQ(contents->parentViewController(), switcher.get());
    // Below the bar, inside the configuration's side insets.
    const GFEdgeInsets insets = switcher->edgeInsetsForContentViewController(contents.get());
    // 44 is the container height at a regular height class; a compact one would give 32.
    EXPECT_EQ(insets.top, 44);
    EXPECT_EQ(insets.left, configuration->leftInset());
    EXPECT_EQ(switcher->separatorInsetsForContentViewController(contents.get()).right, configuration->rightSeparatorInset());
    EXPECT_EQ(contents->layoutDelegate(), switcher.get());

    switcher->reload();
    EXPECT_EQ(contents->calls, std::vector<std::string>{"reload"});
    // The page that is not shown must see nothing of the reload, or hidden lists would do work for
    // no one.
    EXPECT_TRUE(marks->calls.empty());
    switcher->tableSwitch()->setSelectedSegmentIndex(1);
    // The sender is null, so the new index has to come from the switch itself, which is why the
    // segment is set first.
    switcher->tableSwitchPressed(nullptr);
    EXPECT_EQ(switcher->selectedViewController(), marks.get());
    EXPECT_EQ(contents->view()->superview(), nullptr);
    EXPECT_EQ(marks->view()->superview(), switcher->contentView());
    // The same list again keeps the choice.
    switcher->setViewControllers(pages);
    EXPECT_EQ(switcher->selectedIndex(), 1);
    switcher->setViewControllers({});
    // With no pages left, the old index 1 would point past the end, so the selection goes back to
    // NoSelection and the pages stop being children.
    EXPECT_EQ(switcher->selectedIndex(), FLSwitcherContent::NoSelection);
    EXPECT_EQ(marks->parentViewController(), nullptr);
}

TEST_F(SwitcherContentTest, TheBarIsLowerAtACompactHeight) {
    Ref<UXViewController> context = UXViewController::make();
    window = makeVisibleWindow({667, 375});
    window->setRootViewController(context.get());
    window->layoutIfNeeded();
    Ref<FLSwitcherContentConfiguration> c = FLSwitcherContentConfiguration::makeWithContext(context.get());
    // The class is read from the context rather than assumed, so the expected values hold
    // whichever height class the toolkit gives a window of 667 by 375.
    const bool compact = context->traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    EXPECT_EQ(c->containerHeight(), compact ? 32 : 44);
    EXPECT_EQ(c->switchHeight(), compact ? 24 : 28);
    EXPECT_EQ(c->switchYOffset(), compact ? 4 : 0);
    EXPECT_EQ(c->switchWidth(), 288);
    // A null context has no traits, and that alone is enough for the narrow inset.
    EXPECT_EQ(FLSwitcherContentConfiguration::makeWithContext(nullptr)->leftInset(), 16);
    // A tablet's lists stand further in: 75 in portrait, 54 in landscape.
    const PSDeviceModel saved = PSDevice::currentDevice()->model();
    PSDeviceModel tablet = saved;
    tablet.idiom = PSDeviceIdiomPad;
    PSDevice::currentDevice()->setModel(tablet);
    // Both sizes have a longer side of 1024, under the 1100 limit, so these are the values of the
    // smaller tablets: 768 by 1024 is portrait, 1024 by 768 landscape.
    for (auto [size, inset] : {std::pair{GFSize{768, 1024}, 75.0}, std::pair{GFSize{1024, 768}, 54.0}}) {
        Ref<UXView> view = UXView::makeWithFrame<UXView>({{0, 0}, size});
        Ref<UXWindow> tabletWindow = makeVisibleWindow(size);
        tabletWindow->addSubview(view.get());
        Ref<FLSwitcherContentConfiguration> t = FLSwitcherContentConfiguration::makeWithContext(view.get());
        EXPECT_EQ(t->leftInset(), inset) << size.width;
        tabletWindow->setHidden(true);
    }
    PSDevice::currentDevice()->setModel(saved);
}

// Puts the same sharing questions to three states: no pages at all, a page that is not a sharing
// list, and a notes list with no book behind it.
TEST_F(SwitcherContentTest, APageThatDoesNotShareOffersTheBookAndHoldsNoConnection) {
    Ref<FLSwitcherContent> switcher = FLSwitcherContent::make();
    EXPECT_EQ(switcher->assetSharingConnectionTypeForClient(nullptr), DXAssetSharingConnectionTypeBook) << "no pages";
    Ref<TListPage> plain = TListPage::make("Contents");
    Ref<FLTOCContentViewController> notes = FLTOCContentViewController::make();
    notes->setTocContentType(FLTOCContentViewController::TypeNotes);
    switcher->setViewControllers({OBValue(Ref<OBObject>(plain)), OBValue(Ref<OBObject>(notes))});
    window = makeVisibleWindow({768, 1024});
    window->setRootViewController(switcher.get());
    window->layoutIfNeeded();
    switcher->beginAssetSharingConnectionWithClient(nullptr);
    EXPECT_TRUE(switcher->tableSwitch()->isEnabled()) << "nothing to pick in a plain page";
    // The reader may ask for counts and annotations whatever page is shown, so a page that does
    // not share has to yield 0 and null.
    EXPECT_EQ(switcher->bookSharingRequestNumberOfAnnotations(nullptr), 0);
    EXPECT_EQ(switcher->bookSharingRequestClient_selectedAnnotationAtIndex(nullptr, 0), nullptr);
    // The notes list of a book without notes offers the book alone, but takes the connection.
    switcher->setSelectedIndex(1);
    EXPECT_EQ(switcher->assetSharingConnectionTypeForClient(nullptr), DXAssetSharingConnectionTypeBook);
    // Begin and end form a pair: begin disables the switch and marks the notes page as sharing, so
    // the page cannot be changed under an open connection, and end has to undo both.
    switcher->beginAssetSharingConnectionWithClient(nullptr);
    EXPECT_FALSE(switcher->tableSwitch()->isEnabled());
    EXPECT_TRUE(notes->isSharing());
    // Selecting everything in an empty list is a valid request and leaves the count at 0.
    switcher->assetSharingConnectionClient_performRequest(nullptr, DXAssetSharingRequestSelectAll);
    EXPECT_EQ(switcher->bookSharingRequestNumberOfSelectedAnnotations(nullptr), 0);
    switcher->endAssetSharingConnectionWithClient(nullptr);
    EXPECT_TRUE(switcher->tableSwitch()->isEnabled());
    EXPECT_FALSE(notes->isSharing());
}

TEST(TOCContentViewController, ItsTypeNamesItsTitleAndAListWithoutABookIsEmpty) {
    Ref<FLTOCContentViewController> page = FLTOCContentViewController::make();
    // 7 lies past the known types and comes last, so the check after the loop sees the type it was
    // turned into.
    for (int64_t type : {0, 1, 2, 7}) {
        page->setTocContentType(type);
        EXPECT_FALSE(page->title().empty());
        page->reloadEntries();
        EXPECT_TRUE(page->entries().empty());
    }
    EXPECT_EQ(page->tocContentType(), FLTOCContentViewController::TypeNotes) << "past the types: the last";
    // -1 means no entry at the point, the only possible answer for an empty list.
    EXPECT_EQ(page->entryIndexAtPoint({10, 10}), -1);
}

TEST_F(SwitcherContentTest, ItTurnsOnlyAsEveryListDoesAndItsBarIsAtTheTop) {
    Ref<FLSwitcherContent> switcher = FLSwitcherContent::make();
    Ref<TListPage> contents = TListPage::make("Contents"), marks = TListPage::make("Bookmarks");
    contents->orientations = UXInterfaceOrientationMaskPortrait | UXInterfaceOrientationMaskLandscapeLeft;
    marks->orientations = UXInterfaceOrientationMaskPortrait | UXInterfaceOrientationMaskLandscapeRight;
    switcher->setViewControllers(OBArray{OBValue(Ref<OBObject>(contents)), OBValue(Ref<OBObject>(marks))});
    // The two masks have only portrait in common. A union, or the shown page's mask alone, would
    // let a landscape side through.
    EXPECT_EQ(switcher->supportedInterfaceOrientations(), uint64_t(UXInterfaceOrientationMaskPortrait));
    window = makeVisibleWindow({768, 1024});
    Ref<FLSwitcherContentConfiguration> configuration = FLSwitcherContentConfiguration::makeWithContext(switcher.get());
    switcher->setContentConfiguration(configuration.get());
    window->setRootViewController(switcher.get());
    window->layoutIfNeeded();
    EXPECT_EQ(switcher->view()->obClass()->name(), "FLSwitcherContentContainerView");
    // 2 is the top position and 0 the unspecified one, which a null bar also gets.
    EXPECT_EQ(switcher->positionForBar(switcher->switcherToolbar()), 2);
    EXPECT_EQ(switcher->positionForBar(nullptr), 0);
    // One in total: the page was selected before there was a window, and that must not have added
    // an appearance to the one sent when the window shows the switcher.
    EXPECT_EQ(contents->appearances, 1);
    // The same selection again, or a layout pass, sends no appearance calls; another list appears.
    switcher->setSelectedIndex(0);
    switcher->view()->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(contents->appearances, 1);
    switcher->setSelectedIndex(1);
    EXPECT_EQ(marks->appearances, 1);
}

}  // namespace
