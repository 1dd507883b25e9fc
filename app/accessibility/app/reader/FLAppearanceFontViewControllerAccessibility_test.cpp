/*
 * Drives the font chooser directly and checks what the category adds to its rows. One test calls
 * the selection method on loose cells, the other shows the chooser in a window and asks it for
 * real rows. Both also look at the list's own results, so a category that replaced the original
 * method instead of calling it would fail.
 */
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "app/reader/bookweb/FLFont.h"
#include "app/reader/bookweb/FLFontTableViewCell.h"
#include "platform/core/OBIndexPath.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLAppearanceFontViewControllerAccessibility : public FLReaderControlAccessibilityTest {
protected:
    // Declared before the chooser, so it is set up first and torn down after it.
    OBTemporaryDeviceRoot root;
    Ref<FLAppearanceFontViewController> chooser = FLAppearanceFontViewController::make();
};

TEST_F(FLAppearanceFontViewControllerAccessibility, SelectingARowAddsTheSelectedTraitAndDeselectingTakesOnlyItAway) {
    struct Case {
        uint64_t before;
        bool selected;
        uint64_t after;
    };
    const uint64_t other = UXAccessibilityTraitButton | UXAccessibilityTraitStaticText;
    // The cases are adding, removing, adding a trait that is already there, and removing one that
    // is not. The first two carry two other traits to show that these survive.
    for (const Case& c : {Case{other, true, other | UXAccessibilityTraitSelected},
                          Case{other | UXAccessibilityTraitSelected, false, other},
                          Case{UXAccessibilityTraitSelected, true, UXAccessibilityTraitSelected},
                          Case{0, false, 0}}) {
        Ref<FLFontTableViewCell> cell = FLFontTableViewCell::makeWithReuseIdentifier("font");
        send(cell.get(), "setAccessibilityTraits:", c.before);
        // The table argument may be null here, since the category only hands it on.
        chooser->tableView_setSelectionState_cell(nullptr, c.selected, cell.get());
        EXPECT_EQ(UXAccessibility::traits(cell.get()), c.after) << c.before << " " << c.selected;
        EXPECT_EQ(cell->selectionView()->isHidden(), !c.selected) << "the list's own work is done too";
    }
}

TEST_F(FLAppearanceFontViewControllerAccessibility, AFontsDownloadButtonIsNamed) {
    auto font = [](const std::string& family, int64_t state) {
        Ref<FLFont> f = FLFont::make();
        f->setFamilyName(family);
        f->setState(state);
        return OBValue(Ref<OBObject>(f));
    };
    // The order fixes the rows used below: row 0 is available and has no button, row 1 still has
    // to be downloaded and has one.
    chooser->setFonts(OBArray{font("DejaVu Sans", FLFont::StateAvailable), font("Folians Downloadable", FLFont::StateWillDownload)});
    Ref<UXNavigationController> navigation = UXNavigationController::makeWithRootViewController(chooser.get());
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->setRootViewController(navigation.get());
    window->layoutIfNeeded();
    struct Case {
        int64_t row;
        bool button;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        Ref<UXTableViewCell> cell =
            chooser->tableView_cellForRowAtIndexPath(chooser->tableView(), OBIndexPath::indexPathForRow_inSection(c.row, 0).get());
        ASSERT_NE(cell, nullptr);
        UXView* accessory = cell->accessoryView();
        // Checks both directions, so a missing button on row 1 fails here instead of skipping the
        // label check.
        ASSERT_EQ(accessory != nullptr, c.button) << c.row;
        if (accessory) {
            EXPECT_EQ(UXAccessibility::label(accessory), "Download font");
        }
    }
    // Takes the controller out of the window before the locals are destroyed.
    window->setRootViewController(nullptr);
}
